/*
 * Shows a SiteComparison in a dialog with a summary line, a four-column tree holding one branch
 * per change kind, and a note line for lookup failures. open reuses the CompareWindow that is
 * already a direct child of the window widget, or creates and centres one, then show stores the
 * comparison, retitles the dialog and refills the tree. Activating a row, or pressing Show in Tree
 * with a row current, maps the row back to its change through the index in its data and selects
 * that change's page in the site tree.
 */
#include "gui/compare/CompareWindow.h"

#include "core/compare/SiteComparisonReport.h"
#include "core/main/WindowDialogs.h"
#include "core/tree/SiteTreeModel.h"
#include "gui/widgets/WindowPlacing.h"
#include "gui/widgets/WindowServices.h"
#include "url/URL.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The change's index in the comparison, on each row of a change.
constexpr int kChangeRole = Qt::UserRole + 1;

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Selects the page with the address in the tree, as printed ("/about" of a
// page explored by type) or else as typed; 0 when it is there.
int selectPage(SiteTreeModel& tree, const std::string& address)
{
    // The as-printed reading is tried first; only when no page matches is the address parsed again
    // with the default rules.
    URL asPrinted;
    asPrinted.setURL(Str(address.c_str()), URL::kPathAsWritten);
    if (tree.selectPageByUrl(asPrinted) == 0)
        return 0;
    URL typed;
    typed.setURL(Str(address.c_str()));
    return tree.selectPageByUrl(typed);
}

} // namespace

CompareWindow::CompareWindow(
    SiteTreeModel& tree, WindowDialogs& dialogs, WindowServices& services, QWidget* owner)
    : QDialog(owner)
    , m_tree(tree)
    , m_dialogs(dialogs)
    , m_services(services)
    , m_summary(plainLabel(this))
    , m_list(new QTreeWidget(this))
    , m_note(plainLabel(this))
{
    setWindowTitle(tr("Compare With Site Map"));
    m_list->setColumnCount(4);
    m_list->setHeaderLabels({ tr("Address"), tr("Linked from"), tr("Before"), tr("After") });
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { showChange(row); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* showButton = buttons->addButton(tr("&Show in Tree"), QDialogButtonBox::ActionRole);
    connect(showButton, &QPushButton::clicked, this, [this] { showChange(m_list->currentItem()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_note);
    layout->addWidget(buttons);
    resize(820, 480);
}

CompareWindow* CompareWindow::open(SiteTreeModel& tree, WindowDialogs& dialogs, WindowServices& services,
    const std::string& mapPath, SiteComparison comparison)
{
    QWidget* owner = services.windowWidget();
    // Only a direct child of the owner is reused, so a second comparison refills the open dialog
    // instead of opening another; without an owner a new dialog is made each time.
    auto* window = owner ? owner->findChild<CompareWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new CompareWindow(tree, dialogs, services, owner);
        WindowPlacing::centreOn(window, owner);
    }
    window->show(mapPath, std::move(comparison));
    return window;
}

void CompareWindow::show(const std::string& mapPath, SiteComparison comparison)
{
    m_comparison = std::move(comparison);
    // Only the file name, not the full path, appears in the title and summary.
    const QString map = QFileInfo(text(mapPath)).fileName();
    setWindowTitle(tr("Compare With Site Map - %1").arg(map));
    m_summary->setText(tr("Since %1: %2").arg(map, text(SiteComparisonReport::summary(m_comparison))));
    m_note->clear();
    fill();
    QDialog::show();
    raise();
    activateWindow();
}

void CompareWindow::fill()
{
    m_list->clear();
    const std::vector<SiteChange>& changes = m_comparison.changes();
    size_t next = 0;
    // Rows are taken from changes in one pass, so changes must be grouped in kind order: for kinds
    // 0, 0, 2 the first branch gets indices 0 and 1, the second none and the third index 2, and a
    // change out of that order is never listed.
    for (int kind = 0; kind < SiteChange::kKindCount; ++kind) {
        const auto which = static_cast<SiteChange::Kind>(kind);
        auto* branch = new QTreeWidgetItem(m_list);
        branch->setText(
            0, tr("%1 (%2)").arg(tr(SiteComparison::heading(which))).arg(m_comparison.count(which)));
        branch->setFirstColumnSpanned(true);
        for (; next < changes.size() && changes[next].kind == which; ++next) {
            const SiteChange& change = changes[next];
            auto* row = new QTreeWidgetItem(branch);
            row->setText(0, text(change.address));
            row->setText(1, text(change.from));
            row->setText(2, text(change.before));
            row->setText(3, text(change.after));
            row->setData(0, kChangeRole, static_cast<int>(next));
        }
        branch->setExpanded(true);
    }
    for (int column = 0; column < m_list->columnCount() - 1; ++column)
        m_list->resizeColumnToContents(column);
}

const SiteChange* CompareWindow::changeOf(QTreeWidgetItem* row) const
{
    // Branch rows carry no kChangeRole data, so they yield null; the stored index matches
    // m_comparison because show refills the list right after replacing it.
    if (!row || !row->data(0, kChangeRole).isValid())
        return nullptr;
    const int index = row->data(0, kChangeRole).toInt();
    return &m_comparison.changes()[static_cast<size_t>(index)];
}

void CompareWindow::showChange(QTreeWidgetItem* row)
{
    const SiteChange* change = changeOf(row);
    if (!change)
        return;
    // When neither reading of the page's address is in the tree, the note names it and the dialog
    // beeps; otherwise the main window shows the selected page.
    if (selectPage(m_tree, change->page()) != 0) {
        m_note->setText(tr("This exploration has no page %1.").arg(text(change->page())));
        m_dialogs.beep();
        return;
    }
    m_note->clear();
    m_services.showSelectedPage();
}
