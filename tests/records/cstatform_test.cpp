// The call statistics over the real Calls window: the calls of the current call's party or
// number on every day while the dialog is open, in the table's order, and the day shown again
// however the dialog ends.
#include "mirobel/records/cstatform.h"

#include "mirobel/main.h"
#include "mirobel/records/callschild.h"
#include "mirobel/statusbar.h"
#include "platform/data/datefilter.h"
#include "platform/os/help.h"
#include "platform/ui/dbgrid.h"
#include "tests/records/callsfixture.h"
#include "tests/support/modalscripter.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace mirobel;
using namespace recordstest;
using platform::data::ClientDataSet;

namespace {

// Every expected row dated 2001-03-09 below is a call added on this day, so that is the date it
// stands for.
const QDate Today = CallsToday;

class CallStatTest : public CallsFixture
{
protected:
    // Checked before the base fixture's tear-down: a step still queued means a dialog the test
    // scripted never opened.
    void TearDown() override
    {
        EXPECT_EQ(user.pending(), 0u) << "dialog steps left";
        CallsFixture::TearDown();
    }

    // The statistics take their party or number from the current call, so each test first makes
    // the wanted row current.
    static void goTo(const char *field, const QString &value)
    {
        ASSERT_TRUE(calls()->locate(QLatin1String(field), value)) << value.toStdString();
    }
    // "<date> <time> <party>" of each row the view shows, in its order.
    static QStringList listed()
    {
        // Column indexes are looked up once by field name, so each row's values are then read by
        // position in the view's order.
        const int date = calls()->fieldByName("DATE")->index();
        const int time = calls()->fieldByName("TIME")->index();
        const int party = calls()->fieldByName("AB")->index();
        QStringList rows;
        for (int row = 0; row < calls()->recordCount(); ++row)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(calls()->valueAt(row, date).toDate().toString(Qt::ISODate),
                             calls()->valueAt(row, time).toTime().toString(),
                             calls()->valueAt(row, party).toString());
        return rows;
    }
    // The next dialog is the statistics dialog: records what it lists, then closes.
    void listAndClose(QStringList &seen)
    {
        // The step runs only when the next dialog opens, so the caller's list is filled during the
        // trigger call and read after it returns.
        user.then([&seen](QDialog *dialog) {
            ASSERT_EQ(dialog, CallStatForm);
            EXPECT_EQ(CallStatForm->windowTitle(), "Statistics");
            // The dialog's grid shows exactly as many rows as the calls table, which is why
            // listed() reads the table itself while the dialog is open.
            EXPECT_EQ(CallStatForm->CStatDBGrid->model()->rowCount(), calls()->recordCount());
            seen = listed();
            CallStatForm->CStatOKButton->click();
        });
    }
    // After the dialog, the window must be back on today's date filter with the same rows as
    // before, and no message box may have been shown.
    void expectTheDayAgain(const QStringList &dayRows)
    {
        EXPECT_EQ(CallStatForm, nullptr);
        EXPECT_EQ(calls()->filter(), platform::data::DateFilter(Today));
        EXPECT_EQ(listed(), dayRows);
        EXPECT_TRUE(boxes.boxes().empty());
    }

    testsupport::ModalScripter user;
};

TEST_F(CallStatTest, APartyOnThreeDaysIsListedWithItsDatesAndCloseShowsTheDayAgain)
{
    addCall(QDate(2001, 1, 5), QTime(10, 0), "Smith", "111");
    addCall(QDate(2000, 7, 1), QTime(11, 0), "Smith", "222");
    addCall(Today, QTime(9, 0), "Smith", "111");
    addCall(Today, QTime(8, 0), "Jones", "111");
    addCall(QDate(2001, 1, 5), QTime(8, 30), "Smithers", "333");
    const QStringList day = listed();
    // The day's two calls come in time order: Jones at 08:00 before Smith at 09:00.
    ASSERT_EQ(day, QStringList({"2001-03-09 08:00:00 Jones", "2001-03-09 09:00:00 Smith"}));
    // A marker text that the statistics must leave in the first panel of the status bar.
    MainForm->MainStatusBar->setPanelText(0, "untouched");

    goTo("AB", "Smith");
    QStringList seen;
    listAndClose(seen);
    // Three Smith calls on three dates match; the Smithers call does not, so the party must match
    // exactly and not merely as a prefix.
    CallsForm->CallsStatAbonentItem->trigger();
    // INDEX_TIME: by time of day, whatever the date.
    EXPECT_EQ(seen, QStringList({"2001-03-09 09:00:00 Smith", "2001-01-05 10:00:00 Smith",
                                 "2000-07-01 11:00:00 Smith"}));
    expectTheDayAgain(day);
    EXPECT_EQ(MainForm->MainStatusBar->panelText(0), "untouched");

    // By number, from the main menu: every call with 111, whoever took it.
    goTo("AB", "Jones");
    listAndClose(seen);
    // Number 111 gives Jones and Smith today plus Smith on 2001-01-05, while Smith's call with 222
    // is left out.
    MainForm->MMCallsStatByNumberItem->trigger();
    EXPECT_EQ(seen, QStringList({"2001-03-09 08:00:00 Jones", "2001-03-09 09:00:00 Smith",
                                 "2001-01-05 10:00:00 Smith"}));
    expectTheDayAgain(day);
}

TEST_F(CallStatTest, ANumberLoggedOnceIsOneRowInTheCurrentSortOrder)
{
    addCall(Today, QTime(9, 0), "A", "555");
    addCall(Today, QTime(10, 0), "B", "777");
    addCall(Today.addDays(-3), QTime(11, 0), "B", "888");
    addCall(Today.addDays(-2), QTime(8, 0), "B", "999");
    QStringList seen;
    goTo("AB", "A");
    listAndClose(seen);
    MainForm->MMCallsStatByNumberItem->trigger();
    // Number 555 was logged once, so the list has exactly one row.
    EXPECT_EQ(seen, QStringList({"2001-03-09 09:00:00 A"}));

    // The grid's sort (CLIndex) holds in the dialog.
    MainForm->CLIndex = "INDEX_TIMEDESC";
    // With INDEX_TIMEDESC the three B calls run 11:00, 10:00, 08:00, whatever their dates.
    calls()->setIndexName(MainForm->CLIndex);
    goTo("AB", "B");
    listAndClose(seen);
    MainForm->MMCallsStatByAbonentItem->trigger();
    EXPECT_EQ(seen, QStringList({"2001-03-06 11:00:00 B", "2001-03-09 10:00:00 B",
                                 "2001-03-07 08:00:00 B"}));
}

// The value is compared as it is: a quote in it is no end of a filter text.
TEST_F(CallStatTest, QuotesInThePartyOrNumberAreJustCharacters)
{
    addCall(Today, QTime(9, 0), "O'Brien", "12'3");
    addCall(Today.addDays(-1), QTime(10, 0), "O'Brien", "12'3");
    addCall(Today.addDays(-1), QTime(11, 0), "O", "12");
    // A party that would match every row if its text were pasted between quotes into a filter.
    addCall(Today.addDays(-1), QTime(12, 0), "x' OR AB<>'", "4");
    const QStringList day = listed();
    goTo("AB", "O'Brien");
    // Both menu items start from the same current row, the O'Brien call with number 12'3.
    for (QAction *item : {CallsForm->CallsStatAbonentItem, CallsForm->CallsStatNumberItem}) {
        SCOPED_TRACE(item->objectName().toStdString());
        QStringList seen;
        listAndClose(seen);
        item->trigger();
        EXPECT_EQ(seen,
                  QStringList({"2001-03-09 09:00:00 O'Brien", "2001-03-08 10:00:00 O'Brien"}));
        expectTheDayAgain(day);
    }
}

TEST_F(CallStatTest, TheDayComesBackWhenTheDialogFails)
{
    addCall(Today, QTime(9, 0), "Smith", "1");
    addCall(Today.addDays(-1), QTime(9, 0), "Smith", "1");
    const QStringList day = listed();
    // The scripted step throws instead of closing, and the error must end up in a single message
    // box.
    user.then([](QDialog *) { throw std::runtime_error("the dialog failed"); });
    CallsForm->CallsStatAbonentItem->trigger();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.single().text, "the dialog failed");
    EXPECT_EQ(boxes.single().title, "Mirobel");
    // Cleared so that expectTheDayAgain's check for no message box applies to the restore alone.
    boxes.clear();
    expectTheDayAgain(day);
}

TEST_F(CallStatTest, HelpOpensTheWindowsContextAndAnEmptyDayOpensNothing)
{
    addCall(Today, QTime(9, 0), "Smith", "1");
    user.then([](QDialog *) {
        CallStatForm->CStatHelpButton->click();
        EXPECT_EQ(platform::os::help::lastContext(), 38);
        // The Abonent column fills the grid beside a scroll bar.
        const platform::ui::DBGrid *grid = CallStatForm->CStatDBGrid;
        int widths = 0;
        // The grid's six column widths add up to its width less the scroll bar's width.
        for (int column = 0; column < 6; ++column)
            widths += grid->columnWidth(column);
        EXPECT_EQ(widths, grid->width() - MainForm->ScrollBarWidth);
        CallStatForm->reject();
    });
    // The handler is called directly rather than through its action.
    CallsForm->CallsStatAbonentItemClick();
    EXPECT_EQ(user.shown(), QStringList({"CallStatForm"}));

    // Stepping back one month leaves the table empty, so neither handler opens a dialog and the
    // shown count stays at 1.
    CallsForm->CallsSelectorPrevMButton->click();
    ASSERT_TRUE(calls()->isEmpty());
    CallsForm->CallsStatAbonentItemClick();
    CallsForm->CallsStatNumberItemClick();
    EXPECT_EQ(user.shown().size(), 1);
    // The filter stays on the month before instead of coming back to today.
    EXPECT_EQ(calls()->filter(), platform::data::DateFilter(Today.addMonths(-1)));
}

} // namespace
