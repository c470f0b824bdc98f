// The Mail window over the real main window and its mail table: its folders and the commands
// that move, delete and make messages (one table of cases), the command states of an empty
// folder, the recipients and subject edited in the grid, the body's file commands, undo and
// font, and rows of any content shown as plain text.
#include "mirobel/records/mailchild.h"

#include "mirobel/records/mailfont.h"
#include "platform/os/codepage.h"
#include "platform/ui/colorvalue.h"
#include "platform/ui/fontdialog.h"
#include "tests/records/mailfixture.h"
#include "tests/support/modalscripter.h"
#include "tests/support/typing.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <sys/stat.h>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;
using testsupport::ModalScripter;
namespace ui = platform::ui;

namespace {

// Folder numbers as stored in the STATE field; every filter below is built as "STATE=<number>"
// from them, so Incoming is "STATE=0" and Deleted is "STATE=3".
constexpr int Incoming = 0, Outcoming = 1, Sent = 2, Deleted = 3;

// Fixture that fills the mail table directly and reads it back folder by folder through the
// table's filter, independent of what the window shows.
class MailTest : public MailFixture
{
protected:
    // Appends a message from a sender to the folder with the subject and body.
    static void addMessage(int folder, const QString &subject, const QString &body = {})
    {
        // Every message gets the same sender, so only the subject tells rows apart in the checks
        // below.
        MailFixture::addMessage(folder, {{"FROM", QStringLiteral("sender@example.test")},
                                         {"SUBJECT", subject},
                                         {"BODY", body}});
    }

    // The rows of each folder; the shown folder is shown again afterwards.
    static std::array<int, 4> counts()
    {
        // Switches the filter to each folder in turn and counts its rows; the saved filter is put
        // back so the window keeps its folder, though the current row may move.
        std::array<int, 4> result{};
        const QString filter = mail()->filter();
        for (int folder = 0; folder < 4; ++folder) {
            mail()->setFilter(QStringLiteral("STATE=%1").arg(folder));
            result[size_t(folder)] = mail()->recordCount();
        }
        mail()->setFilter(filter);
        return result;
    }

    // The subjects of the folder, in the view's order.
    static QStringList subjects(int folder)
    {
        // Walks the folder from first to eof under a temporary filter, then restores the previous
        // filter as counts() does.
        const QString filter = mail()->filter();
        mail()->setFilter(QStringLiteral("STATE=%1").arg(folder));
        QStringList list;
        for (mail()->first(); !mail()->eof(); mail()->next())
            list << field("SUBJECT");
        mail()->setFilter(filter);
        return list;
    }

    // Marks the first count rows of the shown view as selected by their bookmarks; with count 0
    // nothing is selected and commands act on the current row alone.
    static void selectFirstRows(int count)
    {
        for (int row = 0; row < count; ++row)
            MailForm->MailDBGrid->setRowSelected(mail()->bookmarkAt(row), true);
    }
};

// The folder shown, the rows selected in it and what is done; the rows of each folder after it
// and whether "Delete selected message?" was asked. Each folder starts with three messages.
struct FolderCase
{
    // Label printed in the trace when a case fails.
    const char *what;
    int folder;
    // How many leading rows of the shown folder are selected before the action; 0 leaves only the
    // current row.
    int selected;
    std::function<void()> act;
    // Expected row counts for Incoming, Outcoming, Sent and Deleted after the action.
    std::array<int, 4> counts;
    // Whether exactly one "Delete selected message?" box is expected; otherwise none may appear.
    bool asked;
};

// Takes a pointer to a button member so a case can name the button before MailForm exists; it is
// read only when the case runs.
void click(QToolButton *(TMailForm::*button))
{
    (MailForm->*button)->click();
}

const Qt::KeyboardModifiers Ctrl = Qt::ControlModifier, Shift = Qt::ShiftModifier;

std::vector<FolderCase> folderCases()
{
    // Keyboard forms of the commands, sent to the grid, which has the focus when each case runs.
    auto ctrlDel = [] { QTest::keyClick(MailForm->MailDBGrid, Qt::Key_Delete, Ctrl); };
    auto shiftIns = [] { QTest::keyClick(MailForm->MailDBGrid, Qt::Key_Insert, Shift); };
    auto ctrlIns = [] { QTest::keyClick(MailForm->MailDBGrid, Qt::Key_Insert, Ctrl); };
    // Worked example: Delete with three selected in Sent moves them without asking, giving {3, 3,
    // 0, 6}; the same Delete in Deleted asks first and removes them, giving {3, 3, 3, 0}.
    std::vector<FolderCase> cases = {
        {"New from Incoming",
         Incoming,
         0,
         [] { click(&TMailForm::MailNewButton); },
         {3, 4, 3, 3},
         false},
        {"Delete of three in Sent",
         Sent,
         3,
         [] { click(&TMailForm::MailDeleteButton); },
         {3, 3, 0, 6},
         false},
        {"Delete of three in Deleted",
         Deleted,
         3,
         [] { click(&TMailForm::MailDeleteButton); },
         {3, 3, 3, 0},
         true},
        {"the grid's Delete in Sent",
         Sent,
         2,
         [] { MailForm->MailGridDeleteItem->trigger(); },
         {3, 3, 1, 5},
         false},
        {"Ctrl+Del in Deleted", Deleted, 0, ctrlDel, {3, 3, 3, 2}, true},
        {"Shift+Ins in Outcoming", Outcoming, 0, shiftIns, {3, 4, 3, 3}, false},
    };
    // Ctrl+Del with nothing selected moves just the current row to Deleted without asking: from
    // Sent the counts become {3, 3, 2, 4}.
    for (int folder : {Incoming, Outcoming, Sent}) {
        std::array<int, 4> moved = {3, 3, 3, 4};
        moved[size_t(folder)] = 2;
        cases.push_back({"Ctrl+Del", folder, 0, ctrlDel, moved, false});
    }
    // Shift+Ins makes a new message only in Outcoming; in the other folders it is expected to
    // change no count.
    for (int folder : {Incoming, Sent, Deleted})
        cases.push_back({"Shift+Ins (nothing)", folder, 0, shiftIns, {3, 3, 3, 3}, false});
    // Ctrl+Ins is expected to change no count in any folder.
    for (int folder : {Incoming, Outcoming, Sent, Deleted})
        cases.push_back({"Ctrl+Ins (nothing)", folder, 0, ctrlIns, {3, 3, 3, 3}, false});
    return cases;
}

TEST_F(MailTest, CommandsMoveDeleteAndMakeMessagesByFolder)
{
    // Each case gets a fresh window and table, so one case's moves never show in the next case's
    // counts.
    for (const FolderCase &c : folderCases()) {
        SCOPED_TRACE(testing::Message() << c.what << " in folder " << c.folder);
        // Twelve messages follow, three a folder, with subjects like "2-1" for the first in Sent.
        start();
        for (int folder = 0; folder < 4; ++folder)
            for (int n = 1; n <= 3; ++n)
                addMessage(folder, QStringLiteral("%1-%2").arg(folder).arg(n));
        show(c.folder);
        const QStringList before = subjects(c.folder);
        selectFirstRows(c.selected);
        MailForm->MailDBGrid->setFocus();
        boxes.clear();
        // A Yes answer lets any delete question go through, so cases with asked set can still
        // check the resulting counts.
        boxes.setDefaultAnswer(ui::IDYES);
        c.act();

        EXPECT_EQ(counts(), c.counts);
        // Whatever the command, the table must end out of insert or edit state.
        EXPECT_EQ(mail()->state(), platform::data::DataSetState::Browse);
        if (c.asked) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.single().text, "Delete selected message?");
            EXPECT_EQ(boxes.single().title, "Mirobel");
            EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Question);
            EXPECT_EQ(boxes.single().buttons, (QList<int>{ui::IDYES, ui::IDNO}));
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        // The rows that stay keep their values; moved rows keep theirs in Deleted.
        const QStringList after = subjects(c.folder);
        // A new message has an empty subject, so empty subjects are skipped; every other remaining
        // subject must have been in the folder before.
        for (const QString &subject : after) {
            if (!subject.isEmpty()) {
                EXPECT_TRUE(before.contains(subject)) << subject.toStdString();
            }
        }
        // Only when rows left a folder other than Deleted and Deleted grew is each vanished
        // subject looked for in Deleted; deletions from Deleted itself are final.
        if (c.folder != Deleted && c.counts[3] > 3) {
            for (const QString &subject : before) {
                if (!after.contains(subject)) {
                    EXPECT_TRUE(subjects(Deleted).contains(subject)) << subject.toStdString();
                }
            }
        }
        // Closes the windows so the next case's start() builds them again.
        freeWindows();
    }
}

TEST_F(MailTest, ANewMessageIsTheCurrentOutgoingRowWithTheSender)
{
    // The sender of new messages comes from the SMTPMailSender setting; accented letters check
    // that it is read and shown unchanged.
    mirobeltest::writeSettings(
        [](platform::registry::Registry &r) { r.writeString("SMTPMailSender", "Zoë Müller"); });
    start();
    addMessage(Incoming, "in");
    show(Incoming);
    // The body's toolbar is hidden in Incoming and expected to appear once the new outgoing
    // message is current.
    EXPECT_FALSE(MailForm->MailMemoToolBar->isVisibleTo(MailForm));
    // New switches the folder combo, CurrentFolder and the table filter to Outcoming together and
    // makes the new row current.
    MailForm->MailGridNewItem->trigger();
    EXPECT_EQ(MailForm->MailModeComboBox->currentIndex(), Outcoming);
    EXPECT_EQ(MailForm->CurrentFolder, Outcoming);
    EXPECT_EQ(mail()->filter(), "STATE=1");
    EXPECT_EQ(field("FROM"), QStringLiteral("Zoë Müller"));
    EXPECT_EQ(mail()->fieldByName("STATE")->asInteger(), 1);
    EXPECT_EQ(field("TO"), QString());
    EXPECT_TRUE(MailForm->MailMemoToolBar->isVisibleTo(MailForm));
    EXPECT_FALSE(MailForm->MailDBMemo->isReadOnly());
    EXPECT_EQ(MailForm->MailFromDBText->text(), QStringLiteral("Zoë Müller"));
}

TEST_F(MailTest, AnEmptyFolderDisablesTheMessageCommandsAndDeleteNeverInserts)
{
    start();
    addMessage(Sent, "sent");
    // Buttons, main-menu items and the grid's popup item are mixed, so they are read through the
    // common "enabled" property rather than a widget or action call.
    const QObject *commands[] = {MailForm->MailDeleteButton,  MailForm->MailClipButton,
                                 MailForm->MailHeaderButton,  MainForm->MMDeleteMailItem,
                                 MainForm->MMClipItem,        MainForm->MMHeaderItem,
                                 MailForm->MailGridDeleteItem};
    auto enabled = [&](bool expected) {
        for (const QObject *command : commands)
            EXPECT_EQ(command->property("enabled").toBool(), expected)
                << command->objectName().toStdString();
    };
    show(Outcoming);
    enabled(false);
    // The popup's own items are checked while it is shown: Delete stays off in the empty folder,
    // New stays on.
    MailForm->MailGridPopupMenu->popup(QPoint());
    EXPECT_FALSE(MailForm->MailGridDeleteItem->isEnabled());
    EXPECT_TRUE(MailForm->MailGridNewItem->isEnabled());
    MailForm->MailGridPopupMenu->hide();
    show(Sent);
    enabled(true);

    // "Clear tables" empties the table and leaves the commands as they were: Delete and the
    // attachment list still make no message.
    mail()->emptyDataSet();
    ModalScripter script;
    // One dialog is accepted per pass, queued again at the end of each pass, so any dialog the
    // attachment command opens cannot block the test.
    script.thenAccept();
    for (int folder : {Sent, Outcoming}) {
        show(folder);
        MailForm->MailDeleteButtonClick();
        MailForm->MailClipButtonClick();
        EXPECT_EQ(mail()->totalRowCount(), 0);
        script.thenAccept();
    }
    // Delete on an empty table must not ask "Delete selected message?".
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MailTest, ReceivedMessagesAreReadOnlyAndShownAsPlainText)
{
    // Fields hold markup, control characters and a megabyte-long line to check they are shown as
    // plain text.
    start();
    const QString markup = QStringLiteral("<b>x</b> <img src=\"http://example.test/a.png\">");
    QString control = QStringLiteral("a\x01\x1b[31mb\tc");
    const QString big(1 << 20, u'x'); // one line of a megabyte
    mail()->append();
    mail()->fieldByName("STATE")->setAsInteger(Incoming);
    mail()->fieldByName("FROM")->setAsString(markup);
    mail()->fieldByName("SUBJECT")->setAsString(control);
    mail()->fieldByName("BODY")->setAsString(big);
    mail()->fieldByName("ATTACHMENT")->setAsString("../../etc/passwd\r\n<b>y</b>\r\n");
    mail()->post();
    show(Incoming);
    // Both labels are set to plain text, so the markup in FROM is shown as its characters and
    // nothing is loaded or rendered.
    for (QLabel *label : {MailForm->MailFromDBText, MailForm->MailSubjectDBText})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(MailForm->MailFromDBText->text(), markup);
    // The subject label is compared with the value the table stored, whatever it made of the
    // control characters.
    EXPECT_EQ(MailForm->MailSubjectDBText->text(), field("SUBJECT"));
    // The whole megabyte reaches the body editor, none of it cut.
    EXPECT_EQ(MailForm->MailDBMemo->toPlainText().size(), big.size());
    EXPECT_TRUE(MailForm->MailDBMemo->isReadOnly());
    EXPECT_FALSE(MailForm->MailMemoToolBar->isVisibleTo(MailForm));
    // The grid's first column shows the sender's raw text too.
    EXPECT_EQ(MailForm->MailDBGrid->model()->index(0, 0).data().toString(), markup);

    // Typing into the grid or the body changes nothing.
    MailForm->MailDBGrid->setFocus();
    QTest::keyClicks(MailForm->MailDBGrid, "zz");
    MailForm->MailDBMemo->setFocus();
    QTest::keyClicks(MailForm->MailDBMemo, "zz");
    // Neither key typing into the grid nor into the read-only body may put the table into edit
    // state.
    EXPECT_EQ(mail()->state(), platform::data::DataSetState::Browse);
    EXPECT_EQ(field("FROM"), markup);
}

// The recipients and the subject of an outgoing message are typed into its grid cells.
TEST_F(MailTest, RecipientsAndSubjectAreEditedInTheOutcomingGrid)
{
    start();
    MailForm->MailNewButton->click();
    ui::DBGrid *grid = MailForm->MailDBGrid;
    // A cell's editor exists only while the cell is being edited, as a QLineEdit index widget; it
    // is null otherwise.
    auto editor = [&] {
        return qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    };
    // F2 opens the cell, the old text is selected and replaced, and Return commits; processEvents
    // lets the commit reach the table before the next step.
    auto typeInto = [&](int column, const QString &text) {
        grid->setCurrentIndex(grid->model()->index(0, column));
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(editor(), nullptr);
        editor()->selectAll();
        testsupport::typeText(editor(), text);
        QTest::keyClick(editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Separators may be "," or ";" with spaces around them and one at the end; they are expected
    // to be stored as three CRLF-separated addresses with blanks dropped.
    typeInto(1, QStringLiteral(" anna@example.test, bob@example.test;carl@example.test ;"));
    typeInto(2, QStringLiteral("Café <at 10> & more"));
    ASSERT_EQ(mail()->state(), platform::data::DataSetState::Edit);
    mail()->post();
    EXPECT_EQ(field("TO"),
              QStringLiteral("anna@example.test\r\nbob@example.test\r\ncarl@example.test"));
    EXPECT_EQ(field("SUBJECT"), QStringLiteral("Café <at 10> & more"));
    // The To label shows the stored lines joined by ", ".
    EXPECT_EQ(MailForm->MailToDBText->text(),
              QStringLiteral("anna@example.test, bob@example.test, carl@example.test"));
    // The grid cell shows the stored lines broken by "\n": two breaks for three addresses.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString().count(u'\n'), 2) << "stored one a line";

    // The sender is not edited in the grid; no other folder's cells are.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(editor(), nullptr);
    // Moving the message to Sent changes only STATE; the same cells there must open no editor and
    // take no typing.
    mail()->edit();
    mail()->fieldByName("STATE")->setAsInteger(Sent);
    mail()->post();
    show(Sent);
    grid->setCurrentIndex(grid->model()->index(0, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    EXPECT_EQ(editor(), nullptr);
    QTest::keyClicks(grid, "x");
    EXPECT_EQ(mail()->state(), platform::data::DataSetState::Browse);
}

// "," and ";" are stored as line breaks, a byte longer each: the cell takes no more than the
// field stores after that, so what it shows is what is stored and sent, never a cut address.
TEST_F(MailTest, RecipientsThatWouldNotFitTheFieldAreRefusedAsTyped)
{
    start();
    MailForm->MailNewButton->click();
    ui::DBGrid *grid = MailForm->MailDBGrid;
    // Column 1 of the new message is its recipients cell.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    QStringList addresses;
    for (int i = 1; i <= 15; ++i)
        addresses << QStringLiteral("r%1@example.test").arg(i, 2, 10, QChar(u'0'));
    // Each address is 16 characters, so 15 of them plus 14 commas make 254; stored, each comma
    // becomes CRLF, one byte more, giving 268.
    const QString typed = addresses.join(u','); // 254 characters, 268 bytes stored
    testsupport::typeText(editor, typed);
    const QString accepted = editor->text();
    EXPECT_NE(accepted, typed);
    EXPECT_TRUE(typed.startsWith(accepted));
    // Fourteen addresses take 250 bytes; the next one stops where the field is full.
    EXPECT_EQ(accepted, addresses.mid(0, 14).join(u',') + ",r15");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    mail()->post();
    EXPECT_EQ(field("TO"), accepted.split(u',').join("\r\n"));
    // The committed field holds exactly the 255 bytes worked out above.
    EXPECT_EQ(mail()->fieldByName("TO")->asBytes().size(), 255);

    // A list pasted whole that would not fit is refused whole.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    // The full 254-character list replaces the whole selection; stored it would exceed the field,
    // so the paste is expected to leave the editor as it was.
    QApplication::clipboard()->setText(typed);
    editor->paste();
    EXPECT_EQ(editor->text(), MailForm->MailToDBText->text());
    // Escape cancels the edit, leaving the field as committed before.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(field("TO"), accepted.split(u',').join("\r\n"));
}

TEST_F(MailTest, AnotherWindowBeginsAMessageToAnAddress)
{
    mirobeltest::writeSettings(
        [](platform::registry::Registry &r) { r.writeString("SMTPMailSender", "Anna"); });
    start();
    show(Sent);
    // From another folder the call switches to Outcoming, appends a message to the address with
    // the setting's sender and the given subject, and makes the mail window the active MDI window.
    MailForm->beginMessageTo(QStringLiteral("pager@example.test"), QStringLiteral("Abonent 7"));
    EXPECT_EQ(MailForm->CurrentFolder, Outcoming);
    EXPECT_EQ(mail()->recordCount(), 1);
    EXPECT_EQ(field("TO"), "pager@example.test");
    EXPECT_EQ(field("FROM"), "Anna");
    EXPECT_EQ(field("SUBJECT"), "Abonent 7");
    EXPECT_EQ(mail()->fieldByName("STATE")->asInteger(), 1);
    EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(MailForm));
    // Without a subject the next message's subject is empty, and each call adds a row.
    MailForm->beginMessageTo(QStringLiteral("bob@example.test"));
    EXPECT_EQ(field("SUBJECT"), QString());
    EXPECT_EQ(mail()->recordCount(), 2);
}

// --- Body editor ---

class MailBodyTest : public MailTest
{
protected:
    // Bodies and files in Windows-1251.
    void SetUp() override
    {
        // The base set-up runs first; the current code page is saved before 1251 is set, so
        // TearDown can put it back.
        MailTest::SetUp();
        codePage = platform::os::codepage::ansiCodePage();
        platform::os::codepage::setAnsiCodePage(1251);
        start();
    }
    void TearDown() override
    {
        // The base tear-down runs before the code page is restored, so windows are closed while
        // 1251 is still set.
        MailTest::TearDown();
        platform::os::codepage::setAnsiCodePage(codePage);
    }
    int codePage = 0;
    // Accepts the file dialog with the path.
    static void choose(ModalScripter &script, const QString &path)
    {
        // Queues a handler for the next modal dialog, which must be a file dialog limited to
        // *.txt; it picks the path and accepts.
        script.then([path](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            ASSERT_NE(files, nullptr);
            EXPECT_EQ(files->nameFilters(), QStringList{"Text documents (*.txt)"});
            files->selectFile(path);
            static_cast<QDialog *>(files)->accept();
        });
    }
};

TEST_F(MailBodyTest, OpenInAnEmptyOutcomingFolderMakesAMessageOfTheFile)
{
    show(Outcoming);
    const QString path = base.filePath("letter.txt");
    // The file holds Cyrillic in Windows-1251 bytes with a CRLF, matching the code page set in
    // SetUp.
    testsupport::writeFile(path, platform::os::codepage::fromUnicode(u"Привет\r\nвторая", 1251));
    ModalScripter script;
    choose(script, path);
    // With no message in the folder, Open appends an outgoing one and puts the file in its body.
    MailForm->MailMemoOpenButton->click();
    EXPECT_EQ(mail()->recordCount(), 1);
    EXPECT_EQ(mail()->fieldByName("STATE")->asInteger(), 1);
    // The field keeps the file's CRLF while the editor shows a plain "\n" break.
    EXPECT_EQ(field("BODY"), QStringLiteral("Привет\r\nвторая"));
    EXPECT_EQ(MailForm->MailDBMemo->toPlainText(), QStringLiteral("Привет\nвторая"));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MailBodyTest, AFileThatCannotBeReadLeavesTheBodyAndTheTable)
{
    addMessage(Outcoming, "kept", "old body");
    show(Outcoming);
    const QString binary = base.filePath("data.bin");
    // Eleven bytes with NULs and high bytes but some text; such a file is still expected to open.
    testsupport::writeFile(binary, QByteArray("\x00\x01\xff\xfe text\x00", 11));
    struct Case
    {
        QString path;
        bool opens;
    };
    const QString fifo = base.filePath("pipe.txt");
    // A named pipe with no writer; Open is expected to refuse it rather than wait.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const Case cases[] = {{base.filePath("missing.txt"), false}, {fifo, false}, {binary, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        ModalScripter script;
        choose(script, c.path);
        MailForm->MailMemoOpenButton->click();
        // In every case the table keeps its one message and ends in browse state.
        EXPECT_EQ(mail()->recordCount(), 1);
        EXPECT_EQ(mail()->state(), platform::data::DataSetState::Browse);
        if (c.opens) {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_TRUE(field("BODY").contains(QStringLiteral(" text")));
        } else {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            // The refusal names the path in quotes and uses the stop icon; body and editor keep
            // "old body".
            EXPECT_TRUE(boxes.single().text.startsWith("Cannot open file \"" + c.path + "\""));
            EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Stop);
            EXPECT_EQ(field("BODY"), "old body");
            EXPECT_EQ(MailForm->MailDBMemo->toPlainText(), "old body");
        }
    }
}

TEST_F(MailBodyTest, SaveAsWritesEachLineWithCrLfAndKeepsTheOldFileWhenItCannot)
{
    addMessage(Outcoming, "s", QStringLiteral("one\r\nдва"));
    show(Outcoming);
    const QString path = base.filePath("out.txt");
    // An existing file is overwritten by a successful save.
    testsupport::writeFile(path, "old");
    {
        ModalScripter script;
        choose(script, path);
        MailForm->MailMemoSaveButton->click();
    }
    // Each line, the last too, ends with CRLF, and the Cyrillic line is written in Windows-1251
    // bytes.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("one\r\n\xe4\xe2\xe0\r\n"));
    EXPECT_TRUE(boxes.boxes().empty());

    // The parent is a file: nothing can be created there.
    const QString blocked = base.filePath("out.txt/inner.txt");
    ModalScripter script;
    choose(script, blocked);
    MailForm->MailMemoSaveButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Unable to open document");
    EXPECT_EQ(boxes.single().title, "Mirobel");
    EXPECT_EQ(boxes.single().icon, ui::MessageIcon::Stop);
    EXPECT_EQ(testsupport::readFile(path), QByteArray("one\r\n\xe4\xe2\xe0\r\n"));

    // A read-only file is refused by its mode bits (whoever runs the program) and stays whole.
    const QString readOnly = base.filePath("kept.txt");
    testsupport::writeFile(readOnly, "read-only content");
    // Mode 0444 makes the file read-only; the save must fail the same way and leave its content
    // whole.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    boxes.clear();
    ModalScripter again;
    choose(again, readOnly);
    MailForm->MailMemoSaveButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "Unable to open document");
    EXPECT_EQ(testsupport::readFile(readOnly), QByteArray("read-only content"));
}

TEST_F(MailBodyTest, UndoIsOneStepThatRedoTakesBack)
{
    addMessage(Outcoming, "u", "text");
    show(Outcoming);
    QPlainTextEdit *memo = MailForm->MailDBMemo;
    // Pair of (undo enabled, redo enabled); a fresh message has neither.
    auto states = [&] {
        return std::pair(MailForm->MailMemoUndoButton->isEnabled(),
                         MailForm->MailMemoRedoButton->isEnabled());
    };
    EXPECT_EQ(states(), std::pair(false, false));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, "!");
    EXPECT_EQ(states(), std::pair(true, false));
    // A single undo takes back the typed "!" and the table's BODY follows the editor.
    MailForm->MailMemoUndoButton->click();
    EXPECT_EQ(memo->toPlainText(), "text");
    EXPECT_EQ(field("BODY"), "text");
    EXPECT_EQ(states(), std::pair(false, true));
    MailForm->MailMemoRedoButton->click();
    EXPECT_EQ(memo->toPlainText(), "text!");
    EXPECT_EQ(field("BODY"), "text!");
    EXPECT_EQ(states(), std::pair(true, false));
    // Typing after a redo leaves redo disabled again.
    QTest::keyClicks(memo, "?");
    EXPECT_EQ(states(), std::pair(true, false));

    // Cut and copy follow the selection, paste the clipboard's text.
    EXPECT_FALSE(MailForm->MailMemoCutButton->isEnabled());
    memo->selectAll();
    // After selectAll a key release reaches the editor before the cut state is read.
    QTest::keyRelease(memo, Qt::Key_Shift);
    EXPECT_TRUE(MailForm->MailMemoCutButton->isEnabled());
    EXPECT_TRUE(MailForm->MailMemoCopyItem->isEnabled());
    // Cut empties the body and puts its text on the clipboard, which turns copy off and paste on.
    MailForm->MailMemoCutButton->click();
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_FALSE(MailForm->MailMemoCopyButton->isEnabled());
    // Paste is polled for rather than read at once.
    EXPECT_TRUE(QTest::qWaitFor([] { return MailForm->MailMemoPasteButton->isEnabled(); }));
    // Pasting restores the cut text into BODY.
    MailForm->MailMemoPastetem->trigger();
    EXPECT_EQ(field("BODY"), "text!?");
    // An empty clipboard must turn paste off again.
    QApplication::clipboard()->setText(QString());
    EXPECT_TRUE(QTest::qWaitFor([] { return !MailForm->MailMemoPastetem->isEnabled(); }));
}

// --- Font ---

const char *const FontValues[] = {"MailFontName", "MailFontCSet", "MailFontSize", "MailFontColor",
                                  "MailFontBold", "MailFontIta",  "MailFontUnd",  "MailFontSOut"};

// Collects the lines of the settings file that set one of the eight font values, trimmed, in the
// file's order, not FontValues' order.
QStringList fontLines(const QByteArray &store)
{
    QStringList lines;
    for (const QString &line : QString::fromUtf8(store).split('\n'))
        for (const char *name : FontValues)
            if (line.startsWith(QStringLiteral("\"%1\"=").arg(QLatin1String(name))))
                lines << line.trimmed();
    return lines;
}

class MailFontTest : public MailTest
{};

// Cancelling the font dialog still writes all eight values, set to the window's design font.
TEST_F(MailFontTest, CancellingTheDialogWritesTheDesignValues)
{
    start();
    ModalScripter script;
    script.then([](QDialog *dialog) {
        EXPECT_EQ(dialog->objectName(), "MailFontDialog");
        dialog->reject();
    });
    MailForm->MailMemoFontButton->click();
    EXPECT_EQ(fontLines(registryFile.contents()),
              QStringList({"\"MailFontName\"=\"MS Sans Serif\"", "\"MailFontCSet\"=dword:00000001",
                           "\"MailFontSize\"=dword:00000008", "\"MailFontColor\"=dword:80000008",
                           "\"MailFontBold\"=dword:00000000", "\"MailFontIta\"=dword:00000000",
                           "\"MailFontUnd\"=dword:00000000", "\"MailFontSOut\"=dword:00000000"}));
}

TEST_F(MailFontTest, AChosenFontComesBackInTheNextWindow)
{
    start();
    ModalScripter script;
    script.then([](QDialog *dialog) {
        auto *fonts = qobject_cast<ui::FontDialog *>(dialog);
        ASSERT_NE(fonts, nullptr);
        // An invalid colour in the dialog stands for the automatic window-text colour, the design
        // default.
        EXPECT_FALSE(fonts->Color.isValid()) << "the window-text colour is the automatic one";
        EXPECT_EQ(fonts->Font.family(), "MS Sans Serif");
        // The dialog's own controls hold the choice: taken from them on OK.
        fonts->findChild<QComboBox *>("FontName")->setEditText("DejaVu Serif");
        fonts->findChild<QSpinBox *>("FontSize")->setValue(14);
        fonts->findChild<QCheckBox *>("FontItalic")->setChecked(true);
        fonts->findChild<QCheckBox *>("FontStrikeOut")->setChecked(true);
        auto *colours = fonts->findChild<QComboBox *>("FontColor");
        colours->setCurrentIndex(colours->findData(QColor(0, 128, 128))); // teal
        auto *charsets = fonts->findChild<QComboBox *>("FontCharset");
        charsets->setCurrentIndex(charsets->findData(204));
        dialog->accept();
    });
    MailForm->MailMemoFontButton->click();
    // Entries 1 to 4 in file order are charset, size, colour and bold; each dword is the hex of
    // the value, so charset 204 is 0xcc and size 14 is 0x0e.
    EXPECT_EQ(fontLines(registryFile.contents()).mid(1, 4),
              QStringList({"\"MailFontCSet\"=dword:000000cc", "\"MailFontSize\"=dword:0000000e",
                           "\"MailFontColor\"=dword:00808000", "\"MailFontBold\"=dword:00000000"}));
    // A new start reads the stored values back into the body's font, palette and mailFont.
    restart();
    const QFont font = MailForm->MailDBMemo->font();
    EXPECT_EQ(font.family(), "DejaVu Serif");
    EXPECT_EQ(font.pointSize(), 14);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_FALSE(font.bold());
    EXPECT_EQ(MailForm->MailDBMemo->palette().color(QPalette::Text), QColor(0, 128, 128));
    EXPECT_EQ(MailForm->mailFont().charset, 204);
}

// Stored values, then what the body's font is at the next start.
struct StoredFont
{
    const char *what;
    std::function<void(platform::registry::Registry &)> store;
    QString family;
    int pointSize;
    quint32 color;
    bool italic;
};

// A complete valid set of the eight values; the cases below change one of them.
void storeAll(platform::registry::Registry &r)
{
    r.writeString("MailFontName", "DejaVu Sans Mono");
    r.writeInteger("MailFontCSet", 238);
    r.writeInteger("MailFontSize", 12);
    r.writeInteger("MailFontColor", 0x0000ff);
    r.writeBool("MailFontBold", false);
    r.writeBool("MailFontIta", true);
    r.writeBool("MailFontUnd", false);
    r.writeBool("MailFontSOut", false);
}

// A missing or mistyped value brings back the whole design font; a size, colour or face the font
// cannot take falls back alone while the other values are kept.
const StoredFont StoredFonts[] = {
    {"all eight", storeAll, "DejaVu Sans Mono", 12, 0x0000ff, true},
    {"none (first start)", [](platform::registry::Registry &) {}, "MS Sans Serif", 8,
     ui::clWindowText, false},
    {"a missing integer",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.deleteValue("MailFontSize");
     },
     "MS Sans Serif", 8, ui::clWindowText, false},
    {"a mistyped integer",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeString("MailFontColor", "red");
     },
     "MS Sans Serif", 8, ui::clWindowText, false},
    {"a mistyped flag",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeString("MailFontSOut", "1");
     },
     "MS Sans Serif", 8, ui::clWindowText, false},
    {"size 0",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeInteger("MailFontSize", 0);
     },
     "DejaVu Sans Mono", 8, 0x0000ff, true},
    {"size 5000",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeInteger("MailFontSize", 5000);
     },
     "DejaVu Sans Mono", 8, 0x0000ff, true},
    {"an unknown system colour",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeInteger("MailFontColor", int(0x80000063));
     },
     "DejaVu Sans Mono", 12, ui::clWindowText, true},
    {"a palette-relative colour",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeInteger("MailFontColor", 0x02112233);
     },
     "DejaVu Sans Mono", 12, ui::clWindowText, true},
    {"a 10,000-character face",
     [](platform::registry::Registry &r) {
         storeAll(r);
         r.writeString("MailFontName", QString(10000, u'F'));
     },
     "MS Sans Serif", 12, 0x0000ff, true},
};

TEST_F(MailFontTest, StoredValuesTheFontCannotTakeKeepTheDesignFont)
{
    for (const StoredFont &c : StoredFonts) {
        SCOPED_TRACE(c.what);
        // All eight values are deleted before each case's own values are written, so no earlier
        // case carries over.
        mirobeltest::writeSettings([&](platform::registry::Registry &r) {
            for (const char *name : FontValues)
                r.deleteValue(QLatin1String(name));
            c.store(r);
        });
        start();
        const QFont font = MailForm->MailDBMemo->font();
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.pointSize(), c.pointSize);
        EXPECT_EQ(font.italic(), c.italic);
        EXPECT_EQ(MailForm->mailFont().color, c.color);
        const QColor shown = MailForm->MailDBMemo->palette().color(QPalette::Text);
        // The automatic colour is shown as the application's text colour; the stored 0x0000ff is
        // expected to show as Qt::red.
        EXPECT_EQ(shown, c.color == ui::clWindowText ? QApplication::palette().color(QPalette::Text)
                                                     : QColor(Qt::red));
        freeWindows();
    }
}

} // namespace

TEST_F(MailTest, TheGridKeepsItsHeightFromOneStartToTheNext)
{
    // MailPos holds the grid's height in the splitter between starts.
    mirobeltest::writeSettings(
        [](platform::registry::Registry &r) { r.writeInteger("MailPos", 150); });
    start();
    EXPECT_EQ(MailForm->MailDBGrid->height(), 150);
    const int lower = MailForm->MailSplitter->sizes().value(1);
    // The grid gains 60 and the lower pane loses 60, keeping the total: 150 + lower before, 210 +
    // lower − 60 after.
    MailForm->MailSplitter->setSizes({210, lower - 60});
    restart();
    // After a restart both the stored MailPos and the grid's height are 210.
    EXPECT_EQ(MainForm->MailPos, 210);
    EXPECT_EQ(MailForm->MailDBGrid->height(), 210);
}
