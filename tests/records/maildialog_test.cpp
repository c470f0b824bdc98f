// The mail window's four dialogs, shown as their commands show them, with a script in the
// user's place: the login dialog's stored values and masked password, the attachment list
// editable only for outgoing messages and filled by "Attach...", the header shown as received,
// the mailbox contents, and the help context of each by F1 and by its Help button.
#include "mirobel/modalform.h"
#include "mirobel/records/maform.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/mcform.h"
#include "mirobel/records/mhform.h"
#include "mirobel/records/msform.h"
#include "platform/os/help.h"
#include "tests/records/mailfixture.h"
#include "tests/support/components.h"
#include "tests/support/modalscripter.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace mirobel;
using namespace recordstest;
using testsupport::ModalScripter;

namespace {

// Fixture for the dialog tests: SetUp brings the program up, and one ModalScripter holds the
// callbacks that act on each modal dialog as it opens.
class MailDialogTest : public MailFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must be set up before start(), which runs the program that MainForm and
        // MailForm below belong to.
        MailFixture::SetUp();
        start();
    }

    // Callbacks queued with then() run in order against the modal dialogs opened afterwards. A
    // then() called inside a callback queues the dialog that callback goes on to open.
    ModalScripter script;
};

TEST_F(MailDialogTest, LoginOffersTheStoredValuesAndMasksThePassword)
{
    // A stored user with an empty stored password: the dialog must offer "anna" and a blank
    // password field.
    MainForm->MailUser = QStringLiteral("anna");
    MainForm->MailPass.clear();
    script.then([](QDialog *dialog) {
        auto *f = qobject_cast<TMailConnectForm *>(dialog);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(MailConnectForm, f);
        EXPECT_EQ(f->windowTitle(), "Authorization");
        EXPECT_EQ(f->size(), QSize(314, 171));
        EXPECT_EQ(f->Label1->text(), "Enter user name and password. ");
        EXPECT_EQ(f->CMUserEdit->text(), "anna");
        EXPECT_EQ(f->CMPasswordEdit->text(), QString());
        EXPECT_EQ(f->CMPasswordEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f->CMPasswordEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter,
                                                        nullptr, f->CMPasswordEdit),
                  '*');
        EXPECT_EQ(f->CNPasswordLabel->buddy(), f->CMPasswordEdit);
        // Only the first four entries of the tab order are fixed here. Anything after the Cancel
        // button is not checked.
        EXPECT_EQ(testsupport::tabOrder(f).mid(0, 4),
                  QStringList({"CMUserEdit", "CMPasswordEdit", "CMOKButton", "CMCancelButton"}));
        EXPECT_TRUE(f->CMOKButton->isDefault());
        f->CMPasswordEdit->setFocus();
        // Sixty characters are typed but only fifty remain, so the password edit's length limit
        // drops the last ten.
        testsupport::typeText(f->CMPasswordEdit, QString(60, u'p'));
        EXPECT_EQ(f->CMPasswordEdit->text().size(), 50);
        // OK ends the modal loop, so showModalForm below can return.
        f->CMOKButton->click();
    });
    QString typed;
    // The lambda reads the password edit while the form still exists, so the typed text can be
    // checked after the dialog has gone.
    showModalForm(MailConnectForm, MailForm,
                  [&](const TMailConnectForm *f) { typed = f->CMPasswordEdit->text(); });
    EXPECT_EQ(typed, QString(50, u'p'));
    EXPECT_EQ(MailConnectForm, nullptr);
    // Accepting the dialog hands the password to this login only; the stored MailPass stays empty.
    EXPECT_EQ(MainForm->MailPass, QString()) << "the typed password is not stored";
}

TEST_F(MailDialogTest, AttachmentsAreEditedOnlyInOutcoming)
{
    // Folder 2 is not the outgoing folder, so the attachment list must come up read-only. The
    // stored list ends each path with CRLF.
    addMessage(2, {{"ATTACHMENT", "/home/a.txt\r\n"}});
    show(2);
    script.then([](QDialog *dialog) {
        auto *f = qobject_cast<TmattachForm *>(dialog);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Attachment");
        // The memo shows each stored line with "\n" in place of the stored CRLF.
        EXPECT_EQ(f->maMemo->toPlainText(), "/home/a.txt\n");
        EXPECT_TRUE(f->maMemo->isReadOnly());
        EXPECT_FALSE(f->maCancelButton->isEnabled());
        EXPECT_FALSE(f->maFileButton->isEnabled());
        EXPECT_TRUE(f->maOKButton->isEnabled());
        f->maMemo->setPlainText("/other");
        f->maOKButton->click();
    });
    MailForm->MailClipButton->click();
    EXPECT_EQ(mail()->fieldByName("ATTACHMENT")->asString(), "/home/a.txt\r\n");
    EXPECT_EQ(mattachForm, nullptr);
}

TEST_F(MailDialogTest, AttachAddsTheChosenFilesUnderTheListedOnes)
{
    addMessage(1, {{"ATTACHMENT", "/home/first.txt\r\n"}});
    show(1);
    // A name with a space and one with a non-ASCII letter test the quoting and encoding of the
    // chosen names.
    const QStringList files = {base.filePath("a.bin"), base.filePath("b c.txt"),
                               base.filePath("é.pdf")};
    for (const QString &file : files)
        testsupport::writeFile(file, "x");
    script.then([&](QDialog *dialog) {
        auto *f = qobject_cast<TmattachForm *>(dialog);
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->maMemo->isReadOnly());
        EXPECT_TRUE(f->maFileButton->isEnabled());
        // The chooser is queued from inside the attachment callback, because it only opens once
        // maFileButton is clicked below.
        script.then([&](QDialog *chooser) {
            auto *d = qobject_cast<QFileDialog *>(chooser);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->objectName(), "AttachOpenDialog");
            EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFiles);
            EXPECT_EQ(d->nameFilters(), QStringList{"All files (*)"});
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            d->setDirectory(base.path());
            // Several names go to selectFile as one string of quoted, space-separated names,
            // relative to the directory set just above.
            d->selectFile("\"a.bin\" \"b c.txt\" \"é.pdf\"");
            static_cast<QDialog *>(d)->accept();
        });
        f->maFileButton->click();
        // Typed lines count as well.
        f->maMemo->moveCursor(QTextCursor::End);
        QTest::keyClick(f->maMemo, Qt::Key_Return);
        testsupport::typeText(f->maMemo, "/typed/by hand");
        f->maOKButton->click();
    });
    MailForm->MailClipButton->click();
    // Expected order: the listed "/home/first.txt", then a.bin, "b c.txt" and é.pdf in the
    // chooser's order, then the typed line. Every entry ends in CRLF.
    EXPECT_EQ(mail()->fieldByName("ATTACHMENT")->asString(),
              "/home/first.txt\r\n" + files.join("\r\n") + "\r\n/typed/by hand\r\n");

    // Cancel keeps the list.
    script.then([](QDialog *dialog) {
        // The memo is changed, then Cancel is pressed: the stored list keeps its first entry, so
        // the edit is dropped.
        static_cast<TmattachForm *>(dialog)->maMemo->setPlainText("/gone");
        static_cast<TmattachForm *>(dialog)->maCancelButton->click();
    });
    MailForm->MailClipButton->click();
    EXPECT_TRUE(mail()->fieldByName("ATTACHMENT")->asString().startsWith("/home/first.txt"));
}

TEST_F(MailDialogTest, HeaderShowsTheReceivedLinesAsTheyAre)
{
    // The header contains HTML-like markup and an encoded word. Both must come back unchanged: no
    // rendering and no decoding.
    const QString head = QStringLiteral("From: <b>x</b>\r\nSubject: =?utf-8?q?a?=\r\n");
    addMessage(0, {{"HEAD", head}});
    // A new message is made current before the Header button is pressed, so the first dialog shows
    // an empty header.
    MailForm->MailNewButton->click();
    script.then([](QDialog *dialog) {
        auto *f = qobject_cast<TmheaderForm *>(dialog);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->mhMemo->toPlainText(), QString()) << "a new outgoing message";
        f->mhOKButton->click();
    });
    MailForm->MailHeaderButton->click();
    // Switches to folder 0 and its first row, the message added above with a HEAD.
    show(0);
    script.then([&](QDialog *dialog) {
        auto *f = static_cast<TmheaderForm *>(dialog);
        EXPECT_EQ(f->windowTitle(), "Header");
        EXPECT_EQ(f->mhOKButton->text(), "Close");
        EXPECT_TRUE(f->mhMemo->isReadOnly());
        // Only the line ends change, from CRLF to "\n"; the text is otherwise the received text.
        EXPECT_EQ(f->mhMemo->toPlainText(), "From: <b>x</b>\nSubject: =?utf-8?q?a?=\n");
    });
    MailForm->MailHeaderButton->click();
    // The header dialog is freed once the Header command returns.
    EXPECT_EQ(mheaderForm, nullptr);
}

// The summaries handed over, then the grid's rows.
struct SummaryCase
{
    const char *what;
    QList<MailSummary> summaries;
    // The first expected row is always the column titles; the summaries follow, one row each.
    QList<QStringList> rows;
};

// The first case shows that a size of 5242880 appears as plain digits, not scaled, and that an
// empty subject stays empty. The second shows that an empty mailbox still gives the title row plus
// one blank row.
const SummaryCase SummaryCases[] = {
    {"two messages",
     {{"Anna <anna@example.test>", "<i>Hello</i>", 1234}, {"bob@example.test", "", 5242880}},
     {{"From", "Subject", "Size"},
      {"Anna <anna@example.test>", "<i>Hello</i>", "1234"},
      {"bob@example.test", "", "5242880"}}},
    {"an empty mailbox", {}, {{"From", "Subject", "Size"}, {"", "", ""}}},
};

TEST_F(MailDialogTest, MailboxContentsListsTheSummariesUnderTheTitles)
{
    for (const SummaryCase &c : SummaryCases) {
        SCOPED_TRACE(c.what);
        script.then([&](QDialog *dialog) {
            auto *f = qobject_cast<TmSummaryForm *>(dialog);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->windowTitle(), "Mailbox contents");
            QList<QStringList> rows;
            // Reads every row of the grid, three columns each, to compare the whole grid with the
            // case.
            for (int row = 0; row < f->msGrid->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < 3; ++column)
                    cells << f->msGrid->item(row, column)->text();
                rows << cells;
            }
            EXPECT_EQ(rows, c.rows);
            // Column 1, the subject column, has a fixed width of 169.
            EXPECT_EQ(f->msGrid->columnWidth(1), 169);
        });
        // The dialog is made with the case's summaries, run modally (the callback checks it while
        // it runs), then freed before the next case.
        TmSummaryForm *form = createForm(mSummaryForm, MailForm, c.summaries);
        platform::ui::runModal(form);
        freeForm(mSummaryForm);
    }
}

// Each dialog opens its help context by F1 and, where it has one, by its Help button.
struct HelpCase
{
    const char *dialog;
    // The help context number that F1 and the Help button must both open.
    int context;
    // The Help button's object name, or nullptr where the dialog has none; the login dialog is
    // then tested by F1 only.
    const char *helpButton;
    // Opens the dialog the way its command does. The queued callback acts while the dialog is
    // modal.
    std::function<void()> open;
};

TEST_F(MailDialogTest, F1AndHelpOpenTheDialogsContext)
{
    const HelpCase cases[] = {
        {"MailConnectForm", 13, nullptr, [] { showModalForm(MailConnectForm, MailForm); }},
        {"mattachForm", 20, "maHelpButton", [] { MailForm->MailClipButtonClick(); }},
        {"mheaderForm", 24, "mhHelpButton", [] { MailForm->MailHeaderButtonClick(); }},
        {"mSummaryForm", 46, "msHelpButton",
         [] {
             createForm(mSummaryForm, MailForm, QList<MailSummary>());
             platform::ui::runModal(mSummaryForm);
             freeForm(mSummaryForm);
         }},
    };
    for (const HelpCase &c : cases) {
        SCOPED_TRACE(c.dialog);
        // Each dialog is opened twice, the first time using F1 and the second using its Help
        // button.
        for (bool byButton : {false, true}) {
            if (byButton && !c.helpButton)
                continue;
            // Context 1 is set beforehand, a value none of the cases expect, so a context left
            // over from the previous pass cannot satisfy the check.
            platform::os::help::showContext(1);
            script.then([&](QDialog *dialog) {
                EXPECT_EQ(dialog->objectName(), c.dialog);
                if (byButton) {
                    testsupport::findComponent<QPushButton>(dialog, c.helpButton)->click();
                } else {
                    // F1 goes to the first child widget, so the key reaches the dialog through a
                    // widget inside it rather than the dialog itself.
                    QWidget *inside = dialog->findChildren<QWidget *>().value(0);
                    QTest::keyClick(inside, Qt::Key_F1);
                }
                // Checked inside the callback, while the dialog is still open.
                EXPECT_EQ(platform::os::help::lastContext(), c.context);
            });
            c.open();
        }
    }
}

} // namespace
