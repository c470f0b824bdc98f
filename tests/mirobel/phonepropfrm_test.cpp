// The telephone preferences driven through the main menu: what the controls show of the main
// window's fields, what OK stores, what Cancel and the close box leave alone, the prefix limit
// and the tab order. A real settings file read back.
#include "mirobel/phonepropfrm.h"
#include "platform/os/help.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/support/components.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace mirobel;
using namespace mirobeltest;

namespace {

// One row of the five telephone fields. The same row serves as what MainForm holds before the
// dialog opens, what the controls must show, and what the user enters.
struct PhoneState
{
    const char *outPrefix;
    const char *cityPrefix;
    bool useOut;
    bool useCity;
    bool pulse;
};

// Rows that differ from their neighbours in every field; the last keeps a stored prefix longer
// than the dialog lets one type.
const PhoneState States[] = {
    {"9", "8", true, false, true},
    {"", "810", false, true, false},
    {"0-", "+7", false, false, true},
    {"12345", "8-10", true, true, false},
};

// Loads a row into the main window's fields, which the dialog reads when it opens.
void setFields(const PhoneState &s)
{
    MainForm->OutPrefics = QString::fromUtf8(s.outPrefix);
    MainForm->CityPrefics = QString::fromUtf8(s.cityPrefix);
    MainForm->UseOutPrefics = s.useOut;
    MainForm->UseCityPrefics = s.useCity;
    MainForm->PulseDial = s.pulse;
}

// Both radio buttons are checked, so tone must be on exactly when pulse is off.
void expectShown(const TPropPhoneForm *f, const PhoneState &s)
{
    EXPECT_EQ(f->cfgPrefOutEdit->text(), QString::fromUtf8(s.outPrefix));
    EXPECT_EQ(f->cfgPrefCityEdit->text(), QString::fromUtf8(s.cityPrefix));
    EXPECT_EQ(f->cfgPhoneUseOutPrefCheckBox->isChecked(), s.useOut);
    EXPECT_EQ(f->cfgPhoneUseCityPrefCheckBox->isChecked(), s.useCity);
    EXPECT_EQ(f->cfgPulseRadio->isChecked(), s.pulse);
    EXPECT_EQ(f->cfgToneRadio->isChecked(), !s.pulse);
}

// What the user does to make the dialog show the state.
void enter(TPropPhoneForm *f, const PhoneState &s)
{
    // Select-all plus Delete clears whatever the dialog loaded before typing. Only the first three
    // characters are typed, for example "12345" becomes "123", so the later expectations match
    // what the dialog would accept.
    for (auto [edit, text] :
         {std::pair{f->cfgPrefOutEdit, s.outPrefix}, std::pair{f->cfgPrefCityEdit, s.cityPrefix}}) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromUtf8(text).left(3));
    }
    // The check boxes are set directly, while the mode is chosen by clicking a radio button so the
    // group's exclusivity switches the other one off.
    f->cfgPhoneUseOutPrefCheckBox->setChecked(s.useOut);
    f->cfgPhoneUseCityPrefCheckBox->setChecked(s.useCity);
    (s.pulse ? f->cfgPulseRadio : f->cfgToneRadio)->click();
}

// Each test opens the dialog through the main menu's telephone item and hands it a step that acts
// on the open dialog and ends it.
class PhonePropTest : public DialogTest
{
protected:
    void open(const std::function<void(TPropPhoneForm *)> &step)
    {
        openWith(MainForm->MMPhonePropItem, PropPhoneForm, step);
    }
};

TEST_F(PhonePropTest, ShowsTheFieldsAndOkStoresWhatTheUserSet)
{
    // Each row is shown and then the next row is typed, wrapping around: at i = 3, row 3 is shown
    // and row 0 typed. Every row therefore plays both roles once, and every field changes each
    // time.
    for (size_t i = 0; i < std::size(States); ++i) {
        const PhoneState &shown = States[i];
        const PhoneState &typed = States[(i + 1) % std::size(States)];
        SCOPED_TRACE(i);
        setFields(shown);
        open([&](TPropPhoneForm *f) {
            expectShown(f, shown);
            enter(f, typed);
            f->cfgOKButton->click();
        });
        // What enter() typed: at most three characters of each prefix.
        const QString out = QString::fromUtf8(typed.outPrefix).left(3);
        const QString city = QString::fromUtf8(typed.cityPrefix).left(3);
        EXPECT_EQ(MainForm->OutPrefics, out);
        EXPECT_EQ(MainForm->CityPrefics, city);
        EXPECT_EQ(MainForm->UseOutPrefics, typed.useOut);
        EXPECT_EQ(MainForm->UseCityPrefics, typed.useCity);
        EXPECT_EQ(MainForm->PulseDial, typed.pulse);
        // Reading the settings file back shows that OK writes the key as well as the main window's
        // fields. For example, typing row 3 stores "123" and "8-1".
        platform::registry::Registry key = settingsKey();
        EXPECT_EQ(key.readString("OutPrefics"), out);
        EXPECT_EQ(key.readString("CityPrefics"), city);
        EXPECT_EQ(key.readBool("UseOutPrefics"), typed.useOut);
        EXPECT_EQ(key.readBool("UseCityPrefics"), typed.useCity);
        EXPECT_EQ(key.readBool("PulseDial"), typed.pulse);
    }
}

// Row 3's stored "12345" is longer than three characters. OK without editing must keep it whole,
// so the limit applies only to what is entered, not to what is loaded.
TEST_F(PhonePropTest, ALongerStoredPrefixIsShownAndKeptWholeThroughOk)
{
    setFields(States[3]);
    open([](TPropPhoneForm *f) { f->cfgOKButton->click(); });
    EXPECT_EQ(MainForm->OutPrefics, "12345");
    EXPECT_EQ(settingsKey().readString("OutPrefics"), "12345");
}

// Each case puts the same stored text into both prefixes and applies the same action to each edit,
// so both edits must enforce the limit.
TEST_F(PhonePropTest, TypingAndPastingStopAtThreeCharacters)
{
    struct Case
    {
        const char *what;
        const char *stored;
        std::function<void(QLineEdit *)> act;
        const char *result;
    };
    const Case cases[] = {
        {"typed", "", [](QLineEdit *e) { QTest::keyClicks(e, "1234"); }, "123"},
        {"pasted", "", [](QLineEdit *e) { e->insert("abcdef"); }, "abc"},
        {"pasted after two", "12", [](QLineEdit *e) { e->insert("xyz"); }, "12x"},
        {"typed in the middle", "13",
         [](QLineEdit *e) {
             // The cursor sits after "1", so "2" fills the third place and "x" is refused, giving
             // "123".
             e->setCursorPosition(1);
             QTest::keyClicks(e, "2x");
         },
         "123"},
        {"typed onto a longer stored one", "12345", [](QLineEdit *e) { QTest::keyClicks(e, "6"); },
         "12345"},
        {"a longer one shortened, then typed onto", "12345",
         [](QLineEdit *e) {
             // Backspace drops "5", leaving "1234", which is still over the limit, so "6" is
             // refused.
             QTest::keyClick(e, Qt::Key_Backspace);
             QTest::keyClicks(e, "6");
         },
         "1234"},
        {"a longer one replaced", "12345",
         [](QLineEdit *e) {
             // The typed "9" replaces the whole selection and "87" follows it. "6" is then
             // refused, giving "987".
             e->selectAll();
             QTest::keyClicks(e, "9876");
         },
         "987"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MainForm->OutPrefics = c.stored;
        MainForm->CityPrefics = c.stored;
        open([&](TPropPhoneForm *f) {
            for (QLineEdit *edit : {f->cfgPrefOutEdit, f->cfgPrefCityEdit}) {
                // Moving to the end without selecting makes each action append rather than
                // replace.
                edit->end(false);
                c.act(edit);
                EXPECT_EQ(edit->text(), c.result) << edit->objectName().toStdString();
            }
        });
    }
}

TEST_F(PhonePropTest, CancelAndTheCloseBoxChangeNoFieldAndWriteNothing)
{
    setFields(States[0]);
    // Both ways of leaving the dialog start from row 0. Because row 1 differs from it in every
    // field, any field that was stored would show.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        // The raw bytes of the settings file are compared before and after, so even a rewrite with
        // the same values would be caught.
        const QByteArray before = registryFile.contents();
        open([&](TPropPhoneForm *f) {
            enter(f, States[1]);
            if (closeBox)
                f->close();
            else
                f->cfgCancelButton->click();
        });
        // These are row 0's values, unchanged by what was entered.
        EXPECT_EQ(MainForm->OutPrefics, "9");
        EXPECT_EQ(MainForm->CityPrefics, "8");
        EXPECT_TRUE(MainForm->UseOutPrefics);
        EXPECT_FALSE(MainForm->UseCityPrefics);
        EXPECT_TRUE(MainForm->PulseDial);
        EXPECT_EQ(registryFile.contents(), before);
    }
}

TEST_F(PhonePropTest, LayoutTabOrderAndHelp)
{
    // The help context is set to another value first, so the 12 checked after Help can only come
    // from the button.
    platform::os::help::showContext(1);
    open([](TPropPhoneForm *f) {
        EXPECT_EQ(f->windowTitle(), "Phone dialer properties");
        // The expected order runs prefixes, check boxes, radios, then the three buttons.
        EXPECT_EQ(testsupport::tabOrder(f),
                  QStringList({"cfgPrefOutEdit", "cfgPrefCityEdit", "cfgPhoneUseOutPrefCheckBox",
                               "cfgPhoneUseCityPrefCheckBox", "cfgPulseRadio", "cfgToneRadio",
                               "cfgOKButton", "cfgCancelButton", "cfgHelpButton"}));
        QStringList headings;
        for (const QGroupBox *group : f->findChildren<QGroupBox *>())
            headings << group->title();
        EXPECT_EQ(headings, QStringList({"Line prefixes", "Dialing mode"}));
        EXPECT_TRUE(f->cfgOKButton->isDefault());
        // The close box only, a fixed size, the middle of the screen.
        const Qt::WindowFlags flags = f->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowContextHelpButtonHint));
        expectFixedAndCentred(f);

        f->cfgHelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 12);
        EXPECT_TRUE(f->isVisible()) << "help leaves the dialog open";
    });
}

} // namespace
