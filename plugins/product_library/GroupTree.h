#pragma once
// The tree of product groups, read lazily: a node shows a placeholder child
// until it is expanded, an expansion reads its children anew and a collapse
// drops them again, so that the tree always shows what the table holds. The
// library window and the group chooser share it.

#include "common/Database.h"

#include <QTreeWidget>

namespace sarnelo::library {

class GroupTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit GroupTree(const Database& db, QWidget* parent = nullptr);

    // Builds the root (with its placeholder) and selects it.
    void rebuild();
    int rootKey() const { return m_rootKey; }
    // The group of the current node (the root when none).
    int currentGroup() const;
    QString currentName() const;
    bool currentIsRoot() const { return currentGroup() == m_rootKey; }
    // A child added under the current node (shown at once when the node is open).
    void addChildToCurrent(int key, const QString& name);
    void renameCurrent(const QString& name);
    QTreeWidgetItem* findGroup(int key) const;

private:
    void expand(QTreeWidgetItem* item);
    void collapse(QTreeWidgetItem* item);
    QTreeWidgetItem* makeItem(int key, const QString& name, bool hasChildren);

    Database m_db;
    int m_rootKey = 0;
};

} // namespace sarnelo::library
