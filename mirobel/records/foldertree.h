#pragma once

// The folder trees of the Contacts and Notes windows and their folder files: one node a line in
// pre-order, each line its depth in leading TABs and its caption, every line ended by CR LF.
// A node's position is its 0-based pre-order index; the root "All" is 0.

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace mirobel::records {

// Replaces the tree's content by the file's. A missing or unreadable file, or one that is not
// a regular file or is too large, leaves the single root "All"; a line more than one level deeper
// than the one before ends the reading and keeps what was read.
void loadFolderFile(QTreeWidget *tree, const QString &path);

// Writes the tree atomically; throws std::runtime_error when the file cannot be written.
void saveFolderFile(const QTreeWidget *tree, const QString &path);

// The position of a node; -1 for none.
int nodePosition(const QTreeWidgetItem *item);

// The position of the tree's selected node; -1 when none is selected.
int selectedPosition(const QTreeWidget *tree);

} // namespace mirobel::records
