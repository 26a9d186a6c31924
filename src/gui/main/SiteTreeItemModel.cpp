/*
 * Adapts SiteTreeModel to QAbstractItemModel. Every index carries its TreeItem pointer as
 * internalPointer, so itemAt and indexOf convert between the two without a lookup. Qt's invisible
 * root has one row, the tree root, and each item's children are its rows. The constructor
 * registers this object as the tree's observer and the destructor removes it. In between, the
 * tree's begin and end calls map directly to Qt's insert, remove and reset brackets, and its other
 * notifications are re-emitted as signals.
 */
#include "gui/main/SiteTreeItemModel.h"

#include "core/tree/PageState.h"
#include "core/tree/SiteTreeModel.h"
#include "core/tree/TreeItem.h"
#include "gui/widgets/DisplayText.h"
#include "gui/widgets/TreeImages.h"

#include <QFont>

SiteTreeItemModel::SiteTreeItemModel(SiteTreeModel& tree, QObject* parent)
    : QAbstractItemModel(parent)
    , m_tree(tree)
    , m_images(TreeImages::all())
{
    // From here on the tree reports every structure change to this model.
    m_tree.setObserver(this);
}

SiteTreeItemModel::~SiteTreeItemModel()
{
    // Unregistering keeps the tree from calling into this object after it is destroyed.
    m_tree.setObserver(nullptr);
}

TreeItem* SiteTreeItemModel::itemAt(const QModelIndex& index)
{
    return index.isValid() ? static_cast<TreeItem*>(index.internalPointer()) : nullptr;
}

QModelIndex SiteTreeItemModel::indexOf(const TreeItem* item) const
{
    if (!item)
        return QModelIndex();
    // The root has no parent and sits at row 0 under the invisible root. Other items use their
    // stored row, which must equal their position in the parent's children.
    int row = item->parent ? item->row : 0;
    return createIndex(row, 0, const_cast<TreeItem*>(item));
}

QModelIndex SiteTreeItemModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return QModelIndex();
    const TreeItem* above = itemAt(parent);
    if (!above)
        return row == 0 ? indexOf(m_tree.root()) : QModelIndex();
    if (row >= static_cast<int>(above->children.size()))
        return QModelIndex();
    // The row is known: reading it from the child would cost a trip to
    // memory per row when the view lays out a large tree.
    return createIndex(row, 0, above->children[row]);
}

QModelIndex SiteTreeItemModel::parent(const QModelIndex& child) const
{
    const TreeItem* item = itemAt(child);
    return item ? indexOf(item->parent) : QModelIndex();
}

int SiteTreeItemModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, following the usual Qt rule for tree models.
    if (parent.column() > 0)
        return 0;
    const TreeItem* item = itemAt(parent);
    // An invalid parent is the invisible root, which always holds exactly one row.
    return item ? static_cast<int>(item->children.size()) : 1;
}

int SiteTreeItemModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool SiteTreeItemModel::hasChildren(const QModelIndex& parent) const
{
    const TreeItem* item = itemAt(parent);
    // The invisible root always has the tree root below it.
    return item ? item->hasChildren() : true;
}

Qt::ItemFlags SiteTreeItemModel::flags(const QModelIndex& index) const
{
    const TreeItem* item = itemAt(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!item->hasChildren())
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

// Why the item's page failed; empty for any other item.
QString SiteTreeItemModel::failureNote(const TreeItem* item)
{
    const WebPage* page = SiteTreeModel::pageOf(item);
    return PageState::failed(page) ? displayText(PageState::describe(*page)) : QString();
}

QVariant SiteTreeItemModel::data(const QModelIndex& index, int role) const
{
    const TreeItem* item = itemAt(index);
    if (!item)
        return QVariant();
    if (isTextRole(role)) {
        // The display role gets the text through rowText, and other text roles get it as it is.
        // Both are passed to displayRole with the failure note.
        const QString text = displayText(m_tree.itemText(item));
        return displayRole(role, role == Qt::DisplayRole ? rowText(text) : text, failureNote(item));
    }
    switch (role) {
    case Qt::DecorationRole: {
        int image = m_tree.itemImage(item);
        // An image index outside the loaded icon list gives no icon rather than reading past
        // m_images.
        return image >= 0 && image < static_cast<int>(m_images.size()) ? QVariant(m_images[image])
                                                                       : QVariant();
    }
    case Qt::FontRole:
        // Only the root item is drawn bold.
        if (item == m_tree.root()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

void SiteTreeItemModel::beginInsertItems(const TreeItem* parent, int first, int last)
{
    // A null parent gives an invalid index, which is where the root row itself goes.
    beginInsertRows(indexOf(parent), first, last);
}

void SiteTreeItemModel::endInsertItems()
{
    endInsertRows();
}

void SiteTreeItemModel::beginRemoveItems(const TreeItem* parent, int first, int last)
{
    beginRemoveRows(indexOf(parent), first, last);
}

void SiteTreeItemModel::endRemoveItems()
{
    endRemoveRows();
}

void SiteTreeItemModel::beginResetTree()
{
    beginResetModel();
}

void SiteTreeItemModel::endResetTree()
{
    endResetModel();
}

void SiteTreeItemModel::itemChanged(const TreeItem* item)
{
    QModelIndex at = indexOf(item);
    // The changed item is both ends of the range, and only its text and icon roles are announced
    // for refetching.
    emit dataChanged(at, at, { Qt::DisplayRole, Qt::DecorationRole });
}

void SiteTreeItemModel::selectionChanged(const TreeItem* item)
{
    // These forwarders add nothing; receivers get the same TreeItem pointer that the tree passed
    // in.
    emit treeSelectionChanged(item);
}

void SiteTreeItemModel::expansionChanged(const TreeItem* item, bool expanded)
{
    emit treeExpansionChanged(item, expanded);
}

void SiteTreeItemModel::subtreeExpanded(const TreeItem* top)
{
    emit treeSubtreeExpanded(top);
}

void SiteTreeItemModel::panesNeedRefresh(const TreeItem* item)
{
    emit panesRefreshNeeded(item);
}

void SiteTreeItemModel::statusNeedsRefresh()
{
    emit statusRefreshNeeded();
}
