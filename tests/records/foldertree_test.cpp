// Folder files read into a tree and written back: levels by leading TABs or spaces, the stop at
// a line too deep, positions in pre-order, CR LF line ends, captions through the code page. And
// the folder tree of a record window, on the Contacts window: the view that follows the selected
// folder however it is chosen, New, Delete and Move folder, renamed captions, the records that
// follow their folder's position.
#include "mirobel/records/foldertree.h"

#include "mirobel/records/contmovefrm.h"
#include "mirobel/records/noteschild.h"
#include "platform/os/codepage.h"
#include "platform/os/help.h"
#include "platform/ui/dbgrid.h"
#include "tests/records/contactsfixture.h"
#include "tests/support/components.h"
#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/modalscripter.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace mirobel::records;
using testsupport::readFile;

namespace {

// The tree as one line a node: depth dots, then the caption.
QStringList shape(const QTreeWidget &tree)
{
    QStringList lines;
    // The walk is a std::function rather than a plain lambda so that it can call itself through
    // the captured reference. It is depth-first, so a node's whole subtree is listed before its
    // next sibling: All with A (holding A1) and then B gives "All", ".A", "..A1", ".B".
    std::function<void(const QTreeWidgetItem *, int)> walk = [&](const QTreeWidgetItem *node,
                                                                 int depth) {
        lines << QString(depth, '.') + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    // Every top-level item is walked, so a second root line in a hand-made file also shows with no
    // dots.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

// Each test gets its own temporary folder and a tree with no parent window.
class FolderTreeTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        // The name is the same on every call, so each write replaces the last one's bytes. Cases
        // in a loop are therefore all loaded from one path.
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
    // All cases load into the one tree, and each expected list starts from "All" alone. This shows
    // that a load replaces the earlier nodes instead of adding to them. In "a line too deep", A is
    // at depth 1 and X jumps to depth 3. Reading stops at X, so B after it is lost too.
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
        {"a line deeper than 64 levels ends the reading",
         "All\r\n" +
             [] {
                 // The file has 65 lines, each one TAB deeper than the last, with captions L1 to
                 // L65.
                 QByteArray lines;
                 for (int depth = 1; depth <= 65; ++depth)
                     lines += QByteArray(depth, '\t') + "L" + QByteArray::number(depth) + "\r\n";
                 return lines;
             }(),
         [] {
             // Only 64 levels are expected. L65 is one step deeper like every other line, yet it
             // is past the depth limit, so it ends the reading.
             QStringList nodes{"All"};
             for (int depth = 1; depth <= 64; ++depth)
                 nodes << QString(depth, '.') + "L" + QString::number(depth);
             return nodes;
         }()},
    };
    for (const auto &c : cases) {
        // The load reports success for every case, including the empty file and the files whose
        // reading stopped early. A stop at a bad line is not a failure in the return value.
        EXPECT_TRUE(loadFolderFile(&tree, write(c.file))) << c.what;
        EXPECT_EQ(shape(tree), c.nodes) << c.what;
    }
}

TEST_F(FolderTreeTest, MissingFileGivesTheRootAloneAndSavesAsOneLine)
{
    // A file that does not exist is not a failure either: the tree becomes "All" alone.
    EXPECT_TRUE(loadFolderFile(&tree, dir.filePath("none.fld")));
    EXPECT_EQ(shape(tree), QStringList{"All"});
    saveFolderFile(&tree, dir.filePath("out.fld"));
    EXPECT_EQ(readFile(dir.filePath("out.fld")), "All\r\n");
}

// Each of these replaces the tree by the root alone, at once: a FIFO must not block the
// window's start, nor /dev/zero fill its memory. None of them was read, so none may be written.
TEST_F(FolderTreeTest, WhatIsNotARegularFileGivesTheRootAlone)
{
    // 16 << 20 is 16 * 1,048,576 = 16,777,216 bytes. It is the size handed to makeHostileFile for
    // the cases that need one.
    constexpr qint64 folderFileCap = qint64(16) << 20;
    for (const auto &c : testsupport::hostileFiles) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath("contacts.fld");
        testsupport::makeHostileFile(path, c.kind, folderFileCap);
        // A good two-node file is loaded first. The check after the hostile load then shows the
        // tree was cut back to the root, not left holding Work.
        loadFolderFile(&tree, write("All\r\n\tWork\r\n"));
        // The watchdog is made before the load. It reports whether the FIFO at the path was opened
        // for reading, which would otherwise block.
        testsupport::FifoWatchdog watchdog(path);
        EXPECT_FALSE(loadFolderFile(&tree, path));
        EXPECT_EQ(shape(tree), QStringList{"All"});
        EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
    }
}

TEST_F(FolderTreeTest, PositionsArePreOrderAndTheFileRoundTrips)
{
    const QByteArray file = "All\r\n\tA\r\n\t\tA1\r\n\tB\r\n";
    loadFolderFile(&tree, write(file));
    QTreeWidgetItem *root = tree.topLevelItem(0);
    // Positions are pre-order counts from the root: All 0, A 1, A1 2, B 3.
    EXPECT_EQ(nodePosition(root), 0);
    EXPECT_EQ(nodePosition(root->child(0)->child(0)), 2);
    EXPECT_EQ(nodePosition(root->child(1)), 3);
    // With no current item, the selected position is -1.
    EXPECT_EQ(selectedPosition(&tree), -1);
    tree.setCurrentItem(root->child(1));
    EXPECT_EQ(selectedPosition(&tree), 3);

    saveFolderFile(&tree, dir.filePath("copy.fld"));
    // Saving gives back the very bytes that were loaded, TAB levels and CR LF ends included.
    EXPECT_EQ(readFile(dir.filePath("copy.fld")), file);
}

TEST_F(FolderTreeTest, CaptionsAreBytesOfTheCodePage)
{
    // The code page is used both when reading and when writing captions, so the saved bytes equal
    // the loaded ones.
    platform::os::codepage::setAnsiCodePage(1251);
    loadFolderFile(&tree, write("All\r\n\t\xC4\xF0\xF3\xE7\xFC\xFF\r\n"));
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), QString::fromUtf8("Друзья"));
    saveFolderFile(&tree, dir.filePath("copy.fld"));
    EXPECT_EQ(readFile(dir.filePath("copy.fld")), "All\r\n\t\xC4\xF0\xF3\xE7\xFC\xFF\r\n");

    // A byte the code page does not define is still a node, as are the lines after it.
    loadFolderFile(&tree, write("All\r\n\tA\x98"
                                "B\r\n\tC\r\n"));
    ASSERT_EQ(tree.topLevelItem(0)->childCount(), 2);
    // Only the first letter is checked, because the text made from the undefined byte is not
    // pinned down here.
    EXPECT_TRUE(tree.topLevelItem(0)->child(0)->text(0).startsWith(u'A'));
    EXPECT_EQ(tree.topLevelItem(0)->child(1)->text(0), "C");
}

// A file the user may not read: the superuser reads every file, so there the reader is a child
// process that gives up the superuser's rights.
TEST_F(FolderTreeTest, AFileThatCannotBeOpenedGivesTheRootAloneAndIsReportedUnread)
{
    constexpr uid_t Nobody = 65534;
    // Permission bits do not stop a process whose effective uid is 0 from reading. So only then
    // does the reader drop its rights.
    const bool superuser = ::geteuid() == 0;
    const QString path = write("All\r\n\tWork\r\n");
    // The file keeps only the owner's write bit, so its owner cannot read it.
    QFile::setPermissions(path, QFile::WriteOwner);
    if (superuser) {
        // The folder is made passable for group and others, so a reader that no longer has root
        // can still reach the file by its path.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther);
    }
    const auto load = [&] {
        // The group is given up before the user, because once setuid drops root the process may no
        // longer change its group. Exit code 3 marks a failure to drop rights.
        if (superuser && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            std::_Exit(3);
        const bool read = loadFolderFile(&tree, path);
        // The exit code is 0 only when the load reports the file unread and the tree is "All"
        // alone.
        std::_Exit(!read && shape(tree) == QStringList{"All"} ? 0 : 1);
    };
    // EXPECT_EXIT runs the load in a child process. Giving up the superuser's rights therefore
    // leaves the rest of the test run untouched.
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FolderTreeTest, AFileThatCannotBeWrittenThrows)
{
    loadFolderFile(&tree, dir.filePath("none.fld"));
    // This makes notes.fld a regular file, so no file can be created under it as if it were a
    // folder. Saving there must throw runtime_error.
    write("x");
    EXPECT_THROW(saveFolderFile(&tree, dir.filePath("notes.fld/inside.fld")), std::runtime_error);
}

} // namespace

namespace {

using namespace mirobel;
using namespace recordstest;
using platform::ui::IDNO;
using platform::ui::IDYES;

class FolderWindowTest : public ContactsFixture
{
protected:
    static void click(QTreeWidgetItem *node)
    {
        // Scrolling first makes visualItemRect give a rectangle inside the viewport. The click
        // goes to the viewport, where the item view takes mouse events.
        tree()->scrollToItem(node);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                          tree()->visualItemRect(node).center());
    }
    static void key(Qt::Key k)
    {
        // The tree needs focus so that the key moves its current item.
        tree()->setFocus();
        QTest::keyClick(tree(), k);
    }
    // Selects the contact in the view and puts it in the grid's selected rows.
    static void selectRow(const QString &name)
    {
        // A failed ASSERT here returns from this helper only; the test goes on.
        ASSERT_TRUE(contacts()->locate("NAME", name));
        // The grid's selected rows are kept by bookmark, so the contact is located first to make
        // its bookmark current.
        ContactsForm->ContactsDBGrid->setRowSelected(contacts()->bookmark(), true);
    }
};

} // namespace

TEST_F(FolderWindowTest, TheViewFollowsTheFolderChosenByClickKeyOrProgram)
{
    writeFolders("All\r\n\tA\r\n\tB\r\n");
    start();
    addContact("x", 1);
    addContact("y", 2);
    // z has no folder, so only "All" shows it.
    addContact("z");
    struct Step
    {
        const char *how;
        std::function<void()> choose;
        QStringList shown;
        bool folderCommands; // Delete folder and the grid's New
    };
    // The steps share one window and run in order. The Down key reaches B only because the click
    // before it left A current.
    const Step steps[] = {
        {"click on A", [] { click(node("A")); }, {"x"}, true},
        {"Down key to B", [] { key(Qt::Key_Down); }, {"y"}, true},
        {"the program selects All",
         [] { tree()->setCurrentItem(node("All")); },
         {"x", "y", "z"},
         false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.how);
        step.choose();
        EXPECT_EQ(shown(), step.shown);
        EXPECT_EQ(status(), QStringLiteral("Contacts: %1 rec.").arg(step.shown.size()));
        // Exactly one item is selected, and it is the current one.
        EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem *>{tree()->currentItem()});
        // Delete folder, in all three places, and the grid's New are on only while a folder other
        // than "All" is selected.
        for (QObject *command : std::initializer_list<QObject *>{
                 ContactsForm->ContDeleteFolderButton, ContactsForm->DeleteFolderItem,
                 MainForm->MMContDeleteFolderItem, ContactsForm->ContactsGridAddItem})
            EXPECT_EQ(command->property("enabled").toBool(), step.folderCommands)
                << command->objectName().toStdString();
    }
    // A Ctrl+click on the selected folder does not leave the tree without one.
    click(node("A"));
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      tree()->visualItemRect(node("A")).center());
    // After the Ctrl+click, A is still the single selected item and the view is unchanged.
    EXPECT_EQ(tree()->selectedItems(), QList<QTreeWidgetItem *>{node("A")});
    EXPECT_EQ(shown(), QStringList{"x"});
}

// The pending edit is posted while the folder it was made in is still the selected one, however
// the next folder is chosen.
TEST_F(FolderWindowTest, AnEditedContactKeepsItsFolderWhenAnotherFolderIsChosen)
{
    writeFolders("All\r\n\tOne\r\n\tTwo\r\n");
    start();
    addContact("e", 1);
    addContact("f", 2);
    struct Way
    {
        const char *how;
        bool bookmark; // Go to a bookmark made in folder Two
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"mouse", false, [] { click(node("Two")); }},
        {"key", false, [] { key(Qt::Key_Down); }},
        {"program", false, [] { tree()->setCurrentItem(node("Two")); }},
        {"Go to bookmark", true, [] { ContactsForm->ContactsGotoBookmarkButtonClick(); }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.how);
        // The bookmark is made on f while Two is selected, so going to it changes the folder while
        // e's edit is pending.
        if (way.bookmark) {
            tree()->setCurrentItem(node("Two"));
            ASSERT_TRUE(contacts()->locate("NAME", "f"));
            ContactsForm->ContactsCreateBookmarkButtonClick();
        }
        // Each way starts from One with an edit pending on e. The edit writes COMPANY only, not
        // FOLDER.
        tree()->setCurrentItem(node("One"));
        ASSERT_TRUE(contacts()->locate("NAME", "e"));
        contacts()->edit();
        contacts()->fieldByName("COMPANY")->setAsString(QLatin1String(way.how));
        way.choose();
        EXPECT_EQ(tree()->currentItem(), node("Two"));
        EXPECT_EQ(shown(), QStringList{"f"});
        // folders() posts a pending edit before reading. A value of 1 means the edit was posted
        // while One was still selected, whichever way Two was then chosen.
        EXPECT_EQ(folders().value("e"), 1);
    }
    // None of the four ways shows a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FolderWindowTest, NewFolderAddsUnselectedLastChildrenOfTheRootAndNoFile)
{
    // A second top-level node (a hand-made file): the new folders come before it, and its
    // records and its child's follow their nodes.
    const QByteArray file = "All\r\n\tA\r\nOther\r\n\tO1\r\n";
    writeFolders(file);
    start();
    addContact("a", 1);
    addContact("o", 2);
    addContact("p", 3);
    // With Other selected, the new folders still go under "All", as its last children.
    tree()->setCurrentItem(node("Other"));
    ContactsForm->ContNewFolderButtonClick();
    // The main menu item does the same as the button, so two new folders are added.
    MainForm->MMContNewFolderItem->trigger();
    QStringList captions;
    for (int i = 0; i < node("All")->childCount(); ++i)
        captions << node("All")->child(i)->text(0);
    EXPECT_EQ(captions, QStringList({"A", "New folder", "New folder"}));
    EXPECT_EQ(tree()->currentItem(), node("Other"));
    EXPECT_EQ(shown(), QStringList{"o"}); // the selected folder, now at position 4
    // After the additions the positions are All 0, A 1, New 2, New 3, Other 4, O1 5. So o moves
    // from 2 to 4, p from 3 to 5, and a keeps 1.
    EXPECT_EQ(folders(), (QMap<QString, int>{{"a", 1}, {"o", 4}, {"p", 5}}));
    // Adding folders does not write the file; the restart does.
    EXPECT_EQ(testsupport::readFile(base.dataPath("contacts.fld")), file);
    restart();
    EXPECT_EQ(testsupport::readFile(base.dataPath("contacts.fld")),
              "All\r\n\tA\r\n\tNew folder\r\n\tNew folder\r\nOther\r\n\tO1\r\n");
}

TEST_F(FolderWindowTest, DeleteFolderAsksAndDeletesTheFolderWithItsContactsOnlyOnYes)
{
    writeFolders("All\r\n\tFull\r\n\tEmpty\r\n");
    start();
    for (const char *name : {"a", "b", "c"})
        addContact(name, 1);
    addContact("kept");

    // With "All" selected the click does nothing: no question is asked and the button is off.
    ContactsForm->ContDeleteFolderButtonClick(); // "All" selected: nothing
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(ContactsForm->ContDeleteFolderButton->isEnabled());

    tree()->setCurrentItem(node("Full"));
    // On No, the question is asked, yet the folder and its contacts stay.
    boxes.answer({IDNO});
    ContactsForm->ContDeleteFolderButtonClick();
    EXPECT_EQ(boxes.single().text, "Delete folder within all contacts in it?");
    EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Question);
    EXPECT_EQ(shown(), QStringList({"a", "b", "c"}));
    boxes.clear();

    boxes.answer({IDYES});
    ContactsForm->ContDeleteFolderButtonClick();
    // On Yes, Full and its three contacts are gone. Only the contact with no folder is left.
    EXPECT_EQ(folders(), (QMap<QString, int>{{"kept", -1}}));
    EXPECT_EQ(node("All")->childCount(), 1);
    ASSERT_NE(tree()->currentItem(), nullptr);
    // The view and the status bar agree on the count after the delete.
    EXPECT_EQ(shown().size(), contacts()->recordCount());
    EXPECT_EQ(status(), QStringLiteral("Contacts: %1 rec.").arg(contacts()->recordCount()));
    boxes.clear();

    tree()->setCurrentItem(node("Empty"));
    boxes.answer({IDYES});
    ContactsForm->ContDeleteFolderButtonClick();
    // A folder with no contacts gets a different question.
    EXPECT_EQ(boxes.single().text, "Delete selected folder?");
    EXPECT_EQ(node("All")->childCount(), 0);
    // Once the last child is deleted, "All" becomes the current node.
    EXPECT_EQ(tree()->currentItem(), node("All"));
    EXPECT_EQ(shown(), QStringList{"kept"});
}

// Records keep their folder however many folders before it go; those of a deleted folder's
// child folders show under "All" only, also after the next start.
TEST_F(FolderWindowTest, RecordsFollowTheirFolderWhenAFolderBeforeItIsDeleted)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        const char *deleted;
        QMap<QString, int> before, after;
        QByteArray fileAfter;
    };
    // In the second case, deleting A removes three positions: A 1, A1 2 and A2 3. b moves from 4
    // to 1, and nowhere moves from 9 to 6 even though no node has that position. a1 and a2 lose
    // their folder.
    const Case cases[] = {
        {"a folder before others",
         "All\r\n\tA\r\n\tB\r\n\tC\r\n",
         "A",
         {{"b", 2}, {"c", 3}, {"loose", -1}},
         {{"b", 1}, {"c", 2}, {"loose", -1}},
         "All\r\n\tB\r\n\tC\r\n"},
        {"a folder with child folders",
         "All\r\n\tA\r\n\t\tA1\r\n\t\tA2\r\n\tB\r\n",
         "A",
         {{"a1", 2}, {"a2", 3}, {"b", 4}, {"nowhere", 9}},
         {{"a1", -1}, {"a2", -1}, {"b", 1}, {"nowhere", 6}},
         "All\r\n\tB\r\n"},
        {"the last folder", "All\r\n\tA\r\n\tB\r\n", "B", {{"a", 1}}, {{"a", 1}}, "All\r\n\tA\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeFolders(c.file);
        // The tables are staged again for each case, so contacts from the last case do not carry
        // over.
        mirobeltest::stageTables(base.path());
        start();
        for (auto it = c.before.begin(); it != c.before.end(); ++it)
            addContact(it.key(), it.value() < 0 ? 0 : it.value());
        tree()->setCurrentItem(node(c.deleted));
        boxes.answer({IDYES});
        ContactsForm->ContDeleteFolderButtonClick();
        EXPECT_EQ(folders(), c.after);
        // After the restart, both the folder file and each FOLDER value must have kept the change.
        restart();
        EXPECT_EQ(testsupport::readFile(base.dataPath("contacts.fld")), c.fileAfter);
        EXPECT_EQ(folders(), c.after);
        freeWindows();
        boxes.clear();
    }
}

TEST_F(FolderWindowTest, ARenamedCaptionIsKeptAsTheFileCanHoldIt)
{
    writeFolders("All\r\n\tA\r\n\tB\r\n");
    start();
    // Through the in-place editor, as the user renames.
    tree()->setCurrentItem(node("A"));
    tree()->setFocus();
    // F2 opens the in-place editor, which is a QLineEdit inside the viewport.
    QTest::keyClick(tree(), Qt::Key_F2);
    auto *editor = tree()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "  Work");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits on the next turn of the loop
    // The leading spaces typed are dropped. In the file they would be read as levels.
    EXPECT_EQ(node("All")->child(0)->text(0), "Work");

    // These captions are set by code, not typed, and the same rules apply. Leading TABs and spaces
    // go. Each CR and each LF becomes one space, so CR LF gives two spaces. A TAB inside becomes a
    // space, and a trailing space is kept.
    const std::pair<const char *, const char *> captions[] = {
        {"\t Home", "Home"},
        {"Two\r\nlines", "Two  lines"},
        {"a\tb", "a b"},
        {"kept as it is ", "kept as it is "},
    };
    for (const auto &[typed, kept] : captions) {
        node("All")->child(1)->setText(0, QLatin1String(typed));
        EXPECT_EQ(node("All")->child(1)->text(0), QLatin1String(kept)) << typed;
    }
    restart();
    EXPECT_EQ(testsupport::readFile(base.dataPath("contacts.fld")),
              "All\r\n\tWork\r\n\tkept as it is \r\n");
}

TEST_F(FolderWindowTest, MoveTakesTheSelectedContactsToTheFolderChosenInTheDialog)
{
    writeFolders("All\r\n\tOne\r\n\tTwo\r\n");
    start();
    for (const char *name : {"m1", "m2", "stay"})
        addContact(name, 2);
    // The new caption is only in the tree so far, not in the file.
    node("One")->setText(0, "First"); // renamed, not yet written
    // The dialog copies the window's tree, also when the file cannot be written.
    QFile::remove(base.dataPath("contacts.fld"));
    // A folder now stands at the file's path, so writing the file cannot succeed.
    QDir().mkpath(base.dataPath("contacts.fld/x"));

    tree()->setCurrentItem(node("Two"));
    selectRow("m1");
    selectRow("m2");
    testsupport::ModalScripter modal;
    QStringList captions;
    modal.then([&](QDialog *dialog) {
        auto *form = qobject_cast<TContMoveForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), "Move contact");
        // OK stays off until a folder other than the root is chosen in the dialog.
        EXPECT_FALSE(form->OKButton->isEnabled());
        QTreeWidgetItem *root = form->MoveTree->topLevelItem(0);
        for (int i = 0; i < root->childCount(); ++i)
            captions << root->child(i)->text(0);
        form->MoveTree->setCurrentItem(root->child(1));
        EXPECT_TRUE(form->OKButton->isEnabled());
        form->MoveTree->setCurrentItem(root);
        EXPECT_FALSE(form->OKButton->isEnabled());
        QTest::mouseClick(form->HelpButton, Qt::LeftButton);
        EXPECT_EQ(platform::os::help::lastContext(), 23);
        form->CancelButton->click();
    });
    // The dialog was cancelled, so every contact keeps folder 2.
    ContactsForm->ContMoveContButtonClick();
    EXPECT_EQ(captions, QStringList({"First", "Two"}));
    EXPECT_EQ(folders(), (QMap<QString, int>{{"m1", 2}, {"m2", 2}, {"stay", 2}}));
    // Once closed, the dialog is freed and its global pointer is null again.
    EXPECT_EQ(ContMoveForm, nullptr);

    modal.then([](QDialog *dialog) {
        auto *form = static_cast<TContMoveForm *>(dialog);
        // child(0) is First, at position 1. Only the two selected rows move, so the view under Two
        // keeps stay alone.
        form->MoveTree->setCurrentItem(form->MoveTree->topLevelItem(0)->child(0));
        form->OKButton->click();
    });
    MainForm->MMMoveContItem->trigger();
    EXPECT_EQ(folders(), (QMap<QString, int>{{"m1", 1}, {"m2", 1}, {"stay", 2}}));
    EXPECT_EQ(shown(), QStringList{"stay"});
    // The move's flag is down again once the move is done.
    EXPECT_FALSE(MainForm->KeepContactsFolder);

    // Under "All" the moved contact stays in the view; one selected row is the current row.
    tree()->setCurrentItem(node("All"));
    // With no rows selected, Move takes the current row alone.
    ContactsForm->ContactsDBGrid->clearSelectedRows();
    ASSERT_TRUE(contacts()->locate("NAME", "stay"));
    modal.then([](QDialog *dialog) {
        auto *form = static_cast<TContMoveForm *>(dialog);
        form->MoveTree->setCurrentItem(form->MoveTree->topLevelItem(0)->child(0));
        form->OKButton->click();
    });
    ContactsForm->ContMoveContButtonClick();
    EXPECT_EQ(folders().value("stay"), 1);
    // Under "All", all three contacts still show after the move.
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(modal.pending(), 0u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FolderWindowTest, MoveClearsItsFlagWhenAPostFailsAndDoesNothingOnAnEmptyView)
{
    writeFolders("All\r\n\tOne\r\n\tTwo\r\n");
    start();
    addContact("a", 2);
    tree()->setCurrentItem(node("Two"));
    testsupport::ModalScripter modal;
    auto chooseOne = [](QDialog *dialog) {
        auto *form = static_cast<TContMoveForm *>(dialog);
        form->MoveTree->setCurrentItem(form->MoveTree->topLevelItem(0)->child(0));
        form->OKButton->click();
    };
    // The table's beforePost handler is kept and put back after the throwing one has made the
    // move's post fail.
    auto stamp = contacts()->beforePost;
    contacts()->beforePost = [](platform::data::ClientDataSet *) {
        throw std::runtime_error("refused");
    };
    modal.then(chooseOne);
    ContactsForm->ContMoveContButton->click();
    contacts()->beforePost = stamp;
    // The exception's text is shown in a message box.
    EXPECT_EQ(boxes.single().text, "refused");
    // The flag is cleared even though the post failed.
    EXPECT_FALSE(MainForm->KeepContactsFolder);
    // Cancelling the failed edit leaves a in Two, ready for the delete below.
    contacts()->cancel();
    boxes.clear();

    // The folder's last contact deleted: Move is off, and reached anyway it adds no row.
    boxes.answer({IDYES});
    ContactsForm->ContactsDeleteContactButtonClick();
    EXPECT_FALSE(ContactsForm->ContMoveContButton->isEnabled());
    EXPECT_FALSE(MainForm->MMMoveContItem->isEnabled());
    ContactsForm->ContMoveContButtonClick();
    // Only the first dialog was ever shown, so on the empty view the handler opens none and adds
    // no row.
    EXPECT_EQ(modal.shown(), QStringList{"ContMoveForm"});
    EXPECT_EQ(contacts()->totalRowCount(), 0);
}

TEST_F(FolderWindowTest, ABadFolderFileShowsWhatCouldBeReadAndEveryContactUnderAll)
{
    const std::pair<const char *, QByteArray> files[] = {
        {"missing", QByteArray()},
        {"a line too deep", "All\r\n\tA\r\n\t\t\tB\r\n"},
        {"LF ends", "All\n\tA\n"},
    };
    for (const auto &[what, file] : files) {
        SCOPED_TRACE(what);
        QFile::remove(base.dataPath("contacts.fld"));
        if (!file.isNull())
            writeFolders(file);
        start();
        addContact("in A", 1);
        // Folder 7 names no node in any of these files.
        addContact("nowhere", 7); // names no node: only under "All"
        EXPECT_EQ(shown(), QStringList({"in A", "nowhere"}));
        // In "a line too deep", reading stops after A. A still filters its contact, and B is never
        // read.
        if (!file.isNull()) {
            tree()->setCurrentItem(node("A"));
            EXPECT_EQ(shown(), QStringList{"in A"});
        } else {
            EXPECT_EQ(tree()->topLevelItemCount(), 1);
        }
        EXPECT_TRUE(boxes.boxes().empty());
        // The windows are freed, so the next case's start builds them anew.
        freeWindows();
    }
}

// A folder file that is there but could not be read shows "All" alone, and nothing of this run
// writes over it: not Move, which writes the tree before its dialog, nor the close. A missing
// file is an empty tree and is written.
TEST_F(FolderWindowTest, AFolderFileThatCouldNotBeReadIsNeverWrittenOver)
{
    constexpr qint64 folderFileCap = qint64(16) << 20;
    const QByteArray head = "All\r\n\tWork\r\n";
    struct Case
    {
        const char *what;
        bool oversized;
        QByteArray fileAfter; // of an oversized file: its head
    };
    const Case cases[] = {
        {"over 16 MB", true, head},
        {"missing", false, "All\r\n\tNew folder\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"contacts.fld", "notes.fld"}) {
            // Both record windows get the same file state, so each one's tree starts from it.
            const QString path = base.dataPath(name);
            QFile::remove(path);
            if (c.oversized) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(head);
                // The file is made one byte longer than the cap without writing data, so the
                // reader refuses it by size alone.
                ASSERT_TRUE(file.resize(folderFileCap + 1)); // sparse
            }
        }
        start();
        EXPECT_EQ(tree()->topLevelItemCount(), 1);
        EXPECT_EQ(node("All")->childCount(), 0);
        addContact("c");
        // Adding folders on both windows changes their trees. So only the refused read can be
        // keeping the oversized files from being written at close.
        ContactsForm->ContNewFolderButtonClick();
        NotesForm->NoteNewFolderButtonClick();
        testsupport::ModalScripter modal;
        // Move writes the tree before its dialog. The dialog is then turned down.
        modal.thenReject();
        ContactsForm->ContMoveContButtonClick();
        // No script is left pending, so the Move dialog did open.
        EXPECT_EQ(modal.pending(), 0u);
        ASSERT_TRUE(MainForm->closeSequence());
        for (const char *name : {"contacts.fld", "notes.fld"}) {
            SCOPED_TRACE(name);
            QFile file(base.dataPath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            if (c.oversized) {
                // The size and head are unchanged, so nothing in this run wrote over the oversized
                // file. A missing file, by contrast, is written with the one new folder.
                EXPECT_EQ(file.size(), folderFileCap + 1);
                EXPECT_EQ(file.read(head.size()), head);
            } else {
                EXPECT_EQ(file.readAll(), c.fileAfter);
            }
        }
        EXPECT_TRUE(boxes.boxes().empty());
        freeWindows();
    }
}
