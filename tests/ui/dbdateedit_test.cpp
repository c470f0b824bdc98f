// The date edit bound to a date field: it shows the row's date (nothing for none), loading a
// row edits nothing, and a date picked in the pop-up, a typed one or an emptied text reach the
// field; a text that reads as no date gives the field's value back.
#include "platform/ui/dbdateedit.h"

#include "platform/data/datasource.h"
#include "platform/data/formatsettings.h"
#include "tests/support/modalscripter.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace platform::data;
using platform::ui::DatePopup;
using platform::ui::DBDateEdit;

namespace {

class DBDateEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        t.addField(QStringLiteral("ID"), FieldType::AutoInc);
        t.addField(QStringLiteral("BIRTHDAY"), FieldType::Date);
        t.open();
        for (QDate day : {QDate(1980, 2, 29), QDate()}) {
            t.append();
            if (day.isValid())
                t.fieldByName(QStringLiteral("BIRTHDAY"))->setAsDate(day);
            t.post();
        }
        t.first();
        edit.setDialogTitle(QStringLiteral("Select date"));
        edit.setButtonHints({"Previous year", "Previous month", "Next month", "Next year"});
        edit.setDataSource(&source, QStringLiteral("BIRTHDAY"));
    }
    void TearDown() override { setShortDateFormat(QString()); }

    Field *birthday() const { return t.fieldByName(QStringLiteral("BIRTHDAY")); }
    // Types the text over the edit's and ends the typing as leaving the edit does.
    void type(const QString &text)
    {
        edit.lineEdit()->selectAll();
        QTest::keyClicks(edit.lineEdit(), text.isEmpty() ? QStringLiteral("x") : text);
        if (text.isEmpty())
            QTest::keyClick(edit.lineEdit(), Qt::Key_Backspace);
        emit edit.lineEdit()->editingFinished();
    }

    ClientDataSet t{QStringLiteral("ContactsTable")};
    DataSource source{&t};
    DBDateEdit edit;
};

} // namespace

TEST_F(DBDateEditTest, ShowsTheRowsDateAndLoadingEditsNothing)
{
    EXPECT_EQ(edit.lineEdit()->text(), "29.02.1980");
    t.next();
    EXPECT_EQ(edit.lineEdit()->text(), QString());
    t.first();
    EXPECT_EQ(edit.lineEdit()->text(), "29.02.1980");
    EXPECT_EQ(t.state(), DataSetState::Browse);
}

TEST_F(DBDateEditTest, APickedDateIsWrittenAtOnceWithTheTitleAndHintsGiven)
{
    testsupport::ModalScripter modal;
    QString title;
    QStringList hints;
    modal.then([&](QDialog *dialog) {
        auto *popup = qobject_cast<DatePopup *>(dialog);
        ASSERT_NE(popup, nullptr);
        title = popup->windowTitle();
        for (QToolButton *button : popup->buttons)
            hints << button->toolTip();
        EXPECT_EQ(popup->date(), QDate(1980, 2, 29)); // opens on the field's date
        popup->moveMonths(-12);
        popup->accept();
    });
    QTest::mouseClick(edit.button(), Qt::LeftButton);
    EXPECT_EQ(title, "Select date");
    EXPECT_EQ(hints, QStringList({"Previous year", "Previous month", "Next month", "Next year"}));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(birthday()->asDate(), QDate(1979, 2, 28));
}

TEST_F(DBDateEditTest, TypedTextsReachTheField)
{
    struct Case
    {
        const char *typed;
        QDate stored; // invalid: null
        const char *shown;
    };
    const Case cases[] = {
        {"1.3.1981", QDate(1981, 3, 1), "1.3.1981"},
        {"", QDate(), ""},
        {"31.02.1981", QDate(1980, 2, 29), "29.02.1980"}, // no such date: the field's value back
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        t.cancel();
        t.first();
        type(QLatin1String(c.typed));
        EXPECT_EQ(birthday()->isNull(), !c.stored.isValid());
        if (c.stored.isValid()) {
            EXPECT_EQ(birthday()->asDate(), c.stored);
        }
        EXPECT_EQ(edit.lineEdit()->text(), QLatin1String(c.shown));
    }
}
