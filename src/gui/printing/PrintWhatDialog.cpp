/*
 * Lets the user pick which printout to make and whether the tree includes addresses. Each offered
 * kind becomes a radio button whose id is its index in m_offered, so request() maps the checked id
 * back to a PrintKind. choose selects a kind, falling back to the first, and kindChosen enables
 * the address box only for kinds where PrintRequest says addresses apply.
 */
#include "gui/printing/PrintWhatDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

PrintWhatDialog::PrintWhatDialog(
    const std::vector<PrintKind>& offered, const PrintRequest& request, QWidget* parent)
    : QDialog(parent)
    , m_offered(offered)
{
    setWindowTitle(QStringLiteral("Print"));
    auto* group = new QGroupBox(QStringLiteral("Print what"), this);
    auto* kinds = new QVBoxLayout(group);
    m_kinds = new QButtonGroup(this);
    for (size_t index = 0; index < offered.size(); ++index) {
        auto* button = new QRadioButton(QString::fromLatin1(PrintRequest::label(offered[index])), group);
        // The button id equals the index into m_offered, which request() relies on.
        m_kinds->addButton(button, static_cast<int>(index));
        kinds->addWidget(button);
    }
    m_addresses = new QCheckBox(QStringLiteral("Include &URL address in tree"), group);
    m_addresses->setChecked(request.withAddresses);
    kinds->addWidget(m_addresses);
    // Every click on a kind re-evaluates whether the address box applies.
    connect(m_kinds, &QButtonGroup::idClicked, this, &PrintWhatDialog::kindChosen);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Print..."));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // Called last because kindChosen needs m_addresses already built.
    choose(request.kind);
}

PrintRequest PrintWhatDialog::request() const
{
    PrintRequest request;
    // checkedId is -1 when nothing is checked; max(0, ...) then reads the first offered kind, and
    // at() throws when nothing was offered.
    request.kind = m_offered.at(static_cast<size_t>(std::max(0, m_kinds->checkedId())));
    request.withAddresses = m_addresses->isChecked();
    return request;
}

void PrintWhatDialog::choose(PrintKind kind)
{
    auto found = std::find(m_offered.begin(), m_offered.end(), kind);
    // A kind that is not offered falls back to the first button: with {A, B} offered, choosing C
    // selects A.
    const int index = found == m_offered.end() ? 0 : static_cast<int>(found - m_offered.begin());
    m_kinds->button(index)->setChecked(true);
    kindChosen();
}

void PrintWhatDialog::kindChosen()
{
    // Only enabled or disabled; a disabled box keeps its checked state, and request() still
    // reports it.
    m_addresses->setEnabled(PrintRequest::addressesApply(request().kind));
}
