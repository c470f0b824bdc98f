/*
 * Tests loading and saving several table files together. loadTableFiles opens each table from its
 * file in the given order and throws the first failure. TableLoads reads the files on a pool but
 * takes a table in only when finish is called for it, on the table's own thread. saveTableFiles
 * returns one exception pointer per table. The fixture writes four files a to d with rows named m,
 * c and x after the table's letter, and keeps fresh unopened definitions to load into.
 */
#include "platform/data/tableset.h"

#include "platform/data/clientdataset.h"
#include "tests/support/files.h"

#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::data;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Each table gets ID, NAME and an index pair on NAME. The tests use both INDEX_NAME and
// INDEX_NAMEDESC from it; INDEX_NOPE is not defined.
std::unique_ptr<ClientDataSet> makeTable(const QString &name)
{
    auto t = std::make_unique<ClientDataSet>(name);
    t->addFields({{"ID", FieldType::AutoInc}, {"NAME", FieldType::String, 20}});
    t->addIndexPairs({{"INDEX_NAME", "NAME"}});
    return t;
}

// Walks the whole table from the first row, leaving the cursor at the end, and returns the names
// in the current order.
QStringList names(ClientDataSet &t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(QStringLiteral("NAME"))->asString();
    return out;
}

// A null pointer means success and gives an empty message. Any exception other than DatabaseError
// is rethrown to the test.
QString messageOf(const std::exception_ptr &failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return {};
}

// Four table files a, b, c, d in a folder, each holding three names.
class TableSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"a", "b", "c", "d"}) {
            auto t = makeTable(QLatin1String(name));
            t->open();
            for (const char *row : {"m", "c", "x"}) {
                t->append();
                t->fieldByName(QStringLiteral("NAME"))->setAsString(QLatin1String(name) + row);
                t->post();
            }
            t->saveToFile(path(name));
            tables.push_back(makeTable(QLatin1String(name)));
        }
    }

    QString path(const char *name) const { return dir.filePath(QLatin1String(name) + ".dat"); }

    // The names of the tables as they open, each checked to open on its own thread.
    const QStringList &recordOpens()
    {
        // Must be set before the tables open. The hooks record the open order, and each checks
        // that afterOpen runs on the dataset's own thread, not a pool thread.
        for (auto &t : tables)
            t->afterOpen = [this](ClientDataSet *ds) {
                EXPECT_EQ(QThread::currentThread(), ds->thread());
                opened << ds->objectName();
            };
        return opened;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<ClientDataSet>> tables;
    QStringList opened;
};

} // namespace

TEST_F(TableSetTest, TablesLoadAtOnceAndTakeTheirRowsHereInTheGivenOrder)
{
    const QStringList &opened = recordOpens();
    // Index names given at load only prepare the sort. The table stays in stored order until
    // setIndexName is called, and an unknown name such as INDEX_NOPE fails only then.
    const std::vector<TableFileLoad> loads = {{tables[2].get(), path("c"), "INDEX_NAMEDESC"},
                                              {tables[0].get(), path("a"), "INDEX_NAME"},
                                              {tables[1].get(), path("b"), "INDEX_NAME"},
                                              {tables[3].get(), path("d"), "INDEX_NOPE"}};
    loadTableFiles(loads);
    EXPECT_EQ(opened, QStringList({"c", "a", "b", "d"}));
    // Sorted while loading for the index set next; stored order until then.
    EXPECT_EQ(names(*tables[0]), QStringList({"am", "ac", "ax"}));
    tables[0]->setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(names(*tables[0]), QStringList({"ac", "am", "ax"}));
    tables[2]->setIndexName(QStringLiteral("INDEX_NAMEDESC"));
    EXPECT_EQ(names(*tables[2]), QStringList({"cx", "cm", "cc"}));
    // A row posted since the load leaves no stale order behind.
    tables[1]->append();
    tables[1]->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("ba"));
    tables[1]->post();
    tables[1]->setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(names(*tables[1]), QStringList({"ba", "bc", "bm", "bx"}));
    EXPECT_THROW(tables[3]->setIndexName(QStringLiteral("INDEX_NOPE")), DatabaseError);
}

TEST_F(TableSetTest, TheFirstFailureInTheGivenOrderIsThrownAndLaterTablesStayAsTheyWere)
{
    QFile::remove(path("b"));
    writeFile(path("d"), "not a table");
    // Table c is open but empty, to show it is not replaced when the load stops at b.
    tables[2]->open(); // c: open and empty before
    try {
        loadTableFiles(std::vector<TableFileLoad>{{tables[0].get(), path("a"), {}},
                                                  {tables[1].get(), path("b"), {}},
                                                  {tables[2].get(), path("c"), {}},
                                                  {tables[3].get(), path("d"), {}}});
        ADD_FAILURE();
    } catch (const DatabaseError &e) {
        // b is missing and d is junk, so only b's error is thrown, being first in the given order.
        // a is already loaded, while b, c and d keep their earlier state.
        EXPECT_EQ(e.message(), QStringLiteral("Cannot open file ") + path("b"));
    }
    EXPECT_EQ(tables[0]->recordCount(), 3);
    EXPECT_FALSE(tables[1]->active());
    EXPECT_TRUE(tables[2]->active());
    EXPECT_EQ(tables[2]->recordCount(), 0);
    EXPECT_FALSE(tables[3]->active());
}

TEST_F(TableSetTest, TablesReadOnThePoolAreTakenInWhenAskedEachOnceOnThisThread)
{
    const QStringList &opened = recordOpens();
    TableLoads loads({{tables[0].get(), path("a"), "INDEX_NAME"},
                      {tables[1].get(), path("b"), {}},
                      {tables[2].get(), path("c"), "INDEX_NAMEDESC"}});
    // Finishing c takes in c alone. a stays inactive until finish(0), and a second finish(0) opens
    // nothing, so the recorded opens are c then a, once each. b is never finished and stays
    // pending.
    loads.finish(2);
    EXPECT_FALSE(loads.pending(2));
    EXPECT_TRUE(loads.pending(0));
    EXPECT_FALSE(tables[0]->active()); // not taken in: untouched
    loads.finish(0);
    loads.finish(0);
    EXPECT_EQ(opened, QStringList({"c", "a"}));
    EXPECT_EQ(names(*tables[0]), QStringList({"am", "ac", "ax"}));
    tables[0]->setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(names(*tables[0]), QStringList({"ac", "am", "ax"}));
    tables[2]->setIndexName(QStringLiteral("INDEX_NAMEDESC"));
    EXPECT_EQ(names(*tables[2]), QStringList({"cx", "cm", "cc"}));
    EXPECT_TRUE(loads.pending(1));
}

TEST_F(TableSetTest, AFailedReadThrowsTheFirstFailureAmongTablesNotTakenInChangingNone)
{
    QFile::remove(path("b"));
    writeFile(path("d"), "not a table");
    tables[2]->open(); // c: open and empty before
    TableLoads loads({{tables[0].get(), path("a"), {}},
                      {tables[1].get(), path("b"), {}},
                      {tables[2].get(), path("c"), {}},
                      {tables[3].get(), path("d"), {}}});
    const auto failureOf = [&](size_t i) {
        try {
            loads.finish(i);
        } catch (const DatabaseError &e) {
            return e.message();
        }
        return QString();
    };
    // Finishing d throws b's failure, because b comes earlier and is not taken in. That call takes
    // in nothing, so a stays inactive and c stays empty.
    EXPECT_EQ(failureOf(3), QStringLiteral("Cannot open file ") + path("b"));
    EXPECT_FALSE(tables[0]->active());
    EXPECT_EQ(tables[2]->recordCount(), 0);
    EXPECT_EQ(failureOf(0), QString());
    EXPECT_EQ(failureOf(2), QString());
    EXPECT_EQ(tables[2]->recordCount(), 3);
    // A failed table stays pending, so asking again reports the same failure.
    EXPECT_EQ(failureOf(1), QStringLiteral("Cannot open file ") + path("b"));
    EXPECT_TRUE(loads.pending(1));
    EXPECT_FALSE(tables[1]->active());
    // b, still not taken in, comes first.
    EXPECT_EQ(failureOf(3), QStringLiteral("Cannot open file ") + path("b"));
    EXPECT_FALSE(tables[3]->active());
    EXPECT_EQ(tables[0]->recordCount(), 3);
}

TEST_F(TableSetTest, LoadsDroppedBeforeBeingTakenInLeaveTheTablesAsTheyWere)
{
    tables[1]->open();
    {
        // Destroying TableLoads without calling finish leaves a inactive and the open b empty.
        TableLoads loads(
            {{tables[0].get(), path("a"), "INDEX_NAME"}, {tables[1].get(), path("b"), {}}});
    }
    EXPECT_FALSE(tables[0]->active());
    EXPECT_EQ(tables[1]->recordCount(), 0);
}

TEST_F(TableSetTest, SavesAtOnceSettlePendingEditsAndReportEachFailure)
{
    for (size_t i = 0; i < tables.size(); ++i)
        tables[i]->loadFromFile(path(QByteArray(1, char('a' + i)).constData()));
    tables[0]->append(); // pending: posted before the save
    tables[0]->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("new"));
    tables[2]->emptyDataSet();
    writeFile(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
    const QString blocked = dir.filePath(QStringLiteral("plain/b.dat"));
    const QByteArray cBefore = readFile(path("c"));

    // Every save is attempted even after b fails, and the result has one entry per table in order,
    // null for each success. a's pending append is posted first, and c's emptied table overwrites
    // its file.
    const std::vector<std::exception_ptr> failures =
        saveTableFiles(std::vector<TableFileSave>{{tables[0].get(), path("a")},
                                                  {tables[1].get(), blocked},
                                                  {tables[2].get(), path("c")},
                                                  {tables[3].get(), path("d")}});
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_EQ(messageOf(failures[0]), QString());
    EXPECT_EQ(messageOf(failures[1]), QStringLiteral("Cannot create file ") + blocked);
    EXPECT_EQ(messageOf(failures[2]), QString());
    EXPECT_EQ(messageOf(failures[3]), QString());
    EXPECT_EQ(tables[0]->state(), DataSetState::Browse);
    auto a = makeTable(QStringLiteral("a"));
    a->loadFromFile(path("a"));
    EXPECT_EQ(names(*a), QStringList({"am", "ac", "ax", "new"}));
    EXPECT_NE(readFile(path("c")), cBefore);
    auto c = makeTable(QStringLiteral("c"));
    c->loadFromFile(path("c"));
    EXPECT_EQ(c->recordCount(), 0);
}
