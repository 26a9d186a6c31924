#pragma once

#include <QTimer>
#include <QTreeView>

class QMenu;
class SiteTreeItemModel;
struct TreeItem;

// The left pane: the site tree. Selection and expansion are the model's;
// the view shows them and passes the user's changes on. A right click
// selects the item under the cursor and opens its context menu, whose
// entries ask the window to run their command.
class SiteTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit SiteTreeView(SiteTreeItemModel& model, QWidget* parent = nullptr);

    // The context menu of `item` as the tree model describes it; every entry
    // carries its command id as data. The caller owns the menu.
    QMenu* contextMenuFor(const TreeItem* item);

signals:
    void commandRequested(int id);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
        const QList<int>& roles = QList<int>()) override;

private:
    void showSelection(const TreeItem* item);
    void showExpansion(const TreeItem* item, bool expanded);
    void showSubtreeExpansion(const TreeItem* top);
    void restoreExpansion(const QModelIndex& parent, int first, int last);
    void userSelected(const QModelIndex& current);
    void openContextMenu(const QPoint& position);
    void scheduleWidth();

    SiteTreeItemModel& m_model;
    bool m_following = false; // the view is showing a change of the model
    QTimer m_widthTimer; // widens the column to its contents, a few times a second
    static constexpr int kRepaintMs = 100;
    QTimer m_repaintTimer; // gathers changed rows into one repaint
};
