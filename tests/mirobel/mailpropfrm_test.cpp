// The mail preferences driven through the main menu: every field shown and stored, the time-out
// handed to the mail window, the password kept in a real secret service (a keyring on a private
// session bus) and out of the settings file, Cancel and the close box, values out of range, the
// masked password and the tab order.
#include "mirobel/mailpropfrm.h"
#include "mirobel/records/mailchild.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/support/components.h"
#include "tests/support/secretservice.h"
#include "tests/support/typing.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTest>

#include <memory>

using namespace mirobel;
using namespace mirobeltest;

namespace {

// Set up before any test touches the session bus.
class SecretServiceEnvironment : public ::testing::Environment
{
public:
    // SetUp builds the private secret service once, before the first test, and TearDown drops it
    // after the last one. Every test here shares this one keyring.
    void SetUp() override { service = std::make_unique<testsupport::PrivateSecretService>(); }
    void TearDown() override { service.reset(); }

    // Owned by the environment. storedSecret reaches it through the secrets pointer.
    std::unique_ptr<testsupport::PrivateSecretService> service;
};

// Registering at namespace scope adds the environment before the tests run. gtest owns the object;
// the cast pointer only lets the fixture reach its service.
auto *const secrets = static_cast<SecretServiceEnvironment *>(
    ::testing::AddGlobalTestEnvironment(new SecretServiceEnvironment));

// The thirteen fields in the order the command copies them back.
struct MailState
{
    // The aggregate initialisers of First and Second fill these fields by position, so their order
    // here is the order of the values below.
    QString popHost;
    int popPort;
    QString smtpHost, sender, address;
    int smtpPort;
    bool deleteOnRead, disconnect;
    QString user, pass;
    bool useMapi;
    int timeOut;
    bool breakRc;
};

// The pop host, port 110, SMTP host, sender, address and port 25, then delete-on-read on,
// disconnect off, user "anna", the password, MAPI off, a three-minute time-out and break off.
const MailState First = {
    "pop.one.test", 110,   "smtp.one.test", "Anna",         "anna@one.test", 25,
    true,           false, "anna",          "first secret", false,           3,
    false};
// Every field differs from First, so a field the dialog fails to copy shows as a mismatch. The
// SMTP host and user are empty, the sender and password are not Latin, the time-out is at the spin
// box's top of 10, and each flag is flipped.
const MailState Second = {
    "pop.two.test", 1110, "",  "Борис Иванов", "boris@two.test", 587, false, true, "", "пароль 2",
    true,           10,   true};

// Writes straight into the main form's fields, which the dialog reads when it opens.
void setFields(const MailState &s)
{
    MainForm->POPMailHost = s.popHost;
    MainForm->POPMailPort = s.popPort;
    MainForm->SMTPMailHost = s.smtpHost;
    MainForm->SMTPMailSender = s.sender;
    MainForm->SMTPMailAddress = s.address;
    MainForm->SMTPMailPort = s.smtpPort;
    MainForm->MailDeleteOnRead = s.deleteOnRead;
    MainForm->MailDisconnect = s.disconnect;
    MainForm->MailUser = s.user;
    MainForm->MailPass = s.pass;
    MainForm->MailUseMAPI = s.useMapi;
    MainForm->MailTimeOut = s.timeOut;
    MainForm->MailBreakRC = s.breakRc;
}

// Non-fatal checks, so one run reports every field that differs, not just the first.
void expectFields(const MailState &s)
{
    EXPECT_EQ(MainForm->POPMailHost, s.popHost);
    EXPECT_EQ(MainForm->POPMailPort, s.popPort);
    EXPECT_EQ(MainForm->SMTPMailHost, s.smtpHost);
    EXPECT_EQ(MainForm->SMTPMailSender, s.sender);
    EXPECT_EQ(MainForm->SMTPMailAddress, s.address);
    EXPECT_EQ(MainForm->SMTPMailPort, s.smtpPort);
    EXPECT_EQ(MainForm->MailDeleteOnRead, s.deleteOnRead);
    EXPECT_EQ(MainForm->MailDisconnect, s.disconnect);
    EXPECT_EQ(MainForm->MailUser, s.user);
    EXPECT_EQ(MainForm->MailPass, s.pass);
    EXPECT_EQ(MainForm->MailUseMAPI, s.useMapi);
    EXPECT_EQ(MainForm->MailTimeOut, s.timeOut);
    EXPECT_EQ(MainForm->MailBreakRC, s.breakRc);
}

// Reads the controls, not the main form, so it checks what the dialog copied in when it opened.
void expectShown(const TPropMailForm *f, const MailState &s)
{
    EXPECT_EQ(f->MailPOPHostEdit->text(), s.popHost);
    EXPECT_EQ(f->MailPOPPortEdit->value(), s.popPort);
    EXPECT_EQ(f->MailSMTPHostEdit->text(), s.smtpHost);
    EXPECT_EQ(f->MailSMTPSenderEdit->text(), s.sender);
    EXPECT_EQ(f->MailSMTPAddressEdit->text(), s.address);
    EXPECT_EQ(f->MailSMTPPortEdit->value(), s.smtpPort);
    EXPECT_EQ(f->cfgMailDeleteOnReadCheck->isChecked(), s.deleteOnRead);
    EXPECT_EQ(f->cfgMailDisconnectCheck->isChecked(), s.disconnect);
    EXPECT_EQ(f->MailUserEdit->text(), s.user);
    EXPECT_EQ(f->MailPassEdit->text(), s.pass);
    EXPECT_EQ(f->cfgMailUseMAPICheck->isChecked(), s.useMapi);
    EXPECT_EQ(f->cfgMailTOutEdit->value(), s.timeOut);
    EXPECT_EQ(f->MailBreakRCCheckBox->isChecked(), s.breakRc);
}

// What the user types and ticks to make the dialog show the state.
void enter(TPropMailForm *f, const MailState &s)
{
    // Only the line edits are typed into, so their text arrives through key events. The spin boxes
    // and check boxes are set directly below.
    const std::pair<QLineEdit *, QString> edits[] = {
        {f->MailPOPHostEdit, s.popHost},   {f->MailSMTPHostEdit, s.smtpHost},
        {f->MailSMTPSenderEdit, s.sender}, {f->MailSMTPAddressEdit, s.address},
        {f->MailUserEdit, s.user},         {f->MailPassEdit, s.pass}};
    for (const auto &[edit, text] : edits) {
        // Select all and then Delete empty the edit, so the typed text replaces the old value
        // rather than adding to it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        testsupport::typeText(edit, text);
    }
    f->MailPOPPortEdit->setValue(s.popPort);
    f->MailSMTPPortEdit->setValue(s.smtpPort);
    f->cfgMailTOutEdit->setValue(s.timeOut);
    f->cfgMailDeleteOnReadCheck->setChecked(s.deleteOnRead);
    f->cfgMailDisconnectCheck->setChecked(s.disconnect);
    f->cfgMailUseMAPICheck->setChecked(s.useMapi);
    f->MailBreakRCCheckBox->setChecked(s.breakRc);
}

class MailPropTest : public DialogTest
{
protected:
    // Opens the dialog through the main menu's mail properties item and runs step on it. step must
    // close the dialog itself.
    void open(const std::function<void(TPropMailForm *)> &step)
    {
        openWith(MainForm->MMMailPropItem, PropMailForm, step);
    }

    static QString storedSecret()
    {
        // Fails the test if pending secret-store writes have not finished, so the lookup below
        // sees the latest write.
        EXPECT_TRUE(platform::os::SecretStore::waitForPending(30000));
        // The attributes under which the password is looked up in the keyring.
        return secrets->service->lookup({"user", "MailPass", "server", "Mirobel"});
    }
};

TEST_F(MailPropTest, ShowsEveryFieldAndOkStoresThemWithTheTimeOutAndThePasswordInTheKeyring)
{
    ASSERT_TRUE(secrets->service->running());
    // Each state is shown once and typed once, so every field is both read into the dialog and
    // written back from it.
    const std::pair<MailState, MailState> rounds[] = {{First, Second}, {Second, First}};
    for (const auto &round : rounds) {
        // References, not a structured binding: clang before 16 cannot capture one in a lambda.
        const MailState &shown = round.first, &typed = round.second;
        // Tells the two rounds apart in failure messages.
        SCOPED_TRACE(shown.popHost.toStdString());
        setFields(shown);
        open([&](TPropMailForm *f) {
            expectShown(f, shown);
            enter(f, typed);
            f->OKButton->click();
        });
        expectFields(typed);
        // The mail window gets the minutes in milliseconds: 10 minutes gives 600000 in the first
        // round, 3 gives 180000 in the second.
        EXPECT_EQ(MailForm->clientTimeOut(), typed.timeOut * 60000);

        // Every stored field except the password is checked under its own name in the settings
        // key.
        platform::registry::Registry key = settingsKey();
        EXPECT_EQ(key.readString("POPMailHost"), typed.popHost);
        EXPECT_EQ(key.readInteger("POPMailPort"), typed.popPort);
        EXPECT_EQ(key.readString("SMTPMailHost"), typed.smtpHost);
        EXPECT_EQ(key.readString("SMTPMailSender"), typed.sender);
        EXPECT_EQ(key.readString("SMTPMailAddress"), typed.address);
        EXPECT_EQ(key.readInteger("SMTPMailPort"), typed.smtpPort);
        EXPECT_EQ(key.readBool("MailDeleteOnRead"), typed.deleteOnRead);
        EXPECT_EQ(key.readBool("MailDisconnect"), typed.disconnect);
        EXPECT_EQ(key.readString("MailUser"), typed.user);
        EXPECT_EQ(key.readBool("MailUseMAPI"), typed.useMapi);
        EXPECT_EQ(key.readInteger("MailTimeOut"), typed.timeOut);
        EXPECT_EQ(key.readBool("MailBreakRC"), typed.breakRc);
        // The password is in the secret service, and nowhere in the settings file.
        EXPECT_EQ(storedSecret(), typed.pass);
        // The password is neither a value of its own nor any text of the raw file.
        EXPECT_FALSE(key.valueExists("MailPass"));
        EXPECT_FALSE(QString::fromUtf8(registryFile.contents()).contains(typed.pass));
    }
}

TEST_F(MailPropTest, CancelAndTheCloseBoxChangeNoFieldAndWriteNothing)
{
    setFields(First);
    // A value no OK could leave, since OK always stores a whole number of minutes times 60000. A
    // write by Cancel would show.
    MailForm->setClientTimeOut(123);
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        const QByteArray before = registryFile.contents();
        // Read before the dialog opens, so a write during Cancel or the close box would change the
        // value.
        const QString secretBefore = storedSecret();
        open([&](TPropMailForm *f) {
            // Every field is changed first, so anything the dialog copied back would be seen.
            enter(f, Second);
            if (closeBox)
                f->close();
            else
                f->CancelButton->click();
        });
        // The main form's fields, the mail window's time-out, the settings file and the keyring
        // all stay as they were.
        expectFields(First);
        EXPECT_EQ(MailForm->clientTimeOut(), 123);
        EXPECT_EQ(registryFile.contents(), before);
        EXPECT_EQ(storedSecret(), secretBefore);
    }
}

TEST_F(MailPropTest, ValuesOutOfRangeShowAtTheNearestEndAndStayStoredUntilOk)
{
    struct Case
    {
        int popPort, smtpPort, timeOut;
        int shownPop, shownSmtp, shownTimeOut;
    };
    // First case: port 70000 shows 9999, -1 shows 0, and a time-out of 0 shows 1. Second case: -5
    // shows 0, 10000 shows 9999, and 99 shows 10.
    const Case cases[] = {
        {70000, -1, 0, 9999, 0, 1},
        {-5, 10000, 99, 0, 9999, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.popPort);
        MainForm->POPMailPort = c.popPort;
        MainForm->SMTPMailPort = c.smtpPort;
        MainForm->MailTimeOut = c.timeOut;
        open([&](TPropMailForm *f) {
            EXPECT_EQ(f->MailPOPPortEdit->value(), c.shownPop);
            EXPECT_EQ(f->MailSMTPPortEdit->value(), c.shownSmtp);
            EXPECT_EQ(f->cfgMailTOutEdit->value(), c.shownTimeOut);
            // Cancel here shows that opening the dialog alone does not clamp the stored values.
            f->CancelButton->click();
        });
        EXPECT_EQ(MainForm->POPMailPort, c.popPort);
        EXPECT_EQ(MainForm->SMTPMailPort, c.smtpPort);
        EXPECT_EQ(MainForm->MailTimeOut, c.timeOut);
        // OK with nothing typed stores the clamped values the spin boxes showed.
        open([](TPropMailForm *f) { f->OKButton->click(); });
        EXPECT_EQ(MainForm->POPMailPort, c.shownPop);
        EXPECT_EQ(MainForm->SMTPMailPort, c.shownSmtp);
        EXPECT_EQ(MainForm->MailTimeOut, c.shownTimeOut);
        // The clamped time-out also reaches the settings file.
        EXPECT_EQ(settingsKey().readInteger("MailTimeOut"), c.shownTimeOut);
    }
}

TEST_F(MailPropTest, ThePasswordShowsOnlyStars)
{
    MainForm->MailPass = "s3cret";
    open([](TPropMailForm *f) {
        // One star for each of the six characters.
        EXPECT_EQ(f->MailPassEdit->displayText(), "******");
        // The typed text lands after the stored text, as the text check shows, and adds two more
        // stars.
        testsupport::typeText(f->MailPassEdit, "ü!");
        EXPECT_EQ(f->MailPassEdit->displayText(), "********");
        EXPECT_EQ(f->MailPassEdit->text(), "s3cretü!");
        // Every other edit shows its text.
        EXPECT_EQ(f->MailUserEdit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter),
                  QApplication::style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter));
        f->CancelButton->click();
    });
}

TEST_F(MailPropTest, GroupsCaptionsRangesAndTabOrder)
{
    open([](TPropMailForm *f) {
        EXPECT_EQ(f->windowTitle(), "Mail servers connection properties");
        // Collects group titles in the order findChildren returns them.
        QStringList headings;
        for (const QGroupBox *group : f->findChildren<QGroupBox *>())
            headings << group->title();
        EXPECT_EQ(headings, QStringList({"Incoming mail server", "Outcoming mail server", "Timeout",
                                         "Mail delivery"}));
        // Each edit's caption is its label, whose mnemonic reaches it.
        const std::pair<const char *, QWidget *> captions[] = {
            {"&User", f->MailUserEdit},
            {"&Password", f->MailPassEdit},
            {"&Host", f->MailPOPHostEdit},
            {"&Port", f->MailPOPPortEdit},
            {"Sender &name", f->MailSMTPSenderEdit},
            {"&Return address", f->MailSMTPAddressEdit},
            {"H&ost", f->MailSMTPHostEdit},
            {"Por&t", f->MailSMTPPortEdit},
            {"Ti&meOut", f->cfgMailTOutEdit},
        };
        // Labels are matched by exact text, ampersand included. If two labels match, the last one
        // found is checked.
        for (const auto &[caption, control] : captions) {
            const QLabel *label = nullptr;
            for (const QLabel *l : f->findChildren<QLabel *>())
                if (l->text() == caption)
                    label = l;
            ASSERT_NE(label, nullptr) << caption;
            // The buddy is the widget the label's mnemonic focuses.
            EXPECT_EQ(label->buddy(), control) << caption;
        }
        const QStringList checks = {f->cfgMailDisconnectCheck->text(),
                                    f->cfgMailDeleteOnReadCheck->text(),
                                    f->cfgMailUseMAPICheck->text(), f->MailBreakRCCheckBox->text()};
        EXPECT_EQ(checks,
                  QStringList({"&Disconnect after delivery", "Delete &messa&ges from server",
                               "Use e&xternal mail client", "Brea&k remote connection"}));
        // The last label under the time-out spin box's parent is its unit.
        EXPECT_EQ(f->cfgMailTOutEdit->parentWidget()->findChildren<QLabel *>().last()->text(),
                  "min.");
        // These bounds give the clamped values in the out-of-range test.
        for (const QSpinBox *port : {f->MailPOPPortEdit, f->MailSMTPPortEdit}) {
            EXPECT_EQ(port->minimum(), 0);
            EXPECT_EQ(port->maximum(), 9999);
        }
        EXPECT_EQ(f->cfgMailTOutEdit->minimum(), 1);
        EXPECT_EQ(f->cfgMailTOutEdit->maximum(), 10);
        // Enter accepts the dialog.
        EXPECT_TRUE(f->OKButton->isDefault());
        // expectFixedAndCentred comes from the dialog fixture.
        expectFixedAndCentred(f);

        // The tab order lists the widgets by object name, in the order focus moves through them.
        EXPECT_EQ(testsupport::tabOrder(f),
                  QStringList({"MailUserEdit", "MailPassEdit", "MailPOPHostEdit", "MailPOPPortEdit",
                               "MailSMTPSenderEdit", "MailSMTPAddressEdit", "MailSMTPHostEdit",
                               "MailSMTPPortEdit", "cfgMailTOutEdit", "cfgMailDisconnectCheck",
                               "cfgMailDeleteOnReadCheck", "cfgMailUseMAPICheck",
                               "MailBreakRCCheckBox", "OKButton", "CancelButton", "HelpButton"}));
        // The dialog stays open after Help, so open's step has nothing to close.
        f->HelpButton->click();
        EXPECT_TRUE(f->isVisible()) << "Help does nothing";
    });
}

} // namespace
