// The rich-text pane's binding to its field, in the Notes window over the real main program:
// rows shown without touching the table, the first change of the user putting the row in edit,
// the document stored as Rich Text when the row is settled, formats that count as changes
// only when they change something, the focus and source switches that write what is pending,
// and damaged content.
#include "mirobel/records/richeditlink.h"

#include "platform/data/datasource.h"
#include "platform/richtext/richedit.h"
#include "tests/records/panefixture.h"

#include <QTest>
#include <QToolButton>

using namespace mirobel;
using namespace panetest;
using platform::data::DataSetState;

namespace {

class RichEditLinkTest : public PaneFixture
{};

TEST_F(RichEditLinkTest, ScrollingShowsEachRowAndLeavesTheTableAsItWas)
{
    struct Row
    {
        const char *what;
        QByteArray content;
        QString shown;
    };
    const Row rows[] = {
        {"rich text", rtf("plain \\b bold\\b0  text"), "plain bold text"},
        {"a web address", rtf("see http://example.org/a now"), "see http://example.org/a now"},
        {"plain text", "one line\r\nanother", "one line\r\nanother"},
        {"empty", {}, ""},
        {"centred bullets",
         rtf("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\qc\\fi-200\\li200 item"),
         "item"},
    };
    for (const Row &row : rows)
        addNote(notes(), "NOTE", row.content);
    const int changes = notes()->changeCount();
    notes()->first();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(notesEditor()->text(), row.shown);
        EXPECT_EQ(notes()->state(), DataSetState::Browse);
        EXPECT_FALSE(notesEditor()->canUndo()) << "each row starts a new undo history";
        notes()->next();
    }
    EXPECT_EQ(notes()->changeCount(), changes);
    EXPECT_EQ(notesPane()->undoButton->isEnabled(), false);
}

TEST_F(RichEditLinkTest, TypingEditsTheRowAndTheDocumentIsStoredAsRichTextWhenTheRowIsLeft)
{
    addNote(notes(), "NOTE", rtf("first"));
    addNote(notes(), "NOTE", rtf("second"));
    notes()->first();
    notesEditor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(notesEditor(), " typed");
    EXPECT_EQ(notes()->state(), DataSetState::Edit);
    EXPECT_EQ(noteOf(), rtf("first")) << "not written per keystroke";
    notes()->next();
    EXPECT_EQ(notes()->state(), DataSetState::Browse);
    EXPECT_EQ(notesEditor()->text(), "second");
    notes()->first();
    EXPECT_TRUE(noteOf().startsWith("{\\rtf1")) << noteOf().constData();
    EXPECT_EQ(notesEditor()->text(), "first typed");
}

TEST_F(RichEditLinkTest, TypingIntoAnEmptyViewMakesANewNoteAndCloseStoresIt)
{
    ASSERT_TRUE(notes()->isEmpty());
    QTest::keyClicks(notesEditor(), "new");
    EXPECT_EQ(notes()->state(), DataSetState::Insert);
    EXPECT_EQ(notesEditor()->text(), "new") << "the insert keeps what was typed";
    restart();
    ASSERT_EQ(notes()->recordCount(), 1);
    EXPECT_EQ(notesEditor()->text(), "new");
}

// Formats count like typing when they change something: a bold word alone is stored; a command
// that changes nothing, or formats on an empty view, touch no record.
TEST_F(RichEditLinkTest, AFormatChangeIsStoredAndOneThatChangesNothingIsNot)
{
    RichPane *pane = notesPane();
    pane->leftAlign->click(); // empty view: no note for a format alone
    pane->bulletsButton->click();
    EXPECT_TRUE(notes()->isEmpty());
    EXPECT_EQ(notes()->state(), DataSetState::Browse);

    addNote(notes(), "NOTE", rtf("word and more"));
    addNote(notes(), "NOTE", rtf("other"));
    notes()->first();
    notesEditor()->setSelection(0, 0);
    pane->leftAlign->click(); // already left-aligned
    EXPECT_EQ(notes()->state(), DataSetState::Browse);

    notesEditor()->setSelection(0, 4);
    modal.then([](QDialog *dialog) {
        auto *bold = dialog->findChild<QAbstractButton *>("FontBold");
        ASSERT_NE(bold, nullptr);
        bold->setChecked(true);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    pane->fontButton->click();
    EXPECT_EQ(notes()->state(), DataSetState::Edit);
    notes()->next();
    notes()->first();
    EXPECT_TRUE(noteOf().contains("\\b ")) << noteOf().constData();
    notesEditor()->setSelection(1, 1);
    EXPECT_TRUE(notesEditor()->selAttributes().bold());
    notesEditor()->setSelection(6, 1);
    EXPECT_FALSE(notesEditor()->selAttributes().bold());
}

TEST_F(RichEditLinkTest, LosingTheFocusWritesTheDocumentIntoTheEditedRow)
{
    addNote(notes(), "NOTE", rtf("text"));
    MainForm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(MainForm));
    activate(NotesForm);
    notesEditor()->setFocus();
    ASSERT_TRUE(notesEditor()->hasFocus());
    QTest::keyClicks(notesEditor(), "x");
    EXPECT_EQ(noteOf(), rtf("text"));
    NotesForm->NotesDBGrid->setFocus();
    ASSERT_FALSE(notesEditor()->hasFocus());
    EXPECT_EQ(notes()->state(), DataSetState::Edit);
    EXPECT_TRUE(noteOf().contains("xtext")) << noteOf().constData();
}

// The Calendar's pane goes to the grid entered last: what it holds stays with the row it was
// typed for.
TEST_F(RichEditLinkTest, ASwitchOfSourceWritesThePendingDocumentFirst)
{
    ClientDataSet *schedule = MainForm->CalendarScheduleTable;
    ClientDataSet *toDo = MainForm->CalendarToDoTable;
    addNote(schedule, "NOTES", rtf("event"));
    addNote(toDo, "NOTES", rtf("task"));
    RichPane *pane = CalendarForm->CalendarNotesPane;
    EXPECT_EQ(pane->editor->text(), "event");
    pane->editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(pane->editor, "!");
    pane->setDataSource(MainForm->CalendarToDoSource);
    EXPECT_EQ(pane->editor->text(), "task");
    EXPECT_EQ(toDo->state(), DataSetState::Browse);
    schedule->post();
    EXPECT_TRUE(noteOf(schedule, "NOTES").contains("event!"));
    EXPECT_EQ(noteOf(toDo, "NOTES"), rtf("task"));
}

TEST_F(RichEditLinkTest, DamagedNotesShowWhatCanBeRead)
{
    const QByteArray damaged[] = {
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard kept {\\b unclosed",
        "{\\rtf1 \\bin999999 abc}",
        QByteArray("\x00\x01\xff\xfe binary", 12),
        "{\\rtf1{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{deep}",
    };
    for (const QByteArray &content : damaged)
        addNote(notes(), "NOTE", content);
    notes()->first();
    EXPECT_TRUE(notesEditor()->text().contains("kept"));
    for (int i = 1; i < 4; ++i)
        notes()->next();
    EXPECT_EQ(notes()->state(), DataSetState::Browse);
    EXPECT_TRUE(boxes.boxes().empty());
}

} // namespace
