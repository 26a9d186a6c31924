#pragma once

#include "core/compare/SiteComparison.h"

#include <QDialog>

#include <string>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class SiteTreeModel;
class WindowDialogs;
class WindowServices;

// Compare With Site Map: the differences between a saved site map and the
// window's exploration, one branch per kind of change with its count, a row
// per change (address, linking page, before, after). Activating a row
// selects its page in the tree (a link's linking page) and brings the main
// window forward; a page the exploration no longer has is said so.
class CompareWindow : public QDialog {
    Q_OBJECT
public:
    CompareWindow(SiteTreeModel& tree, WindowDialogs& dialogs, WindowServices& services, QWidget* owner);

    // The one window over `owner`, made or brought forward, showing this
    // comparison with the map at `mapPath`.
    static CompareWindow* open(SiteTreeModel& tree, WindowDialogs& dialogs, WindowServices& services,
        const std::string& mapPath, SiteComparison comparison);

    void show(const std::string& mapPath, SiteComparison comparison);
    // Selects the page of the change in `row` of the list in the tree.
    void showChange(QTreeWidgetItem* row);

    QTreeWidget* list() const { return m_list; }
    QLabel* summary() const { return m_summary; }
    QLabel* note() const { return m_note; }

private:
    void fill();
    const SiteChange* changeOf(QTreeWidgetItem* row) const;

    SiteTreeModel& m_tree;
    WindowDialogs& m_dialogs;
    WindowServices& m_services;
    SiteComparison m_comparison;
    QLabel* m_summary;
    QTreeWidget* m_list;
    QLabel* m_note;
};
