/*
 * Shows the application's site schedule in a two-column list and edits a working copy of it. fill
 * loads SiteSchedule's entries; Add and Edit open EditScheduledSiteDialog and write its result
 * into a row; Remove deletes the selected row. Each row keeps its address as column 0 text and its
 * due time under kDueRole, so entryOf rebuilds an entry without parsing the shown time. The
 * schedule changes only in accept, which replaces its entries with the rows from top to bottom and
 * saves them.
 */
#include "gui/scheduler/SchedulerDialog.h"

#include "core/app/Application.h"
#include "core/main/WindowDialogs.h"
#include "core/scheduler/SiteSchedule.h"
#include "gui/scheduler/EditScheduledSiteDialog.h"
#include "gui/widgets/TreeImages.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTimeWidth = 60;
// Column 0 carries the due time as data; column 1's text is for display only.
constexpr int kDueRole = Qt::UserRole;

ScheduledSites::Entry entryOf(const QTreeWidgetItem& row)
{
    return { row.text(0).toStdString(), static_cast<std::time_t>(row.data(0, kDueRole).toLongLong()) };
}

} // namespace

SchedulerDialog::SchedulerDialog(
    Application& app, WindowDialogs& dialogs, const HelpOpener& help, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_dialogs(dialogs)
    , m_list(new QTreeWidget(this))
    , m_add(new QPushButton("A&dd", this))
    , m_remove(new QPushButton("&Remove", this))
    , m_edit(new QPushButton("&Edit", this))
    , m_buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this))
{
    setWindowTitle("Scheduler");
    auto* label = new QLabel("&Scheduled sites for retrieval:", this);
    label->setBuddy(m_list);
    m_list->setHeaderLabels({ "Web Site", "Time" });
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // At least the time text's width, which a large font makes wider.
    const int timeWidth = m_list->fontMetrics().horizontalAdvance(QStringLiteral("12:00 PM")) + 16;
    // If "12:00 PM" measures 50 pixels, the 66 needed beats kTimeWidth; with small fonts the 60
    // minimum holds.
    m_list->header()->resizeSection(1, std::max(kTimeWidth, timeWidth));

    auto* side = new QVBoxLayout;
    side->addWidget(m_add);
    side->addWidget(m_remove);
    side->addWidget(m_edit);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(body);
    layout->addWidget(m_buttons);
    resize(520, 300);

    connect(m_add, &QPushButton::clicked, this, &SchedulerDialog::addRow);
    connect(m_edit, &QPushButton::clicked, this, &SchedulerDialog::editRow);
    connect(m_remove, &QPushButton::clicked, this, &SchedulerDialog::removeRow);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &SchedulerDialog::refreshEnabling);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The opener is copied into the slot, and an empty one makes Help do nothing.
    connect(m_buttons, &QDialogButtonBox::helpRequested, this, [help] {
        if (help)
            help(kHelpContext);
    });
    fill();
    refreshEnabling();
}

void SchedulerDialog::run(Application& app, WindowDialogs& dialogs, QWidget* parent, const HelpOpener& help)
{
    SchedulerDialog dialog(app, dialogs, help, parent);
    dialog.exec();
}

void SchedulerDialog::showEntry(QTreeWidgetItem& row, const ScheduledSites::Entry& entry)
{
    row.setText(0, QString::fromStdString(entry.address));
    row.setText(1, QString::fromStdString(ScheduledSites::timeText(entry.due)));
    row.setData(0, kDueRole, static_cast<qlonglong>(entry.due));
    // Each row takes TreeImages' second image; with fewer than two images it gets no icon.
    const std::vector<QIcon> images = TreeImages::all();
    if (images.size() > 1)
        row.setIcon(0, images[1]);
}

// Each entry goes in at the top, so the list shows the schedule's last entry
// first.
void SchedulerDialog::fill()
{
    for (const ScheduledSites::Entry& entry : SiteSchedule::of(m_app).sites().entries()) {
        auto* row = new QTreeWidgetItem;
        showEntry(*row, entry);
        // Inserting at index 0 reverses the order: entries A, B, C show as C, B, A.
        m_list->insertTopLevelItem(0, row);
    }
}

QTreeWidgetItem* SchedulerDialog::selectedRow() const
{
    const QList<QTreeWidgetItem*> rows = m_list->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

void SchedulerDialog::refreshEnabling()
{
    const bool selected = selectedRow() != nullptr;
    m_remove->setEnabled(selected);
    m_edit->setEnabled(selected);
}

void SchedulerDialog::addRow()
{
    // Clearing first means that after a cancelled Add nothing is selected, and the selection
    // signal disables Edit and Remove.
    m_list->clearSelection();
    openEdit(nullptr);
}

void SchedulerDialog::editRow()
{
    openEdit(selectedRow());
}

void SchedulerDialog::openEdit(QTreeWidgetItem* row)
{
    std::optional<ScheduledSites::Entry> shown;
    if (row)
        shown = entryOf(*row);
    // The edit dialog's now is taken once, when it opens.
    EditScheduledSiteDialog edit(m_dialogs, shown, SiteSchedule::of(m_app).now(), this);
    if (edit.exec() == QDialog::Accepted) {
        // A row is created only after OK, so cancelling Add leaves the list untouched.
        if (!row) {
            row = new QTreeWidgetItem;
            m_list->insertTopLevelItem(0, row);
        }
        showEntry(*row, edit.entry());
        // The row just added or changed is the one Edit and Remove act on.
        m_list->clearSelection();
        m_list->setCurrentItem(row);
        row->setSelected(true);
    }
    m_list->setFocus();
}

void SchedulerDialog::removeRow()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    // The index is read before delete, which also takes the item out of the tree.
    const int index = m_list->indexOfTopLevelItem(row);
    delete row;
    const int count = m_list->topLevelItemCount();
    if (count > 0) {
        // The selection moves to the row that took the removed row's place, or to the new last
        // row. For example, removing index 2 of 3 leaves a count of 2 and selects index 1.
        QTreeWidgetItem* next = m_list->topLevelItem(index < count ? index : count - 1);
        m_list->setCurrentItem(next);
        next->setSelected(true);
    }
    // Once the list is empty no row is selected, so Edit and Remove end up disabled.
    refreshEnabling();
    m_list->setFocus();
}

void SchedulerDialog::accept()
{
    std::vector<ScheduledSites::Entry> entries;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        entries.push_back(entryOf(*m_list->topLevelItem(i)));
    // When save fails, the replaced entries stay in memory, the warning is shown, and the dialog
    // still closes as accepted.
    SiteSchedule::of(m_app).sites().replace(std::move(entries));
    if (!SiteSchedule::of(m_app).save())
        m_dialogs.showMessage(WindowDialogs::Icon::kWarning, "Scheduler",
            "The schedule could not be stored; it holds until the program ends.");
    QDialog::accept();
}
