/*
 * Lists the pages that link to one address under a heading that counts them. Each item shows the
 * displayText form of its address and keeps the raw string under a private role. Activating an
 * item emits addressChosen with that raw string, not the shown text. Close rejects the dialog.
 */
#include "gui/pages/LinksInDialog.h"

#include "gui/widgets/DisplayText.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kAddressRole = Qt::UserRole;

} // namespace

LinksInDialog::LinksInDialog(
    const std::string& address, const std::vector<std::string>& linking, QWidget* parent)
    : QDialog(parent)
    , m_list(new QListWidget(this))
{
    setWindowTitle(tr("Links To This Page"));
    setObjectName("linksInDialog");
    auto* heading = new QLabel(this);
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    // With an empty list the heading says no page links here. Otherwise %n takes the list size, so
    // 3 entries pick the plural form for 3. Plain text format keeps an address from being read as
    // markup.
    heading->setText(linking.empty() ? tr("No explored page links to %1").arg(displayText(address))
                                     : tr("%n page(s) link to %1:", nullptr, static_cast<int>(linking.size()))
                                           .arg(displayText(address)));
    for (const std::string& from : linking) {
        auto* item = new QListWidgetItem(displayText(from), m_list);
        // The emitted address is this raw string, since the shown text is passed through
        // displayText and may differ from it.
        item->setData(kAddressRole, QString::fromStdString(from));
        item->setToolTip(displayText(from));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemActivated, this,
        [this](QListWidgetItem* item) { emit addressChosen(item->data(kAddressRole).toString()); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(560, 360);
}
