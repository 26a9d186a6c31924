#pragma once

#include "core/pages/PageIssues.h"

#include <QDockWidget>

#include <vector>

class QTreeWidget;

// The Issues panel: one line per kind of problem with the number of pages
// that show it. Activating a line asks for the Pages view with that line's
// filter. The texts are the program's own; the panel renders and forwards.
class IssuesPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit IssuesPanel(QWidget* parent = nullptr);

    void setLines(const std::vector<IssueLine>& lines);
    QTreeWidget* list() const { return m_list; }

signals:
    // The Pages view filter of the activated line.
    void filterChosen(const QString& filter);

private:
    QTreeWidget* m_list;
};
