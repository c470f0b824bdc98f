/*
 * Tests DataSetTableModel, which shows a ClientDataSet through a DataSource as Qt item-model rows
 * and columns. The fixture defines four fields, appends rows c, a and b in that stored order, and
 * shows three columns. Index, filter, cursor and edit changes made on either the dataset or the
 * model can then be checked against each other.
 */
#include "platform/data/tablemodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform::data;

namespace {

class TableModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        t.addField(QStringLiteral("ID"), FieldType::AutoInc);
        t.addField(QStringLiteral("NAME"), FieldType::String, 20);
        t.addField(QStringLiteral("DONE"), FieldType::Boolean)
            ->setDisplayValues(QStringLiteral(";"));
        t.addField(QStringLiteral("FOLDER"), FieldType::Integer);
        t.addIndexPair(QStringLiteral("INDEX_NAME"), QStringLiteral("NAME"));
        t.open();
        // The stored order c, a, b differs from the name index, so setting INDEX_NAME visibly
        // reorders the rows. Row a gets folder 2; c and b get folder 1.
        for (const char *n : {"c", "a", "b"}) {
            t.append();
            t.fieldByName(QStringLiteral("NAME"))->setAsString(QLatin1String(n));
            t.fieldByName(QStringLiteral("FOLDER"))->setAsInteger(n[0] == 'a' ? 2 : 1);
            t.post();
        }
        model.setColumns(
            {QStringLiteral("NAME"), QStringLiteral("DONE"), QStringLiteral("FOLDER")});
    }
    QString cell(int row, int column) { return model.index(row, column).data().toString(); }

    ClientDataSet t{QStringLiteral("NotesTable")};
    DataSource source{&t};
    DataSetTableModel model{&source};
};

} // namespace

TEST_F(TableModelTest, RowsFollowTheViewThroughSortAndFilter)
{
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QLatin1String("NAME"));
    EXPECT_EQ(cell(0, 0), QLatin1String("c"));
    t.setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(cell(0, 0), QLatin1String("a"));
    EXPECT_EQ(cell(2, 0), QLatin1String("c"));
    // The filter keeps c and b. Under INDEX_NAME they show as b then c, so row 0 is b.
    t.setFilter(QStringLiteral("FOLDER=1"));
    t.setFiltered(true);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(0, 0), QLatin1String("b"));
    EXPECT_EQ(cell(0, 1), QString()); // boolean display texts are empty
}

TEST_F(TableModelTest, CurrentRowFollowsTheCursorBothWays)
{
    QSignalSpy moved(&model, &DataSetTableModel::currentRowChanged);
    t.first();
    EXPECT_EQ(model.currentRow(), 0);
    model.setCurrentRow(2);
    // Model rows count from 0 and recNo counts from 1, so row 2 is record 3. Both t.first() and
    // setCurrentRow emit currentRowChanged, which gives at least two signals.
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_GE(moved.count(), 2);
}

TEST_F(TableModelTest, EditsGoThroughTheStatesAndEvents)
{
    int posts = 0;
    t.beforePost = [&](ClientDataSet *ds) {
        ++posts;
        ds->fieldByName(QStringLiteral("FOLDER"))->setAsInteger(9);
    };
    // No index is set here, so row 1 is the second stored row, a. setData puts the dataset into
    // Edit without posting. The post happens when the current row changes, and beforePost then
    // sets FOLDER to 9.
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("z")));
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(cell(1, 0), QLatin1String("z")); // the pending value shows
    model.setCurrentRow(0);                    // leaving the row posts it
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(cell(1, 2), QLatin1String("9"));
    // Text that is not an integer is refused for FOLDER by returning false.
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("not a number")));
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("y")));
}

TEST_F(TableModelTest, ThePendingNewRowIsShownWhileInserting)
{
    t.append();
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.currentRow(), 3);
    t.fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("new"));
    EXPECT_EQ(cell(3, 0), QLatin1String("new"));
    t.cancel();
    EXPECT_EQ(model.rowCount(), 3);
}
