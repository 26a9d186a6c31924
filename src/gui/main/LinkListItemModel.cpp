#include "gui/main/LinkListItemModel.h"

#include "core/tree/SiteTreeModel.h"
#include "gui/main/LinkKindImages.h"
#include "gui/main/TreeImages.h"
#include "gui/widgets/DisplayText.h"
#include "site/WebLink.h"

#include <QMimeDatabase>

#include <iterator>
#include <vector>

namespace {

struct KindPicture {
    const char* themeName;
};

// The icon theme's name for each LinkKind, indexed by it.
constexpr KindPicture kKindPictures[] = {
    { "text-x-generic" },
    { "text-html" },
    { "text-x-generic" },
    { "folder-remote" },
    { "folder-remote" },
    { "internet-news-reader" },
    { "internet-mail" },
    { "image-x-generic" },
    { "image-x-generic" },
    { "application-x-java" },
    { "text-html" },
    { "application-x-executable" },
};
constexpr int kKinds = static_cast<int>(std::size(kKindPictures));

// Our own pictures of the kinds, drawn once; kept to the end of the process
// (never destroyed, so no pixmap outlives the application object).
const std::vector<QIcon>& drawnKindIcons()
{
    static const std::vector<QIcon>* const icons = [] {
        auto* all = new std::vector<QIcon>;
        for (int kind = 0; kind < kKinds; ++kind)
            all->push_back(LinkKindImages::forKind(static_cast<LinkKind>(kind)));
        return all;
    }();
    return *icons;
}

const char* const kHeaders[LinkListModel::kColumnCount] = { "Link Name", "Type", "URL Name" };

} // namespace

LinkListItemModel::LinkListItemModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_failedIcon(TreeImages::all().at(SiteTreeModel::kImageFailed))
    , m_violatingIcon(TreeImages::all().at(SiteTreeModel::kImageViolating))
{
}

void LinkListItemModel::showPage(WebPage* page)
{
    beginResetModel();
    m_links.showPage(page);
    markFailedTargets();
    endResetModel();
    emit sortChanged(m_links.sortColumn(), m_links.descending());
}

void LinkListItemModel::showSites(const std::vector<WebPage*>& sites)
{
    beginResetModel();
    m_links.showSites(sites);
    markFailedTargets();
    endResetModel();
    emit sortChanged(m_links.sortColumn(), m_links.descending());
}

void LinkListItemModel::markFailedTargets()
{
    if (m_explorer)
        m_links.markFailedTargets(*m_explorer);
}

void LinkListItemModel::refreshFailedTargets()
{
    if (!m_explorer || m_links.rowCount() == 0)
        return;
    markFailedTargets();
    emit dataChanged(index(0, 0), index(m_links.rowCount() - 1, LinkListModel::kColumnCount - 1),
        { Qt::DecorationRole, Qt::ToolTipRole, Qt::StatusTipRole, Qt::WhatsThisRole,
            Qt::AccessibleTextRole });
}

void LinkListItemModel::clear()
{
    beginResetModel();
    m_links.clear();
    endResetModel();
    emit sortChanged(m_links.sortColumn(), m_links.descending());
}

void LinkListItemModel::clickColumn(int column)
{
    beginResetModel();
    m_links.clickColumn(column);
    endResetModel();
    emit sortChanged(m_links.sortColumn(), m_links.descending());
}

void LinkListItemModel::arrange(int command)
{
    beginResetModel();
    m_links.arrange(command);
    endResetModel();
    emit sortChanged(m_links.sortColumn(), m_links.descending());
}

int LinkListItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_links.rowCount();
}

int LinkListItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : LinkListModel::kColumnCount;
}

QVariant LinkListItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_links.rowCount())
        return {};
    if (isTextRole(role))
        return displayRole(
            role, displayText(m_links.text(index.row(), index.column())), rowNote(index.row()));
    if (role == Qt::DecorationRole && index.column() == LinkListModel::kNameColumn)
        return rowIcon(index.row());
    return {};
}

QVariant LinkListItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= LinkListModel::kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(kHeaders[section]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QIcon LinkListItemModel::kindIcon(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(std::size(kKindPictures)))
        kind = static_cast<int>(LinkKind::kUnknown);
    return QIcon::fromTheme(QString::fromLatin1(kKindPictures[kind].themeName), drawnKindIcons()[kind]);
}

// Why the row is marked: its target failed or violates the ratings.
QString LinkListItemModel::rowNote(int row) const
{
    const LinkListModel::Row& at = m_links.row(row);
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
    if (at.kind != LinkKind::kHttpPage && at.kind != LinkKind::kImage)
        return kindIcon(static_cast<int>(at.kind));
    QString fileName = displayText(at.link->url.getFilename());
    if (fileName.isEmpty() && at.kind == LinkKind::kHttpPage)
        fileName = QStringLiteral("index.html");
    return fileTypeIcon(fileName, at.kind);
}

QStringList LinkListItemModel::iconNames(const QString& fileName, LinkKind kind)
{
    QStringList names;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.isDefault())
        names << type.iconName() << type.genericIconName();
    int picture = static_cast<int>(kind);
    if (picture < 0 || picture >= static_cast<int>(std::size(kKindPictures)))
        picture = static_cast<int>(LinkKind::kUnknown);
    names << QString::fromLatin1(kKindPictures[picture].themeName);
    names.removeDuplicates();
    return names;
}

// Icons are looked up once per file name's first icon name.
QIcon LinkListItemModel::fileTypeIcon(const QString& fileName, LinkKind kind) const
{
    const QStringList names = iconNames(fileName, kind);
    auto found = m_iconsByMime.constFind(names.first());
    if (found != m_iconsByMime.constEnd())
        return *found;
    QIcon icon;
    for (const QString& name : names) {
        icon = QIcon::fromTheme(name);
        if (!icon.isNull())
            break;
    }
    if (icon.isNull())
        icon = kindIcon(static_cast<int>(kind));
    m_iconsByMime.insert(names.first(), icon);
    return icon;
}
