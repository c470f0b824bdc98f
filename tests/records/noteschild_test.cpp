// The Notes window over the real main window: its commands by the notes its view shows, New
// note, deleting the current or exactly the selected notes, the bookmark and its failures, the
// search and the letter bar on the index in force within the folder, the folder tree's steps
// and commands told on notes with the Move dialog, the panels' sizes, and a note written to the
// data folder at close and read back.
#include "mirobel/records/noteschild.h"

#include "mirobel/records/notesmovefrm.h"
#include "mirobel/records/vindexbar.h"
#include "platform/os/codepage.h"
#include "platform/os/help.h"
#include "platform/registry/registry.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/helpkey.h"
#include "tests/records/notesfixture.h"
#include "tests/support/modalscripter.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;
using platform::ui::IDNO;
using platform::ui::IDYES;

namespace {

class NotesWindowTest : public NotesFixture
{
protected:
    // The commands that a note in the view enables, the tool button of Go to aside.
    static std::vector<QObject *> noteCommands()
    {
        const TNotesForm *f = NotesForm;
        return {f->NotesDeleteNoteButton,        f->NotesGridDeleteItem,
                MainForm->MMDeleteNote,          f->NotesCreateBookmarkButton,
                MainForm->MMNCreateBookmarkItem, f->NotesMoveNoteButton,
                MainForm->MMMoveNoteItem,        MainForm->MMNGotoBookmarkItem};
    }
    static void goTo() { NotesForm->NotesGotoBookmarkButtonClick(); }
    static void clickLetter(const QString &letter)
    {
        for (QToolButton *button : NotesForm->NotesIndexBar->findChildren<QToolButton *>())
            if (button->text() == letter)
                button->click();
    }
    static void select(std::initializer_list<const char *> subjects)
    {
        NotesForm->NotesDBGrid->clearSelectedRows();
        for (const char *subject : subjects)
            selectRow(QLatin1String(subject));
    }
    static void chooseInMoveDialog(testsupport::ModalScripter &modal, int folder)
    {
        modal.then([folder](QDialog *dialog) {
            auto *form = static_cast<TNotesMoveForm *>(dialog);
            form->MoveTree->setCurrentItem(form->MoveTree->topLevelItem(0)->child(folder - 1));
            form->OKButton->click();
        });
    }
};

} // namespace

TEST_F(NotesWindowTest, StartsInSubjectOrderWithTheNoteCommandsOffOnAnEmptyTable)
{
    mirobeltest::writeSettings(
        [](platform::registry::Registry &r) { r.writeString("NSIndex", "INDEX_SUBJECTDESC"); });
    start();
    activate(NotesForm);
    // The index in force, the setting and the title's mark agree.
    EXPECT_EQ(notes()->indexName(), "INDEX_SUBJECT");
    EXPECT_EQ(MainForm->NSIndex, "INDEX_SUBJECT");
    EXPECT_EQ(NotesForm->NotesDBGrid->titleMark(0), platform::ui::SortMark::Down);

    expectEnabled(noteCommands(), false);
    expectEnabled({NotesForm->NotesGotoBookmarkButton, NotesForm->NoteDeleteFolderButton,
                   NotesForm->NotesGridAddItem, MainForm->MMNoteDeleteFolderItem},
                  false);
    expectEnabled({NotesForm->NotesNewNoteButton, NotesForm->NoteNewFolderButton}, true);
    EXPECT_EQ(status(), "Notes: 0 rec.");
    EXPECT_EQ(platform::ui::helpContextOf(NotesForm), 27);
    EXPECT_EQ(NotesForm->NotesFindEdit->width(), 111);
    EXPECT_EQ(NotesForm->NotesFindLabel->text(), "Search");
    QStringList hints;
    for (QAction *action : NotesForm->NotesButtonsToolBar->actions())
        if (auto *button = qobject_cast<QToolButton *>(
                NotesForm->NotesButtonsToolBar->widgetForAction(action)))
            hints << button->toolTip();
    EXPECT_EQ(hints, QStringList({"New folder", "Delete folder", "New note", "Delete note", "Move",
                                  "New bookmark", "Go to bookmark"}));
}

TEST_F(NotesWindowTest, NewNoteFromTheGridKeysEnablesOnlyWhatANewNoteNeeds)
{
    start();
    auto *grid = NotesForm->NotesDBGrid;
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier); // empty: nothing, no question
    EXPECT_TRUE(boxes.boxes().empty());

    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(notes()->state(), platform::data::DataSetState::Insert);
    EXPECT_EQ(NotesForm->focusWidget(), NotesForm->NotesSubjectDBEdit);
    expectEnabled({NotesForm->NotesDeleteNoteButton, NotesForm->NotesGridDeleteItem,
                   MainForm->MMDeleteNote, NotesForm->NotesCreateBookmarkButton,
                   MainForm->MMNCreateBookmarkItem},
                  true);
    // Move and Go to keep their state until the note is stored.
    expectEnabled({NotesForm->NotesMoveNoteButton, MainForm->MMMoveNoteItem,
                   MainForm->MMNGotoBookmarkItem, NotesForm->NotesGotoBookmarkButton},
                  false);
    EXPECT_EQ(status(), "Notes: 0 rec.");

    // The subject edit holds the field's 255 characters at most.
    QTest::keyClicks(NotesForm->NotesSubjectDBEdit, QString(300, 'x'));
    notes()->post();
    EXPECT_EQ(currentSubject(), QString(255, 'x'));
    expectEnabled(noteCommands(), true);
}

TEST_F(NotesWindowTest, DeleteTakesTheCurrentNoteOrExactlyTheSelectedOnes)
{
    writeFolders("All\r\n\tWork\r\n");
    start();
    for (const char *subject : {"a", "b", "c", "d", "e", "f", "g"})
        addNote(QLatin1String(subject));
    addNote("w1", 1);
    addNote("w2", 1);
    struct Case
    {
        const char *what;
        const char *folder;
        const char *index;
        std::initializer_list<const char *> selected;
        const char *current;
        int answer;
        QStringList left; // the view afterwards
    };
    const Case cases[] = {
        {"answer No",
         "All",
         "INDEX_SUBJECT",
         {"a", "b"},
         "a",
         IDNO,
         {"a", "b", "c", "d", "e", "f", "g", "w1", "w2"}},
        {"one selected: the current one goes",
         "All",
         "INDEX_SUBJECT",
         {"c"},
         "b",
         IDYES,
         {"a", "c", "d", "e", "f", "g", "w1", "w2"}},
        {"three apart, descending",
         "All",
         "INDEX_SUBJECTDESC",
         {"g", "e", "a"},
         "d",
         IDYES,
         {"w2", "w1", "f", "d", "c"}},
        {"all of a folder", "Work", "INDEX_SUBJECT", {"w1", "w2"}, "w1", IDYES, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree()->setCurrentItem(node(QLatin1String(c.folder)));
        notes()->setIndexName(QLatin1String(c.index));
        select(c.selected);
        ASSERT_TRUE(notes()->locate("SUBJECT", QLatin1String(c.current)));
        boxes.answer({c.answer});
        NotesForm->NotesDeleteNoteButtonClick();
        EXPECT_EQ(boxes.single().text, "Delete selected note?");
        EXPECT_EQ(boxes.single().title, "Mirobel");
        EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Question);
        EXPECT_EQ(shown(), c.left);
        if (c.answer == IDYES) {
            EXPECT_EQ(status(), QStringLiteral("Notes: %1 rec.").arg(c.left.size()));
        }
        boxes.clear();
    }
    // The folder's last note gone.
    expectEnabled(noteCommands(), false);
    EXPECT_FALSE(NotesForm->NotesGotoBookmarkButton->isEnabled());
    tree()->setCurrentItem(node("All"));
    EXPECT_EQ(shown(), QStringList({"c", "d", "f"}));
}

TEST_F(NotesWindowTest, GoToBookmarkReturnsToTheNoteAndItsFolderOrSaysItIsNotFound)
{
    writeFolders("All\r\n\tA\r\n\tB\r\n");
    start();
    addNote("a1", 1);
    addNote("a2", 1);
    addNote("b1", 2);
    addNote("loose");
    addNote("other");
    auto notFound = [&](const char *what, const QStringList &view, QTreeWidgetItem *folder) {
        SCOPED_TRACE(what);
        const QString current = currentSubject();
        // From the main menu while its item is on (it is before any bookmark is made).
        if (MainForm->MMNGotoBookmarkItem->isEnabled())
            MainForm->MMNGotoBookmarkItem->trigger();
        else
            goTo();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.single().text, "Bookmark not found");
        EXPECT_EQ(boxes.single().title, "Mirobel");
        EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Warning);
        EXPECT_EQ(boxes.single().buttons, QList<int>{platform::ui::IDOK});
        EXPECT_FALSE(NotesForm->NotesGotoBookmarkButton->isEnabled());
        // The failure leaves the item alone; the folder shown switches it as any folder does.
        EXPECT_EQ(MainForm->MMNGotoBookmarkItem->isEnabled(), !view.isEmpty());
        EXPECT_EQ(shown(), view);
        EXPECT_EQ(tree()->currentItem(), folder);
        if (view.contains(current)) {
            EXPECT_EQ(currentSubject(), current);
        }
        boxes.clear();
    };
    // "&Go to" before any bookmark: the menu item is on, the view and selection stay.
    tree()->setCurrentItem(node("A"));
    ASSERT_TRUE(notes()->locate("SUBJECT", "a2"));
    EXPECT_TRUE(MainForm->MMNGotoBookmarkItem->isEnabled());
    notFound("no bookmark yet", {"a1", "a2"}, node("A"));

    // Made under "All" and gone to under "All".
    tree()->setCurrentItem(node("All"));
    ASSERT_TRUE(notes()->locate("SUBJECT", "loose"));
    NotesForm->NotesCreateBookmarkButtonClick();
    EXPECT_TRUE(NotesForm->NotesGotoBookmarkButton->isEnabled());
    notes()->first();
    goTo();
    EXPECT_EQ(currentSubject(), "loose");
    EXPECT_EQ(shown().size(), 5);

    // Made in one folder, gone to from another.
    tree()->setCurrentItem(node("B"));
    NotesForm->NotesCreateBookmarkButtonClick();
    tree()->setCurrentItem(node("A"));
    QTest::mouseClick(NotesForm->NotesGotoBookmarkButton, Qt::LeftButton);
    EXPECT_EQ(tree()->currentItem(), node("B"));
    EXPECT_EQ(currentSubject(), "b1");
    EXPECT_EQ(shown(), QStringList{"b1"});
    EXPECT_EQ(status(), "Notes: 1 rec.");
    EXPECT_TRUE(boxes.boxes().empty());

    // Moved to another folder: the view shows the bookmark's folder without it.
    testsupport::ModalScripter modal;
    chooseInMoveDialog(modal, 1);
    NotesForm->NotesMoveNoteButtonClick();
    tree()->setCurrentItem(node("All"));
    notFound("the note moved away", {}, node("B"));

    // The note deleted.
    tree()->setCurrentItem(node("A"));
    ASSERT_TRUE(notes()->locate("SUBJECT", "a1"));
    NotesForm->NotesCreateBookmarkButtonClick();
    boxes.answer({IDYES});
    NotesForm->NotesDeleteNoteButtonClick();
    boxes.clear();
    tree()->setCurrentItem(node("All"));
    notFound("the note deleted", {"a2", "b1"}, node("A"));

    // Its folder deleted: the reference notices, nothing reads a freed node, and a new folder
    // in its place is not taken for it.
    tree()->setCurrentItem(node("A"));
    NotesForm->NotesCreateBookmarkButtonClick();
    boxes.answer({IDYES});
    NotesForm->NoteDeleteFolderButtonClick();
    boxes.clear();
    NotesForm->NoteNewFolderButtonClick();
    tree()->setCurrentItem(node("All"));
    notFound("the folder deleted", {"loose", "other"}, node("All"));

    // The table emptied.
    tree()->setCurrentItem(node("All"));
    NotesForm->NotesCreateBookmarkButtonClick();
    notes()->emptyDataSet();
    notFound("the table emptied", {}, node("All"));
}

TEST_F(NotesWindowTest, SearchAndLettersFindTheNearestNoteOfTheFolderOnTheIndexInForce)
{
    writeFolders("All\r\n\tWork\r\n");
    start();
    platform::os::codepage::setAnsiCodePage(1251);
    for (const char *subject : {"apple", "Banana", "cherry", "Дом", "мир"})
        addNote(QString::fromUtf8(subject));
    addNote("Beta", 1);
    addNote("delta", 1);
    struct Case
    {
        const char *folder;
        const char *index;
        QString typed; // a one-letter text also runs through the letter bar
        const char *found;
    };
    const Case cases[] = {
        {"All", "INDEX_SUBJECT", "b", "Banana"},
        {"All", "INDEX_SUBJECT", "BE", "Beta"},
        {"All", "INDEX_SUBJECT", "c", "cherry"},
        {"All", "INDEX_SUBJECT", QString::fromUtf8("м"), "мир"},
        {"All", "INDEX_SUBJECT", QString::fromUtf8("Д"), "Дом"},
        {"All", "INDEX_SUBJECT", QString::fromUtf8("яяя"), "мир"}, // past the last: the last
        // Descending: the first note whose subject sorts at or before the text.
        {"All", "INDEX_SUBJECTDESC", "c", "Beta"},
        {"All", "INDEX_SUBJECTDESC", "Delta", "delta"},
        {"Work", "INDEX_SUBJECT", "c", "delta"}, // within the folder
        {"Work", "INDEX_SUBJECT", "a", "Beta"},
        {"All", "INDEX_SUBJECT", QString(10000, 'c'), "cherry"},
        {"All", "INDEX_SUBJECT", QString::fromUtf8("c\u4e2d\u6587"), "cherry"}, // no such bytes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.left(20).toStdString() + " " + c.index);
        tree()->setCurrentItem(node(QLatin1String(c.folder)));
        notes()->setIndexName(QLatin1String(c.index));
        const QStringList order = shown();
        notes()->first();
        NotesForm->NotesFindEdit->setText(c.typed);
        EXPECT_EQ(currentSubject(), QString::fromUtf8(c.found));
        EXPECT_EQ(shown(), order);
        if (c.typed.size() == 1 && c.typed[0] >= u'a' && c.typed[0] <= u'z') {
            // The bar reports a letter newly chosen: another one first.
            clickLetter(c.typed == "z" ? "y" : "z");
            notes()->first();
            clickLetter(c.typed);
            EXPECT_EQ(currentSubject(), QString::fromUtf8(c.found)) << "letter bar";
        }
    }
    // A pending edit is posted first; an empty view is left alone.
    ASSERT_TRUE(notes()->locate("SUBJECT", "apple"));
    notes()->edit();
    notes()->fieldByName("SUBJECT")->setAsString("zebra");
    NotesForm->NotesFindEdit->setText("z");
    EXPECT_EQ(currentSubject(), "zebra");
    EXPECT_EQ(notes()->state(), platform::data::DataSetState::Browse);
    notes()->emptyDataSet();
    NotesForm->NotesFindEdit->setText("a");
    EXPECT_TRUE(boxes.boxes().empty());
}

// The folder tree's steps told on the Notes window (the unit's own tests run on Contacts).
TEST_F(NotesWindowTest, FoldersShowTheirNotesAndTheCommandsFollow)
{
    writeFolders("All\r\n\tNew folder\r\n\tNew folder\r\n");
    start();
    addNote("one", 1);
    addNote("two a", 2);
    addNote("two b", 2);
    addNote("nowhere", 5); // names no node: only under "All"
    addNote("loose");
    EXPECT_EQ(shown().size(), 5);

    tree()->setCurrentItem(node("All")->child(1));
    EXPECT_EQ(shown(), QStringList({"two a", "two b"}));
    EXPECT_EQ(status(), "Notes: 2 rec.");
    expectEnabled({NotesForm->NoteDeleteFolderButton, MainForm->MMNoteDeleteFolderItem,
                   NotesForm->NotesGridAddItem},
                  true);
    // The tree keeps its selection visible while the grid has the focus.
    NotesForm->NotesDBGrid->setFocus();
    const QPalette palette = tree()->palette();
    EXPECT_NE(palette.brush(QPalette::Inactive, QPalette::Highlight),
              palette.brush(QPalette::Inactive, QPalette::Base));

    // A note made under "All" gets no folder; one edited there keeps none when a folder is
    // chosen.
    tree()->setCurrentItem(node("All"));
    expectEnabled({NotesForm->NoteDeleteFolderButton, NotesForm->NotesGridAddItem}, false);
    NotesForm->NotesNewNoteButtonClick();
    notes()->fieldByName("SUBJECT")->setAsString("made under All");
    tree()->setCurrentItem(node("All")->child(0));
    EXPECT_EQ(folders().value("made under All"), -1);
    EXPECT_EQ(shown(), QStringList{"one"});
    // One made in a folder gets it.
    NotesForm->NotesNewNoteButtonClick();
    notes()->fieldByName("SUBJECT")->setAsString("made in one");
    notes()->post();
    EXPECT_EQ(folders().value("made in one"), 1);

    // The folder menu's Delete follows the selected node as it opens.
    tree()->setCurrentItem(node("All"));
    MainForm->MMNoteDeleteFolderItem->setEnabled(true);
    NotesForm->NotesTreePopupMenuPopup();
    expectEnabled({NotesForm->DeleteFolderItem, MainForm->MMNoteDeleteFolderItem}, false);
    NotesForm->NoteDeleteFolderButtonClick(); // the root: nothing
    EXPECT_TRUE(boxes.boxes().empty());

    // New folder twice: the last two children of the root, neither selected.
    NotesForm->NoteNewFolderButtonClick();
    MainForm->MMNoteNewFolderItem->trigger();
    EXPECT_EQ(node("All")->childCount(), 4);
    EXPECT_EQ(tree()->currentItem(), node("All"));
}

TEST_F(NotesWindowTest, DeleteFolderAsksTheNotesQuestionAndDeletesOnlyOnYes)
{
    writeFolders("All\r\n\tFull\r\n\tEmpty\r\n");
    start();
    for (const char *subject : {"a", "b", "c"})
        addNote(QLatin1String(subject), 1);
    addNote("kept");
    tree()->setCurrentItem(node("Full"));
    boxes.answer({IDNO});
    NotesForm->NoteDeleteFolderButtonClick();
    EXPECT_EQ(boxes.single().text, "Delete folder within all notes in it?");
    EXPECT_EQ(shown(), QStringList({"a", "b", "c"}));
    boxes.clear();
    boxes.answer({IDYES});
    MainForm->MMNoteDeleteFolderItem->trigger();
    EXPECT_EQ(folders(), (QMap<QString, int>{{"kept", -1}}));
    EXPECT_EQ(node("All")->childCount(), 1);
    boxes.clear();

    tree()->setCurrentItem(node("Empty"));
    boxes.answer({IDYES});
    NotesForm->NoteDeleteFolderButtonClick();
    EXPECT_EQ(boxes.single().text, "Delete selected folder?");
    EXPECT_EQ(node("All")->childCount(), 0);
    EXPECT_EQ(shown(), QStringList{"kept"});
    EXPECT_EQ(status(), "Notes: 1 rec.");
}

TEST_F(NotesWindowTest, MoveTakesTheSelectedNotesToTheFolderChosenInTheNotesDialog)
{
    writeFolders("All\r\n\tOne\r\n\tTwo\r\n");
    start();
    for (const char *subject : {"m1", "m2", "stay"})
        addNote(QLatin1String(subject), 2);
    tree()->setCurrentItem(node("Two"));
    select({"m1", "m2"});

    testsupport::ModalScripter modal;
    modal.then([](QDialog *dialog) {
        auto *form = qobject_cast<TNotesMoveForm *>(dialog);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), "NotesMoveForm");
        EXPECT_EQ(form->windowTitle(), "Move note");
        EXPECT_EQ(form->size(), QSize(268, 264));
        EXPECT_FALSE(form->OKButton->isEnabled());
        QTreeWidgetItem *root = form->MoveTree->topLevelItem(0);
        EXPECT_FALSE(root->icon(0).isNull()) << "the tree shows the folder images";
        form->MoveTree->setCurrentItem(root->child(0));
        EXPECT_TRUE(form->OKButton->isEnabled());
        form->MoveTree->setCurrentItem(root);
        EXPECT_FALSE(form->OKButton->isEnabled());
        form->HelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 21);
        form->CancelButton->click();
    });
    NotesForm->NotesMoveNoteButtonClick();
    EXPECT_EQ(folders(), (QMap<QString, int>{{"m1", 2}, {"m2", 2}, {"stay", 2}}));
    EXPECT_EQ(NotesMoveForm, nullptr);

    chooseInMoveDialog(modal, 1);
    MainForm->MMMoveNoteItem->trigger();
    EXPECT_EQ(folders(), (QMap<QString, int>{{"m1", 1}, {"m2", 1}, {"stay", 2}}));
    EXPECT_EQ(shown(), QStringList{"stay"});
    EXPECT_FALSE(MainForm->KeepNotesFolder);
    // The tree was written for the dialog.
    EXPECT_EQ(testsupport::readFile(base.dataPath("notes.fld")), "All\r\n\tOne\r\n\tTwo\r\n");

    // Under "All" the moved note stays in the view.
    tree()->setCurrentItem(node("All"));
    NotesForm->NotesDBGrid->clearSelectedRows();
    ASSERT_TRUE(notes()->locate("SUBJECT", "stay"));
    chooseInMoveDialog(modal, 1);
    QTest::mouseClick(NotesForm->NotesMoveNoteButton, Qt::LeftButton);
    EXPECT_EQ(folders().value("stay"), 1);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_EQ(modal.pending(), 0u);
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(NotesWindowTest, ABadOrMissingFolderFileShowsEveryNoteUnderAll)
{
    const std::pair<const char *, QByteArray> files[] = {
        {"missing", QByteArray()},
        {"a line too deep", "All\r\n\tA\r\n\t\t\tB\r\n"},
    };
    for (const auto &[what, file] : files) {
        SCOPED_TRACE(what);
        mirobeltest::stageTables(base.path());
        QFile::remove(base.dataPath("notes.fld"));
        if (!file.isNull())
            writeFolders(file);
        start();
        addNote("in A", 1);
        addNote("in B", 2);
        EXPECT_EQ(shown(), QStringList({"in A", "in B"}));
        EXPECT_EQ(tree()->topLevelItemCount(), 1);
        EXPECT_EQ(node("All")->childCount(), file.isNull() ? 0 : 1);
        EXPECT_TRUE(boxes.boxes().empty());
        restart();
        EXPECT_EQ(testsupport::readFile(base.dataPath("notes.fld")),
                  file.isNull() ? "All\r\n" : "All\r\n\tA\r\n");
        freeWindows();
    }
}

TEST_F(NotesWindowTest, ANoteTypedInAFolderIsInItWithItsTextAfterTheNextStart)
{
    writeFolders("All\r\n\tDiary\r\n");
    start();
    tree()->setCurrentItem(node("Diary"));
    QTest::mouseClick(NotesForm->NotesNewNoteButton, Qt::LeftButton);
    QTest::keyClicks(NotesForm->NotesSubjectDBEdit, "Monday");
    auto *editor = NotesForm->NotesPane->editor;
    editor->setFocus();
    QTest::keyClicks(editor, "centred text");
    NotesForm->NotesPane->centerAlign->click();
    restart();

    EXPECT_EQ(shown(), QStringList{"Monday"});
    EXPECT_EQ(folders(), (QMap<QString, int>{{"Monday", 1}}));
    tree()->setCurrentItem(node("Diary"));
    EXPECT_EQ(shown(), QStringList{"Monday"});
    editor = NotesForm->NotesPane->editor;
    EXPECT_EQ(editor->toPlainText(), "centred text");
    EXPECT_EQ(editor->document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

TEST_F(NotesWindowTest, PanelsStartAtTheirStoredSizesAndFollowTheirBars)
{
    mirobeltest::writeSettings([](platform::registry::Registry &r) {
        r.writeInteger("NWinState", 0);
        r.writeInteger("NWinL", 0);
        r.writeInteger("NWinT", 0);
        r.writeInteger("NWinW", 900);
        r.writeInteger("NWinH", 520);
        r.writeInteger("NotesPos", 240);
        r.writeInteger("NotesTreePos", 130);
    });
    start();
    QApplication::processEvents();
    EXPECT_EQ(NotesForm->NotesLeftPanel->width(), 240);
    EXPECT_EQ(NotesForm->NotesTree->height(), 130);
    EXPECT_EQ(NotesForm->NotesIndexPanel->width(), 27);
    // The letter bar fits the panel's height less 2, rounded to whole letters.
    const int panel = NotesForm->NotesIndexPanel->height();
    EXPECT_LE(NotesForm->NotesIndexBar->VerticalSize(), panel - 2);
    EXPECT_GT(NotesForm->NotesIndexBar->VerticalSize(), panel - 2 - 30);
    EXPECT_EQ(NotesForm->NotesSubjectDBEdit->width(), NotesForm->NotesSubjectToolBar->width() - 50);

    // Both splitters dragged by the user; the sizes are read at close.
    const std::pair<QSplitter *, QPoint> drags[] = {{NotesForm->NotesSplitter, QPoint(40, 0)},
                                                    {NotesForm->TreeSplitter, QPoint(0, 30)}};
    for (const auto &[splitter, by] : drags) {
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + by);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
    }
    const int left = NotesForm->NotesLeftPanel->width(),
              treeHeight = NotesForm->NotesTree->height();
    EXPECT_GT(left, 265);
    EXPECT_GT(treeHeight, 150);
    restart();
    QApplication::processEvents();
    EXPECT_EQ(NotesForm->NotesLeftPanel->width(), left);
    EXPECT_EQ(NotesForm->NotesTree->height(), treeHeight);
}
