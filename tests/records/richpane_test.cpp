// The rich-text pane of the Contacts, Notes, Calendar and Calls windows over the real main
// program: its components by name, Open and Save as with real files, printing to PDF read back
// with poppler, the ruler through real drags, the undo, alignment, bullet, clipboard and font
// commands, the call note's pane, and web addresses handed to the desktop.
#include "mirobel/records/richpane.h"

#include "platform/richtext/ruler.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/printer.h"
#include "tests/os/fake_xdg_open.h"
#include "tests/records/panefixture.h"
#include "tests/support/components.h"
#include "tests/support/files.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace mirobel;
using namespace panetest;
using platform::data::DataSetState;
using platform::richtext::Alignment;
using platform::richtext::RichEdit;
using testsupport::findComponent;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Adds one fixed document to the fixture's Notes table; the tests below also use the fixture's
// notes(), notesPane(), modal answers, message boxes and temporary folder base.
class RichPaneTest : public PaneFixture
{
protected:
    // Two paragraphs; the first longer than the editor is wide.
    static void fillNotes()
    {
        // The first paragraph is a bold word, a space and 300 'w' characters, so it wraps in the
        // editor; the plain-text expectation at Save as shows that wrapping adds no line break to
        // what is written.
        addNote(notes(), "NOTE",
                rtf(QByteArray("\\b wrapped\\b0  ") + QByteArray(300, 'w') + "\\par second"));
    }
};

bool sameImage(const QIcon &a, const QIcon &b)
{
    // Compares what both icons draw at 16 by 16 pixels, so a button icon and the image list entry
    // it came from match even when they are different icon objects.
    return a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
}

// --- The four panes ---

TEST_F(RichPaneTest, EachWindowCarriesItsPaneUnderItsNames)
{
    // One toolbar button as every pane should have it; the pane's prefix is joined to suffix to
    // give the object name.
    struct Button
    {
        const char *suffix;
        // Index into MainForm's GlyphsImageList; Right uses 10 and Center 11, so the list order
        // differs from the toolbar order.
        int image;
        const char *hint; // nullptr: the row's alignment hint
        // The state before any selection or undo history: Cut, Copy, Undo, Redo and Font start
        // disabled, and the three alignment buttons and Bullets are toggles.
        bool checkable, enabled;
    };
    // Listed in toolbar order; the loop below adds a separator before Cut, Undo, Font and
    // LeftAlign.
    const Button buttons[] = {
        {"LoadButton", 0, "Open", false, true},       {"SaveButton", 1, "Save as", false, true},
        {"PrintButton", 2, "Print", false, true},     {"CutButton", 3, "Cut", false, false},
        {"CopyButton", 4, "Copy", false, false},      {"PasteButton", 5, "Paste", false, true},
        {"UndoButton", 6, "Undo", false, false},      {"RedoButton", 7, "Redo", false, false},
        {"FontButton", 8, "Font", false, false},      {"LeftAlign", 9, nullptr, true, true},
        {"CenterAlign", 11, "Center", true, true},    {"RightAlign", 10, nullptr, true, true},
        {"BulletsButton", 12, "Bullets", true, true},
    };
    // Per-window names that do not follow from one prefix: in the Calls window the buttons use
    // DialerNotes while the menu items use CallsNotes, and the Notes font item is
    // NotesFontPasteItem.
    struct Names
    {
        const char *editor, *ruler, *toolBar, *buttons, *menu, *items, *fontItem;
        const char *copyHint, *leftHint, *rightHint, *saveError;
        QWidget *form;
    };
    // The hints and the Save as error text differ between windows: Contacts and Calendar report a
    // save failure, Notes and Calls the open wording.
    const Names names[] = {
        {"ContactsNotesDBMemo", "ContactsRuler", "ContactsNotesToolBar", "ContactsNotes",
         "ContactsNotesPopupMenu", "ContactsNotes", "ContactsNotesFontItem",
         "Copy selected item to clipboard", "Left align", "Right align", "Unable to save document",
         ContactsForm},
        {"NotesNoteDBMemo", "NotesRuler", "NotesMemoToolBar", "NotesNote", "NotesNotePopupMenu",
         "NotesNote", "NotesFontPasteItem", "Copy selected item to clipboard", "Left align",
         "Right align", "Unable to open document", NotesForm},
        {"CalendarNotesDBMemo", "CalendarRuler", "CalendarMemoToolBar", "CalendarNotes",
         "CalendarNotesPopupMenu", "CalendarNotes", "CalendarNotesFontItem",
         "Copy selected item to clipoard", "Align left", "Align right", "Unable to save document",
         CalendarForm},
        {"CallsDialerNoteMemo", "CallsRuler", "CallsToolBar", "DialerNotes", "CallsNotesPopupMenu",
         "CallsNotes", "CallsNotesFontItem", "Copy selected item to clipboard", "Left align",
         "Right align", "Unable to open document", CallsForm},
    };
    // One image list serves the glyphs of all four panes.
    const platform::ui::ImageList *glyphs = MainForm->GlyphsImageList;
    // Save as into a folder that cannot exist (its parent is a file).
    writeFile(base.filePath("file"), "x");
    for (const Names &n : names) {
        SCOPED_TRACE(n.editor);
        auto *editor = findComponent<RichEdit>(n.form, n.editor);
        auto *ruler = findComponent<platform::richtext::TanlRuler>(n.form, n.ruler);
        auto *toolBar = findComponent<QToolBar>(n.form, n.toolBar);
        // The ruler keeps a fixed height of 25 pixels in every window.
        EXPECT_EQ(ruler->height(), 25);
        EXPECT_TRUE(editor->urlDetection());
        EXPECT_EQ(editor->lineWrapMode(), QTextEdit::WidgetWidth);
        // Only the call note lets Tab move the focus and hides its selection when unfocused; the
        // last call note test shows the other panes take Tab as a character.
        const bool callNote = n.form == CallsForm;
        EXPECT_EQ(editor->tabChangesFocus(), callNote);
        EXPECT_EQ(editor->hideSelection(), callNote);
        QStringList order;
        // Separators are recorded as "|" and buttons by object name, so both the order and the
        // grouping of the toolbar are checked in one comparison.
        for (QAction *action : toolBar->actions())
            order << (action->isSeparator() ? QStringLiteral("|")
                                            : toolBar->widgetForAction(action)->objectName());
        QStringList expected;
        for (const Button &b : buttons) {
            const QString name = QLatin1String(n.buttons) + QLatin1String(b.suffix);
            // Anchored at the start, so "CutButton" gets a separator before it while "CopyButton"
            // does not; "LeftAlign" matches but "CenterAlign" does not.
            if (QString(b.suffix).contains(QRegularExpression("^(Cut|Undo|Font|LeftAlign)")))
                expected << "|";
            expected << name;
            auto *button = findComponent<QToolButton>(toolBar, name);
            // Only LeftAlign and RightAlign have no fixed hint, so a first letter 'L' is enough to
            // tell them apart; the Calendar row thus expects "Align left" where the others expect
            // "Left align".
            const QString hint = b.hint               ? QString(b.hint)
                                 : b.suffix[0] == 'L' ? QString(n.leftHint)
                                                      : QString(n.rightHint);
            EXPECT_EQ(button->toolTip(), hint) << b.suffix;
            EXPECT_EQ(button->statusTip(), hint) << b.suffix;
            EXPECT_TRUE(sameImage(button->icon(), glyphs->icon(b.image))) << b.suffix;
            EXPECT_FALSE(glyphs->icon(b.image).isNull()) << b.image;
            EXPECT_EQ(button->isCheckable(), b.checkable) << b.suffix;
            // Paste is enabled by the system clipboard's contents, which the test does not control
            // here.
            if (QString(b.suffix) != "PasteButton") { // the clipboard decides
                EXPECT_EQ(button->isEnabled(), b.enabled) << b.suffix;
            }
            // No button is pressed before a row is shown, the alignment buttons included.
            EXPECT_FALSE(button->isChecked()) << b.suffix;
        }
        EXPECT_EQ(order, expected);

        auto *menu = findComponent<QMenu>(n.form, n.menu);
        QStringList items;
        for (QAction *item : menu->actions())
            items << item->objectName() + "|" + item->text() + "|" + item->statusTip();
        const QString prefix = QLatin1String(n.items);
        EXPECT_EQ(
            items,
            QStringList({prefix + "CutItem|Cu&t|Delete selected item to clipboard",
                         prefix + "CopyItem|&Copy|" + n.copyHint,
                         prefix + "PasteItem|&Paste|Paste contents of clipboard", prefix + "Sep||",
                         QString(n.fontItem) + "|&Font...|Select font for selected item"}));
        // The Cut item shares the Cut button's glyph 3 and the Font item, fifth in the menu, the
        // Font button's glyph 8.
        EXPECT_TRUE(sameImage(menu->actions().at(0)->icon(), glyphs->icon(3)));
        EXPECT_TRUE(sameImage(menu->actions().at(4)->icon(), glyphs->icon(8)));

        // The pane's own message when Save as cannot make the file.
        boxes.clear();
        // A path inside the regular file "file", so the folder cannot be made and Save as must
        // fail with the pane's own box.
        chooseFile(modal, base.filePath("file/note.rtf"));
        findComponent<QToolButton>(toolBar, QLatin1String(n.buttons) + "SaveButton")->click();
        // Exactly one box per failed save; a second one would show the error being reported twice.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.single().text, n.saveError);
        EXPECT_EQ(boxes.single().title, "Mirobel");
        EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Stop);
    }
    // Every queued dialog answer was used, so each Save click did show the file dialog.
    EXPECT_EQ(modal.pending(), 0u);
}

TEST_F(RichPaneTest, TheButtonsAndItemsReachTheirHandlers)
{
    // Records the name of each handler reached, in order, for take() to return.
    mirobeltest::CommandRecorder commands;
    for (const char *name : {"NotesNoteLoadButton", "NotesNoteRightAlign", "DialerNotesPrintButton",
                             "CalendarNotesBulletsButton"})
        findComponent<QToolButton>(MainForm, name)->click();
    // Menu items run the matching button's handler: the Notes paste-named font item reaches
    // NotesNoteFontButtonClick and the Calls copy item reaches DialerNotesCopyButtonClick.
    for (const char *name : {"NotesFontPasteItem", "CallsNotesCopyItem", "ContactsNotesCutItem"})
        findComponent<QAction>(MainForm, name)->trigger();
    EXPECT_EQ(commands.take(),
              QStringList({"NotesNoteLoadButtonClick", "NotesNoteRightAlignClick",
                           "DialerNotesPrintButtonClick", "CalendarNotesBulletsButtonClick",
                           "NotesNoteFontButtonClick", "DialerNotesCopyButtonClick",
                           "ContactsNotesCutButtonClick"}));
}

// --- Open and Save as ---

struct SaveCase
{
    const char *name;
    // Filter index given to the save dialog; the cases show index 2 always writes plain text while
    // index 1 goes by the file ending.
    int filter;
    const char *written; // the file that results
    // True when the file must equal the plain text exactly, false when it must be Rich Text
    // keeping bold.
    bool plain;
};

TEST_F(RichPaneTest, SaveAsWritesRichOrPlainTextByFilterAndEnding)
{
    // With filter 1, ".rtf" writes Rich Text, ".TXT" plain text whatever its case, a name without
    // ending gains ".txt" and is plain, and an unknown ending such as "a.b" is Rich Text; with
    // filter 2 even "doc2.rtf" is plain.
    const SaveCase cases[] = {
        {"doc.rtf", 1, "doc.rtf", false},  {"doc.TXT", 1, "doc.TXT", true},
        {"doc", 1, "doc.txt", true},       {"a.b", 1, "a.b", false},
        {"doc2.rtf", 2, "doc2.rtf", true}, {"c.b", 2, "c.b", true},
    };
    fillNotes();
    // Bold is dropped, paragraphs are joined by CR LF and the last paragraph has no line end after
    // it.
    const QByteArray plainText = "wrapped " + QByteArray(300, 'w') + "\r\nsecond";
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        chooseFile(modal, base.filePath(c.name), c.filter);
        notesPane()->saveButton->click();
        const QByteArray written = readFile(base.filePath(c.written));
        if (c.plain) {
            EXPECT_EQ(written, plainText);
        } else {
            EXPECT_TRUE(written.startsWith("{\\rtf1")) << written.left(40).constData();
            EXPECT_TRUE(written.contains("\\b")) << "bold is kept";
        }
        // The dialog keeps the path actually written, e.g. "doc" with filter 1 leaves base/doc.txt
        // as its FileName.
        EXPECT_EQ(MainForm->MainSaveDialog->FileName, base.filePath(c.written));
    }
    // Save as only reads the editor, so the row is not put in edit.
    EXPECT_EQ(notes()->state(), DataSetState::Browse) << "Save as leaves the row alone";
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RichPaneTest, SaveAsReplacesAFileWholeAndRefusesAFolder)
{
    fillNotes();
    const QString target = base.filePath("kept.txt");
    // The old file is over 1000 bytes longer than the new text, so any leftover tail would break
    // the endsWith check below.
    writeFile(target, "old content that is longer than the new one" + QByteArray(1000, '.'));
    chooseFile(modal, target);
    notesPane()->saveButton->click();
    EXPECT_TRUE(readFile(target).startsWith("wrapped "));
    EXPECT_TRUE(readFile(target).endsWith("second"));

    // A folder with a document's name; saving onto it is refused with a box and the folder stays a
    // folder.
    QDir(base.path()).mkdir("folder.rtf");
    chooseFile(modal, base.filePath("folder.rtf"));
    notesPane()->saveButton->click();
    EXPECT_EQ(boxes.single().text, "Unable to open document");
    EXPECT_TRUE(QFileInfo(base.filePath("folder.rtf")).isDir());
    // Hidden files are listed too, so nothing besides kept.txt was made next to the target.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.txt"}))
        << "no temporary file is left";

    // A read-only file is refused by its mode bits (whoever runs the program) and stays whole.
    const QByteArray kept = readFile(target);
    // Asserted because without the changed mode the refusal below would prove nothing.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup));
    boxes.clear();
    chooseFile(modal, target);
    notesPane()->saveButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Unable to open document");
    // The refused save leaves the earlier contents byte for byte.
    EXPECT_EQ(readFile(target), kept);
}

struct OpenCase
{
    const char *what;
    // The name written on disk, which may differ from the name typed, e.g. "plain" opens
    // "plain.txt".
    const char *file; // written
    QByteArray content;
    const char *chosen; // as typed in the dialog
    int filter;
    // The text the editor must show after Open.
    QString shown;
    // Whether the character at position 1 is bold, which tells if formatting was read.
    bool bold;
};

TEST_F(RichPaneTest, OpenReadsByEndingAndContentAndStoresTheDocumentInTheRow)
{
    const QByteArray rich = rtf("\\b bold\\b0  text");
    // Filter 2 still opens Rich Text; ".TXT" shows the Rich Text source as text; other endings
    // decide by content.
    const OpenCase cases[] = {
        {"Rich Text", "doc.rtf", rich, "doc.rtf", 1, "bold text", true},
        {"the text filter opens Rich Text too", "doc.rtf", rich, "doc.rtf", 2, "bold text", true},
        {".TXT is plain text", "doc.TXT", rich, "doc.TXT", 1, QString::fromLatin1(rich), false},
        {"a name without extension is .txt", "plain.txt", "line 1\r\nline 2", "plain", 1,
         "line 1\r\nline 2", false},
        {"another ending: by content", "a.b", rich, "a.b", 1, "bold text", true},
        {"another ending, plain content", "c.b", "just text", "c.b", 1, "just text", false},
    };
    // One row throughout: each Open replaces its document and posts, so the count stays 1.
    addNote(notes(), "NOTE", rtf("before"));
    for (const OpenCase &c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(base.filePath(c.file), c.content);
        chooseFile(modal, base.filePath(c.chosen), c.filter);
        notesPane()->loadButton->click();
        EXPECT_EQ(notesEditor()->text(), c.shown);
        EXPECT_EQ(notes()->state(), DataSetState::Browse) << "posted";
        EXPECT_EQ(notes()->recordCount(), 1);
        const QByteArray stored = noteOf();
        // What Open stores is always Rich Text, even from a plain text file.
        EXPECT_TRUE(stored.startsWith("{\\rtf1")) << stored.constData();
        // An empty selection at 1 reads the attributes of the second character, the 'o' of "bold"
        // in the rich cases.
        notesEditor()->setSelection(1, 0);
        EXPECT_EQ(notesEditor()->selAttributes().bold(), c.bold);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(RichPaneTest, OpenOnAnEmptyFolderMakesANoteWithTheDocumentAndNoSubject)
{
    writeFile(base.filePath("n.rtf"), rtf("opened"));
    chooseFile(modal, base.filePath("n.rtf"));
    notesPane()->loadButton->click();
    ASSERT_EQ(notes()->recordCount(), 1);
    EXPECT_EQ(notes()->state(), DataSetState::Browse);
    // The note made for the opened file gets a null subject.
    EXPECT_TRUE(notes()->fieldByName("SUBJECT")->isNull());
    EXPECT_TRUE(noteOf().contains("opened"));
}

TEST_F(RichPaneTest, OpenInTheCalendarEditsOnlyTheScheduleEntry)
{
    // The Calendar pane shows the schedule entry, so Open must write there and leave the to-do
    // table's change count as it was.
    addNote(MainForm->CalendarScheduleTable, "NOTES", rtf("event"));
    const int toDoChanges = MainForm->CalendarToDoTable->changeCount();
    writeFile(base.filePath("e.rtf"), rtf("from file"));
    chooseFile(modal, base.filePath("e.rtf"));
    CalendarForm->CalendarNotesPane->loadButton->click();
    EXPECT_TRUE(noteOf(MainForm->CalendarScheduleTable, "NOTES").contains("from file"));
    EXPECT_EQ(MainForm->CalendarScheduleTable->recordCount(), 1);
    EXPECT_TRUE(MainForm->CalendarToDoTable->isEmpty());
    EXPECT_EQ(MainForm->CalendarToDoTable->changeCount(), toDoChanges);
}

TEST_F(RichPaneTest, AFileThatCannotBeReadChangesNothing)
{
    addNote(notes(), "NOTE", rtf("kept"));
    const int changes = notes()->changeCount();
    // A folder with an ".rtf" name, which cannot be read as a document.
    QDir(base.path()).mkdir("dir.rtf");
    // A named pipe, a path that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(base.filePath("pipe.rtf").toLocal8Bit().constData(), 0600), 0);
    // An absent file, a folder, a path under a regular file and a pipe: each must give one box and
    // leave the row untouched.
    for (const char *name : {"missing.rtf", "dir.rtf", "file/x.rtf", "pipe.rtf"}) {
        SCOPED_TRACE(name);
        // Rewritten each pass so "file/x.rtf" always has a regular file as its parent.
        writeFile(base.filePath("file"), "x");
        boxes.clear();
        chooseFile(modal, base.filePath(name));
        notesPane()->loadButton->click();
        ASSERT_EQ(boxes.boxes().size(), 1u);
        // The message starts with this phrase and goes on with details, so only the start is
        // compared.
        EXPECT_TRUE(boxes.single().text.startsWith("Cannot open file"))
            << boxes.single().text.toStdString();
        EXPECT_EQ(notes()->state(), DataSetState::Browse);
        EXPECT_EQ(notes()->changeCount(), changes);
        // The editor still shows the row's document, not a half-read file.
        EXPECT_EQ(notesEditor()->text(), "kept");
    }
}

// The editor refuses a document of more paragraphs than it takes: the row keeps what the user
// had typed, in the editor too.
TEST_F(RichPaneTest, ADocumentTooLargeToOpenLeavesTheRowAsItWas)
{
    QByteArray huge = "{\\rtf1 ";
    // The bound is inclusive, giving 1,000,001 paragraph marks.
    for (int i = 0; i <= 1'000'000; ++i)
        huge += "\\par ";
    writeFile(base.filePath("huge.rtf"), huge + "}");
    addNote(notes(), "NOTE", rtf("kept"));
    notesEditor()->moveCursor(QTextCursor::End);
    // Typing before Open puts the row in edit with text not yet written.
    QTest::keyClicks(notesEditor(), " and typed");
    chooseFile(modal, base.filePath("huge.rtf"));
    notesPane()->loadButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(boxes.single().text.contains("too large")) << boxes.single().text.toStdString();
    EXPECT_EQ(notesEditor()->text(), "kept and typed");
    // The refused document neither posts nor discards the edit; the later post still stores the
    // typed text.
    EXPECT_EQ(notes()->state(), DataSetState::Edit);
    notes()->post();
    EXPECT_TRUE(noteOf().contains("kept and typed"));
}

TEST_F(RichPaneTest, OddFilesAreReadAsFarAsTheyGo)
{
    // The length 11 is given so the bytes after the leading zero are kept.
    const std::pair<const char *, QByteArray> files[] = {
        {"empty.rtf", {}},
        {"binary.rtf", QByteArray("\x00\x01\x02\xff\xfe\x80 bin", 11)},
        {"damaged.rtf", "{\\rtf1\\ansi\\pard kept {\\b open groups"},
    };
    addNote(notes(), "NOTE", rtf("row"));
    // Each file loads without a box and the row is posted; the damaged one, loaded last, leaves
    // its readable word in the editor.
    for (const auto &[name, content] : files) {
        SCOPED_TRACE(name);
        writeFile(base.filePath(name), content);
        chooseFile(modal, base.filePath(name));
        notesPane()->loadButton->click();
        EXPECT_EQ(notes()->state(), DataSetState::Browse);
    }
    EXPECT_TRUE(notesEditor()->text().contains("kept"));
    EXPECT_TRUE(boxes.boxes().empty());
}

// --- Printing ---

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Waits up to 30 seconds; a timeout is recorded as a failed expectation and whatever output
    // arrived is still returned.
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(RichPaneTest, PrintPutsEveryPageOnThePrinterWithAnEmptyTitle)
{
    QByteArray body;
    // 150 one-line paragraphs, enough to need more than one page.
    for (int line = 1; line <= 150; ++line)
        body += "Line " + QByteArray::number(line) + "\\par ";
    addNote(notes(), "NOTE", rtf(body));
    // The program's shared printer, pointed at a PDF file so the print can be read back.
    QPrinter &printer = platform::ui::Printer();
    const QString pdf = base.filePath("printed.pdf");
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    notesPane()->printButton->click();
    // Emptied again so later prints do not write the file; the last click below relies on this.
    printer.setOutputFileName({});
    EXPECT_TRUE(boxes.boxes().empty());
    // With "-" as output, pdftotext writes the text to standard output.
    const QString text = run("pdftotext", {pdf, "-"});
    EXPECT_TRUE(text.contains("Line 1\n")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Line 150")) << text.right(200).toStdString();
    const QString info = run("pdfinfo", {pdf});
    const QRegularExpressionMatch pages =
        QRegularExpression("^Pages: +(\\d+)$", QRegularExpression::MultilineOption).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_GT(pages.captured(1).toInt(), 1);
    const QRegularExpressionMatch title =
        QRegularExpression("^Title: *(.*)$", QRegularExpression::MultilineOption).match(info);
    // The PDF may have no title line or an empty one; either counts as an empty title.
    EXPECT_TRUE(!title.hasMatch() || title.captured(1).trimmed().isEmpty()) << info.toStdString();

    // No printer to print to: the error is said, not swallowed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    notesPane()->printButton->click();
    EXPECT_EQ(boxes.single().text, "There is no default printer currently selected");
}

// --- The ruler ---

// The ruler 524 pixels wide, and the markers placed for the caret's paragraph.
void placeMarkers(RichPane *pane, int first, int left, int right)
{
    // A fixed width makes the marker pixels below predictable, and activating the layout applies
    // it at once.
    pane->ruler->setFixedWidth(524);
    pane->ruler->parentWidget()->layout()->activate();
    ASSERT_EQ(pane->ruler->width(), 524);
    auto paragraph = pane->editor->paragraph();
    paragraph.setFirstIndent(first);
    paragraph.setLeftIndent(left);
    paragraph.setRightIndent(right);
    // Moving the caret away and back makes the ruler take the indents just set for the first
    // paragraph.
    pane->editor->moveCursor(QTextCursor::End);
    pane->editor->moveCursor(QTextCursor::Start);
}

// The three marker positions in ruler pixels.
std::array<int, 3> markers(const RichPane *pane)
{
    return {pane->ruler->firstIndent(), pane->ruler->leftIndent(), pane->ruler->rightIndent()};
}

// The caret paragraph's indents in points, per the comment in the ruler test.
std::array<int, 3> indents(RichPane *pane)
{
    const auto p = pane->editor->paragraph();
    return {p.firstIndent(), p.leftIndent(), p.rightIndent()};
}

void drag(QWidget *ruler, QPoint from, QPoint to)
{
    QTest::mousePress(ruler, Qt::LeftButton, {}, from);
    // A release where the press was still counts; the ruler test uses such releases.
    if (to != from)
        QTest::mouseMove(ruler, to);
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, to);
}

TEST_F(RichPaneTest, TheRulerFollowsTheParagraphAndItsReleasesSetTheIndents)
{
    addNote(notes(), "NOTE", rtf("ruled paragraph"));
    RichPane *pane = notesPane();
    struct Placed
    {
        int first, left, right;
        std::array<int, 3> at;
    };
    // Points become pixels at 4/3 from a 2 pixel start: a right indent of 3 moves the right marker
    // from 510 to 506, and first 12 with left 6 gives 2+16=18 and 2+(12+6)*4/3=26.
    for (const Placed &p : {Placed{0, 0, 0, {2, 2, 510}}, Placed{0, 0, 3, {2, 2, 506}},
                            Placed{0, 0, 6, {2, 2, 502}}, Placed{12, 6, 0, {18, 26, 510}}}) {
        SCOPED_TRACE(p.right);
        placeMarkers(pane, p.first, p.left, p.right);
        EXPECT_EQ(markers(pane), p.at);
    }
    // A first-line indent of -10 points would stand at -11: the marker stays.
    placeMarkers(pane, -10, 10, 0);
    // The first marker keeps 18 from the previous placing, while the left one goes to
    // 2+(-10+10)*4/3=2.
    EXPECT_EQ(markers(pane), (std::array<int, 3>{18, 2, 510}));

    // Released where the program put them, the markers still move the indents a little.
    placeMarkers(pane, 0, 0, 0);
    // Asserted because the post below must start from a row in edit.
    ASSERT_EQ(notes()->state(), DataSetState::Edit); // the indents set above are a change
    notes()->post();
    // Released where it stands, the right marker still gives a right indent of 2.
    drag(pane->ruler, {510, 14}, {510, 14});
    EXPECT_EQ(indents(pane), (std::array<int, 3>{0, 0, 2}));
    drag(pane->ruler, {2, 4}, {2, 4});
    EXPECT_EQ(indents(pane), (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(notes()->state(), DataSetState::Edit);
    // Real drags: the right marker to 490, the handle under the left marker to 42.
    drag(pane->ruler, {510, 14}, {490, 14});
    EXPECT_EQ(indents(pane)[2], 17);
    // The lower handle at y 21 moves 40 pixels, i.e. 30 points added to the first indent of 1,
    // giving 31; the left indent stays 0.
    drag(pane->ruler, {2, 21}, {42, 21});
    EXPECT_EQ(markers(pane)[0], 42);
    EXPECT_EQ(indents(pane), (std::array<int, 3>{31, 0, 17}));
}

// --- Undo, alignment, bullets ---

TEST_F(RichPaneTest, UndoAndRedoTakeOneStepEachAndTheButtonsSaySo)
{
    addNote(notes(), "NOTE", rtf("abc"));
    RichPane *pane = notesPane();
    notesEditor()->moveCursor(QTextCursor::End);
    // A character, a new paragraph and another character, all typed into the shown row.
    QTest::keyClicks(notesEditor(), "d");
    QTest::keyClick(notesEditor(), Qt::Key_Return);
    QTest::keyClicks(notesEditor(), "e");
    EXPECT_TRUE(pane->undoButton->isEnabled());
    EXPECT_FALSE(pane->redoButton->isEnabled());
    const QString typed = notesEditor()->text();
    // After one click Undo is disabled, so here the whole typing is one step.
    pane->undoButton->click();
    EXPECT_NE(notesEditor()->text(), typed);
    EXPECT_FALSE(pane->undoButton->isEnabled());
    EXPECT_TRUE(pane->redoButton->isEnabled());
    pane->redoButton->click();
    EXPECT_EQ(notesEditor()->text(), typed) << "redo restores what undo took";
    EXPECT_TRUE(pane->undoButton->isEnabled());
    EXPECT_FALSE(pane->redoButton->isEnabled());
    pane->undoButton->click();
    QTest::keyClicks(notesEditor(), "f");
    // A new change after undo leaves nothing to redo.
    EXPECT_FALSE(pane->redoButton->isEnabled()) << "a change after undo";
    EXPECT_TRUE(pane->undoButton->isEnabled());
}

TEST_F(RichPaneTest, AlignmentAndBulletButtonsFollowAndSetTheParagraph)
{
    // Paragraphs 0 to 4: left, centred, right, justified, and a bullet with a hanging indent.
    addNote(notes(), "NOTE",
            rtf("\\ql left\\par\\pard\\qc centred\\par\\pard\\qr right\\par\\pard\\qj "
                "justified\\par\\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}"
                "\\fi-200\\li200 bullet"));
    RichPane *pane = notesPane();
    // The pressed buttons as four letters, "-" for each one not down.
    auto down = [pane] {
        return QString("%1%2%3%4")
            .arg(pane->leftAlign->isChecked() ? "L" : "-",
                 pane->centerAlign->isChecked() ? "C" : "-",
                 pane->rightAlign->isChecked() ? "R" : "-",
                 pane->bulletsButton->isChecked() ? "B" : "-");
    };
    // The caret goes after the first character of the paragraph, with no selection.
    auto caretTo = [](int paragraph) {
        const QTextBlock block = notesEditor()->document()->findBlockByNumber(paragraph);
        notesEditor()->setSelection(block.position() + 1, 0);
    };
    // Starting at the centred paragraph makes every step change the buttons; the justified
    // paragraph shows Right pressed and the bullet one Left and Bullets.
    const std::pair<int, const char *> expected[] = {
        {1, "-C--"}, {0, "L---"}, {2, "--R-"}, {3, "--R-"}, {4, "L--B"}};
    for (const auto &[paragraph, state] : expected) {
        caretTo(paragraph);
        EXPECT_EQ(down(), state) << paragraph;
    }
    EXPECT_EQ(pane->centerAlign->toolTip(), "Center");

    // Centre, right, left in turn; the pressed button clicked again is released and still
    // aligns.
    caretTo(0);
    // The last row clicks Right while pressed: the button is released yet the paragraph stays
    // right-aligned.
    const std::pair<QToolButton *, std::pair<Alignment, const char *>> clicks[] = {
        {pane->centerAlign, {Alignment::Center, "-C--"}},
        {pane->rightAlign, {Alignment::Right, "--R-"}},
        {pane->leftAlign, {Alignment::Left, "L---"}},
        {pane->rightAlign, {Alignment::Right, "--R-"}},
        {pane->rightAlign, {Alignment::Right, "----"}},
    };
    for (const auto &[button, result] : clicks) {
        button->click();
        EXPECT_EQ(notesEditor()->paragraph().alignment(), result.first);
        EXPECT_EQ(down(), result.second);
    }
    // Bullets toggles: the first click numbers the paragraph with a bullet, the second removes it.
    pane->bulletsButton->click();
    EXPECT_EQ(notesEditor()->paragraph().numbering(),
              platform::richtext::ParaAttributes::Numbering::Bullet);
    pane->bulletsButton->click();
    EXPECT_EQ(notesEditor()->paragraph().numbering(),
              platform::richtext::ParaAttributes::Numbering::None);
}

// --- Clipboard and font ---

TEST_F(RichPaneTest, ClipboardCommandsFollowTheSelection)
{
    addNote(notes(), "NOTE", rtf("copy \\b this\\b0  text"));
    RichPane *pane = notesPane();
    // Five characters in, four long: the bold "this".
    notesEditor()->setSelection(5, 4);
    EXPECT_TRUE(pane->cutButton->isEnabled());
    EXPECT_TRUE(pane->copyButton->isEnabled());
    EXPECT_TRUE(pane->fontButton->isEnabled());
    pane->copyButton->click();
    // The copy puts Rich Text on the clipboard, which MainForm notes and which enables Paste on
    // button and menu item.
    EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("text/rtf"));
    EXPECT_TRUE(MainForm->ClipboardHasRichText);
    EXPECT_TRUE(pane->pasteButton->isEnabled());
    EXPECT_TRUE(pane->pasteItem->isEnabled());
    notesEditor()->setSelection(0, 0);
    EXPECT_FALSE(pane->cutButton->isEnabled());
    // Pasting at the start gives "thiscopy this text" with the pasted word bold, as checked at
    // position 1.
    pane->pasteButton->click();
    EXPECT_EQ(notesEditor()->text(), "thiscopy this text");
    notesEditor()->setSelection(1, 0);
    EXPECT_TRUE(notesEditor()->selAttributes().bold());
    notesEditor()->setSelection(0, 4);
    pane->cutButton->click();
    EXPECT_EQ(notesEditor()->text(), "copy this text");
    // After the cut nothing is selected, so Cut and Copy turn off.
    EXPECT_FALSE(pane->cutButton->isEnabled());
    EXPECT_FALSE(pane->copyButton->isEnabled());
    QApplication::clipboard()->clear();
    // An empty clipboard disables Paste.
    EXPECT_FALSE(pane->pasteButton->isEnabled());
}

TEST_F(RichPaneTest, FontGivesTheSelectionTheLastChosenFont)
{
    addNote(notes(), "NOTE", rtf("one two"));
    RichPane *pane = notesPane();
    // With no selection the font dialog is not shown at all.
    pane->fontButton->click(); // no selection: nothing
    EXPECT_EQ(modal.shown(), QStringList());
    notesEditor()->setSelection(0, 3);
    modal.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->findChild<QComboBox *>("FontName")->currentText(), "MS Sans Serif");
        // The default font starts at size 10 in the dialog.
        EXPECT_EQ(dialog->findChild<QSpinBox *>("FontSize")->value(), 10); // 13 pixels
        dialog->findChild<QComboBox *>("FontName")->setEditText("DejaVu Serif");
        dialog->findChild<QSpinBox *>("FontSize")->setValue(14);
        auto *colours = dialog->findChild<QComboBox *>("FontColor");
        colours->setCurrentIndex(colours->findText("Red"));
        auto *charsets = dialog->findChild<QComboBox *>("FontCharset");
        charsets->setCurrentIndex(charsets->findText("Cyrillic"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    pane->fontButton->click();
    // Position 1 is inside "one", which took the chosen name, size, colour and character set;
    // Cyrillic comes back as 204.
    notesEditor()->setSelection(1, 1);
    auto attributes = notesEditor()->selAttributes();
    EXPECT_EQ(attributes.name(), "DejaVu Serif");
    EXPECT_EQ(attributes.size(), 14);
    EXPECT_EQ(attributes.color(), QColor(255, 0, 0));
    EXPECT_EQ(attributes.charset(), 204);
    // "two"; the dialog opens with the font last chosen and is cancelled, so its size stays as
    // before.
    notesEditor()->setSelection(4, 3);
    modal.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->findChild<QComboBox *>("FontName")->currentText(), "DejaVu Serif");
        QMetaObject::invokeMethod(dialog, "reject");
    });
    pane->fontButton->click();
    notesEditor()->setSelection(5, 1);
    EXPECT_NE(notesEditor()->selAttributes().size(), 14) << "cancelled";
    // Both queued dialog answers were used.
    EXPECT_EQ(modal.pending(), 0u);
}

// --- The call note ---

TEST_F(RichPaneTest, TheCallNoteWithoutACallIsReadOnlyAndItsMenuFollowsTheSelection)
{
    RichPane *pane = CallsForm->CallsNotesPane;
    activate(CallsForm);
    // With no call row the note is read-only, its ruler and toolbar hidden, and typing changes
    // neither editor nor table.
    ASSERT_TRUE(MainForm->CallsTable->isEmpty());
    EXPECT_TRUE(pane->editor->isReadOnly());
    EXPECT_TRUE(pane->ruler->isHidden());
    EXPECT_TRUE(pane->toolBar->isHidden());
    QTest::keyClicks(pane->editor, "x");
    EXPECT_EQ(pane->editor->text(), "");
    EXPECT_TRUE(MainForm->CallsTable->isEmpty());

    // Adding a call row makes the note editable and shows the ruler.
    addNote(MainForm->CallsTable, "NOTE", rtf("call note"));
    EXPECT_FALSE(pane->editor->isReadOnly());
    EXPECT_TRUE(pane->ruler->isVisibleTo(CallsForm));
    QTest::keyClick(pane->editor, Qt::Key_Tab);
    // In the call note Tab leaves the text and row untouched.
    EXPECT_EQ(pane->editor->text(), "call note") << "Tab moves the focus";
    EXPECT_EQ(MainForm->CallsTable->state(), DataSetState::Browse);

    // With no selection and with four characters selected, the menu items follow the selection.
    for (int selected : {0, 4}) {
        SCOPED_TRACE(selected);
        pane->editor->setSelection(0, selected);
        // What a right click sends the editor.
        const QPoint at = pane->editor->cursorRect().center();
        // A mouse context event at the caret's centre with its global position, as a right click
        // sends it.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                pane->editor->viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane->editor->viewport(), &click);
        QMenu *menu = findComponent<QMenu>(CallsForm, "CallsNotesPopupMenu");
        ASSERT_TRUE(menu->isVisible());
        for (const char *item : {"CallsNotesCutItem", "CallsNotesCopyItem", "CallsNotesFontItem"})
            EXPECT_EQ(findComponent<QAction>(menu, item)->isEnabled(), selected > 0) << item;
        menu->close();
    }
    // The other panes take Tab as a character.
    addNote(notes(), "NOTE", rtf("note"));
    QTest::keyClick(notesEditor(), Qt::Key_Tab);
    // The Notes pane inserts the tab before the text.
    EXPECT_EQ(notesEditor()->text(), "\tnote");
}

// --- Web addresses ---

TEST_F(RichPaneTest, LeftClicksOnWebAddressesOpenThemAndNothingElseIsHandedOn)
{
    const QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // A temporary folder as working folder, so a file "y" made relative to it would be found
    // below.
    QDir::setCurrent(folder.path());
    // Records the addresses handed to the desktop opener.
    FakeXdgOpen xdgOpen;
    const char *paragraphs[] = {"file:///etc/passwd",   "javascript:alert(1)",
                                "http://x/$(touch y)",  "http://a.example/page",
                                "https://b.example/",   "ftp://c.example/f",
                                "mailto:d@example.org", "www.e.example"};
    QByteArray body;
    for (const char *p : paragraphs)
        body += QByteArray(p) + "\\par ";
    addNote(notes(), "NOTE", rtf(body));
    // Clicks three characters into the given paragraph.
    auto click = [](int paragraph, Qt::MouseButton button) {
        const QTextBlock block = notesEditor()->document()->findBlockByNumber(paragraph);
        QTextCursor at(block);
        at.setPosition(block.position() + 3);
        QTest::mouseClick(notesEditor()->viewport(), button, {},
                          notesEditor()->cursorRect(at).center());
    };
    click(0, Qt::LeftButton);
    click(1, Qt::LeftButton);
    // A right click opens the pane's menu, closed here if it was made.
    click(3, Qt::RightButton);
    if (QMenu *menu = NotesForm->findChild<QMenu *>("NotesNotePopupMenu"))
        menu->close();
    // The handler called directly with the first two addresses.
    NotesForm->NotesNoteDBMemoURLClick("file:///etc/passwd", Qt::LeftButton);
    NotesForm->NotesNoteDBMemoURLClick("javascript:alert(1)", Qt::LeftButton);
    for (int paragraph = 2; paragraph < 8; ++paragraph)
        click(paragraph, Qt::LeftButton);
    // Waits for six addresses; sorted, so the order of opening does not matter.
    QStringList opened = xdgOpen.opened(6);
    opened.sort();
    EXPECT_EQ(opened,
              QStringList({"ftp://c.example/f", "http://a.example/page", "http://www.e.example",
                           "http://x/$(touch", "https://b.example/", "mailto:d@example.org"}));
    // Nothing ran the text after the space, so no "y" exists.
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("y")));
    // Restores the working folder saved before the test changed it.
    QDir::setCurrent(before);
}

} // namespace
