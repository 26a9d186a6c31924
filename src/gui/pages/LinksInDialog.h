#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

// Show Links To This Page: the addresses of the pages that link to a page,
// one a line; activating one asks for that page. Addresses are plain text.
class LinksInDialog : public QDialog {
    Q_OBJECT
public:
    LinksInDialog(const std::string& address, const std::vector<std::string>& linking, QWidget* parent);

    QListWidget* list() const { return m_list; }

signals:
    void addressChosen(const QString& address);

private:
    QListWidget* m_list;
};
