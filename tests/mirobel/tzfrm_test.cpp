// The world clocks in this process: the city offsets against the system's time-zone database,
// the time each clock shows for a faked local time and a given standard-time bias, the toggle
// and what it writes to the settings file, stored positions outside the list, a settings file
// that cannot be written, and the end of the program with the window open.
#include "mirobel/startup.h"
#include "mirobel/tzfrm.h"
#include "platform/ui/clock.h"
#include "platform/ui/helpkey.h"
#include "tests/mirobel/dialogfixture.h"
#include "tests/support/fakesystemclock.h"
#include "tests/support/files.h"

#include <QComboBox>
#include <QGroupBox>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace mirobel;
using namespace mirobeltest;
using platform::ui::Clock;

namespace {

// The lists' texts in order, each with a zone of the time-zone database that keeps its time.
struct CityZone
{
    const char *text;
    const char *zone;
};

// Sixty entries in list order. An entry's index is the position kept in the TZLI fields and in the
// settings. The first test checks each list item and each CityHourOffsets entry against this table
// by that index.
const CityZone CityZones[] = {
    {"Alma-Ata", "Asia/Almaty"},
    {"Amsterdam", "Europe/Amsterdam"},
    {"Astana", "Asia/Almaty"},
    {"Baku", "Asia/Baku"},
    {"Beograd", "Europe/Belgrade"},
    {"Berlin", "Europe/Berlin"},
    {"Bern", "Europe/Zurich"},
    {"Bogota", "America/Bogota"},
    {"Brussel", "Europe/Brussels"},
    {"Budapest\t", "Europe/Budapest"},
    {"Bucuresti", "Europe/Bucharest"},
    {"Buenos Aires", "America/Argentina/Buenos_Aires"},
    {"Cairo", "Africa/Cairo"},
    {"Canberra", "Australia/Sydney"},
    {"Djakarta", "Asia/Jakarta"},
    {"Dublin", "Europe/Dublin"},
    {"Edinburgh", "Europe/London"},
    {"Ekaterinburg", "Asia/Yekaterinburg"},
    {"Hanoi", "Asia/Ho_Chi_Minh"},
    {"Helsinki", "Europe/Helsinki"},
    {"Hongkong", "Asia/Hong_Kong"},
    {"Kyoto", "Asia/Tokyo"},
    {"Lima", "America/Lima"},
    {"Lisboa", "Europe/Lisbon"},
    {"London", "Europe/London"},
    {"Madrid", "Europe/Madrid"},
    {"Melbourne", "Australia/Melbourne"},
    {"Mehico", "America/Mexico_City"},
    {"Moscow", "Europe/Moscow"},
    {"Nairobi", "Africa/Nairobi"},
    {"Novosibirsk", "Asia/Novosibirsk"},
    {"Oakland", "America/Los_Angeles"},
    {"Omsk", "Asia/Omsk"},
    {"Osaka", "Asia/Tokyo"},
    {"Paris", "Europe/Paris"},
    {"Pekin", "Asia/Shanghai"},
    {"Prague", "Europe/Prague"},
    {"Pretoria", "Africa/Johannesburg"},
    {"Riga", "Europe/Riga"},
    {"Pome", "Europe/Rome"},
    {"Saint-Petersburg", "Europe/Moscow"},
    {"Sarajevo", "Europe/Sarajevo"},
    {"Seul", "Asia/Seoul"},
    {"Sydney", "Australia/Sydney"},
    {"Singapore", "Asia/Singapore"},
    {"Skoplje", "Europe/Skopje"},
    {"Sofia", "Europe/Sofia"},
    {"Stockholm", "Europe/Stockholm"},
    {"Tallin", "Europe/Tallinn"},
    {"Tashkent", "Asia/Tashkent"},
    {"Taipei", "Asia/Taipei"},
    {"Tbilisi", "Asia/Tbilisi"},
    {"Tokyo", "Asia/Tokyo"},
    {"Vilnus", "Europe/Vilnius"},
    {"Vladivostok", "Asia/Vladivostok"},
    {"Volgograd", "Europe/Volgograd"},
    {"Warszawa", "Europe/Warsaw"},
    {"Wien", "Europe/Vienna"},
    {"Yakutsk", "Asia/Yakutsk"},
    {"Zagreb", "Europe/Zagreb"},
};

// Positions in CityZones that the tests use. Nairobi, 29, is also the position a first start gives
// every list.
constexpr int London = 24, Nairobi = 29, Oakland = 31, Kyoto = 21, Tokyo = 52, Bogota = 7;

// Each test starts the program through DialogTest under a faked system clock. TZForm is non-null
// only while the window exists, so the helpers that read it are used after a toggle has opened it.
class TZFormTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // These are set before the base SetUp so the program starts with a UTC zone and no
        // standard bias. Tests change the bias afterwards, and the clocks read it at each tick.
        system.setZone(QTimeZone::utc());
        system.setStandardBias(0);
        DialogTest::SetUp();
    }
    void TearDown() override
    {
        // One test points the settings store at a path that cannot be written. Restoring the
        // fixture's file here means the base teardown works on the usual store again.
        EXPECT_TRUE(qputenv("MIROBEL_REGISTRY", registryFile.path().toUtf8()));
        DialogTest::TearDown();
    }

    // Index k in this array, in clocks() and in fields() is the same clock: its number minus one.
    static std::array<QComboBox *, 4> lists()
    {
        return {TZForm->WTListBox1, TZForm->WTListBox2, TZForm->WTListBox3, TZForm->WTListBox4};
    }
    static std::array<Clock *, 4> clocks()
    {
        return {TZForm->WTDigiClock1, TZForm->WTDigiClock2, TZForm->WTDigiClock3,
                TZForm->WTDigiClock4};
    }
    static std::array<int, 4> fields()
    {
        return {MainForm->TZLI1, MainForm->TZLI2, MainForm->TZLI3, MainForm->TZLI4};
    }
    static std::array<int, 4> stored()
    {
        // The settings are read afresh on each call, so the result shows what was last written,
        // not what the fields hold.
        platform::registry::Registry key = settingsKey();
        return {key.readInteger("TZLI1"), key.readInteger("TZLI2"), key.readInteger("TZLI3"),
                key.readInteger("TZLI4")};
    }
    // The toggle, as the tool button runs it.
    static void toggle() { MainForm->MTZButton->click(); }
    // What clock k (0-based) shows at the local time.
    QTime shownAt(int k, QTime local)
    {
        // The date is fixed in July, and only the time varies between calls.
        system.setLocalNow(QDate(2025, 7, 15), local);
        // Ticking recomputes the shown time at once rather than waiting for the 450 ms timer. It
        // also picks up any field or bias change made since the last tick.
        clocks()[k]->tick();
        return clocks()[k]->shownTime();
    }
    static void expectToggleState(bool open)
    {
        // The open state lives in three places that must agree: the main window's flag, the menu
        // item's check and the tool button's check.
        EXPECT_EQ(MainForm->TZFormOpen, open);
        EXPECT_EQ(MainForm->MMTZItem->isChecked(), open);
        EXPECT_EQ(MainForm->MTZButton->isChecked(), open);
    }

    testsupport::FakeSystemClock system;
};

TEST_F(TZFormTest, EveryCityOffsetIsItsStandardTimeInTheZoneDatabase)
{
    toggle();
    // All four lists must hold the same sixty items, which the loop checks item by item.
    ASSERT_EQ(TZForm->WTListBox1->count(), 60);
    for (int i = 0; i < 60; ++i) {
        const CityZone &city = CityZones[i];
        SCOPED_TRACE(city.text);
        for (QComboBox *list : lists())
            EXPECT_EQ(list->itemText(i), QString::fromLatin1(city.text));
        const QTimeZone zone(city.zone);
        ASSERT_TRUE(zone.isValid()) << city.zone;
        auto offset = [&](int month) {
            return zone.offsetFromUtc(QDateTime(QDate(2025, month, 15), QTime(12, 0), Qt::UTC));
        };
        // The smaller of the January and July offsets is the standard one in either hemisphere,
        // because summer time adds to it. For example, Australia/Sydney gives 39600 in January and
        // 36000 in July, so its entry must be 10.
        EXPECT_EQ(CityHourOffsets[i] * 3600, std::min(offset(1), offset(7))) << city.zone;
    }
}

TEST_F(TZFormTest, TheWindowIsAFixedCentredToolWindowOfTheMainWindow)
{
    toggle();
    ASSERT_NE(TZForm, nullptr);
    EXPECT_TRUE(TZForm->isVisible());
    EXPECT_FALSE(TZForm->isModal());
    EXPECT_TRUE(TZForm->isWindow());
    EXPECT_EQ(TZForm->parentWidget(), MainForm);
    EXPECT_EQ(TZForm->windowTitle(), "Time zones");
    EXPECT_FALSE(TZForm->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(TZForm->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(TZForm->size(), QSize(601, 217));
    expectFixedAndCentred(TZForm);
    EXPECT_EQ(platform::ui::helpContextOf(TZForm), 48);
    EXPECT_EQ(TZForm->TZGroupBox->geometry(), TZForm->rect());
    EXPECT_TRUE(TZForm->TZGroupBox->title().isEmpty());

    // The clocks and lists stand 144 pixels apart, each 130 wide, which leaves 14 pixels between
    // neighbours.
    const int lefts[] = {8, 152, 296, 440};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(clocks()[k]->geometry(), QRect(lefts[k], 16, 130, 130));
        EXPECT_EQ(clocks()[k]->face(), Clock::Face::Analog);
        EXPECT_EQ(clocks()[k]->tickInterval(), 450);
        EXPECT_EQ(lists()[k]->geometry().topLeft(), QPoint(lefts[k], 162));
        EXPECT_EQ(lists()[k]->width(), 130);
        EXPECT_FALSE(lists()[k]->isEditable());
    }
}

TEST_F(TZFormTest, EachClockShowsTheLocalTimeMovedByTheBiasAndItsCityModuloADay)
{
    struct Case
    {
        const char *what;
        QTime local;
        int bias; // seconds, UTC minus local standard time
        int city;
        QTime shown;
    };
    // The shown time is the local time plus the bias cut to whole hours toward zero, plus the
    // city's hour offset, wrapped into one day. In the +5:30 case the bias of -19800 counts as -5
    // hours, so 12:00 gives 07:00. For Bogota, 01:00 + 0 - 5 gives -4, which wraps to 20:00.
    const Case cases[] = {
        {"UTC+2 at noon: London", QTime(12, 0), -7200, London, QTime(10, 0)},
        {"UTC+2 at noon: Tokyo", QTime(12, 0), -7200, Tokyo, QTime(19, 0)},
        {"past midnight forwards", QTime(23, 30), 0, Nairobi, QTime(2, 30)},
        {"before midnight backwards", QTime(1, 0), 0, Bogota, QTime(20, 0)},
        {"a +5:30 zone counts as +5", QTime(12, 0), -19800, London, QTime(7, 0)},
        {"a -3:30 zone counts as -3", QTime(12, 0), 12600, London, QTime(15, 0)},
        {"summer time at +1 runs an hour ahead", QTime(12, 0), -3600, London, QTime(11, 0)},
        {"Oakland is UTC-8", QTime(12, 0), 0, Oakland, QTime(4, 0)},
        {"Kyoto is UTC+9", QTime(12, 0), 0, Kyoto, QTime(21, 0)},
        {"seconds pass through", QTime(12, 34, 56), 0, London, QTime(12, 34, 56)},
    };
    // Only clock 3 is driven in this loop. Setting its field directly is enough because the clock
    // reads TZLI3 at each tick.
    toggle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        system.setStandardBias(c.bias);
        MainForm->TZLI3 = c.city;
        EXPECT_EQ(shownAt(2, c.local), c.shown);
    }

    // Each clock reads the field of its own number, at every tick.
    system.setStandardBias(0);
    MainForm->TZLI1 = London;
    MainForm->TZLI2 = Tokyo;
    MainForm->TZLI3 = Oakland;
    MainForm->TZLI4 = Nairobi;
    // Nairobi at 12:00 with no bias gives 12 + 3 = 15:00, and Oakland gives 12 - 8 = 04:00.
    const QTime expected[] = {QTime(12, 0), QTime(21, 0), QTime(4, 0), QTime(15, 0)};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shownAt(k, QTime(12, 0)), expected[k]) << "clock " << k + 1;
}

TEST_F(TZFormTest, APickLivesInTheFieldAndIsWrittenWhenTheToggleFreesTheWindow)
{
    // A first start: Nairobi four times.
    toggle();
    expectToggleState(true);
    for (QComboBox *list : lists())
        EXPECT_EQ(list->currentText(), "Nairobi");
    system.setStandardBias(0);
    // With no pick yet, clock 1 shows Nairobi: 12:00 + 3 = 15:00.
    EXPECT_EQ(shownAt(0, QTime(12, 0)), QTime(15, 0));

    // A position set by the program is no pick.
    TZForm->WTListBox2->setCurrentIndex(London);
    // Setting the index from code leaves TZLI2 unchanged; only the user's picks reach the fields.
    EXPECT_EQ(MainForm->TZLI2, Nairobi);
    // The user picks the next city in list 1 and the first in list 4.
    QTest::keyClick(TZForm->WTListBox1, Qt::Key_Down);
    QTest::keyClick(TZForm->WTListBox4, Qt::Key_Home);
    // Down moves list 1 from 29 to 30, and Home moves list 4 to 0. The other two fields keep
    // Nairobi.
    EXPECT_EQ(fields(), (std::array{30, Nairobi, Nairobi, 0}));
    // Novosibirsk is +7, so 12:00 becomes 19:00 once the clock ticks.
    EXPECT_EQ(shownAt(0, QTime(12, 0)), QTime(19, 0)) << "Novosibirsk from the next tick";
    // The settings still hold 29 in every slot, because picks reach the file only when the window
    // is freed.
    EXPECT_EQ(stored(), (std::array{29, 29, 29, 29})) << "nothing written yet";

    toggle(); // the button
    EXPECT_EQ(TZForm, nullptr);
    expectToggleState(false);
    // Freeing the window through the toggle writes all four fields as they stand.
    EXPECT_EQ(stored(), (std::array{30, Nairobi, Nairobi, 0}));

    MainForm->MMTZItem->trigger(); // the menu item opens it again with the picks
    expectToggleState(true);
    // Reopening selects from the fields, so list 1 is back at 30 and list 4 at 0, Alma-Ata.
    EXPECT_EQ(lists()[0]->currentIndex(), 30);
    EXPECT_EQ(lists()[3]->currentText(), "Alma-Ata");

    // Ctrl+T in the window itself closes it: the main menu's keys work there.
    QTest::keyClick(TZForm->WTListBox2, Qt::Key_T, Qt::ControlModifier);
    // The shortcut reaches the main menu's toggle even with focus inside the tool window, and it
    // frees the window just as the button does.
    EXPECT_EQ(TZForm, nullptr);
    expectToggleState(false);
    // The same shortcut, sent from the main window's area, opens the window again.
    QTest::keyClick(MainForm->MainMdiArea, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(TZForm, nullptr);
    expectToggleState(true);
}

TEST_F(TZFormTest, AWindowManagerCloseOnlyHidesAndTheNextToggleFrees)
{
    toggle();
    QTest::keyClick(TZForm->WTListBox3, Qt::Key_Up);
    // close() returns true, yet the window only hides: TZForm stays set and the toggle still
    // counts it as open.
    EXPECT_TRUE(TZForm->close());
    ASSERT_NE(TZForm, nullptr);
    EXPECT_FALSE(TZForm->isVisible());
    expectToggleState(true);
    // Hiding writes nothing. List 3 moved from 29 to 28, but the store still holds 29.
    EXPECT_EQ(stored()[2], 29);

    toggle();
    EXPECT_EQ(TZForm, nullptr);
    expectToggleState(false);
    // The next toggle frees the hidden window and only then writes 28.
    EXPECT_EQ(stored()[2], 28);
}

TEST_F(TZFormTest, StoredPositionsOutsideTheListSelectNothingShowNairobiAndAreKept)
{
    {
        platform::registry::Registry key = settingsKey();
        // 60 is one past the last item, -1 is below the first, and 2147483647 is the largest int.
        // TZLI3 is left unwritten, so it starts as 29.
        key.writeInteger("TZLI1", 60);
        key.writeInteger("TZLI2", -1);
        key.writeInteger("TZLI4", 2147483647);
    }
    // Restarting makes the program read these values into the fields unchanged.
    restart();
    ASSERT_EQ(fields(), (std::array{60, -1, 29, 2147483647}));
    toggle();
    system.setStandardBias(-7200);
    for (int k : {0, 1, 3}) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(lists()[k]->currentIndex(), -1);
        // A position outside the list selects nothing, and its clock shows Nairobi: 12:00 - 2 + 3
        // = 13:00.
        EXPECT_EQ(shownAt(k, QTime(12, 0)), QTime(13, 0));
    }
    QTest::keyClick(TZForm->WTListBox2, Qt::Key_Down); // a pick from no selection
    toggle();
    // The Down key from no selection picks item 0. Fields that were never picked keep their
    // out-of-range values and are written back as read.
    EXPECT_EQ(stored(), (std::array{60, 0, 29, 2147483647}));
}

TEST_F(TZFormTest, ASettingsFileThatCannotBeWrittenIsPassedOverAndThePicksStay)
{
    toggle();
    QTest::keyClick(TZForm->WTListBox1, Qt::Key_End);
    // A store whose folder is a file.
    const QString file = base.filePath("plain");
    // A plain file where the store's folder should be makes the path beneath it impossible to
    // create.
    testsupport::writeFile(file, "x");
    ASSERT_TRUE(qputenv("MIROBEL_REGISTRY", (file + "/registry.reg").toUtf8()));
    toggle();
    // The failed write raises no message box, and the window is still freed.
    EXPECT_TRUE(boxes.boxes().empty());
    expectToggleState(false);
    // Zagreb, 59, stays in the field after the failed write, so reopening selects it.
    EXPECT_EQ(MainForm->TZLI1, 59);

    toggle();
    EXPECT_EQ(TZForm->WTListBox1->currentText(), "Zagreb");
}

TEST_F(TZFormTest, EndingTheProgramWithTheWindowOpenWritesThePicks)
{
    toggle();
    QTest::keyClick(TZForm->WTListBox1, Qt::Key_Home);
    QTest::keyClick(TZForm->WTListBox4, Qt::Key_End);
    ASSERT_TRUE(MainForm->closeSequence());
    freeWindows(); // as the program's end does, the main window's global nulled first
    EXPECT_EQ(TZForm, nullptr);
    // Freeing the open window at the end writes its picks: 0 from Home in list 1, 59 from End in
    // list 4, and the untouched 29s.
    EXPECT_EQ(stored(), (std::array{0, 29, 29, 59}));
}

} // namespace
