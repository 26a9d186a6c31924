/*
 * Presents a LinkListModel's rows as a Qt table model. Every change to the rows (showing a page or
 * sites, clearing, sorting, arranging) runs inside resetRows, so views reset around it. When an
 * explorer is set, links to failed pages are marked in that same step. data serves the text roles
 * with the row's note, and an icon only in the name column. The icon is the failed or violating
 * picture, the kind's picture, or a theme icon for the file type, cached by its first theme name.
 */
#include "gui/main/LinkListItemModel.h"

#include "core/tree/SiteTreeModel.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/LinkKindImages.h"
#include "gui/widgets/TreeImages.h"
#include "site/WebLink.h"

#include <QMimeDatabase>

LinkListItemModel::LinkListItemModel(QObject* parent)
    : TextTableItemModel({ "Link Name", "Type", "URL Name" }, parent)
    , m_failedIcon(TreeImages::all().at(SiteTreeModel::kImageFailed))
    , m_violatingIcon(TreeImages::all().at(SiteTreeModel::kImageViolating))
{
}

void LinkListItemModel::showPage(WebPage* page)
{
    // Marking inside the reset means a view never shows the new rows without their failure marks.
    resetRows([&] {
        m_links.showPage(page);
        markFailedTargets();
    });
}

void LinkListItemModel::showSites(const std::vector<WebPage*>& sites)
{
    resetRows([&] {
        m_links.showSites(sites);
        markFailedTargets();
    });
}

void LinkListItemModel::markFailedTargets()
{
    if (m_explorer)
        m_links.markFailedTargets(*m_explorer);
}

void LinkListItemModel::refreshFailedTargets()
{
    // Nothing to redo without an explorer, and an empty list would make the last row index -1.
    if (!m_explorer || m_links.rowCount() == 0)
        return;
    markFailedTargets();
    // The whole table is reported because markFailedTargets does not say which rows changed; only
    // the icon and note roles are named, since the text stays the same.
    emit dataChanged(index(0, 0), index(m_links.rowCount() - 1, LinkListModel::kColumnCount - 1),
        { Qt::DecorationRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole,
            Qt::AccessibleTextRole });
}

void LinkListItemModel::clear()
{
    resetRows([&] { m_links.clear(); });
}

void LinkListItemModel::clickColumn(int column)
{
    resetRows([&] { m_links.clickColumn(column); });
}

void LinkListItemModel::arrange(int command)
{
    resetRows([&] { m_links.arrange(command); });
}

int LinkListItemModel::rowTotal() const
{
    return m_links.rowCount();
}

int LinkListItemModel::sortColumn() const
{
    return m_links.sortColumn();
}

bool LinkListItemModel::sortDescending() const
{
    return m_links.descending();
}

QVariant LinkListItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_links.rowCount())
        return {};
    if (isTextRole(role))
        return displayRole(
            role, displayText(m_links.text(index.row(), index.column())), rowNote(index.row()));
    // Other columns get no decoration.
    if (role == Qt::DecorationRole && index.column() == LinkListModel::kNameColumn)
        return rowIcon(index.row());
    return {};
}

// Why the row is marked: its target failed or violates the ratings.
QString LinkListItemModel::rowNote(int row) const
{
    const LinkListModel::Row& at = m_links.row(row);
    // A failure outranks a rating violation: a row with both shows the failure's text, and rowIcon
    // gives it the failed picture.
    if (!at.failure.empty())
        return displayText(at.failure);
    return at.violating ? QStringLiteral("Violates the current rating settings") : QString();
}

QIcon LinkListItemModel::rowIcon(int row) const
{
    const LinkListModel::Row& at = m_links.row(row);
    if (!at.failure.empty())
        return m_failedIcon;
    if (at.violating)
        return m_violatingIcon;
    // Kinds other than pages and images take their kind's picture without any MIME lookup.
    if (at.kind != LinkKind::kHttpPage && at.kind != LinkKind::kImage)
        return LinkKindImages::icon(static_cast<int>(at.kind));
    QString fileName = displayText(at.link->url.getFilename());
    if (fileName.isEmpty() && at.kind == LinkKind::kHttpPage)
        fileName = QStringLiteral("index.html");
    return fileTypeIcon(fileName, at.kind);
}

QStringList LinkListItemModel::iconNames(const QString& fileName, LinkKind kind)
{
    QStringList names;
    // MatchExtension judges by the name alone, so no file is read.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    // An unknown extension yields the default type, which is skipped so that such links fall
    // through to their kind's picture.
    if (type.isValid() && !type.isDefault())
        names << type.iconName() << type.genericIconName();
    names << LinkKindImages::themeName(static_cast<int>(kind));
    // removeDuplicates keeps the first copy of each name, so the list stays best first.
    names.removeDuplicates();
    return names;
}

// Icons are looked up once per file name's first icon name.
QIcon LinkListItemModel::fileTypeIcon(const QString& fileName, LinkKind kind) const
{
    const QStringList names = iconNames(fileName, kind);
    // The list is never empty because the kind's name is always appended; files of one type share
    // a single cache entry.
    auto found = m_iconsByMime.constFind(names.first());
    if (found != m_iconsByMime.constEnd())
        return *found;
    QIcon icon;
    for (const QString& name : names) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            break;
    }
    // When the theme has none of the names the kind's own picture is used, and it is cached like a
    // theme icon, so the theme is not asked again for that name.
    if (icon.isNull())
        icon = LinkKindImages::icon(static_cast<int>(kind));
    m_iconsByMime.insert(names.first(), icon);
    return icon;
}
