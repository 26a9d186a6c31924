#pragma once

#include "core/tree/LinkListModel.h"
#include "gui/widgets/TextTableItemModel.h"

#include <QHash>
#include <QIcon>

// The Qt item model over a LinkListModel: three columns of plain text, the
// row's icon in the first column (the MIME type's icon from the icon theme
// for pages and images, else a picture of the link's kind; the failed
// picture for a link whose page failed, whose tooltip says why).
class LinkListItemModel : public TextTableItemModel {
    Q_OBJECT
public:
    explicit LinkListItemModel(QObject* parent = nullptr);

    LinkListModel& links() { return m_links; }
    const LinkListModel& links() const { return m_links; }

    // The explorer whose failed pages mark the links that lead to them
    // (none: no marks).
    void setExplorer(const SiteExplorer* explorer) { m_explorer = explorer; }
    // Marks again the links whose page failed since the list was filled.
    void refreshFailedTargets();
    void showPage(WebPage* page);
    void showSites(const std::vector<WebPage*>& sites);
    void clear();
    void clickColumn(int column);
    void arrange(int command);

    QVariant data(const QModelIndex& index, int role) const override;

    // The icon theme's names for a link to `fileName`, best first: its file
    // type's icon (an image, a PDF, an HTML page, an archive...), that type's
    // generic icon, then the picture of the link's kind.
    static QStringList iconNames(const QString& fileName, LinkKind kind);
    // The icon of a row: by its address's file type for pages and images.
    QIcon rowIcon(int row) const;
    QString rowNote(int row) const;

protected:
    int rowTotal() const override;
    int sortColumn() const override;
    bool sortDescending() const override;

private:
    QIcon fileTypeIcon(const QString& fileName, LinkKind kind) const;
    void markFailedTargets();

    LinkListModel m_links;
    const SiteExplorer* m_explorer = nullptr;
    QIcon m_failedIcon;
    QIcon m_violatingIcon;
    mutable QHash<QString, QIcon> m_iconsByMime;
};
