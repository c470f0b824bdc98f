#pragma once

// The folder trees of the Contacts and Notes windows: one unit for both, each window giving its
// own column (its tree, folder file, table, keep-folder flag, question and dialog).
//
// The folder file holds one node a line in pre-order, each line its depth in leading TABs and
// its caption, every line ended by CR LF. A node's position is its 0-based pre-order index; the
// root "All" (node 0) is 0. A record's FOLDER is the position of its folder; a record whose
// FOLDER is empty or names no node shows only under "All".
//
// Plugging a window in (the Notes window as the Contacts window does):
// - setupUi() makes the tree (makeFolderPanel) and a FolderTree on it with the window's
//   FolderColumn; folderChanged is bound to what the window does after a change of folder (its
//   updateCommandState() and its status line), which reads rootSelected();
// - the constructor calls load() where the window's steps load the tree;
// - New folder, Delete folder and Move are newFolder(), deleteFolder() and
//   move<TNotesMoveForm>(NotesMoveForm, this, NotesDBGrid); the move dialog derives from
//   FolderMoveForm (foldermoveform.h) with its own MoveFormColumn;
// - a bookmark keeps its folder as a NodeRef (reference(), node()); Go to bookmark is goTo().

#include "mirobel/modalform.h"
#include "platform/data/clientdataset.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace platform::data {
class ClientDataSet;
}
namespace platform::ui {
class DBGrid;
class ImageList;
} // namespace platform::ui

namespace mirobel::records {

// The caption of the root and of a new folder.
inline constexpr char RootCaption[] = "All";
inline constexpr char NewFolderCaption[] = "New folder";

// A file nested deeper than this is read as far as this depth: the tree's walks recurse.
inline constexpr int MaxFolderDepth = 64;

// Replaces the tree's content by the file's. A missing or unreadable file, or one that is not
// a regular file or is too large, leaves the single root "All"; a line more than one level
// deeper than the one before, or deeper than MaxFolderDepth, ends the reading and keeps what
// was read. False when the file exists but could not be read: the tree does not hold what the
// file holds, and writing it there would lose the user's folders.
bool loadFolderFile(QTreeWidget *tree, const QString &path);

// Writes the tree atomically; throws std::runtime_error when the file cannot be written.
void saveFolderFile(const QTreeWidget *tree, const QString &path);

// The position of a node; -1 for none.
int nodePosition(const QTreeWidgetItem *item);

// The position of the tree's selected node, its current item; -1 when there is none.
int selectedPosition(const QTreeWidget *tree);

// The number of nodes of the node's subtree, the node included.
int subtreeSize(const QTreeWidgetItem *node);

// A caption as the file can keep it: no leading spaces or TABs (they would read as levels),
// and a CR, LF or TAB inside made a space (it would read as more lines or levels).
QString storableCaption(const QString &caption);

// Makes `to` a copy of `from`'s nodes and captions; with images, the root gets image 1 and the
// folders image 0.
void copyFolders(const QTreeWidget *from, QTreeWidget *to, const platform::ui::ImageList *images);

// A folder shows the open folder (image 2) while it is selected, from its first selection on.
void markOpened(QTreeWidgetItem *node, const platform::ui::ImageList *images);

// What a window's folder tree works on: its column of the table of windows.
struct FolderColumn
{
    const char *folderFile;                // "contacts.fld", in the data folder
    platform::data::ClientDataSet *table;  // the window's table
    bool *keepFolder;                      // the main window's KeepContactsFolder
    QString deleteQuestion;                // asked before deleting a folder that holds records
    bool selectionShownWithoutFocus;       // the Notes tree keeps it visible, Contacts does not
    const platform::ui::ImageList *images; // GImageList: 0 closed, 1 root, 2 open folder
};

// A window's folder tree and its commands. The selected folder is the tree's current item,
// never none once loaded; the table shows that folder's records (the root: all of them).
class FolderTree : public QObject
{
    Q_OBJECT
public:
    // Takes over the tree: its selection runs the steps below, its captions are edited in place.
    FolderTree(QTreeWidget *tree, FolderColumn column);

    // After the view followed another folder: the window sets its command state and status line.
    std::function<void()> folderChanged;

    QTreeWidget *tree() const { return m_tree; }
    const FolderColumn &column() const { return m_column; }

    // Reads the window's folder file (what can be read; "All" at least) and selects the root,
    // running the selection steps.
    void load();
    // Writes the window's folder file; throws when it cannot be written, and when it exists but
    // could not be read by load(): that file is left as it is for the rest of the run.
    void save() const;

    QTreeWidgetItem *root() const;
    QTreeWidgetItem *selectedNode() const;
    bool rootSelected() const;

    // A reference to a node that notices the node's removal.
    using NodeRef = QPersistentModelIndex;
    NodeRef reference(QTreeWidgetItem *node) const;
    QTreeWidgetItem *node(const NodeRef &ref) const; // null when the node is gone

    // The table shows the node's records as a selection of the node shows them, without the
    // node being selected: the root all records, another node those of its position.
    void showFolder(QTreeWidgetItem *node);
    // Selects the node as a click does: when the selection moves, the steps run.
    void select(QTreeWidgetItem *node);
    // Go to bookmark: a pending edit is posted while its folder is still the selected one,
    // the folder is shown and selected as a click selects it, and the table moves to the row.
    // Throws when there is no bookmark, its folder is gone, or its row is gone or no longer in
    // that folder; the view stays as far as it got.
    void goTo(const platform::data::Bookmark &row, const NodeRef &folder);

    // New folder: a node "New folder" (or the caption given) as the last child of the root, not
    // selected; returns it.
    QTreeWidgetItem *newFolder(const QString &caption = QLatin1String(NewFolderCaption));
    // Delete folder, on the selected node, with the window's questions.
    void deleteFolder();
    // Move: writes the folder file (a failure is ignored), shows the window's move dialog and,
    // on OK, moves the grid's selected rows (the current one when fewer than two are
    // selected) to the folder chosen there. Nothing on an empty view.
    template <typename MoveForm>
    void move(MoveForm *&global, QWidget *owner, platform::ui::DBGrid *grid);
    // The rows' part of Move: FOLDER := position, written with the keep-folder flag set.
    void moveRecords(platform::ui::DBGrid *grid, int position);

private:
    friend class FolderSelection;
    // Before the selection moves to the node: the pending edit is posted (keeping the folder
    // selected until now) and the table shows the node's records.
    void selectionChanging(QTreeWidgetItem *node);
    // After it moved.
    void selectionChanged();
    // Records of positions from `from` on move by `shift`; those of [from, from - shift) lose
    // their folder when nodes went (shift < 0).
    void renumber(int from, int shift);
    void captionEdited(QTreeWidgetItem *node);

    QTreeWidget *m_tree;
    FolderColumn m_column;
    // While the tree is rebuilt or a node removed, its own selection events are not the user's.
    bool m_quiet = false;
    // The folder file exists but could not be read: it is never written over.
    bool m_fileUnread = false;
};

template <typename MoveForm>
void FolderTree::move(MoveForm *&global, QWidget *owner, platform::ui::DBGrid *grid)
{
    if (m_column.table->isEmpty())
        return;
    try {
        save();
    } catch (const std::exception &) {
        // The dialog copies the window's tree; the file is only for the next start.
    }
    showModalForm(global, owner,
                  [this, grid](MoveForm *form) { moveRecords(grid, form->chosenPosition()); });
}

} // namespace mirobel::records
