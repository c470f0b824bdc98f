/*
 * Exercises TVertIndexBar, a column of one-letter buttons between an up and a down arrow, through
 * a shown window and simulated mouse input. The fixture installs an OnIndexChange handler that
 * records each sender and the bar's Index() at the moment of the report, so tests can tell which
 * clicks were reported. Layout checks find children by object name and compare geometries.
 * Selection checks compare each letter button's ButtonText colour with SelectColor and
 * NormalColor. Rotation checks compare the captions, read top to bottom, with strings rotated by
 * the two helpers, and repeat checks call TimerDing directly so they need no real waiting.
 */
#include "mirobel/records/vindexbar.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using mirobel::TVertIndexBar;

namespace {

// Thirty-six characters, more rows than a short bar can show, so tests with it also cover a bar
// clipped below its letter count.
const QString Contacts = "abcdefghijklmnopqrstuvwxyz0123456789";

// A shown window holding one bar, set up as the Contacts and Notes windows set theirs up.
class IndexBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 900);
        bar = new TVertIndexBar(&window);
        bar->setObjectName("ContactsIndexBar");
        bar->SetSelectColor(Qt::red);
        // Index() is read inside the callback, so each report appends the letter selected at that
        // moment; clicks on b and then a leave "ba".
        bar->OnIndexChange = [this](QObject *sender) {
            senders.push_back(sender);
            reported.push_back(bar->Index());
        };
        window.show();
        // The bar must be on screen before QTest clicks can reach its buttons, so setup fails here
        // if the window never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QToolButton *child(const QString &name) const
    {
        // Searches all descendants, not just direct children; a missing name records a non-fatal
        // failure that names it and yields null.
        auto *found = bar->findChild<QToolButton *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Letter buttons are named by slot from the top, LetterButton0 first.
    QToolButton *letter(int slot) const { return child(QString("LetterButton%1").arg(slot)); }
    QList<QToolButton *> letters() const
    {
        // Counts by name prefix, so it measures how many letter buttons exist whatever their slot
        // numbers.
        return bar->findChildren<QToolButton *>(QRegularExpression("^LetterButton"));
    }

    // The captions from the top, and the slots drawn in the selection colour.
    QString captions() const
    {
        QString text;
        // Runs over Indexes().size() slots, not over the rows shown, so every letter needs a
        // button even when the bar is too short to show it.
        for (int slot = 0; slot < bar->Indexes().size(); ++slot)
            text += letter(slot)->text();
        return text;
    }
    QList<int> highlighted() const
    {
        QList<int> selected;
        for (int slot = 0; slot < bar->Indexes().size(); ++slot) {
            const QColor colour = letter(slot)->palette().color(QPalette::ButtonText);
            // A slot in neither colour fails with its slot number, so a stale or third colour
            // cannot pass unnoticed.
            if (colour == bar->SelectColor())
                selected << slot;
            else
                EXPECT_EQ(colour, bar->NormalColor()) << slot;
        }
        return selected;
    }

    void click(QToolButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QWidget window;
    TVertIndexBar *bar = nullptr;
    std::vector<QObject *> senders;
    QString reported;
};

// The letters after Up (rotated one row down) or Down (one row up), n times.
QString rotatedDown(const QString &s, int n)
{
    // Large counts wrap through the modulo; "abc" with 4 gives n = 1 and "c" + "ab" = "cab".
    n %= int(s.size());
    return s.right(n) + s.left(s.size() - n);
}
QString rotatedUp(const QString &s, int n)
{
    n %= int(s.size());
    // "abc" with 1 gives "bc" + "a" = "bca", the order after one Down.
    return s.mid(n) + s.left(n);
}

TEST_F(IndexBarTest, StartsEmptyWithArrowsAndGlyphsInPlace)
{
    // A bar that has never been clicked reports the zero character as its index.
    EXPECT_EQ(bar->Index(), QChar(0));
    EXPECT_EQ(bar->VerticalSize(), 0);
    EXPECT_EQ(bar->width(), 26);
    EXPECT_EQ(bar->NormalColor(), QColor(Qt::black));
    EXPECT_TRUE(letters().isEmpty());

    QToolButton *up = child("UpButton");
    QToolButton *down = child("DownButton");
    auto *panel = bar->findChild<QWidget *>("LetterPanel");
    ASSERT_NE(panel, nullptr);
    // Up arrow is 20 by 16 at (3, 3); the panel starts just under it at y 20 and spans the full
    // 26-pixel width.
    EXPECT_EQ(up->geometry(), QRect(3, 3, 20, 16));
    EXPECT_EQ(panel->geometry().topLeft(), QPoint(0, 20));
    EXPECT_EQ(panel->width(), 26);
    // The down arrow's y is tied to the panel height, so it moves whenever the panel is resized.
    EXPECT_EQ(down->geometry(), QRect(3, panel->height() + 22, 20, 16));

    // Both arrow glyphs come from the Qt resource system and must load as 20 by 20 images.
    for (const char *glyph : {":/bitmaps/1001.png", ":/bitmaps/1002.png"})
        EXPECT_EQ(QImage(glyph).size(), QSize(20, 20)) << glyph;
    EXPECT_FALSE(up->icon().availableSizes().isEmpty());

    bar->SetUpHint("Previous letter");
    bar->SetDownHint("Next letter");
    EXPECT_EQ(up->toolTip(), "Previous letter");
    EXPECT_EQ(down->toolTip(), "Next letter");
}

TEST_F(IndexBarTest, OneLetterButtonPerRowInsideTheLetterPanel)
{
    bar->SetIndexes(Contacts);
    ASSERT_EQ(letters().size(), 36);
    EXPECT_EQ(captions(), Contacts);
    for (int slot : {0, 1, 35}) {
        EXPECT_EQ(letter(slot)->parentWidget()->objectName(), "LetterPanel");
        // Buttons are 20 by 20 at x 3, stacked every 20 pixels from y 3; slot 35 sits at y 703.
        EXPECT_EQ(letter(slot)->geometry(), QRect(3, slot * 20 + 3, 20, 20));
    }

    // A new letter string replaces the old buttons rather than adding to them.
    bar->SetIndexes("xyz");
    EXPECT_EQ(letters().size(), 3);
    EXPECT_EQ(captions(), "xyz");
}

TEST_F(IndexBarTest, VerticalSizeFitsWholeRows)
{
    struct Case
    {
        QString letters;
        int asked, height;
    };
    // Every case fits rows = (asked − 44) / 20 rounded down, kept between 0 and the letter count,
    // and height = 45 + 20 × rows: 64 gives 1 row and 65, 298 gives 12 rows and 285, 1000 with 36
    // letters stops at 765, and empty letters always give 45.
    const Case cases[] = {
        {Contacts, 45, 45},    {Contacts, 63, 45}, {Contacts, 64, 65},   {Contacts, 298, 285},
        {Contacts, 1000, 765}, {Contacts, 0, 45},  {Contacts, -100, 45}, {Contacts, 43, 45},
        {"", 45, 45},          {"", 1000, 45},     {"abc", 84, 85},      {"abc", 200, 105},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 letters, %2").arg(c.letters.size()).arg(c.asked).toStdString());
        bar->SetIndexes(c.letters);
        bar->SetVSize(c.asked);
        EXPECT_EQ(bar->VerticalSize(), c.height);
        EXPECT_EQ(bar->height(), c.height);
        // Rows come back from the height; 285 gives 12 rows, a 244-pixel panel and the down arrow
        // at y 266.
        const int rows = (c.height - 45) / 20;
        auto *panel = bar->findChild<QWidget *>("LetterPanel");
        EXPECT_EQ(panel->height(), rows * 20 + 4);
        EXPECT_EQ(child("DownButton")->y(), rows * 20 + 26);
    }
}

TEST_F(IndexBarTest, ClickSelectsColoursAndReportsOnlyANewLetter)
{
    bar->SetIndexes("abc");
    bar->SetVSize(200);

    click(letter(1));
    EXPECT_EQ(bar->Index(), QChar('b'));
    EXPECT_EQ(highlighted(), QList<int>{1});
    EXPECT_EQ(reported, "b");
    ASSERT_EQ(senders.size(), 1u);
    // The handler receives the bar itself as sender.
    EXPECT_EQ(senders[0], bar);

    click(letter(1));
    EXPECT_EQ(reported, "b") << "the letter already selected is not reported again";
    EXPECT_EQ(highlighted(), QList<int>{1});

    click(letter(0));
    EXPECT_EQ(reported, "ba");
    EXPECT_EQ(highlighted(), QList<int>{0});

    // Without a handler a click still selects.
    bar->OnIndexChange = nullptr;
    click(letter(2));
    EXPECT_EQ(bar->Index(), QChar('c'));
    EXPECT_EQ(highlighted(), QList<int>{2});
}

// Up moves the bottom letter to the top, "abc" to "cab", and the highlight moves with b from slot
// 1 to slot 2 while Index() keeps 'b'.
TEST_F(IndexBarTest, ArrowsRotateTheLettersAndTheHighlightFollows)
{
    bar->SetIndexes("abc");
    bar->SetVSize(200);
    click(letter(1));

    click(child("UpButton"));
    EXPECT_EQ(captions(), "cab");
    EXPECT_EQ(highlighted(), QList<int>{2});
    EXPECT_EQ(letter(2)->text(), "b");
    EXPECT_EQ(bar->Index(), QChar('b'));
    EXPECT_EQ(reported, "b") << "a rotation reports nothing";

    click(child("DownButton"));
    EXPECT_EQ(captions(), "abc");
    EXPECT_EQ(highlighted(), QList<int>{1});

    // The highlight wraps round with its letter both ways.
    click(child("DownButton"));
    // Two Downs from "abc" give "bca" and then "cab", so b wraps to the bottom slot again.
    click(child("DownButton"));
    EXPECT_EQ(captions(), "cab");
    EXPECT_EQ(highlighted(), QList<int>{2});

    // A click takes the letter the button shows now.
    click(letter(0));
    // Slot 0 now shows c, so the click reports c even though slot 0 first held a.
    EXPECT_EQ(bar->Index(), QChar('c'));
    EXPECT_EQ(reported, "bc");
}

// With nothing selected, rotations move captions only; Up and then two Downs leave one net Down.
TEST_F(IndexBarTest, RotationBeforeAnyClickHighlightsNothing)
{
    bar->SetIndexes(Contacts);
    bar->SetVSize(298);
    click(child("UpButton"));
    EXPECT_EQ(captions(), rotatedDown(Contacts, 1));
    click(child("DownButton"));
    click(child("DownButton"));
    EXPECT_EQ(captions(), rotatedUp(Contacts, 1));
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(bar->Index(), QChar(0));
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(IndexBarTest, HeldArrowRepeatsEveryTickAndOnceMoreOnRelease)
{
    bar->SetIndexes("abcdefg"); // odd, so three turns up and down differ
    bar->SetVSize(100);
    auto *timer = bar->findChild<QTimer *>("RepeatTimer");
    ASSERT_NE(timer, nullptr);
    // Each tick is 100 ms, and the timer must be idle until an arrow is pressed.
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(timer->isActive());

    for (const char *arrow : {"UpButton", "DownButton"}) {
        SCOPED_TRACE(arrow);
        const bool up = QString(arrow) == "UpButton";
        const QString before = captions();
        QTest::mousePress(child(arrow), Qt::LeftButton);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(captions(), before) << "the press alone does not rotate";
        for (int tick = 0; tick < 3; ++tick)
            bar->TimerDing(timer);
        // Three ticks plus the step on release make four; with seven letters, four steps up and
        // four down give different strings.
        EXPECT_EQ(captions(), up ? rotatedDown(before, 3) : rotatedUp(before, 3));
        QTest::mouseRelease(child(arrow), Qt::LeftButton);
        EXPECT_FALSE(timer->isActive());
        EXPECT_EQ(captions(), up ? rotatedDown(before, 4) : rotatedUp(before, 4));
    }
}

TEST_F(IndexBarTest, RepeatTimerDrivesTheRotationWhileHeld)
{
    bar->SetIndexes("abcdefg");
    QTest::mousePress(child("UpButton"), Qt::LeftButton);
    // Only that the timer turns the letters by itself; how often depends on the machine.
    EXPECT_TRUE(QTest::qWaitFor([this] { return captions() != "abcdefg"; }, 5000));
    // Releasing at (60, 60), outside the 20 by 16 arrow, ends the press without a click.
    QTest::mouseRelease(child("UpButton"), Qt::LeftButton, {}, QPoint(60, 60));
    const QString stopped = captions();
    QTest::qWait(250);
    EXPECT_EQ(captions(), stopped) << "no tick after the release";
}

// One tick Down turns "abcdef" into "bcdefa"; releasing outside the arrow stops the timer and,
// unlike a release on it, adds no step.
TEST_F(IndexBarTest, ReleaseAwayFromTheArrowStopsTheRepeatWithoutAClick)
{
    bar->SetIndexes("abcdef");
    auto *timer = bar->findChild<QTimer *>("RepeatTimer");
    QTest::mousePress(child("DownButton"), Qt::LeftButton);
    bar->TimerDing(timer);
    QTest::mouseRelease(child("DownButton"), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(captions(), "bcdefa");
}

TEST_F(IndexBarTest, LettersBeyondTheSeventiethAreDropped)
{
    QString many;
    // Seventy-five consecutive characters from '!', so the first 70 are distinct and easy to
    // compare.
    for (int i = 0; i < 75; ++i)
        many += QChar('!' + i);
    bar->SetIndexes(many);
    EXPECT_EQ(bar->Indexes(), many.left(70));
    EXPECT_EQ(letters().size(), 70);
    EXPECT_EQ(bar->findChild<QToolButton *>("LetterButton70"), nullptr);

    bar->SetVSize(5000);
    // The height cap follows the 70 kept letters: 70 × 20 + 45 = 1445.
    EXPECT_EQ(bar->VerticalSize(), 70 * 20 + 45);

    click(letter(69));
    click(child("UpButton"));
    EXPECT_EQ(captions(), rotatedDown(many.left(70), 1));
    // The last kept letter, selected in slot 69, wraps to slot 0 on Up.
    EXPECT_EQ(highlighted(), QList<int>{0});
}

TEST_F(IndexBarTest, ArrowsWithoutLettersDoNothing)
{
    bar->SetIndexes("abc");
    click(letter(0));
    // Emptying the letters after a selection leaves the arrows and timer with nothing to rotate.
    bar->SetIndexes("");
    EXPECT_TRUE(letters().isEmpty());

    auto *timer = bar->findChild<QTimer *>("RepeatTimer");
    click(child("UpButton"));
    click(child("DownButton"));
    QTest::mousePress(child("UpButton"), Qt::LeftButton);
    bar->TimerDing(timer);
    QTest::mouseRelease(child("UpButton"), Qt::LeftButton);
    // Even with no letters the release still stops the repeat timer.
    EXPECT_FALSE(timer->isActive());

    // The bar still works once it has letters again.
    bar->SetIndexes("de");
    click(child("UpButton"));
    // Up on "de" gives "ed", so the bar recovers once letters return.
    EXPECT_EQ(captions(), "ed");
}

TEST_F(IndexBarTest, SelectionBeyondShorterLettersIsCleared)
{
    bar->SetIndexes("abcdef");
    bar->SetVSize(200);
    click(letter(4));
    ASSERT_EQ(highlighted(), QList<int>{4});

    // The selected slot 4 is past the two new letters, so no slot is highlighted; Up, Down, Down
    // on "xy" give "yx", "xy", "yx".
    bar->SetIndexes("xy");
    EXPECT_TRUE(highlighted().isEmpty());
    click(child("UpButton"));
    click(child("DownButton"));
    click(child("DownButton"));
    EXPECT_EQ(captions(), "yx");
    EXPECT_TRUE(highlighted().isEmpty());
    EXPECT_EQ(bar->Index(), QChar('e')) << "the last clicked letter stays until the next click";

    click(letter(0));
    EXPECT_EQ(bar->Index(), QChar('y'));
    EXPECT_EQ(highlighted(), QList<int>{0});
}

// The selection is kept by slot, not letter: slot 1 stays highlighted and shows y; after Up,
// "zxy", y and the highlight sit in slot 2.
TEST_F(IndexBarTest, SelectionWithinNewLettersStaysShown)
{
    bar->SetIndexes("abc");
    click(letter(1));
    bar->SetIndexes("xyz");
    EXPECT_EQ(highlighted(), QList<int>{1});
    click(child("UpButton"));
    EXPECT_EQ(highlighted(), QList<int>{2});
    EXPECT_EQ(letter(2)->text(), "y");
}

} // namespace
