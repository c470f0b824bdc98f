// Folder files read into a tree and written back: levels by leading TABs or spaces, the stop at
// a line too deep, positions in pre-order, CR LF line ends, captions through the code page.
#include "mirobel/records/foldertree.h"
#include "platform/os/codepage.h"
#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace mirobel::records;
using testsupport::readFile;

namespace {

// The tree as one line a node: depth dots, then the caption.
QStringList shape(const QTreeWidget &tree)
{
    QStringList lines;
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *node,
                                                                 int depth) {
        lines << QString(depth, '.') + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

class FolderTreeTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath("notes.fld");
        testsupport::writeFile(path, bytes);
        return path;
    }

    QTemporaryDir dir;
    QTreeWidget tree;
};

TEST_F(FolderTreeTest, FilesReadAsTheFormatSays)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        QStringList nodes;
    };
    const Case cases[] = {
        {"two folders",
         "All\r\n\tNew folder\r\n\tNew folder\r\n",
         {"All", ".New folder", ".New folder"}},
        {"deeper and back", "All\r\n\tA\r\n\t\tA1\r\n\tB\r\n", {"All", ".A", "..A1", ".B"}},
        {"spaces count as levels", "All\r\n Sub\r\n", {"All", ".Sub"}},
        {"a line too deep ends the reading", "All\r\n\tA\r\n\t\t\tX\r\n\tB\r\n", {"All", ".A"}},
        {"an empty line is a root-level node", "All\r\n\r\n", {"All", ""}},
        {"LF line ends", "All\n\tA\n", {"All", ".A"}},
        {"empty file", "", {"All"}},
    };
    for (const auto &c : cases) {
        loadFolderFile(&tree, write(c.file));
        EXPECT_EQ(shape(tree), c.nodes) << c.what;
    }
}

TEST_F(FolderTreeTest, MissingFileGivesTheRootAloneAndSavesAsOneLine)
{
    loadFolderFile(&tree, dir.filePath("none.fld"));
    EXPECT_EQ(shape(tree), QStringList{"All"});
    saveFolderFile(&tree, dir.filePath("out.fld"));
    EXPECT_EQ(readFile(dir.filePath("out.fld")), "All\r\n");
}

// Each of these replaces the tree by the root alone, at once: a FIFO must not block the
// window's start, nor /dev/zero fill its memory.
TEST_F(FolderTreeTest, WhatIsNotARegularFileGivesTheRootAlone)
{
    constexpr qint64 folderFileCap = qint64(16) << 20;
    for (const auto &c : testsupport::hostileFiles) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath("contacts.fld");
        testsupport::makeHostileFile(path, c.kind, folderFileCap);
        loadFolderFile(&tree, write("All\r\n\tWork\r\n"));
        testsupport::FifoWatchdog watchdog(path);
        loadFolderFile(&tree, path);
        EXPECT_EQ(shape(tree), QStringList{"All"});
        EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
    }
}

TEST_F(FolderTreeTest, PositionsArePreOrderAndTheFileRoundTrips)
{
    const QByteArray file = "All\r\n\tA\r\n\t\tA1\r\n\tB\r\n";
    loadFolderFile(&tree, write(file));
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(nodePosition(root), 0);
    EXPECT_EQ(nodePosition(root->child(0)->child(0)), 2);
    EXPECT_EQ(nodePosition(root->child(1)), 3);
    EXPECT_EQ(selectedPosition(&tree), -1);
    tree.setCurrentItem(root->child(1));
    EXPECT_EQ(selectedPosition(&tree), 3);

    saveFolderFile(&tree, dir.filePath("copy.fld"));
    EXPECT_EQ(readFile(dir.filePath("copy.fld")), file);
}

TEST_F(FolderTreeTest, CaptionsAreBytesOfTheCodePage)
{
    platform::os::codepage::setAnsiCodePage(1251);
    loadFolderFile(&tree, write("All\r\n\t\xC4\xF0\xF3\xE7\xFC\xFF\r\n"));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QString::fromUtf8("Друзья"));
    saveFolderFile(&tree, dir.filePath("copy.fld"));
    EXPECT_EQ(readFile(dir.filePath("copy.fld")), "All\r\n\t\xC4\xF0\xF3\xE7\xFC\xFF\r\n");
}

TEST_F(FolderTreeTest, AFileThatCannotBeWrittenThrows)
{
    loadFolderFile(&tree, dir.filePath("none.fld"));
    write("x");
    EXPECT_THROW(saveFolderFile(&tree, dir.filePath("notes.fld/inside.fld")), std::runtime_error);
}

} // namespace
