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

    explicit LinkListView(LinkListItemModel* model, QWidget* parent = nullptr);

    // One of the four list view commands; others are ignored.
    void setViewMode(int command);
    int viewMode() const;

    // The selected row of the list, or -1.
    int currentRow() const;
    void setCurrentRow(int row);

    // Widths of the name, type and address columns; 0 gives the default.
    int columnWidth(int column) const;
    void setColumnWidths(int nameWidth, int typeWidth, int urlWidth);

    // The context menu of a row, its actions carrying their command ids
    // (null for a row that has none).
    std::unique_ptr<QMenu> contextMenuFor(int row);

    QTreeView* detailsView() const { return m_details; }
    QListView* iconView() const { return m_icons; }

signals:
    void commandRequested(int command, int row);

private:
    void showContextMenu(const QPoint& at);
    void runDefaultCommand(const QModelIndex& index);
    void showSortIndicator(int column, bool descending);

    LinkListItemModel* m_model;
    QStackedLayout* m_stack;
    QTreeView* m_details;
    QListView* m_icons;
};
