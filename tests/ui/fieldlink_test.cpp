#include "platform/ui/fieldlink.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace platform::data;
using platform::ui::LabelLink;
using platform::ui::LineEditLink;
using platform::ui::MemoLink;

namespace {

class FieldLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.addField(QStringLiteral("ID"), FieldType::AutoInc);
        t.addField(QStringLiteral("H_PHONE1"), FieldType::String, 5)
            ->setValidChars(QStringLiteral("0123456789()-"));
        t.addField(QStringLiteral("BODY"), FieldType::Memo);
        t.addField(QStringLiteral("NAME"), FieldType::String, 40);
        t.open();
        for (const char *phone : {"111", "222"}) {
            t.append();
            t.fieldByName(QStringLiteral("H_PHONE1"))->setAsString(QLatin1String(phone));
            t.fieldByName(QStringLiteral("BODY"))->setAsString(QStringLiteral("body ") + phone);
            t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("name ") + phone);
            t.post();
        }
        t.first();
    }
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
    QTest::keyClicks(&edit, QStringLiteral("a(9"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(edit.text(), QLatin1String("222(9")); // 'a' is not an allowed character
    EXPECT_EQ(t.fieldByName(QStringLiteral("H_PHONE1"))->asString(), QLatin1String("222(9"));
    t.post();
    t.first();
    t.last();
    EXPECT_EQ(edit.text(), QLatin1String("222(9"));
}

TEST_F(FieldLinkTest, MemoWritesBackAndAnEmptyViewInsertsOnTheFirstChange)
{
    QPlainTextEdit memo;
    MemoLink link(&memo, &source, QStringLiteral("BODY"));
    EXPECT_EQ(memo.toPlainText(), QLatin1String("body 111"));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    memo.setFocus();
    QTest::keyClicks(&memo, QStringLiteral("!"));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    t.cancel();
    EXPECT_EQ(memo.toPlainText(), QLatin1String("body 111"));
    t.emptyDataSet();
    EXPECT_EQ(memo.toPlainText(), QString());
    QTest::keyClicks(&memo, QStringLiteral("x"));
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t.post();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("BODY"))->asString(), QLatin1String("x"));
}

TEST_F(FieldLinkTest, LabelShowsMarkupAsPlainTextAndFollowsTheRowAndThePendingEdit)
{
    QLabel label;
    LabelLink link(&label, &source, QStringLiteral("NAME"));
    EXPECT_EQ(label.text(), QLatin1String("name 111"));
    t.edit();
    t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("<b>x</b><img src=a>"));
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
    t.remove();
    EXPECT_EQ(edit.text(), QLatin1String("111"));
    t.remove();
    EXPECT_EQ(edit.text(), QString());
}
