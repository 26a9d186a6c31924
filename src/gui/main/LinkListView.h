#pragma once

#include <QWidget>

#include <memory>

class LinkListItemModel;
class QListView;
class QMenu;
class QStackedLayout;
class QTreeView;

// The link list: a detailed report (three columns with sortable headers) or
// icons and a list, as the view mode says; both views share one model and
// one selection. Right-clicking a row offers the row's link commands; a
// double click runs the first of them. The commands go to the owner.
class LinkListView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultWidths[3] = { 200, 65, 200 };
    // A fitted name or type column is never wider than this, nor than
    // these percentages of the list's width, so the address stays in view.
    static constexpr int kMaxFittedWidth = 400;
    static constexpr int kFittedSharePercent[2] = { 45, 20 };
    static constexpr int kFitMargin = 12;
    // The large icons' grid cells: between these widths, as the names need.
    static constexpr int kMinGridWidth = 96;
    static constexpr int kMaxGridWidth = 240;
    static constexpr int kGridMargin = 16;

    explicit LinkListView(LinkListItemModel* model, QWidget* parent = nullptr);

    // One of the four list view commands; others are ignored.
    void setViewMode(int command);
    int viewMode() const;

    // The selected row of the list, or -1.
    int currentRow() const;
    void setCurrentRow(int row);

    // Widths of the name, type and address columns. Without a width set
    // here (more than 0) the name and type columns are fitted to the first
    // page's links and the list's width once, and then kept like the
    // user's, so the columns do not move from page to page; their width
    // reads 0 until then. The address column takes the width that is left.
    int columnWidth(int column) const;
    void setColumnWidths(int nameWidth, int typeWidth, int urlWidth);
    bool columnFitted(int column) const;

    // The context menu of a row, its actions carrying their command ids
    // (null for a row that has none).
    std::unique_ptr<QMenu> contextMenuFor(int row);

    QTreeView* detailsView() const { return m_details; }
    QListView* iconView() const { return m_icons; }

signals:
    void commandRequested(int command, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showContextMenu(const QPoint& at);
    void runDefaultCommand(const QModelIndex& index);
    void showSortIndicator(int column, bool descending);
    void fitColumns();
    void fitIconGrid();
    void userResized(int column);

    LinkListItemModel* m_model;
    QStackedLayout* m_stack;
    QTreeView* m_details;
    QListView* m_icons;
    bool m_fitted[2] = { true, true }; // name and type follow their contents
    bool m_fitting = false; // the view, not the user, resizes columns
    bool m_headerPressed = false; // a mouse button is down on the header
};
