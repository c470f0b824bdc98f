#include "mirobel/records/foldertree.h"

#include "platform/os/codepage.h"
#include "platform/os/wholefile.h"

#include <QTreeWidget>

#include <stdexcept>

namespace mirobel::records {

namespace {

const QString RootCaption = QStringLiteral("All");

// Far above any real tree; a larger file is not read.
constexpr qint64 MaxFolderFileSize = qint64(16) << 20;

void resetToRoot(QTreeWidget *tree)
{
    tree->clear();
    tree->addTopLevelItem(new QTreeWidgetItem({RootCaption}));
}

// Pre-order walk; returns the position of `target` (counting from `next`), or -1.
int positionIn(const QTreeWidgetItem *node, const QTreeWidgetItem *target, int &next)
{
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
    out += QByteArray(depth, '\t');
    out += platform::os::codepage::fromUnicode(node->text(0));
    out += "\r\n";
    for (int i = 0; i < node->childCount(); ++i)
        writeNode(node->child(i), depth + 1, out);
}

} // namespace

void loadFolderFile(QTreeWidget *tree, const QString &path)
{
    QByteArray data = platform::os::readWholeFile(path, MaxFolderFileSize).bytes;
    if (data.isEmpty()) {
        resetToRoot(tree);
        return;
    }
    tree->clear();
    if (data.endsWith("\r\n"))
        data.chop(2);
    else if (data.endsWith('\n'))
        data.chop(1);
    QTreeWidgetItem *previous = nullptr;
    int previousDepth = 0;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        int depth = 0;
        while (depth < line.size() && (line[depth] == '\t' || line[depth] == ' '))
            ++depth;
        auto *node = new QTreeWidgetItem({platform::os::codepage::toUnicode(line.mid(depth))});
        if (!previous) {
            tree->addTopLevelItem(node); // the first line is a root-level node
            depth = 0;
        } else if (depth > previousDepth + 1) {
            delete node;
            break;
        } else if (depth == previousDepth + 1) {
            previous->addChild(node);
        } else {
            QTreeWidgetItem *sibling = previous;
            for (int up = previousDepth; up > depth; --up)
                sibling = sibling->parent();
            if (QTreeWidgetItem *parent = sibling->parent())
                parent->addChild(node);
            else
                tree->addTopLevelItem(node);
        }
        previous = node;
        previousDepth = depth;
    }
    if (tree->topLevelItemCount() == 0)
        resetToRoot(tree);
}

void saveFolderFile(const QTreeWidget *tree, const QString &path)
{
    QByteArray out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        writeNode(tree->topLevelItem(i), 0, out);
    if (!platform::os::writeWholeFile(path, out).ok)
        throw std::runtime_error(QStringLiteral("Cannot create file %1").arg(path).toStdString());
}

int nodePosition(const QTreeWidgetItem *item)
{
    if (!item || !item->treeWidget())
        return -1;
    const QTreeWidget *tree = item->treeWidget();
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
    const QList<QTreeWidgetItem *> selected = tree->selectedItems();
    return selected.isEmpty() ? -1 : nodePosition(selected.first());
}

} // namespace mirobel::records
