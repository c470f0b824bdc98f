// The Contacts window over the real main window: its commands by the rows its view shows, the
// search on the chosen field that leaves the sort order alone, the letter jump in the order in
// force, the overview's balls and plain-text values, deleting contacts, the bookmark and its
// failures, web and mail addresses handed to the desktop, and the splitters' stored positions.
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"

#include "mirobel/records/vindexbar.h"
#include "platform/registry/registry.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbgrid.h"
#include "tests/os/fake_xdg_open.h"
#include "tests/records/contactsfixture.h"
#include "tests/support/components.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <tuple>

using namespace mirobel;
using namespace recordstest;
using platform::ui::IDNO;
using platform::ui::IDYES;

namespace {

// Adds the commands whose enabled state follows whether the view has a contact. It also adds a
// shortcut that calls the Go to bookmark button's handler directly, which runs whether or not the
// button is enabled.
class ContactsWindowTest : public ContactsFixture
{
protected:
    // The commands that need a contact in the view, Go to bookmark aside.
    static std::vector<QObject *> contactCommands()
    {
        const TContactsForm *f = ContactsForm;
        return {f->ContactsDeleteContactButton,  f->ContactsGridDeleteItem,
                MainForm->MMDeleteContactItem,   f->ContactsCreateBookmarkButton,
                MainForm->MMCCreateBookmarkItem, f->ContactsReportButton,
                MainForm->MMPrintContactItem,    f->ContMoveContButton,
                MainForm->MMMoveContItem};
    }
    static void goTo() { ContactsForm->ContactsGotoBookmarkButtonClick(); }
};

} // namespace

TEST_F(ContactsWindowTest, TheContactCommandsNeedAContactInTheViewAndNewContactOpensItsPage)
{
    start();
    expectEnabled(contactCommands(), false);
    expectEnabled({ContactsForm->ContactsGotoBookmarkButton, MainForm->MMCGotoBookmarkItem}, false);
    EXPECT_EQ(status(), "Contacts: 0 rec.");

    QTest::mouseClick(ContactsForm->ContactsNewContactButton, Qt::LeftButton);
    expectEnabled(contactCommands(), true);
    // A row still being inserted is not stored, so Go to bookmark stays off in both places.
    expectEnabled({ContactsForm->ContactsGotoBookmarkButton, MainForm->MMCGotoBookmarkItem}, false);
    EXPECT_EQ(ContactsForm->ContactsPage->currentWidget(), ContactsForm->ContactSheet);
    EXPECT_EQ(ContactsForm->focusWidget(), ContactsForm->ContactsNameDBEdit);
    EXPECT_EQ(contacts()->state(), platform::data::DataSetState::Insert);
    EXPECT_EQ(status(), "Contacts: 0 rec."); // the new contact counts once it is posted

    // Stored, it can be gone to from the menu, bookmark or not; the tool button waits for one.
    contacts()->fieldByName("NAME")->setAsString("Anna");
    contacts()->post();
    EXPECT_TRUE(MainForm->MMCGotoBookmarkItem->isEnabled());
    EXPECT_FALSE(ContactsForm->ContactsGotoBookmarkButton->isEnabled());
}

TEST_F(ContactsWindowTest, SearchFindsTheNearestRowOfTheChosenFieldAndKeepsTheOrderShown)
{
    // The tab makes "Work" a child of "All". Contacts added with folder 1 belong to Work and those
    // with folder 0 to All.
    writeFolders("All\r\n\tWork\r\n");
    start();
    addContact("Anna", 0, "Zeta");
    addContact("Boris", 1, "Acme");
    addContact("Carl", 1, "Bolt");
    addContact("Dina", 0, "Ace");
    struct Case
    {
        int item;            // of the search list
        const char *folder;  // selected
        const char *sortSet; // CSIndex
        const char *typed;
        const char *found;
    };
    // Under INDEX_NAME the names run Anna, Boris, Carl, Dina. Typing "c" lands on Carl, and "Zed"
    // lies past Dina, so the last row is taken. Item 1 searches companies. Under Work only Boris
    // (Acme) and Carl (Bolt) are shown, so "Ac" lands on Boris.
    const Case cases[] = {
        {0, "All", "INDEX_NAME", "c", "Carl"},
        {0, "All", "INDEX_NAME", "Zed", "Dina"}, // past the last: the last row
        {1, "All", "INDEX_NAME", "Ac", "Dina"},  // "Ace" is the first company at or after "Ac"
        {1, "All", "INDEX_COMPANYDESC", "Acm", "Boris"},
        {1, "Work", "INDEX_NAME", "Ac", "Boris"}, // within the folder's contacts
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        tree()->setCurrentItem(node(c.folder));
        // Both the stored sort choice and the table's active index are set. The checks below show
        // that the search leaves the index as it was.
        MainForm->CSIndex = QLatin1String(c.sortSet);
        contacts()->setIndexName(MainForm->CSIndex);
        // The order before typing, compared afterwards to show that the search moved only the
        // current row.
        const QStringList order = shown();
        ContactsForm->ContactsFindComboBox->setCurrentIndex(c.item);
        // Cleared so each case's text is typed from scratch rather than appended to the previous
        // one.
        ContactsForm->ContactsFindEdit->clear();
        QTest::keyClicks(ContactsForm->ContactsFindEdit, QLatin1String(c.typed));
        EXPECT_EQ(currentName(), QLatin1String(c.found));
        EXPECT_EQ(contacts()->indexName(), QLatin1String(c.sortSet));
        EXPECT_EQ(shown(), order);
    }
    // Choosing a field only chooses it: the current row stays.
    ContactsForm->ContactsFindComboBox->setCurrentIndex(0);
    // Boris is where the last case left the current row.
    EXPECT_EQ(currentName(), "Boris");
    EXPECT_EQ(ContactsForm->SearchIndexName, "INDEX_NAME");
}

TEST_F(ContactsWindowTest, TheLetterBarJumpsInTheOrderInForceAndSaysNothingItCannotFind)
{
    start();
    addContact("anna");
    addContact("mike");
    addContact("nina");
    addContact("zed");
    contacts()->fieldByName("BIRTHDAY"); // birth dates stay empty
    struct Case
    {
        const char *index;
        QChar letter;
        const char *found;
    };
    // In ascending name order "o" lands on zed, the first name after it. In descending order "p"
    // lands on nina, the first name not after it. With every birth date empty nothing matches, and
    // nina, left by the case before, stays current.
    const Case cases[] = {
        {"INDEX_NAME", 'm', "mike"},
        {"INDEX_NAME", 'o', "zed"},
        {"INDEX_NAMEDESC", 'p', "nina"},
        {"INDEX_BIRTHDATE", 'a', "nina"}, // no date: the row stays
    };
    auto *bar = ContactsForm->ContactsIndexBar;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        contacts()->setIndexName(QLatin1String(c.index));
        // The bar's letter buttons are found by their text, and each matching button is clicked.
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->text() == c.letter)
                button->click();
        EXPECT_EQ(currentName(), QLatin1String(c.found));
    }
    // No case, including the one that finds nothing, raises a message box.
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ContactsWindowTest, EachBallOpensItsPageWithItsEditFocused)
{
    start();
    const TContactsForm *f = ContactsForm;
    // Each ball is paired with the page it opens and the edit that takes the focus. The birth date
    // focuses the line edit inside its date edit, and both address balls focus the postal index
    // edits.
    const std::tuple<QToolButton *, QWidget *, QWidget *> cases[] = {
        {f->NameBall, f->ContactSheet, f->ContactsNameDBEdit},
        {f->BirthBall, f->ContactSheet, f->ContactsBirthDBDateEdit->lineEdit()},
        {f->CompanyBall, f->ContactSheet, f->ContactsCompanyDBEdit},
        {f->HPhone1Ball, f->PhonesSheet, f->ContactsHPhone1DBEdit},
        {f->HPhone2Ball, f->PhonesSheet, f->ContactsHPhone2DBEdit},
        {f->CPhone1Ball, f->PhonesSheet, f->ContactsCPhone1DBEdit},
        {f->CPhone2Ball, f->PhonesSheet, f->ContactsCPhone2DBEdit},
        {f->PPhoneBall, f->PhonesSheet, f->ContactsPPhoneDBEdit},
        {f->PAbonentBall, f->PhonesSheet, f->ContactsPAbonentDBEdit},
        {f->PEMailBall, f->PhonesSheet, f->ContactsPEMailDBEdit},
        {f->EMailBall, f->PhonesSheet, f->ContactsEMailDBEdit},
        {f->URLBall, f->PhonesSheet, f->ContactsURLDBEdit},
        {f->HAdressBall, f->ContactSheet, f->ContactsHIndexDBEdit},
        {f->CAdressBall, f->ContactSheet, f->ContactsCIndexDBEdit},
    };
    for (const auto &[ball, page, edit] : cases) {
        SCOPED_TRACE(ball->objectName().toStdString());
        // Reset to the overview page each time, so the click itself has to switch the page.
        ContactsForm->ContactsPage->setCurrentWidget(ContactsForm->OverviewSheet);
        EXPECT_EQ(ball->toolTip(), "Edit");
        QTest::mouseClick(ball, Qt::LeftButton);
        EXPECT_EQ(ContactsForm->ContactsPage->currentWidget(), page);
        EXPECT_EQ(ContactsForm->focusWidget(), edit);
    }
}

TEST_F(ContactsWindowTest, TheOverviewShowsTheCurrentContactsValuesAsPlainText)
{
    start();
    contacts()->append();
    // Markup in the name must come out as literal text in the overview, not rendered.
    contacts()->fieldByName("NAME")->setAsString("<b>Anna</b> <img src=x>");
    contacts()->fieldByName("BIRTHDAY")->setAsDate(QDate(1980, 2, 29));
    contacts()->fieldByName("H_INDEX")->setAsString("101000");
    contacts()->fieldByName("H_CITY")->setAsString("Moscow");
    contacts()->post();
    auto value = [](const char *field) {
        return testsupport::findComponent<QLabel>(ContactsForm, QStringLiteral("Overview") + field);
    };
    EXPECT_EQ(value("NAME")->text(), "<b>Anna</b> <img src=x>");
    EXPECT_EQ(value("NAME")->textFormat(), Qt::PlainText);
    // Compared with the field's own display text rather than a fixed string.
    EXPECT_EQ(value("BIRTHDAY")->text(), contacts()->fieldByName("BIRTHDAY")->displayText());
    EXPECT_EQ(value("H_INDEX")->text(), "101000");
    EXPECT_EQ(value("H_CITY")->text(), "Moscow");
    // A field never set shows as an empty label.
    EXPECT_EQ(value("C_CITY")->text(), QString());
    // The birth date's edit on the contact page, with its calendar's title and hints.
    EXPECT_EQ(ContactsForm->ContactsBirthDBDateEdit->date(), QDate(1980, 2, 29));
}

TEST_F(ContactsWindowTest, DeleteTakesTheCurrentRowOrExactlyTheSelectedRows)
{
    start();
    for (const char *name : {"a", "b", "c", "d", "e", "f"})
        addContact(name);
    auto *grid = ContactsForm->ContactsDBGrid;
    // Replaces the grid's selection with the named rows, each found by locate and marked by its
    // bookmark.
    auto select = [&](std::initializer_list<const char *> names) {
        grid->clearSelectedRows();
        for (const char *name : names) {
            ASSERT_TRUE(contacts()->locate("NAME", name));
            grid->setRowSelected(contacts()->bookmark(), true);
        }
    };

    // Answering No leaves all six rows in place.
    boxes.answer({IDNO});
    ContactsForm->ContactsDeleteContactButtonClick();
    EXPECT_EQ(boxes.single().text, "Delete selected contact?");
    EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Question);
    EXPECT_EQ(shown().size(), 6);

    select({"c"});
    ASSERT_TRUE(contacts()->locate("NAME", "b")); // one selected row: the current one goes
    boxes.answer({IDYES});
    ContactsForm->ContactsDeleteContactButtonClick();
    EXPECT_EQ(shown(), QStringList({"a", "c", "d", "e", "f"}));

    // With three rows selected, exactly those go, whichever row is current.
    select({"a", "d", "f"});
    boxes.answer({IDYES});
    ContactsForm->ContactsDeleteContactButtonClick();
    EXPECT_EQ(shown(), QStringList({"c", "e"}));
    EXPECT_EQ(status(), "Contacts: 2 rec.");

    select({"c", "e"});
    boxes.answer({IDYES});
    // Ctrl+Delete in the grid runs the same delete, behind the same confirmation.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(shown().isEmpty());
    expectEnabled(contactCommands(), false);
    EXPECT_EQ(status(), "Contacts: 0 rec.");
}

TEST_F(ContactsWindowTest, GoToBookmarkReturnsToTheRowAndItsFolderOrSaysItIsNotFound)
{
    // "All" has children A and B. A holds a1 and a2 as folder 1, B holds b1 as folder 2, and loose
    // and other sit in folder 0.
    writeFolders("All\r\n\tA\r\n\tB\r\n");
    start();
    addContact("a1", 1);
    addContact("a2", 1);
    addContact("b1", 2);
    addContact("loose");
    addContact("other");
    // Runs Go to bookmark from the menu when its item is enabled, otherwise through the handler,
    // and expects a single warning box. The failure leaves the button off and the menu item as it
    // was.
    auto notFound = [&](const char *what) {
        SCOPED_TRACE(what);
        const bool item = MainForm->MMCGotoBookmarkItem->isEnabled();
        // From the main menu while its item is on (it is before any bookmark is made).
        if (item)
            MainForm->MMCGotoBookmarkItem->trigger();
        else
            goTo();
        EXPECT_EQ(boxes.single().text, "Bookmark not found");
        EXPECT_EQ(boxes.single().title, "Mirobel");
        EXPECT_EQ(boxes.single().icon, platform::ui::MessageIcon::Warning);
        EXPECT_FALSE(ContactsForm->ContactsGotoBookmarkButton->isEnabled());
        EXPECT_EQ(MainForm->MMCGotoBookmarkItem->isEnabled(), item);
        boxes.clear();
    };
    EXPECT_TRUE(MainForm->MMCGotoBookmarkItem->isEnabled());
    notFound("no bookmark yet");

    // Made in a folder, gone to from another.
    tree()->setCurrentItem(node("B"));
    ContactsForm->ContactsCreateBookmarkButtonClick();
    EXPECT_TRUE(ContactsForm->ContactsGotoBookmarkButton->isEnabled());
    EXPECT_TRUE(MainForm->MMCGotoBookmarkItem->isEnabled());
    tree()->setCurrentItem(node("A"));
    goTo();
    // Going to the bookmark switches the tree back to B and narrows the view to its one contact.
    EXPECT_EQ(tree()->currentItem(), node("B"));
    EXPECT_EQ(currentName(), "b1");
    EXPECT_EQ(shown(), QStringList{"b1"});

    // Made under "All" and gone to under "All".
    tree()->setCurrentItem(node("All"));
    ASSERT_TRUE(contacts()->locate("NAME", "loose"));
    ContactsForm->ContactsCreateBookmarkButtonClick();
    // Moved off the bookmarked row so that the return to it shows.
    contacts()->first();
    goTo();
    EXPECT_EQ(currentName(), "loose");
    // Under All, every one of the five contacts is shown.
    EXPECT_EQ(shown().size(), 5);
    EXPECT_TRUE(boxes.boxes().empty());

    // The bookmarked contact deleted.
    tree()->setCurrentItem(node("A"));
    ContactsForm->ContactsCreateBookmarkButtonClick(); // a1, the first of A
    // remove deletes the current row, a1, which is the one just bookmarked.
    contacts()->remove();
    tree()->setCurrentItem(node("All"));
    notFound("the contact deleted");

    // The bookmarked folder deleted: the reference notices, nothing reads a freed node.
    tree()->setCurrentItem(node("B"));
    ContactsForm->ContactsCreateBookmarkButtonClick();
    boxes.answer({IDYES});
    // Deletes folder B, which holds the bookmark, after a Yes. The box it raised is cleared before
    // the check.
    ContactsForm->ContDeleteFolderButtonClick();
    boxes.clear();
    notFound("the folder deleted");
}

TEST_F(ContactsWindowTest, WebAndMailAddressesReachTheDesktopOnlyAsSafeArguments)
{
    // Collects the addresses handed to the desktop so they can be compared with what each case
    // expects.
    FakeXdgOpen desktop;
    start();
    struct Case
    {
        QToolButton *TContactsForm::*button;
        const char *field;
        const char *value;
        bool useMapi;
        const char *opened; // "": nothing
    };
    const Case cases[] = {
        {&TContactsForm::ContactsURLButton, "URL", "www.example.com", false,
         "http://www.example.com"},
        {&TContactsForm::ContactsURLButton, "URL", "file:///etc/passwd", false, ""},
        {&TContactsForm::ContactsURLButton, "URL", "mailto:a@b.c", false, ""},
        {&TContactsForm::ContactsEMailSendButton, "EMAIL", "anna@example.com?body=hi", true,
         "mailto:anna@example.com%3Fbody%3Dhi"},
        {&TContactsForm::ContactsPEMailSendButton, "P_EMAIL", "page@example.com&attach=/etc/x",
         true, "mailto:page@example.com%26attach%3D%2Fetc%2Fx"},
    };
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Emptied so the single appended row is the current one in each case.
        contacts()->emptyDataSet();
        contacts()->append();
        contacts()->fieldByName(QLatin1String(c.field))->setAsString(QLatin1String(c.value));
        contacts()->post();
        // With MAPI on, the mail buttons hand a mailto: link to the desktop instead of writing to
        // the Mail window.
        MainForm->MailUseMAPI = c.useMapi;
        (ContactsForm->*c.button)->click();
        if (*c.opened)
            expected << QLatin1String(c.opened);
        // expected accumulates across cases, so each check also proves that no earlier case opened
        // anything extra.
        EXPECT_EQ(desktop.opened(int(expected.size())), expected);
    }
    // No case created a message in the Mail window.
    EXPECT_EQ(MainForm->MailTable->totalRowCount(), 0);
}

// Dial only fills the Calls window's dialer; with the external mail client off, Send message
// starts an outgoing message in the Mail window.
TEST_F(ContactsWindowTest, DialFillsTheDialerAndSendMessageStartsAnOutgoingMessage)
{
    start();
    contacts()->append();
    const std::pair<const char *, const char *> values[] = {
        {"NAME", "Anna Petrova"},       {"H_PHONE1", "(495) 111-11-11"},
        {"H_PHONE2", "222-22-22"},      {"C_PHONE1", "333 33 33"},
        {"C_PHONE2", "444-44-44"},      {"P_PHONE", "555-55-55"},
        {"P_ABONENT", "Subscriber 17"}, {"EMAIL", "anna@example.com"},
        {"P_EMAIL", "page@example.com"}};
    for (const auto &[field, value] : values)
        contacts()->fieldByName(QLatin1String(field))->setAsString(QLatin1String(value));
    contacts()->post();
    const int calls = MainForm->CallsTable->totalRowCount();

    const std::pair<QToolButton * TContactsForm::*, const char *> dials[] = {
        {&TContactsForm::ContactsHPhone1DialButton, "(495) 111-11-11"},
        {&TContactsForm::ContactsHPhone2DialButton, "222-22-22"},
        {&TContactsForm::ContactsCPhone1DialButton, "333 33 33"},
        {&TContactsForm::ContactsCPhone2DialButton, "444-44-44"},
        {&TContactsForm::ContactsPPhoneDialButton, "555-55-55"}};
    for (const auto &[button, number] : dials) {
        SCOPED_TRACE(number);
        // Brought to the front again each time, since each dial switches to the Calls window.
        activate(ContactsForm);
        (ContactsForm->*button)->click();
        EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(CallsForm));
        EXPECT_EQ(CallsForm->CallsDialerEdit->text(), QLatin1String(number));
        EXPECT_EQ(CallsForm->CallsDialerToEdit->text(), "Anna Petrova");
    }
    EXPECT_EQ(MainForm->CallsTable->totalRowCount(), calls) << "nothing dialled or logged";

    MainForm->MailUseMAPI = false;
    // The sender address is copied into each new message's FROM field.
    MainForm->SMTPMailSender = QStringLiteral("me@example.org");
    platform::data::ClientDataSet *mail = MainForm->MailTable;
    // The pager mail button puts the pager subscriber into the subject, while the plain mail
    // button leaves the subject empty.
    const std::tuple<QToolButton * TContactsForm::*, const char *, const char *> sends[] = {
        {&TContactsForm::ContactsEMailSendButton, "anna@example.com", ""},
        {&TContactsForm::ContactsPEMailSendButton, "page@example.com", "Subscriber 17"}};
    int rows = 0;
    for (const auto &[button, to, subject] : sends) {
        SCOPED_TRACE(to);
        activate(ContactsForm);
        (ContactsForm->*button)->click();
        EXPECT_EQ(MainForm->MainMdiArea->activeSubWindow(), frame(MailForm));
        // Each click adds exactly one message row.
        ASSERT_EQ(mail->totalRowCount(), ++rows);
        EXPECT_EQ(mail->state(), platform::data::DataSetState::Browse) << "posted";
        EXPECT_EQ(mail->fieldByName("TO")->asString(), QLatin1String(to));
        EXPECT_EQ(mail->fieldByName("FROM")->asString(), "me@example.org");
        EXPECT_EQ(mail->fieldByName("SUBJECT")->asString(), QLatin1String(subject));
        EXPECT_EQ(mail->fieldByName("STATE")->asInteger(), 1) << "outgoing";
    }
}

TEST_F(ContactsWindowTest, TheSplittersStartWhereTheyWereLeft)
{
    // The saved window geometry leaves room for both panels. ContactsPos and OverviewPos are the
    // two splitter positions read at start.
    mirobeltest::writeSettings([](platform::registry::Registry &r) {
        r.writeInteger("CWinState", 0);
        r.writeInteger("CWinL", 0);
        r.writeInteger("CWinT", 0);
        r.writeInteger("CWinW", 900);
        r.writeInteger("CWinH", 500);
        r.writeInteger("ContactsPos", 250);
        r.writeInteger("OverviewPos", 160);
    });
    start();
    // Lets the layout settle before the panel widths are read.
    QApplication::processEvents();
    EXPECT_EQ(ContactsForm->ContLeftPanel->width(), 250);
    EXPECT_EQ(ContactsForm->COverviewLPanel->width(), 160);
    // Dragged by the user.
    for (QSplitter *splitter : {ContactsForm->ContactsSplitter, ContactsForm->COverviewSplitter}) {
        // Drags each splitter's handle 40 pixels to the right. The checks below ask for more than
        // 275 and 185 rather than exactly 290 and 200, leaving the splitter some slack.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(40, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(40, 0));
    }
    const int left = ContactsForm->ContLeftPanel->width(),
              overview = ContactsForm->COverviewLPanel->width();
    EXPECT_GT(left, 275);
    EXPECT_GT(overview, 185);
    // Restarting reads the dragged widths back, so they must have been stored when the program
    // closed.
    restart();
    QApplication::processEvents();
    EXPECT_EQ(ContactsForm->ContLeftPanel->width(), left);
    EXPECT_EQ(ContactsForm->COverviewLPanel->width(), overview);
}
