/*
 * Lays out a filter box, a counts label and an error label above a QTableView over PageTableModel.
 * Filter text is parsed into a PageFilter; its error shows under the box and the filter goes to
 * the model, keeping the selected row when it is still shown. Column visibility and order live in
 * the header and convert to and from PageColumns text; m_applyingColumns keeps programmatic moves
 * from being reported as user changes. Row and header context menus turn choices into pageCommand
 * or column changes, and the counts label follows model inserts and resets.
 */
#include "gui/pages/PagesView.h"

#include "core/main/CommandTable.h"
#include "core/pages/PageFilter.h"
#include "gui/pages/PageTableModel.h"
#include "gui/widgets/DisplayText.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Returns empty text when the id is not in the command table.
QString commandText(int id)
{
    const CommandSpec* spec = CommandTable::find(id);
    return spec ? QString::fromUtf8(spec->text) : QString();
}

// Plain text, so an address or filter error holding markup characters shows as written.
QLabel* plainLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

PagesView::PagesView(QWidget* parent)
    : QWidget(parent)
    , m_model(new PageTableModel(this))
    , m_filter(new QLineEdit(this))
    , m_message(plainLabel(this))
    , m_counts(plainLabel(this))
    , m_table(new QTableView(this))
{
    m_filter->setObjectName("pagesFilter");
    m_filter->setPlaceholderText(tr("Filter: words of the address or title, status:404, type:image, "
                                    "time:>500, depth:>3, size:>1MB, is:broken"));
    m_filter->setClearButtonEnabled(true);
    m_message->setObjectName("pagesFilterMessage");
    m_message->hide();
    m_table->setObjectName("pagesTable");
    m_table->setModel(m_model);
    // Enabling sorting and sorting by column 0 ascending makes the model sort once at start.
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection lets selectedAddress read just the first selected row.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Rows of one height: the view need not measure 100,000 rows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    QHeaderView* header = m_table->horizontalHeader();
    // Moving sections changes only visual order; a logical index stays the model column.
    header->setSectionsMovable(true);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // Widths are set after the header's resize mode, so they are kept as interactive sizes.
    setFirstWidths();

    auto* top = new QHBoxLayout;
    top->addWidget(m_filter, 1);
    top->addWidget(m_counts);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    top->setContentsMargins(0, 0, 4, 0);
    layout->addLayout(top);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);

    connect(m_filter, &QLineEdit::textChanged, this, &PagesView::applyFilter);
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        emit pageActivated(QString::fromStdString(m_model->addressAt(index.row())));
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, &PagesView::showRowMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &PagesView::showHeaderMenu);
    // Moves made by setColumnsText set m_applyingColumns, so only user moves are saved.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!m_applyingColumns)
            emit columnsChanged();
    });
    // Counts follow inserts and resets; put's bulk path and replaceAll arrive as resets.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &PagesView::refreshCounts);
    connect(m_model, &QAbstractItemModel::modelReset, this, &PagesView::refreshCounts);
    refreshCounts();
}

// Widths for what each column holds, in characters of the table's font.
void PagesView::setFirstWidths()
{
    // For example, with a 7-pixel '0' the Address column gets 44 × 7 + 12 = 320 pixels and a
    // default column gets 7 × 7 + 12 = 61.
    const int digit = m_table->fontMetrics().horizontalAdvance('0');
    for (int logical = 0; logical < m_model->columnCount(); ++logical) {
        int characters = 7;
        switch (PageTableModel::columnAt(logical)) {
        case PageColumn::Address:
            characters = 44;
            break;
        case PageColumn::Title:
        case PageColumn::RedirectTarget:
            characters = 36;
            break;
        case PageColumn::Type:
            characters = 11;
            break;
        default:
            break;
        }
        m_table->horizontalHeader()->resizeSection(logical, characters * digit + 12);
    }
}

void PagesView::setFilterText(const QString& text)
{
    // Setting equal text would not emit textChanged, so the filter is applied directly.
    if (m_filter->text() == text)
        applyFilter();
    else
        m_filter->setText(text);
}

// The row selected before the filter changed stays selected when it is
// still shown.
void PagesView::applyFilter()
{
    const std::string selected = selectedAddress();
    const PageFilter filter = PageFilter::parse(m_filter->text().toStdString());
    m_message->setText(QString::fromStdString(filter.error()));
    // The message shows only for a filter that cannot be read; the model still gets that filter.
    m_message->setVisible(!filter.ok());
    m_model->setFilter(filter);
    // An empty or now-hidden selection leaves nothing selected by this call.
    selectAddress(selected);
}

void PagesView::refreshCounts()
{
    const PageTable& table = m_model->table();
    m_counts->setText(tr("%1 of %2 pages").arg(table.shownCount()).arg(table.totalCount()));
}

std::string PagesView::selectedAddress() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    return rows.isEmpty() ? std::string() : m_model->addressAt(rows.front().row());
}

void PagesView::selectAddress(const std::string& address, bool scroll)
{
    // An empty address or one not among the shown rows gives -1, and the selection is left
    // unchanged.
    const int row = address.empty() ? -1 : m_model->table().shownIndexOf(address);
    if (row < 0)
        return;
    if (!scroll) {
        // Without moving the current row, which would scroll to it.
        m_table->selectionModel()->select(
            m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // selectRow also makes it the current row; scrollTo then brings it into view.
    m_table->selectRow(row);
    m_table->scrollTo(m_model->index(row, 0));
}

std::string PagesView::columnsText() const
{
    const QHeaderView* header = m_table->horizontalHeader();
    std::vector<PageColumn> shown;
    // Walks visual positions so the text keeps the user's order, skipping hidden columns.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shown.push_back(PageTableModel::columnAt(logical));
    }
    return PageColumns::toText(shown);
}

void PagesView::setColumnsText(const std::string& text)
{
    m_applyingColumns = true;
    QHeaderView* header = m_table->horizontalHeader();
    const std::vector<PageColumn> shown = PageColumns::fromText(text);
    // Every column is hidden first, so columns missing from the text stay hidden.
    for (int logical = 0; logical < header->count(); ++logical)
        header->setSectionHidden(logical, true);
    for (size_t place = 0; place < shown.size(); ++place) {
        const int logical = PageTableModel::columnOf(shown[place]);
        header->setSectionHidden(logical, false);
        // Each listed column moves to its place in turn: for [Title, Address], Title moves to
        // visual 0, then Address to visual 1.
        header->moveSection(header->visualIndex(logical), static_cast<int>(place));
    }
    m_applyingColumns = false;
}

void PagesView::showRowMenu(const QPoint& at)
{
    // A click below the rows gives an invalid index; addressAt returns empty for it, so no menu
    // opens.
    const QModelIndex index = m_table->indexAt(at);
    const std::string address = m_model->addressAt(index.row());
    if (address.empty())
        return;
    // The clicked row is selected so the view's selection matches the menu's target.
    m_table->selectRow(index.row());
    QMenu menu(this);
    for (int id : std::initializer_list<int> {
             kCmdOpenLinkInBrowser, kCmdCopyLinkAddress, kCmdShowLinksIn, kCmdRefetch, kCmdSaveLinkAs }) {
        QAction* action = menu.addAction(commandText(id));
        action->setData(id);
        // Re-fetch is disabled when no test was set or the test refuses the address.
        if (id == kCmdRefetch)
            action->setEnabled(m_canRefetch && m_canRefetch(address));
    }
    QAction* chosen = menu.exec(m_table->viewport()->mapToGlobal(at));
    // A dismissed menu emits nothing.
    if (chosen)
        emit pageCommand(chosen->data().toInt(), QString::fromStdString(address));
}

// Every column but the address can be hidden.
void PagesView::showHeaderMenu(const QPoint& at)
{
    QHeaderView* header = m_table->horizontalHeader();
    QMenu menu(this);
    for (int logical = 0; logical < header->count(); ++logical) {
        // Entries follow logical column order, not the header's visual order.
        QAction* action = menu.addAction(m_model->headerData(logical, Qt::Horizontal).toString());
        action->setCheckable(true);
        action->setChecked(!header->isSectionHidden(logical));
        action->setEnabled(PageTableModel::columnAt(logical) != PageColumn::Address);
        action->setData(logical);
    }
    QAction* chosen = menu.exec(header->mapToGlobal(at));
    if (!chosen)
        return;
    // The action's data holds the logical index it was built with.
    header->setSectionHidden(chosen->data().toInt(), !chosen->isChecked());
    emit columnsChanged();
}
