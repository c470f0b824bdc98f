/*
 * Drives the calculator pad through its on-screen keys and the keyboard and checks the text its
 * display shows. Pad holds a DefaultLocale ahead of the CalculatorPad, so the locale is in place
 * while the pad is built and restored only after the pad is gone. click turns a space-separated
 * token sequence into mouse clicks on buttons found by object name, with keyNames covering every
 * key that is not a digit. That lets one table of sequences and expected displays cover typing,
 * chained operators, repeated "=", per cent, memory, sign, editing keys, errors and number
 * formatting. Further tests check keyboard shortcuts, the locale's decimal separator, memory keys
 * greying out, key colours, the displayChanged signal and the layout at two sizes.
 */
#include "platform/ui/calcpad.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using platform::ui::CalculatorPad;

namespace {

// The key a token of a test sequence stands for.
const std::map<QString, QString> keyNames = {
    {".", "KeyPoint"},    {"+", "KeyPlus"},    {"-", "KeyMinus"},
    {"*", "KeyMultiply"}, {"/", "KeyDivide"},  {"=", "KeyEquals"},
    {"sqrt", "KeySqrt"},  {"%", "KeyPercent"}, {"1/x", "KeyReciprocal"},
    {"+/-", "KeySign"},   {"Back", "KeyBack"}, {"CE", "KeyCE"},
    {"C", "KeyC"},        {"MC", "KeyMC"},     {"MR", "KeyMR"},
    {"MS", "KeyMS"},      {"M+", "KeyMPlus"},
};

// Sets the default locale for a pad made after it, and puts the C locale back.
struct DefaultLocale
{
    // QLocale::setDefault only affects QLocale objects built after the call, which is why it must
    // run before the pad exists.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    // Restoring the C locale keeps a German or other locale set by one test from reaching pads
    // built by later tests.
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

// A pad shown at the calculator window's size, in the C locale unless a test says otherwise.
struct Pad
{
    // Declared before pad so it is constructed first, meaning the pad already sees the default
    // locale, and destroyed after the pad.
    DefaultLocale locale;
    CalculatorPad pad;
    // With no argument the pad runs in the C locale, where the point key shows ".".
    explicit Pad(const QLocale &locale = QLocale::c()) : locale(locale)
    {
        pad.resize(306, 191);
        pad.show();
        // Mouse clicks need the buttons laid out and visible, so construction waits until the
        // window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&pad));
    }

    // Returns nullptr when no button has that object name; clickKey turns that into a failure
    // naming the key.
    QPushButton *key(const QString &name) { return pad.findChild<QPushButton *>(name); }

    // Clicks the keys of a sequence such as "1 2 + 3 =" with the mouse; a token of digits and
    // points is typed digit by digit.
    void click(const QString &sequence)
    {
        // SkipEmptyParts makes the empty sequence click nothing, so the pad keeps its initial "0",
        // and ignores doubled spaces.
        for (const QString &token : sequence.split(u' ', Qt::SkipEmptyParts)) {
            auto named = keyNames.find(token);
            // A known token such as "+/-" or "MS" clicks its single key, so "1/x" is never split
            // into "1", "/" and "x".
            if (named != keyNames.end()) {
                clickKey(named->second);
                continue;
            }
            // Anything else is clicked one character at a time: "12" clicks Key1 then Key2, and
            // "1.5" clicks Key1, KeyPoint, Key5.
            for (QChar c : token)
                clickKey(c == u'.' ? QStringLiteral("KeyPoint") : QStringLiteral("Key") + c);
        }
    }
    void clickKey(const QString &name)
    {
        QPushButton *button = key(name);
        // ASSERT returns only from clickKey, so click records the failure and goes on with the
        // next token.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Converting to std::string lets EXPECT_EQ compare the display with a const char * by content
    // rather than by pointer.
    std::string display() const { return pad.displayText().toStdString(); }
};

// One row of the table: the key sequence passed to click and the display text expected after it.
struct Case
{
    const char *keys;
    const char *display;
};

TEST(CalculatorPad, KeySequencesShowTheirResult)
{
    // A few traces. "2 + 3 * 4 =" shows 5 when "*" is pressed and then 5 * 4 = 20. "2 + 3 = = ="
    // shows 5, 8, 11. "10 / 4 = =" shows 2.5, then 0.625. "5 + =" uses the shown 5 as the right
    // operand, giving 10. "200 + 10 %" turns 10 into 10% of 200 = 20, so "=" gives 220. "50 / 25
    // %" turns 25 into 0.25, so "=" gives 200. "5 +/- 3" keeps the sign while typing, giving -53.
    const Case cases[] = {
        // Typing and the decimal point.
        {"", "0"},
        {"0 0 0", "0"},
        {". 5", "0.5"},
        {"1 . . 5", "1.5"},
        {"1 .", "1."},
        {"0 . 0 0", "0.00"},
        {"1 . + 2 =", "3"},
        {". =", "0"},
        {"1111111111111111", "111111111111111"},
        // Chains evaluate left to right as each operator is pressed.
        {"12 + 34 =", "46"},
        {"2 + 3 *", "5"},
        {"2 + 3 * 4 =", "20"},
        {"10 - 4 - 3 =", "3"},
        {"6 + * 3 =", "18"},
        {"0.1 + 0.2 =", "0.3"},
        // "=" repeats the last operation; a new number takes it over.
        {"2 + 3 = = =", "11"},
        {"2 * 3 = =", "18"},
        {"10 / 4 = =", "0.625"},
        {"5 + =", "10"},
        {"2 + 3 = 10 =", "13"},
        {"2 + 3 = 4 + 1 =", "5"},
        {"=", "0"},
        // Per cent: of the left operand for + and -, hundredths for * and /.
        {"200 + 10 % =", "220"},
        {"200 - 10 %", "20"},
        {"200 * 10 % =", "20"},
        {"50 / 25 % =", "200"},
        // Memory.
        {"5 MS C MR", "5"},
        {"5 MS 3 M+ MR", "8"},
        {"4 MS C 10 - MR =", "6"},
        {"5 MS 7 MC MR", "7"},
        {"5 MS 9", "9"},
        // Sign.
        {"5 +/-", "-5"},
        {"5 +/- 3", "-53"},
        {"2 + 3 = +/-", "-5"},
        {"0 +/-", "0"},
        {"9 + +/- =", "0"},
        {"0 * 5 +/- =", "0"},
        // Back edits only what is being typed.
        {"123 Back", "12"},
        {"123 Back Back Back", "0"},
        {"1.5 Back", "1."},
        {"5 +/- Back", "0"},
        {"1 + 2 = Back", "3"},
        // CE clears the entry, C the whole calculation.
        {"5 + 3 CE 2 =", "7"},
        {"5 + 3 C 2 =", "2"},
        {"5 + 3 CE", "0"},
        // Errors stay until C or CE.
        {"5 / 0 =", "Cannot divide by zero"},
        {"5 / 0 +", "Cannot divide by zero"},
        {"5 / 0 = 3 + 4 = Back MR", "Cannot divide by zero"},
        {"5 / 0 = C 3 + 4 =", "7"},
        {"5 / 0 = CE 3 + 4 =", "7"},
        {"8 / 0 = CE =", "0"},
        {"9 +/- sqrt", "Invalid input"},
        {"9 +/- sqrt C 9 sqrt", "3"},
        {"0 1/x", "Cannot divide by zero"},
        {"4 1/x", "0.25"},
        // Results in up to 15 significant digits, no trailing zeros.
        {"2 sqrt", "1.4142135623731"},
        {"1 / 3 =", "0.333333333333333"},
        {"2 / 3 =", "0.666666666666667"},
        {"999999999999999 + 1 =", "1e+15"},
        {"1 / 100000000000000 / 1000000 =", "1e-20"},
        {"999999999999999 * = * = * = * = * =", "Overflow"},
    };
    // One pad serves every row, so the cases depend on clear() returning the calculation to its
    // start.
    Pad p;
    for (const Case &c : cases) {
        // clear() puts the display back to "0" (checked in SignalsDisplayChangesAndClears);
        // without it each row would continue the previous one's calculation.
        p.pad.clear();
        p.click(QString::fromLatin1(c.keys));
        // Streaming the keys names the failing sequence, since all rows share one test.
        EXPECT_EQ(p.display(), c.display) << "keys: " << c.keys;
    }
}

// Typed characters stand in for keys: both "," and "." act as the decimal point in the C locale,
// "@" takes the square root (9 gives 3) and "r" the reciprocal (4 gives 0.25).
TEST(CalculatorPad, KeyboardWorksTheKeys)
{
    const struct
    {
        const char *typed;
        const char *display;
    } cases[] = {
        {"12+34=", "46"},  {"1,5*2=", "3"}, {"1.5*2=", "3"}, {"9/4=", "2.25"},
        {"50+10%=", "55"}, {"9@", "3"},     {"4r", "0.25"},  {"5/0=", "Cannot divide by zero"},
    };
    Pad p;
    p.pad.setFocus();
    for (const auto &c : cases) {
        // Escape clears the pad between rows, as pad.clear() does in the table test.
        QTest::keyClick(&p.pad, Qt::Key_Escape);
        QTest::keyClicks(&p.pad, QString::fromLatin1(c.typed));
        EXPECT_EQ(p.display(), c.display) << "typed: " << c.typed;
    }

    QTest::keyClick(&p.pad, Qt::Key_Escape);
    QTest::keyClicks(&p.pad, "7+2");
    QTest::keyClick(&p.pad, Qt::Key_Return);
    EXPECT_EQ(p.display(), "9");
    // Keypad Enter repeats the last operation: 9 from "7+2" becomes 9 + 2 = 11.
    QTest::keyClick(&p.pad, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(p.display(), "11") << "Enter repeats the last operation";
    QTest::keyClicks(&p.pad, "123");
    QTest::keyClick(&p.pad, Qt::Key_Backspace);
    EXPECT_EQ(p.display(), "12");
    QTest::keyClick(&p.pad, Qt::Key_F9);
    EXPECT_EQ(p.display(), "-12");
    // Delete clears only the entry: the repeated operation "+ 2" survives, so typing 3 then "="
    // gives 3 + 2 = 5.
    QTest::keyClick(&p.pad, Qt::Key_Delete);
    EXPECT_EQ(p.display(), "0");
    QTest::keyClicks(&p.pad, "3=");
    EXPECT_EQ(p.display(), "5") << "Delete cleared the entry, not the operation 3 + 2";

    // Memory shortcuts; a disabled memory key does nothing from the keyboard either.
    QTest::keyClick(&p.pad, Qt::Key_Escape);
    QTest::keyClicks(&p.pad, "6");
    // Ctrl+R recalls memory, which is still empty here, so the typed 6 stays on the display.
    QTest::keyClick(&p.pad, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(p.display(), "6");
    // Ctrl+M and Ctrl+P are the memory shortcuts whose effect shows in the 12 recalled below: the
    // 6 stored and then added once more.
    QTest::keyClick(&p.pad, Qt::Key_M, Qt::ControlModifier);
    QTest::keyClick(&p.pad, Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(&p.pad, Qt::Key_Escape);
    QTest::keyClick(&p.pad, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(p.display(), "12");
    // After Ctrl+L the memory reads as empty, so MR is disabled.
    QTest::keyClick(&p.pad, Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(p.key("KeyMR")->isEnabled());
}

// Under the German locale the point key shows "," and results use it too: 1,5 + 1 = 2,5.
TEST(CalculatorPad, UsesTheUsersDecimalSeparator)
{
    Pad p(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(p.key("KeyPoint")->text(), ",");
    p.click("1.5 + 1 =");
    EXPECT_EQ(p.display(), "2,5");
    p.click("C 1 / 4 =");
    EXPECT_EQ(p.display(), "0,25");
    p.pad.setFocus();
    QTest::keyClick(&p.pad, Qt::Key_Escape);
    // A typed "." still enters the separator, and value() returns a plain double whatever the
    // display's separator.
    QTest::keyClicks(&p.pad, "3.25");
    EXPECT_EQ(p.display(), "3,25");
    EXPECT_DOUBLE_EQ(p.pad.value(), 3.25);
}

TEST(CalculatorPad, MemoryKeysAreGreyWhileMemoryIsEmpty)
{
    Pad p;
    QPushButton *mc = p.key("KeyMC");
    QPushButton *mr = p.key("KeyMR");
    // MC and MR must always share one enabled state; the lambda checks that and then returns it.
    auto memoryShown = [&] {
        EXPECT_EQ(mc->isEnabled(), mr->isEnabled());
        return mr->isEnabled();
    };
    EXPECT_FALSE(memoryShown());
    EXPECT_TRUE(p.key("KeyMS")->isEnabled());
    EXPECT_TRUE(p.key("KeyMPlus")->isEnabled());
    EXPECT_EQ(mr->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(128, 128, 128));

    // Storing 0 counts as empty memory, so MC and MR stay grey while MS and M+ stay enabled.
    p.click("0 MS");
    EXPECT_FALSE(memoryShown()) << "zero stored is an empty memory";
    p.click("5 MS");
    EXPECT_TRUE(memoryShown());
    p.click("C");
    EXPECT_TRUE(memoryShown()) << "C keeps the memory";
    // -5 added to the stored 5 brings memory to zero, which greys the keys just as MC does.
    p.click("5 +/- M+");
    EXPECT_FALSE(memoryShown()) << "the memory added up to zero";
    p.click("2 M+");
    EXPECT_TRUE(memoryShown());
    p.click("MC");
    EXPECT_FALSE(memoryShown());
}

TEST(CalculatorPad, KeyGroupsHaveTheirColours)
{
    Pad p;
    const struct
    {
        const char *keys;
        QColor color;
    } groups[] = {
        {"Key0 Key5 Key9 KeyPoint", QColor(0, 0, 255)},
        {"KeyPlus KeyMinus KeyMultiply KeyDivide KeyEquals", QColor(255, 0, 0)},
        {"KeyMC KeyMR KeyMS KeyMPlus", QColor(255, 0, 0)},
        {"KeySqrt KeyPercent KeyReciprocal KeySign", QColor(0, 0, 128)},
        {"KeyBack KeyCE KeyC", QColor(128, 0, 0)},
    };
    // Each group's names are split on spaces, and each key's active button-text colour must match
    // its group's colour.
    for (const auto &group : groups)
        for (const QString &name : QString::fromLatin1(group.keys).split(u' ')) {
            QPushButton *button = p.key(name);
            ASSERT_NE(button, nullptr) << name.toStdString();
            EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText), group.color)
                << name.toStdString();
        }

    // The display: window colour with window-text digits, right-aligned.
    auto *display = p.pad.findChild<QLabel *>("Display");
    ASSERT_NE(display, nullptr);
    // The display's background follows the pad's Base colour and its digits the pad's Text colour.
    EXPECT_EQ(display->palette().color(QPalette::Window), p.pad.palette().color(QPalette::Base));
    EXPECT_EQ(display->palette().color(QPalette::WindowText),
              p.pad.palette().color(QPalette::Text));
    EXPECT_TRUE(display->alignment() & Qt::AlignRight);

    // A group's colour set later reaches its keys and no others.
    p.pad.setFunctionColor(Qt::darkGreen);
    EXPECT_EQ(p.key("KeySqrt")->palette().color(QPalette::ButtonText), QColor(Qt::darkGreen));
    EXPECT_EQ(p.key("KeyC")->palette().color(QPalette::ButtonText), QColor(128, 0, 0));
    p.pad.setDisplayColor(Qt::yellow);
    EXPECT_EQ(display->palette().color(QPalette::Window), QColor(Qt::yellow));
    // The display colour is also exposed as the Qt property "displayColor".
    EXPECT_EQ(p.pad.property("displayColor").value<QColor>(), QColor(Qt::yellow));
}

TEST(CalculatorPad, SignalsDisplayChangesAndClears)
{
    Pad p;
    QSignalSpy changed(&p.pad, &CalculatorPad::displayChanged);
    p.click("4 2");
    // Each typed digit changes the display once, so "4 2" emits twice, the last signal carrying
    // "42".
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toString(), "42");
    EXPECT_DOUBLE_EQ(p.pad.value(), 42.0);
    p.click("+");
    // "+" leaves 42 on the display, so no further signal is sent.
    EXPECT_EQ(changed.count(), 2) << "the display still shows 42";
    p.pad.clear();
    EXPECT_EQ(p.pad.displayText(), "0");
    EXPECT_EQ(changed.last().at(0).toString(), "0");
    p.click("1 / 0 =");
    // While the display shows an error, value() returns 0.
    EXPECT_DOUBLE_EQ(p.pad.value(), 0.0);
}

TEST(CalculatorPad, KeysFillTheWindowAndFollowItsSize)
{
    Pad p;
    auto *display = p.pad.findChild<QLabel *>("Display");
    auto *label = p.pad.findChild<QLabel *>("Label");
    // The label is hidden first, so only the display sits above the keys in the checks below.
    p.pad.setLabelVisible(false);
    EXPECT_FALSE(p.pad.labelVisible());
    EXPECT_FALSE(label->isVisible());

    // At each size, every key must lie inside the pad, below the display, overlap no other key and
    // be at least a ninth of the width and height: at 306 by 191 that is 34 and 21 pixels.
    auto check = [&](QSize size) {
        p.pad.resize(size);
        // The layout applies the new size through events, so they are processed before geometries
        // are read.
        QCoreApplication::processEvents();
        const QList<QPushButton *> keys = p.pad.findChildren<QPushButton *>();
        // 27 buttons: the ten digits plus the 17 named keys of keyNames.
        EXPECT_EQ(keys.size(), 27);
        QRect all;
        for (QPushButton *key : keys) {
            const QRect area = key->geometry();
            EXPECT_TRUE(p.pad.rect().contains(area)) << key->objectName().toStdString();
            EXPECT_GE(area.width(), size.width() / 9) << key->objectName().toStdString();
            EXPECT_GE(area.height(), size.height() / 9) << key->objectName().toStdString();
            EXPECT_GE(area.top(), display->geometry().bottom());
            for (QPushButton *other : keys) {
                if (other != key) {
                    EXPECT_FALSE(area.intersects(other->geometry()))
                        << key->objectName().toStdString() << " "
                        << other->objectName().toStdString();
                }
            }
            all |= area;
        }
        // The keys take the client area but for a thin margin.
        EXPECT_GE(all.width(), size.width() - 12);
        EXPECT_GE(all.bottom(), size.height() - 8);
        EXPECT_GE(display->width(), size.width() - 12);
    };
    // Checked at the window's size and at double it, so the keys have to grow with the window
    // rather than keep fixed sizes.
    check({306, 191});
    check({612, 382});
}

} // namespace
