// The date edit with its pop-up calendar: the typed date and the one it holds, the pop-up's
// title, hints and month moves, and the accept hook that may refuse a pick. The pop-up is
// answered by a scripted user.
#include "platform/ui/dateedit.h"

#include "platform/data/formatsettings.h"
#include "platform/ui/application.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/modalscripter.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using platform::ui::DateEdit;
using platform::ui::DatePopup;

namespace {

// Every test starts with the day.month.year short date format and the edit holding 9 March 2001,
// so the field reads "09.03.2001".
class DateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::data::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        edit.setDate(QDate(2001, 3, 9));
    }
    void TearDown() override
    {
        // Every scripted pop-up step must have been used by the end of the test; a queued step
        // that was never consumed means a pop-up never opened.
        EXPECT_EQ(user.pending(), 0u);
        // Resetting to an empty format keeps dd.MM.yyyy from leaking into other tests.
        platform::data::setShortDateFormat(QString());
    }

    // The next pop-up: `step` acts in it.
    void inPopUp(const std::function<void(DatePopup *)> &step)
    {
        // Queued for the next modal dialog; if that dialog is not a DatePopup, the ASSERT ends the
        // step without running it.
        user.then([step](QDialog *dialog) {
            auto *popup = qobject_cast<DatePopup *>(dialog);
            ASSERT_NE(popup, nullptr);
            step(popup);
        });
    }

    DateEdit edit;
    testsupport::ModalScripter user;
    // Records message boxes instead of showing them, so an error raised by the accept hook can be
    // read back.
    testsupport::MessageBoxRecorder boxes;
};

TEST_F(DateEditTest, ATypedDateCountsWhenItReadsAsOneElseTheHeldDateStays)
{
    EXPECT_EQ(edit.lineEdit()->text(), "09.03.2001");
    QSignalSpy changed(&edit, &DateEdit::dateChanged);
    edit.lineEdit()->setText("no date");
    // Unreadable text makes typedDate() invalid while date() keeps the date last held, and
    // finishing the edit sends no dateChanged.
    EXPECT_FALSE(edit.typedDate().isValid());
    EXPECT_EQ(edit.date(), QDate(2001, 3, 9));
    emit edit.lineEdit()->editingFinished();
    EXPECT_EQ(changed.count(), 0);

    // Single-digit day and month still read under dd.MM.yyyy, so "1.4.2001" is 1 April 2001.
    edit.lineEdit()->setText("1.4.2001");
    EXPECT_EQ(edit.date(), QDate(2001, 4, 1));
    emit edit.lineEdit()->editingFinished();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toDate(), QDate(2001, 4, 1));
    // Bad text afterwards falls back to the last date read.
    edit.lineEdit()->setText("31.02.2001");
    EXPECT_EQ(edit.date(), QDate(2001, 4, 1));
}

TEST_F(DateEditTest, ThePopUpShowsTheDateWithItsTitleAndHintsAndMovesByMonths)
{
    edit.setDate(QDate(2000, 1, 31));
    edit.setDialogTitle("Select date");
    edit.setButtonHints({"Previous year", "Previous month", "Next month", "Next year"});
    inPopUp([](DatePopup *popup) {
        EXPECT_EQ(popup->windowTitle(), "Select date");
        EXPECT_EQ(popup->date(), QDate(2000, 1, 31));
        QStringList hints;
        for (QToolButton *button : popup->buttons)
            hints << button->toolTip();
        EXPECT_EQ(hints,
                  QStringList({"Previous year", "Previous month", "Next month", "Next year"}));
        // The buttons run previous year, previous month, next month, next year, matching the
        // hints. 31 January 2000 moves to the last day of February, the 29th since 2000 is a leap
        // year. The next year gives 28 February 2001; back a year and a month gives 28 January
        // 2000, the clamped day kept.
        popup->buttons[2]->click(); // a month on: the last day of February
        EXPECT_EQ(popup->date(), QDate(2000, 2, 29));
        popup->buttons[3]->click();
        EXPECT_EQ(popup->date(), QDate(2001, 2, 28));
        popup->buttons[0]->click();
        popup->buttons[1]->click();
        EXPECT_EQ(popup->date(), QDate(2000, 1, 28));
        EXPECT_EQ(popup->calendar->monthShown(), 1);
        EXPECT_TRUE(popup->monthLabel->text().contains("2000"));
        popup->cancelButton->click();
    });
    edit.button()->click();
    EXPECT_EQ(edit.date(), QDate(2000, 1, 31)) << "Cancel keeps the date";

    // Alt+Down opens it too; a double-clicked (activated) day is picked.
    inPopUp([](DatePopup *popup) {
        popup->setDate(QDate(2000, 2, 3));
        emit popup->calendar->activated(popup->calendar->selectedDate());
    });
    QTest::keyClick(edit.lineEdit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(edit.lineEdit()->text(), "03.02.2000");
}

TEST_F(DateEditTest, TheAcceptHookDecidesWhetherAPickIsTaken)
{
    QList<QDate> asked;
    // The hook gets the date by reference. Returning false refuses a December pick, a first of the
    // month becomes the second, and a 1999 pick throws; the throw becomes a message box and the
    // held date stays.
    edit.onAcceptDate = [&](QDate &date) {
        asked << date;
        if (date.year() == 1999)
            throw std::runtime_error("Bad year");
        if (date.day() == 1)
            date = date.addDays(1); // the hook may change the date
        return date.month() != 12;
    };
    struct Case
    {
        QDate picked;
        QDate kept;
    };
    const Case cases[] = {{QDate(2001, 5, 5), QDate(2001, 5, 5)},
                          {QDate(2001, 12, 5), QDate(2001, 5, 5)},
                          {QDate(2001, 6, 1), QDate(2001, 6, 2)},
                          {QDate(1999, 6, 6), QDate(2001, 6, 2)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked.toString(Qt::ISODate).toStdString());
        inPopUp([&](DatePopup *popup) {
            popup->setDate(c.picked);
            popup->okButton->click();
        });
        edit.popUp();
        EXPECT_EQ(edit.date(), c.kept);
    }
    EXPECT_EQ(asked.size(), 4);
    ASSERT_EQ(boxes.boxes().size(), 1u) << "the throwing hook's error";
    EXPECT_EQ(boxes.single().text, "Bad year");
}

} // namespace
