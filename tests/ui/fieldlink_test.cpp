/*
 * Tests that link Qt widgets to one field of a ClientDataSet through a DataSource, with a line
 * edit, a plain text memo and a label each following the current row. The tests check what each
 * widget shows on navigation, cancel, delete and emptying, and how typing starts an edit or an
 * insert and writes back into the field. One test checks that a line edit's length limit counts
 * bytes in double-byte code pages. The other tests use a fixture with a two-row table, and the
 * links act on that table only through the source passed to them.
 */
#include "platform/ui/fieldlink.h"

#include "platform/os/codepage.h"
#include "tests/support/codepage.h"
#include "tests/support/typing.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace platform::data;
using platform::ui::LabelLink;
using platform::ui::LineEditLink;
using platform::ui::MemoLink;

namespace {

// Every fixture test starts from a freshly opened ContactsTable holding two posted rows (phones
// "111" and "222") positioned on the first row.
class FieldLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.addField(QStringLiteral("ID"), FieldType::AutoInc);
        // Width 5 and the valid characters both matter to the line edit test, which expects
        // maxLength 5 and a rejected 'a'.
        t.addField(QStringLiteral("H_PHONE1"), FieldType::String, 5)
            ->setValidChars(QStringLiteral("0123456789()-"));
        t.addField(QStringLiteral("BODY"), FieldType::Memo);
        t.addField(QStringLiteral("NAME"), FieldType::String, 40);
        t.open();
        // Rows are appended and posted in this order, so first() lands on "111" and last() on
        // "222".
        for (const char *phone : {"111", "222"}) {
            t.append();
            t.fieldByName(QStringLiteral("H_PHONE1"))->setAsString(QLatin1String(phone));
            t.fieldByName(QStringLiteral("BODY"))->setAsString(QStringLiteral("body ") + phone);
            t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("name ") + phone);
            t.post();
        }
        t.first();
    }
    // Declared before source, so the table is constructed before the source that points at it and
    // destroyed after it.
    ClientDataSet t{QStringLiteral("ContactsTable")};
    DataSource source{&t};
};

} // namespace

TEST_F(FieldLinkTest, LineEditShowsTheRowAndTheFirstTypedCharacterStartsAnEdit)
{
    QLineEdit edit;
    LineEditLink link(&edit, &source, QStringLiteral("H_PHONE1"));
    EXPECT_EQ(edit.text(), QLatin1String("111"));
    EXPECT_EQ(edit.maxLength(), 5);
    t.next();
    EXPECT_EQ(edit.text(), QLatin1String("222"));
    EXPECT_EQ(t.state(), DataSetState::Browse); // loading marks nothing modified
    EXPECT_FALSE(t.modified());
    // Of "a(9", the 'a' is dropped and "(9" is appended, so "222(9" fills all five characters of
    // the field.
    QTest::keyClicks(&edit, QStringLiteral("a(9"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(edit.text(), QLatin1String("222(9")); // 'a' is not an allowed character
    EXPECT_EQ(t.fieldByName(QStringLiteral("H_PHONE1"))->asString(), QLatin1String("222(9"));
    t.post();
    // Moving away and back shows the posted value was stored in the row, not only left in the
    // widget.
    t.first();
    t.last();
    EXPECT_EQ(edit.text(), QLatin1String("222(9"));
}

// A field keeps its width in bytes of the code page: in a double-byte code page the edit takes
// no more characters than those bytes hold, on a row as on an empty view, and what it shows is
// what is stored.
TEST(FieldLinkCodePage, LineEditTakesNoMoreThanTheFieldsWidthInDoubleByteCodePages)
{
    namespace codepage = platform::os::codepage;
    // A character of two bytes in each code page.
    const std::pair<int, const char *> pages[] = {
        {932, "\u65E5"}, {936, "\u4E2D"}, {949, "\uD55C"}, {950, "\u4E2D"}};
    // Four code pages, each tried with one row and with an empty view, give eight cases.
    for (const auto &[page, character] : pages) {
        for (const bool emptyView : {false, true}) {
            SCOPED_TRACE(testing::Message() << page << (emptyView ? ", empty view" : ", a row"));
            ASSERT_TRUE(codepage::isSupported(page));
            const testsupport::ScopedCodePage chosen(page);
            const QString wide = QString::fromUtf8(character);
            // With two bytes per wide character, five bytes hold two wide characters (4 bytes)
            // plus 'a' (5). The third wide character would make 6 bytes and 'b' would make 6, so
            // both are refused.
            ASSERT_EQ(codepage::fromUnicode(wide).size(), 2);
            ClientDataSet table(QStringLiteral("ContactsTable"));
            table.addField(QStringLiteral("H_INDEX"), FieldType::String, 5);
            table.open();
            if (!emptyView) {
                table.append();
                table.post();
            }
            DataSource source(&table);
            QLineEdit edit;
            LineEditLink link(&edit, &source, QStringLiteral("H_INDEX"));
            // Typed one character at a time, as an input method commits them.
            testsupport::typeText(&edit, wide + wide + wide + QStringLiteral("ab"));
            const QString taken = wide + wide + QStringLiteral("a");
            EXPECT_EQ(edit.text(), taken);
            // Typing into an empty view inserts a new row, while typing on an existing row edits
            // it.
            ASSERT_EQ(table.state(), emptyView ? DataSetState::Insert : DataSetState::Edit);
            table.post();
            Field *field = table.fieldByName(QStringLiteral("H_INDEX"));
            // The stored value fills the width exactly: 2 + 2 + 1 = 5 bytes.
            EXPECT_EQ(field->asBytes().size(), 5);
            EXPECT_EQ(field->asString(), taken);
            EXPECT_EQ(edit.text(), taken);
        }
    }
}

TEST_F(FieldLinkTest, MemoWritesBackAndAnEmptyViewInsertsOnTheFirstChange)
{
    QPlainTextEdit memo;
    MemoLink link(&memo, &source, QStringLiteral("BODY"));
    EXPECT_EQ(memo.toPlainText(), QLatin1String("body 111"));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    // Focus is set before typing so the key clicks reach the memo.
    memo.setFocus();
    QTest::keyClicks(&memo, QStringLiteral("!"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    // Cancel must also restore the memo's text from the row.
    t.cancel();
    EXPECT_EQ(memo.toPlainText(), QLatin1String("body 111"));
    t.emptyDataSet();
    EXPECT_EQ(memo.toPlainText(), QString());
    QTest::keyClicks(&memo, QStringLiteral("x"));
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.post();
    // Only the inserted row exists, because emptyDataSet removed both fixture rows.
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("BODY"))->asString(), QLatin1String("x"));
}

TEST_F(FieldLinkTest, LabelShowsMarkupAsPlainTextAndFollowsTheRowAndThePendingEdit)
{
    QLabel label;
    LabelLink link(&label, &source, QStringLiteral("NAME"));
    EXPECT_EQ(label.text(), QLatin1String("name 111"));
    t.edit();
    // The label updates from the unposted value, which is why the test calls it the pending edit.
    t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("<b>x</b><img src=a>"));
    // With PlainText format, the tags are shown literally instead of being rendered or loading an
    // image.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), QLatin1String("<b>x</b><img src=a>"));
    t.post();
    t.next();
    EXPECT_EQ(label.text(), QLatin1String("name 222"));
    t.emptyDataSet();
    EXPECT_EQ(label.text(), QString());
}

// The notices of a delete come while the cursor is settling: the edit reads a row that exists.
TEST_F(FieldLinkTest, DeletingTheLastRowShowsTheRowBeforeIt)
{
    QLineEdit edit;
    LineEditLink link(&edit, &source, QStringLiteral("H_PHONE1"));
    t.last();
    // Removing the last row leaves the cursor on "111". Removing that row as well leaves no row,
    // and the edit goes blank.
    t.remove();
    EXPECT_EQ(edit.text(), QLatin1String("111"));
    t.remove();
    EXPECT_EQ(edit.text(), QString());
}

TEST_F(FieldLinkTest, LabelShowsMarkupAsTextAndTheShownFormOfTheValue)
{
    QLabel label;
    LabelLink plain(&label, &source, QStringLiteral("BODY"));
    t.edit();
    t.fieldByName(QStringLiteral("BODY"))->setAsString(QStringLiteral("<b>x</b>"));
    t.post();
    EXPECT_EQ(label.text(), QLatin1String("<b>x</b>"));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);

    QLabel shown;
    // The callback turns the stored value into the shown text. On an empty data set it still runs
    // with an empty string, which gives "[]".
    LabelLink upper(&shown, &source, QStringLiteral("H_PHONE1"),
                    [](const QString &stored) { return QStringLiteral("[%1]").arg(stored); });
    EXPECT_EQ(shown.text(), QLatin1String("[111]"));
    t.next();
    EXPECT_EQ(shown.text(), QLatin1String("[222]"));
    t.emptyDataSet();
    EXPECT_EQ(shown.text(), QLatin1String("[]"));
}

TEST_F(FieldLinkTest, MemoWrapsAWordLongerThanAnyLineAnywhere)
{
    QPlainTextEdit memo;
    MemoLink link(&memo, &source, QStringLiteral("BODY"));
    // The default wrap mode breaks at word boundaries where it can.
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    t.edit();
    t.fieldByName(QStringLiteral("BODY"))->setAsString(QString(4000, u'x'));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAnywhere);
    t.cancel();
    EXPECT_EQ(memo.toPlainText(), QLatin1String("body 111"));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    t.edit();
    // A single space at 900 still leaves a run of 3099 'x' with no break, so the mode stays
    // WrapAnywhere.
    t.fieldByName(QStringLiteral("BODY"))->setAsString(QString(4000, u'x').replace(900, 1, u' '));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAnywhere);
    // Here every word is four letters, so the memo returns to word-boundary wrapping.
    t.fieldByName(QStringLiteral("BODY"))->setAsString(QStringLiteral("word ").repeated(800));
    EXPECT_EQ(memo.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}
