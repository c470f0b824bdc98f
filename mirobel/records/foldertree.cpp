/*
 * Reads and writes the folder file as pre-order lines indented by TABs, and maps each node to its
 * pre-order position, the value the table's FOLDER field holds. FolderTree wraps a window's
 * QTreeWidget. Its FolderSelection model runs selectionChanging (post, then filter) before the
 * current item moves, and selectionChanged runs after, whatever moves it. m_quiet switches those
 * steps off while load, newFolder and deleteFolder change the tree themselves. Adding or deleting
 * nodes shifts later positions, so renumber rewrites FOLDER values to keep records with their
 * nodes.
 */
#include "mirobel/records/foldertree.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/os/wholefile.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace mirobel::records {

using platform::ui::messageBox;

namespace {

// Far above any real tree; a larger file is not read.
constexpr qint64 MaxFolderFileSize = qint64(16) << 20;

const QString FolderField = QStringLiteral("FOLDER");

void resetToRoot(QTreeWidget *tree)
{
    tree->clear();
    tree->addTopLevelItem(new QTreeWidgetItem({QLatin1String(RootCaption)}));
}

// Pre-order walk; returns the position of `target` (counting from `next`), or -1.
int positionIn(const QTreeWidgetItem *node, const QTreeWidgetItem *target, int &next)
{
    // next is the position of the node being visited, shared through the whole walk: with root 0,
    // its child A 1, A's child B 2 and a second child C, a search for C counts 0, 1, 2 and returns
    // 3.
    if (node == target)
        return next;
    ++next;
    for (int i = 0; i < node->childCount(); ++i) {
        const int found = positionIn(node->child(i), target, next);
        if (found >= 0)
            return found;
    }
    return -1;
}

void writeNode(const QTreeWidgetItem *node, int depth, QByteArray &out)
{
    // Each node is written as depth TABs, its caption in the file's code page and CR LF, then its
    // children one level deeper: the pre-order that the loader and the positions expect.
    out += QByteArray(depth, '\t');
    out += platform::os::codepage::fromUnicode(node->text(0));
    out += "\r\n";
    for (int i = 0; i < node->childCount(); ++i)
        writeNode(node->child(i), depth + 1, out);
}

void copyNode(const QTreeWidgetItem *from, QTreeWidgetItem *to)
{
    for (int i = 0; i < from->childCount(); ++i) {
        auto *child = new QTreeWidgetItem(to, {from->child(i)->text(0)});
        copyNode(from->child(i), child);
    }
}

void setIcons(QTreeWidgetItem *node, const platform::ui::ImageList *images, int normal,
              int selected)
{
    if (!images)
        return;
    QIcon icon;
    // A selected node shows its Selected pixmap, so markOpened's 0 and 2 give a closed folder that
    // shows open while selected.
    icon.addPixmap(images->image(normal), QIcon::Normal);
    icon.addPixmap(images->image(selected), QIcon::Selected);
    node->setIcon(0, icon);
}

// Every folder below the root (the root's other top-level siblings too) gets the closed image.
void setFolderIcons(QTreeWidgetItem *node, const platform::ui::ImageList *images)
{
    setIcons(node, images, 0, 0);
    for (int i = 0; i < node->childCount(); ++i)
        setFolderIcons(node->child(i), images);
}

void setTreeIcons(QTreeWidget *tree, const platform::ui::ImageList *images)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        setFolderIcons(tree->topLevelItem(i), images);
    if (QTreeWidgetItem *root = tree->topLevelItem(0))
        setIcons(root, images, 1, 1);
}

} // namespace

bool loadFolderFile(QTreeWidget *tree, const QString &path)
{
    platform::os::FileContents file = platform::os::readWholeFile(path, MaxFolderFileSize);
    QByteArray data = std::move(file.bytes);
    // An empty read is an empty file, a missing one or a failed read. All three leave just the
    // root, but only the first two report success, so save() will not overwrite a file that failed
    // to read.
    if (data.isEmpty()) {
        resetToRoot(tree);
        return file.ok() || file.status == platform::os::FileContents::Missing;
    }
    tree->clear();
    // Only one final line end is removed, so a file ending in CR LF does not split into a last
    // empty node.
    if (data.endsWith("\r\n"))
        data.chop(2);
    else if (data.endsWith('\n'))
        data.chop(1);
    QList<QTreeWidgetItem *> topLevel;
    QTreeWidgetItem *previous = nullptr;
    int previousDepth = 0;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        int depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' '))
            ++depth;
        // The first line becomes top-level whatever its indent. After it, a jump of more than one
        // level has no parent to attach to: depths 0, 1, 3 keep the first two nodes and stop at
        // the third.
        if (!previous)
            depth = 0; // the first line is a root-level node
        else if (depth > previousDepth + 1 || depth > MaxFolderDepth)
            break;
        auto *node = new QTreeWidgetItem({platform::os::codepage::toUnicode(line.mid(depth))});
        if (!previous) {
            topLevel << node;
        } else if (depth == previousDepth + 1) {
            previous->addChild(node);
        } else {
            // A line at the same level or shallower climbs previousDepth - depth parents to its
            // sibling at that level. With previous depth 2 and new depth 0, the climb reaches a
            // top-level node with no parent, so the new node becomes top-level too.
            QTreeWidgetItem *sibling = previous;
            for (int up = previousDepth; up > depth; --up)
                sibling = sibling->parent();
            if (QTreeWidgetItem *parent = sibling->parent())
                parent->addChild(node);
            else
                topLevel << node;
        }
        previous = node;
        previousDepth = depth;
    }
    // Added whole: one change of the tree instead of one a line.
    tree->addTopLevelItems(topLevel);
    if (tree->topLevelItemCount() == 0)
        resetToRoot(tree);
    return true;
}

void saveFolderFile(const QTreeWidget *tree, const QString &path)
{
    QByteArray out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        writeNode(tree->topLevelItem(i), 0, out);
    // The failure reaches the caller as an exception naming the path; the tree itself is
    // unchanged.
    if (!platform::os::writeWholeFile(path, out).ok)
        throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
}

int nodePosition(const QTreeWidgetItem *item)
{
    if (!item || !item->treeWidget())
        return -1;
    const QTreeWidget *tree = item->treeWidget();
    // next runs on across top-level items, so siblings of the root are numbered after the root's
    // whole subtree.
    int next = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const int found = positionIn(tree->topLevelItem(i), item, next);
        if (found >= 0)
            return found;
    }
    return -1;
}

int selectedPosition(const QTreeWidget *tree)
{
    return nodePosition(tree->currentItem());
}

int subtreeSize(const QTreeWidgetItem *node)
{
    int size = 1;
    for (int i = 0; i < node->childCount(); ++i)
        size += subtreeSize(node->child(i));
    return size;
}

QString storableCaption(const QString &caption)
{
    qsizetype start = 0;
    // Only leading spaces and TABs are removed, and inner breaks become spaces, so "\t New\nA" is
    // stored as "New A".
    while (start < caption.size() && (caption[start] == u' ' || caption[start] == u'\t'))
        ++start;
    QString text = caption.mid(start);
    for (QChar &c : text)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    return text;
}

void markOpened(QTreeWidgetItem *node, const platform::ui::ImageList *images)
{
    setIcons(node, images, 0, 2);
}

void copyFolders(const QTreeWidget *from, QTreeWidget *to, const platform::ui::ImageList *images)
{
    to->clear();
    QList<QTreeWidgetItem *> topLevel;
    for (int i = 0; i < from->topLevelItemCount(); ++i) {
        auto *node = new QTreeWidgetItem({from->topLevelItem(i)->text(0)});
        copyNode(from->topLevelItem(i), node);
        topLevel << node;
    }
    to->addTopLevelItems(topLevel);
    setTreeIcons(to, images);
}

// The tree's selection model: the steps that must see the folder selected until now (the
// post of a pending edit, whose before-post event reads the selected node) run before the
// current item moves, whether a click, a key or the program moves it. The selection is the
// current item alone: it cannot be cleared (a Ctrl+click on the selected node).
class FolderSelection : public QItemSelectionModel
{
public:
    FolderSelection(FolderTree *folders, QAbstractItemModel *model)
        : QItemSelectionModel(model, folders), m_folders(folders)
    {}

    void setCurrentIndex(const QModelIndex &index, SelectionFlags command) override
    {
        // The steps run only for a real move to another valid index; while quiet, the program's
        // own changes pass straight through.
        if (!m_folders->m_quiet && index.isValid() && index != currentIndex()) {
            QTreeWidgetItem *node = m_folders->m_tree->itemFromIndex(index);
            // A post that fails keeps the selection where it was.
            if (!platform::ui::guard([&] { m_folders->selectionChanging(node); }))
                return;
        }
        QItemSelectionModel::setCurrentIndex(index, command);
    }

    using QItemSelectionModel::select;
    void select(const QItemSelection &selection, SelectionFlags command) override
    {
        const QModelIndex current = currentIndex();
        // Requests pass unchanged while quiet, before any current item exists, or when they are
        // NoUpdate.
        if (m_folders->m_quiet || !current.isValid() || command == NoUpdate) {
            QItemSelectionModel::select(selection, command);
            return;
        }
        // Any other request, a clear from Ctrl+click included, becomes a selection of the current
        // row alone, so the selection and the current item never differ.
        QItemSelectionModel::select(QItemSelection(current, current), ClearAndSelect | Rows);
    }

private:
    FolderTree *m_folders;
};

FolderTree::FolderTree(QTreeWidget *tree, FolderColumn column)
    : QObject(tree), m_tree(tree), m_column(std::move(column))
{
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    tree->setIndentation(19);
    if (m_column.images)
        tree->setIconSize(m_column.images->imageSize());
    if (!m_column.selectionShownWithoutFocus) {
        // The inactive highlight takes the base and text colours, so the selection is not seen
        // while the tree lacks focus.
        QPalette palette = tree->palette();
        palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                         palette.brush(QPalette::Inactive, QPalette::Base));
        palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                         palette.brush(QPalette::Inactive, QPalette::Text));
        tree->setPalette(palette);
    }
    // setSelectionModel does not delete the view's previous model, so it is deleted here after the
    // swap.
    QItemSelectionModel *old = tree->selectionModel();
    tree->setSelectionModel(new FolderSelection(this, tree->model()));
    delete old;
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_quiet)
            platform::ui::guard([this] { selectionChanged(); });
    });
    // Icon changes from markOpened arrive here too; captionEdited leaves an already storable
    // caption as it is.
    connect(tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node, int) {
        if (!m_quiet)
            captionEdited(node);
    });
}

void FolderTree::load()
{
    {
        const QScopedValueRollback quiet(m_quiet, true);
        m_fileUnread =
            !loadFolderFile(m_tree, tables::dataFilePath(MainForm->Path, m_column.folderFile));
        setTreeIcons(m_tree, m_column.images);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
        m_tree->expandAll();
        // With no current item, select(root()) after the quiet block is a real move, so
        // FolderSelection runs the steps and sets the root's filter.
        m_tree->setCurrentItem(nullptr);
    }
    select(root());
}

void FolderTree::save() const
{
    const QString path = tables::dataFilePath(MainForm->Path, m_column.folderFile);
    if (m_fileUnread)
        throw std::runtime_error(
            QStringLiteral("%1 could not be read and is left as it is").arg(path).toStdString());
    saveFolderFile(m_tree, path);
}

QTreeWidgetItem *FolderTree::root() const
{
    return m_tree->topLevelItem(0);
}

QTreeWidgetItem *FolderTree::selectedNode() const
{
    return m_tree->currentItem();
}

bool FolderTree::rootSelected() const
{
    return !selectedNode() || selectedNode() == root();
}

FolderTree::NodeRef FolderTree::reference(QTreeWidgetItem *node) const
{
    if (!node)
        return {};
    // The item's index, found from its path of rows below the top level.
    QList<int> rows;
    // Rows are gathered from the node up to the top level: child 2 of child 0 of the root gives
    // [0, 0, 2].
    for (QTreeWidgetItem *n = node; n; n = n->parent())
        rows.prepend(n->parent() ? n->parent()->indexOfChild(n) : m_tree->indexOfTopLevelItem(n));
    QModelIndex index;
    for (int row : rows)
        index = m_tree->model()->index(row, 0, index);
    return QPersistentModelIndex(index);
}

QTreeWidgetItem *FolderTree::node(const NodeRef &ref) const
{
    if (!ref.isValid() || ref.model() != m_tree->model())
        return nullptr;
    // The item of an index: walk its rows down from the top level.
    QList<int> rows;
    for (QModelIndex i = ref; i.isValid(); i = i.parent())
        rows.prepend(i.row());
    QTreeWidgetItem *item = m_tree->topLevelItem(rows.value(0, -1));
    for (qsizetype k = 1; item && k < rows.size(); ++k)
        item = item->child(rows[k]);
    return item;
}

void FolderTree::showFolder(QTreeWidgetItem *node)
{
    platform::data::ClientDataSet *table = m_column.table;
    const int position = nodePosition(node);
    if (position <= 0) {
        table->setFiltered(false);
        return;
    }
    // Node 3 filters the view to FOLDER=3; records of its child folders stay out, since those
    // folders have positions of their own.
    table->setFilter(QStringLiteral("FOLDER=%1").arg(position));
    table->setFiltered(true);
}

void FolderTree::select(QTreeWidgetItem *node)
{
    m_tree->setCurrentItem(node);
}

void FolderTree::goTo(const platform::data::Bookmark &row, const NodeRef &folder)
{
    platform::data::ClientDataSet *table = m_column.table;
    // Posting before the new node is selected saves the edit while the before-post event still
    // reads the folder selected until now.
    if (table->editing())
        table->post();
    QTreeWidgetItem *node = this->node(folder);
    if (row.isNull() || !node)
        throw std::runtime_error("Bookmark not found");
    // select() runs no steps when the node is already current, so the filter is set here directly
    // before the table moves to the row.
    showFolder(node);
    select(node);
    table->gotoBookmark(row);
}

void FolderTree::selectionChanging(QTreeWidgetItem *node)
{
    // Posting comes first because it must still see the folder selected until now.
    if (m_column.table->editing())
        m_column.table->post();
    if (node != root())
        markOpened(node, m_column.images);
    showFolder(node);
}

void FolderTree::selectionChanged()
{
    if (folderChanged)
        folderChanged();
}

void FolderTree::captionEdited(QTreeWidgetItem *node)
{
    const QString caption = storableCaption(node->text(0));
    if (caption != node->text(0))
        node->setText(0, caption); // comes back here once, then stays
}

void FolderTree::renumber(int from, int shift)
{
    if (shift == 0)
        return;
    // Deleting a 2-node subtree at 4 calls renumber(6, -2): gone is 4, FOLDER 4 and 5 become
    // empty, 6 and up drop by 2. Inserting at 5 calls renumber(5, 1): gone equals from, so nothing
    // is emptied and 5 and up rise by 1.
    const int gone = shift < 0 ? from + shift : from; // [gone, from) lose their folder
    m_column.table->rewriteIntegers(FolderField, [=](std::optional<qint32> folder) {
        if (!folder || *folder < gone)
            return folder;
        if (*folder >= from)
            return std::optional<qint32>(*folder + shift);
        return std::optional<qint32>();
    });
}

QTreeWidgetItem *FolderTree::newFolder(const QString &caption)
{
    QTreeWidgetItem *parent = root();
    // The root's subtree size is the position right after its last descendant: a root with 3
    // descendants has size 4, so the new last child is node 4.
    const int position = subtreeSize(parent); // the root is node 0
    // Any nodes beyond the root's subtree are root siblings that the new node pushes down one
    // position.
    const int nodes = [this] {
        int count = 0;
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
            count += subtreeSize(m_tree->topLevelItem(i));
        return count;
    }();
    // Nodes after the root's subtree (top-level siblings of the root) move down by one, and
    // their records with them.
    if (position < nodes) {
        // The pending edit is posted while positions are still the old ones, before renumber
        // rewrites the table.
        if (m_column.table->editing())
            m_column.table->post();
        renumber(position, 1);
    }
    QTreeWidgetItem *node = nullptr;
    {
        const QScopedValueRollback quiet(m_quiet, true);
        node = new QTreeWidgetItem(parent, {caption});
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        setIcons(node, m_column.images, 0, 0);
    }
    // A selected root sibling is now one position further on, so the view's filter is set again
    // from its new position.
    if (position < nodes)
        showFolder(selectedNode()); // its position may have moved
    return node;
}

void FolderTree::deleteFolder()
{
    QTreeWidgetItem *folder = selectedNode();
    if (!folder || folder == root())
        return;
    platform::data::ClientDataSet *table = m_column.table;
    // Removing the node moves the selection without the steps: post while it is still there.
    if (table->editing())
        table->post();
    // The view holds only this folder's own records, so the question and the deletion concern
    // those; records of its child folders lose their folder through renumber below.
    if (!table->isEmpty()) {
        if (messageBox(m_column.deleteQuestion, QStringLiteral("Mirobel"),
                       platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
            platform::ui::IDYES)
            return;
        // Controls are detached during the loop and reattached by the guard on every way out,
        // exceptions included.
        table->disableControls();
        const auto enable = qScopeGuard([table] { table->enableControls(); });
        // Removing the first row until the count is zero empties the filtered view.
        while (table->recordCount() > 0) {
            table->first();
            table->remove();
        }
        if (table->editing())
            table->post();
    } else if (messageBox(QStringLiteral("Delete selected folder?"), QStringLiteral("Mirobel"),
                          platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
               platform::ui::IDYES) {
        return;
    }

    const int position = nodePosition(folder);
    const int size = subtreeSize(folder);
    {
        const QScopedValueRollback quiet(m_quiet, true);
        delete folder;
        if (!m_tree->currentItem())
            m_tree->setCurrentItem(root());
        m_tree->selectionModel()->select(m_tree->currentIndex(),
                                         QItemSelectionModel::ClearAndSelect);
    }
    // The records of the folders after it follow their nodes; those of its child folders
    // show under "All".
    renumber(position + size, -size);
    // The quiet block suppressed the steps, so they run here on the renumbered table: filter by
    // the new current node, then folderChanged.
    selectionChanging(selectedNode());
    selectionChanged();
}

void FolderTree::moveRecords(platform::ui::DBGrid *grid, int position)
{
    platform::data::ClientDataSet *table = m_column.table;
    if (table->isEmpty())
        return;
    // Cleared on every way out: left set, it would keep every later post from its folder.
    *m_column.keepFolder = true;
    const auto clear = qScopeGuard([this] { *m_column.keepFolder = false; });
    actOnSelectedRows(grid, table, [table, position] {
        table->edit();
        table->fieldByName(FolderField)->setAsInteger(position);
    });
    // The last row's edit is posted here, while the flag is still set; the guard clears it only
    // after this.
    if (table->editing())
        table->post();
}

} // namespace mirobel::records
