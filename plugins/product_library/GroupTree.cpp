/*
 * Shows the product groups as a lazily loaded tree. Each item keeps its group key in kKeyRole. A
 * group with children gets one placeholder child (key kPlaceholder) so that it shows an expand
 * arrow. Expanding replaces the children with those read from the database, and collapsing puts
 * the placeholder back. rebuild must run first, since it sets the root key that currentGroup falls
 * back on.
 */
#include "GroupTree.h"

#include "LibraryLogic.h"
#include "main_window/cards/CardSupport.h"

namespace sarnelo::library {

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kPlaceholder = -1;
} // namespace

GroupTree::GroupTree(const Database& db, QWidget* parent) : QTreeWidget(parent), m_db(db)
{
    setHeaderHidden(true);
    setObjectName(QStringLiteral("groupTree"));
    // Expansion reads the database, so it runs through runGuarded; collapsing only edits items.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* i) { runGuarded([&] { expand(i); }); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) { collapse(i); });
}

QTreeWidgetItem* GroupTree::makeItem(int key, const QString& name, bool hasChildren)
{
    auto* item = new QTreeWidgetItem(QStringList{name});
    item->setData(0, kKeyRole, key);
    if (hasChildren) {
        auto* placeholder = new QTreeWidgetItem(QStringList{QString()});
        placeholder->setData(0, kKeyRole, kPlaceholder);
        item->addChild(placeholder);
    }
    return item;
}

void GroupTree::rebuild()
{
    clear();
    const GroupNode root = rootGroup(m_db);
    m_rootKey = root.key;
    auto* item = makeItem(root.key, root.name, true);
    addTopLevelItem(item);
    setCurrentItem(item);
}

void GroupTree::expand(QTreeWidgetItem* item)
{
    // The tree's signals are held while children are swapped, and the earlier blocking state is
    // restored rather than simply switched off.
    const bool blocked = blockSignals(true);
    qDeleteAll(item->takeChildren());
    for (const GroupNode& n : childGroups(m_db, item->data(0, kKeyRole).toInt()))
        item->addChild(makeItem(n.key, n.name, n.hasChildren));
    blockSignals(blocked);
}

void GroupTree::collapse(QTreeWidgetItem* item)
{
    const bool wasCurrentInside = currentItem() && currentItem() != item && currentItem()->parent() &&
                                  [&] {
                                      for (auto* p = currentItem()->parent(); p; p = p->parent())
                                          if (p == item)
                                              return true;
                                      return false;
                                  }();
    // The current item moves up to the collapsing node first, so it never points at a child that
    // is about to be deleted.
    if (wasCurrentInside)
        setCurrentItem(item);
    qDeleteAll(item->takeChildren());
    // The placeholder goes back even when the group now has no children; the next expansion then
    // shows none.
    auto* placeholder = new QTreeWidgetItem(QStringList{QString()});
    placeholder->setData(0, kKeyRole, kPlaceholder);
    item->addChild(placeholder);
}

int GroupTree::currentGroup() const
{
    const QTreeWidgetItem* item = currentItem();
    // A placeholder, or no current item at all, falls back to the root group.
    if (!item || item->data(0, kKeyRole).toInt() == kPlaceholder)
        return m_rootKey;
    return item->data(0, kKeyRole).toInt();
}

QString GroupTree::currentName() const { return currentItem() ? currentItem()->text(0) : QString(); }

void GroupTree::addChildToCurrent(int key, const QString& name)
{
    QTreeWidgetItem* item = currentItem();
    if (!item)
        return;
    // An open node shows the new child at once, with no placeholder since it is new. A closed leaf
    // gets a placeholder so it can be expanded. A closed node that already has a placeholder needs
    // nothing.
    if (item->isExpanded()) {
        item->addChild(makeItem(key, name, false));
    } else if (item->childCount() == 0) {
        collapse(item);   // gives it the placeholder: the next expansion reads the new child
    }
}

void GroupTree::renameCurrent(const QString& name)
{
    if (currentItem())
        currentItem()->setText(0, name);
}

QTreeWidgetItem* GroupTree::findGroup(int key) const
{
    // Only loaded items are visited, so a group under a collapsed node is not found and nullptr is
    // returned; the iterator needs a non-const tree.
    QTreeWidgetItemIterator it(const_cast<GroupTree*>(this));
    for (; *it; ++it)
        if ((*it)->data(0, kKeyRole).toInt() == key)
            return *it;
    return nullptr;
}

} // namespace sarnelo::library
