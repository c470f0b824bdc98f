/*
 * Tests ClientDataSet through a table of six fields and three indexes that makeTable builds. The
 * fixture opens the table after switching the ANSI code page and the short date format, and the
 * format is set back in TearDown. Rows go in through add(), which appends and posts. names() lists
 * the NAME column in view order and puts the cursor back afterwards, and current() reads the
 * current row's NAME. The tests cover ID numbering, states and event order, the cursor, collation
 * and index order, filter parsing and views, append batches, searches, bookmarks, the change log,
 * and saving and loading, with the error texts each refusal gives.
 */
#include "platform/data/clientdataset.h"

#include "platform/data/collation.h"
#include "platform/data/formatsettings.h"
#include "platform/os/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace platform::data;

namespace {

// A small table in the shape of the system's tables.
std::unique_ptr<ClientDataSet> makeTable(const QString &name = QStringLiteral("ContactsTable"))
{
    // ID numbers rows by itself at post, NAME holds at most 20 characters, and NOTES is a
    // formatted memo.
    auto t = std::make_unique<ClientDataSet>(name);
    t->addFields({{"ID", FieldType::AutoInc},
                  {"FOLDER", FieldType::Integer},
                  {"NAME", FieldType::String, 20},
                  {"BIRTHDAY", FieldType::Date},
                  {"DONE", FieldType::Boolean},
                  {"NOTES", FieldType::FormattedMemo}});
    // The tests also select INDEX_NAMEDESC and INDEX_FOLDERDESC, which they rely on existing for
    // these pairs.
    t->addIndexPairs(
        {{"INDEX_NAME", "NAME"}, {"INDEX_BIRTHDATE", "BIRTHDAY"}, {"INDEX_FOLDER", "FOLDER"}});
    return t;
}

// A null name, folder 0 or an invalid date leaves that field null, so add(t, "x") sets NAME only;
// a negative folder such as -1 is still written.
void add(ClientDataSet &t, const QString &name, int folder = 0, QDate birthday = {})
{
    t.append();
    if (!name.isNull())
        t.fieldByName(QStringLiteral("NAME"))->setAsString(name);
    if (folder)
        t.fieldByName(QStringLiteral("FOLDER"))->setAsInteger(folder);
    if (birthday.isValid())
        t.fieldByName(QStringLiteral("BIRTHDAY"))->setAsDate(birthday);
    t.post();
}

QStringList names(ClientDataSet &t)
{
    QStringList out;
    // The cursor is restored only if the saved row is still in the view; on an empty table the
    // bookmark is null and nothing is restored.
    const Bookmark keep = t.bookmark();
    for (t.first(); !t.eof(); t.next())
        out << (t.fieldByName(QStringLiteral("NAME"))->isNull()
                    ? QStringLiteral("<null>")
                    : t.fieldByName(QStringLiteral("NAME"))->asString());
    if (!keep.isNull() && t.bookmarkValid(keep))
        t.gotoBookmark(keep);
    return out;
}

QString current(ClientDataSet &t)
{
    return t.fieldByName(QStringLiteral("NAME"))->asString();
}

class DataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Code page 1251 is Windows Cyrillic, used by the Cyrillic names below; the date format
        // lets filters and findNearest read '05.01.2000'.
        platform::os::codepage::setAnsiCodePage(1251);
        setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        t = makeTable();
        t->open();
    }
    void TearDown() override { setShortDateFormat(QString()); }
    std::unique_ptr<ClientDataSet> t;
};

} // namespace

// IDs come from a counter that neither remove nor emptyDataSet resets: rows 1 and 2 are gone, the
// next row gets 3, and autoIncValue reports 4 as the next.
TEST_F(DataSetTest, IdIsAssignedAtPostReadableAfterItAndNeverReused)
{
    add(*t, QStringLiteral("a"));
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID"))->asInteger(), 1);
    t->append();
    EXPECT_TRUE(t->fieldByName(QStringLiteral("ID"))->isNull());
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("b"));
    t->post();
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID"))->asInteger(), 2);
    t->remove();
    t->emptyDataSet();
    add(*t, QStringLiteral("c"));
    EXPECT_EQ(t->fieldByName(QStringLiteral("ID"))->asInteger(), 3);
    EXPECT_EQ(t->autoIncValue(), 4);
    EXPECT_THROW(t->fieldByName(QStringLiteral("ID"))->setAsInteger(9), DatabaseError);
}

// Insert fires beforeInsert, then afterInsert with the new row not yet counted (0), then
// afterScroll; post fires beforePost, whose writes are kept, then afterPost, by which time ID is
// set.
TEST_F(DataSetTest, StatesAndTheEventsAroundThem)
{
    QStringList log;
    t->beforeInsert = [&](ClientDataSet *) { log << "beforeInsert"; };
    t->afterInsert = [&](ClientDataSet *ds) {
        log << "afterInsert " + stateName(ds->state()) + " " + QString::number(ds->recordCount());
    };
    t->afterScroll = [&](ClientDataSet *) { log << "afterScroll"; };
    t->beforePost = [&](ClientDataSet *ds) {
        log << "beforePost";
        // The handler writes the row being posted, as the folder and date handlers do.
        ds->fieldByName(QStringLiteral("FOLDER"))->setAsInteger(7);
    };
    t->afterPost = [&](ClientDataSet *ds) {
        log << "afterPost " + ds->fieldByName(QStringLiteral("ID"))->asString();
    };
    t->append();
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("x"));
    t->post();
    EXPECT_EQ(log, QStringList({"beforeInsert", "afterInsert Insert 0", "afterScroll", "beforePost",
                                "afterPost 1"}));
    EXPECT_EQ(t->fieldByName(QStringLiteral("FOLDER"))->asInteger(), 7);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    // Writing in browse state is refused.
    EXPECT_THROW(t->fieldByName(QStringLiteral("NAME"))->setAsString("y"), DatabaseError);
    // A handler that throws keeps the row in edit.
    t->beforePost = [](ClientDataSet *) { throw DatabaseError(QStringLiteral("refused")); };
    t->edit();
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("y"));
    EXPECT_THROW(t->post(), DatabaseError);
    EXPECT_EQ(t->state(), DataSetState::Edit);
    t->cancel();
    EXPECT_EQ(current(*t), QLatin1String("x"));
}

// Edit with no current row turns into an insert, with the same afterInsert event, and cancel
// removes the row again.
TEST_F(DataSetTest, EditOnAnEmptyViewInserts)
{
    int inserts = 0;
    t->afterInsert = [&](ClientDataSet *) { ++inserts; };
    t->edit();
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(inserts, 1);
    EXPECT_FALSE(t->isEmpty());
    t->cancel();
    EXPECT_TRUE(t->isEmpty());
}

// checkBrowseMode drops an append that was never written to, posts one that was, and leaves an
// unchanged edit unposted, so the change count stays at the single insert.
TEST_F(DataSetTest, CheckBrowseModePostsChangesAndDropsUntouchedNewRows)
{
    t->append();
    t->checkBrowseMode();
    EXPECT_EQ(t->recordCount(), 0);
    t->append();
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("kept"));
    t->checkBrowseMode();
    EXPECT_EQ(t->recordCount(), 1);
    t->edit();
    t->checkBrowseMode(); // nothing changed: no post
    EXPECT_EQ(t->changeCount(), 1);
    // Moving the cursor settles a pending edit too.
    add(*t, QStringLiteral("other"));
    t->edit();
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("changed"));
    t->first();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_TRUE(names(*t).contains(QStringLiteral("changed")));
}

// A bound control that keeps its content until the row is settled writes it in the notice: a
// move then posts instead of dropping the untouched-looking edit, and before-post sees it.
TEST_F(DataSetTest, TheUpdateNoticeComesBeforeTheRowIsSettled)
{
    // Moving the cursor sends the notice first; the listener writes the pending name, that write
    // turns the edit into a real change, and the post sends a second notice before beforePost sees
    // the late value.
    add(*t, QStringLiteral("a"));
    add(*t, QStringLiteral("b"));
    t->first();
    QStringList log;
    QString pending;
    QObject::connect(t.get(), &ClientDataSet::updateRecord, [&] {
        log << "notice";
        if (!pending.isEmpty())
            t->fieldByName(QStringLiteral("NAME"))->setAsString(std::exchange(pending, {}));
    });
    t->beforePost = [&](ClientDataSet *ds) {
        log << "beforePost " + ds->fieldByName(QStringLiteral("NAME"))->asString();
    };
    t->edit();
    pending = QStringLiteral("written late");
    t->next();
    EXPECT_EQ(log, QStringList({"notice", "notice", "beforePost written late"}));
    EXPECT_TRUE(names(*t).contains(QStringLiteral("written late")));
    log.clear();
    t->edit();
    // This time no listener write happened, so only one notice comes, and the edit is dropped
    // without beforePost.
    t->checkBrowseMode(); // nothing was held back: the edit is dropped
    EXPECT_EQ(log, QStringList({"notice"}));
    EXPECT_EQ(t->state(), DataSetState::Browse);
}

// RecNo counts from 1; stepping before the first row sets bof but keeps the first row current,
// just as next past the end keeps the last.
TEST_F(DataSetTest, CursorWalksTheViewWithBofAndEof)
{
    for (const char *n : {"a", "b", "c"})
        add(*t, QLatin1String(n));
    QStringList seen;
    for (t->first(); !t->eof(); t->next())
        seen << current(*t);
    EXPECT_EQ(seen, QStringList({"a", "b", "c"}));
    EXPECT_EQ(current(*t), QLatin1String("c")); // eof stays on the last row
    t->last();
    t->prior();
    EXPECT_EQ(current(*t), QLatin1String("b"));
    t->prior();
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1);
    t->setRecNo(3);
    EXPECT_EQ(current(*t), QLatin1String("c"));
    // An empty table is at bof and eof at once, and remove has no row to act on.
    t->emptyDataSet();
    EXPECT_TRUE(t->bof());
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->isEmpty());
    EXPECT_THROW(t->remove(), DatabaseError);
}

// Order here: nulls first, then lower case before upper case for the same letters, then Cyrillic
// after Latin.
TEST_F(DataSetTest, IndexesCollateCaseSensitivelyNullsFirstTiesInStoredOrder)
{
    for (const char *n : {"bob", "Anna", "Bob", "anna", "Ёжик", "Zed"})
        add(*t, QString::fromUtf8(n));
    add(*t, QString()); // no name
    add(*t, QStringLiteral("bob"), 5);
    t->setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(names(*t), QStringList({"<null>", "anna", "Anna", "bob", "bob", "Bob", "Zed",
                                      QString::fromUtf8("Ёжик")}));
    // The two "bob" rows keep their stored order.
    t->first();
    // From the null row, three steps lead to the first "bob", whose null FOLDER reads as 0; this
    // shows that the earlier-stored "bob" comes before the folder-5 one.
    t->moveBy(3);
    EXPECT_EQ(t->fieldByName(QStringLiteral("FOLDER"))->asInteger(), 0);
    // Descending turns the whole order round, so nulls go last.
    t->setIndexName(QStringLiteral("INDEX_NAMEDESC"));
    EXPECT_EQ(names(*t).first(), QString::fromUtf8("Ёжик"));
    EXPECT_EQ(names(*t).last(), QLatin1String("<null>"));
    // With no index the rows are in stored order, starting with the first one added.
    t->setIndexName(QString());
    EXPECT_EQ(names(*t).first(), QLatin1String("bob"));
}

TEST_F(DataSetTest, LargeTablesSortInPartsToTheSameOrder)
{
    // Enough rows for the sort to be cut into parts that are merged: the order must be the one
    // a single sort gives, collated, nulls first, ties in stored order.
    const QStringList stems = {"anna", "Anna", "bob", "Bob", QString::fromUtf8("Ёжик"), "zed", ""};
    t->disableControls();
    for (int i = 0; i < 60000; ++i) {
        t->append();
        // k walks the residues modulo 1009: i = 1 gives k = 856, which is not a multiple of 97, so
        // NAME is stems[856 % 7] = "bob" plus 856 % 13, giving "bob11"; k values that are
        // multiples of 97 leave NAME null.
        const int k = int((quint64(i) * 7919) % 1009);
        if (k % 97 != 0)
            t->fieldByName(QStringLiteral("NAME"))
                ->setAsString(stems[k % stems.size()] + QString::number(k % 13));
        t->post();
    }
    t->enableControls();
    Collation collation;
    for (const bool descending : {false, true}) {
        t->setIndexName(descending ? QStringLiteral("INDEX_NAMEDESC")
                                   : QStringLiteral("INDEX_NAME"));
        Field *name = t->fieldByName(QStringLiteral("NAME"));
        Field *id = t->fieldByName(QStringLiteral("ID"));
        t->first();
        bool previousNull = name->isNull();
        QString previous = name->asString();
        int previousId = id->asInteger();
        int rows = 1, wrong = 0;
        for (t->next(); !t->eof(); t->next(), ++rows) {
            // When only one of the two rows is null, the null one must come first; the sign flip
            // below then puts nulls last in descending order.
            int c = previousNull == name->isNull() ? collation.compare(previous, name->asString())
                                                   : (previousNull ? -1 : 1);
            if (descending)
                c = -c;
            // Equal names must come in rising ID order in both directions, so ties are never
            // reversed.
            if (c > 0 || (c == 0 && previousId > id->asInteger()))
                ++wrong;
            previousNull = name->isNull();
            previous = name->asString();
            previousId = id->asInteger();
        }
        EXPECT_EQ(rows, 60000);
        EXPECT_EQ(wrong, 0) << (descending ? "descending" : "ascending");
    }
}

// On an index change the same row stays current even though it moves: "c" goes from position 1 to
// position 3, with one afterScroll.
TEST_F(DataSetTest, ChangingTheIndexKeepsTheCurrentRow)
{
    for (const char *n : {"c", "a", "b"})
        add(*t, QLatin1String(n));
    t->first(); // "c" in stored order
    int scrolls = 0;
    t->afterScroll = [&](ClientDataSet *) { ++scrolls; };
    t->setIndexName(QStringLiteral("INDEX_NAME"));
    EXPECT_EQ(current(*t), QLatin1String("c"));
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_EQ(scrolls, 1);
}

// Errors are prefixed with the component name, a failed index change keeps the old, empty index
// name, and field lookup ignores case.
TEST_F(DataSetTest, UnknownIndexNameIsRefusedWithTheComponentName)
{
    try {
        t->setIndexName(QStringLiteral("INDEX_NOPE"));
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.message(), QLatin1String("ContactsTable: Index 'INDEX_NOPE' not found"));
    }
    EXPECT_EQ(t->indexName(), QString());
    EXPECT_THROW(t->fieldByName(QStringLiteral("NOPE")), DatabaseError);
    EXPECT_EQ(t->fieldByName(QStringLiteral("name"))->fieldName(), QLatin1String("NAME"));
    // name() joins the component name and the field name.
    EXPECT_EQ(t->fieldByName(QStringLiteral("NAME"))->name(), QLatin1String("ContactsTableNAME"));
}

TEST_F(DataSetTest, PostedRowsTakeTheirPlaceInTheIndexAndTheCursorFollows)
{
    // Rows "m", "c", "x" in folders 2, 1, 3; then the first row in the index becomes "z" in
    // folder 9, and a new "a" in folder 0 comes.
    struct Case
    {
        const char *index;
        QStringList afterAdding, afterEdit, afterInsert;
        int editedAt, insertedAt;
    };
    // Folders 1, 2, 3 follow the names c, m, x, so the folder indexes give the same orders as the
    // name indexes; the edited "z"/9 goes to the end ascending or the front descending, and the
    // new "a"/-1 goes the opposite way.
    const Case cases[] = {
        {"INDEX_NAME", {"c", "m", "x"}, {"m", "x", "z"}, {"a", "m", "x", "z"}, 3, 1},
        {"INDEX_NAMEDESC", {"x", "m", "c"}, {"z", "m", "c"}, {"z", "m", "c", "a"}, 1, 4},
        {"INDEX_FOLDER", {"c", "m", "x"}, {"m", "x", "z"}, {"a", "m", "x", "z"}, 3, 1},
        {"INDEX_FOLDERDESC", {"x", "m", "c"}, {"z", "m", "c"}, {"z", "m", "c", "a"}, 1, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        t->emptyDataSet();
        t->setIndexName(QLatin1String(c.index));
        add(*t, QStringLiteral("m"), 2);
        add(*t, QStringLiteral("c"), 1);
        add(*t, QStringLiteral("x"), 3);
        EXPECT_EQ(names(*t), c.afterAdding);
        // After a post, the cursor is on the posted row, wherever it sorted.
        EXPECT_EQ(current(*t), QLatin1String("x"));
        t->first();
        t->edit();
        t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("z"));
        t->fieldByName(QStringLiteral("FOLDER"))->setAsInteger(9);
        t->post();
        EXPECT_EQ(names(*t), c.afterEdit);
        EXPECT_EQ(current(*t), QLatin1String("z"));
        EXPECT_EQ(t->recNo(), c.editedAt);
        add(*t, QStringLiteral("a"), -1);
        EXPECT_EQ(names(*t), c.afterInsert);
        EXPECT_EQ(current(*t), QLatin1String("a"));
        EXPECT_EQ(t->recNo(), c.insertedAt);
    }
}

// A filter text and the names it must leave in view, in stored order.
struct FilterCase
{
    const char *filter;
    QStringList expected;
};

TEST_F(DataSetTest, FilterTextsOfTheSystem)
{
    add(*t, QStringLiteral("a"), 3, QDate(2000, 1, 5));
    add(*t, QStringLiteral("O'Brien"), 1, QDate(2000, 5, 1));
    add(*t, QStringLiteral("c"), 3);
    // Filtering is on before any text is set; the empty text at the end of the table shows every
    // row.
    t->setFiltered(true);
    // Field names ignore case, dates read in the short format or with slashes, a doubled quote
    // stands for one, and AND, OR, NOT, IS NULL and <= all work.
    const FilterCase cases[] = {
        {"FOLDER=3", {"a", "c"}},
        {"folder = 1", {"O'Brien"}},
        {"DATE='05.01.2000'", {}}, // no such field: see the refusal test
        {"BIRTHDAY='05.01.2000'", {"a"}},
        {"BIRTHDAY='05/01/2000'", {"a"}},
        {"NAME='O''Brien'", {"O'Brien"}},
        {"Name='c' OR FOLDER=1", {"O'Brien", "c"}},
        {"FOLDER=3 AND NOT NAME='a'", {"c"}},
        {"BIRTHDAY IS NULL", {"c"}},
        {"FOLDER<=1", {"O'Brien"}},
        {"BIRTHDAY<='05.01.2000'", {"a"}},
        {"NAME<='O''Brien'", {"O'Brien"}},
        {"", {"a", "O'Brien", "c"}},
    };
    for (const FilterCase &c : cases) {
        // Skipped here because an unknown field throws; the next test covers that refusal.
        if (QByteArray(c.filter).startsWith("DATE="))
            continue;
        t->setFilter(QLatin1String(c.filter));
        EXPECT_EQ(names(*t), c.expected) << c.filter;
        EXPECT_EQ(t->recordCount(), c.expected.size()) << c.filter;
    }
    // Turning filtering off shows all three rows but keeps the filter text for later.
    t->setFilter(QStringLiteral("FOLDER=3"));
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->filter(), QLatin1String("FOLDER=3"));
}

TEST_F(DataSetTest, AFilterThatDoesNotParseLeavesTheOldOneInForce)
{
    add(*t, QStringLiteral("a"), 3);
    add(*t, QStringLiteral("b"), 1);
    t->setFiltered(true);
    t->setFilter(QStringLiteral("FOLDER=3"));
    // An unpaired quote, a missing operand, an unknown field, a text for a number, an unclosed
    // bracket, an impossible date and an unterminated string are all refused.
    for (const char *bad : {"NAME='O'Brien'", "FOLDER=", "NOPE=1", "FOLDER='x'", "(FOLDER=1",
                            "BIRTHDAY='31.02.2000'", "NAME='unterminated"}) {
        try {
            t->setFilter(QLatin1String(bad));
            ADD_FAILURE() << bad;
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("ContactsTable: "))) << bad;
        }
        EXPECT_EQ(t->filter(), QLatin1String("FOLDER=3"));
        EXPECT_EQ(names(*t), QStringList({"a"}));
    }
}

// A posted row that no longer passes the filter leaves the view, and the cursor goes to the next
// row in view.
TEST_F(DataSetTest, RowsLeaveAndEnterTheFilteredViewAsTheyArePosted)
{
    add(*t, QStringLiteral("a"), 3);
    add(*t, QStringLiteral("b"), 3);
    t->setFilter(QStringLiteral("FOLDER=3"));
    t->setFiltered(true);
    t->first();
    t->edit();
    t->fieldByName(QStringLiteral("FOLDER"))->setAsInteger(4);
    t->post();
    EXPECT_EQ(names(*t), QStringList({"b"}));
    EXPECT_EQ(current(*t), QLatin1String("b"));
    // Empty-the-table takes every row, whatever the filter.
    t->emptyDataSet();
    t->setFiltered(false);
    EXPECT_EQ(t->recordCount(), 0);
}

// The controls told of a narrower view read the current row before the cursor has moved: it is
// one of the new view, never a place past its end.
TEST_F(DataSetTest, ControlsToldOfANarrowerViewReadARowOfIt)
{
    // Setting the text while filtering is off sends no notice, so only two notices come: "b" when
    // filtering turns on, and an empty view for FOLDER=5.
    add(*t, QStringLiteral("a"), 3);
    add(*t, QStringLiteral("b"), 4);
    add(*t, QStringLiteral("c"), 3);
    add(*t, QStringLiteral("d"), 3);
    t->last();
    QStringList read;
    QObject::connect(t.get(), &ClientDataSet::dataSetChanged,
                     [&] { read << (t->isEmpty() ? QStringLiteral("-") : current(*t)); });
    t->setFilter(QStringLiteral("FOLDER=4"));
    t->setFiltered(true);
    t->setFilter(QStringLiteral("FOLDER=5"));
    EXPECT_EQ(read, QStringList({"b", "-"}));
}

// Rows appended in a batch are in the table at once and take their places in the order, the
// view and the orders kept for other indexes when it ends, as if each had been posted alone.
TEST_F(DataSetTest, AnAppendBatchPlacesItsRowsWhenItEnds)
{
    // Selecting BIRTHDATE and then NAME keeps the birthday order up to date in the background,
    // which the check at the end of the first batch uses.
    t->setIndexName(QStringLiteral("INDEX_BIRTHDATE"));
    t->setIndexName(QStringLiteral("INDEX_NAME")); // the birthday order is kept meanwhile
    add(*t, QStringLiteral("m"), 1, QDate(2000, 1, 20));
    add(*t, QStringLiteral("c"), 1, QDate(2000, 1, 12));
    add(*t, QStringLiteral("x"), 1, QDate(2000, 1, 25));
    t->setFilter(QStringLiteral("FOLDER=1"));
    t->setFiltered(true);
    t->first();

    // During the batch the rows are in the table (6 in total), but the view and the cursor keep
    // their places until endAppendBatch.
    t->beginAppendBatch();
    add(*t, QStringLiteral("a"), 1, QDate(2000, 1, 30));
    add(*t, QStringLiteral("z"), 2, QDate(2000, 1, 1));
    add(*t, QStringLiteral("d"), 1, QDate(2000, 1, 2));
    EXPECT_EQ(names(*t), QStringList({"c", "m", "x"})) << "the view waits for the end";
    EXPECT_EQ(t->totalRowCount(), 6);
    EXPECT_EQ(current(*t), QLatin1String("c"));
    t->endAppendBatch();
    // "z" in folder 2 stays out of the filtered view, and "d" is the last appended row that shows.
    EXPECT_EQ(names(*t), QStringList({"a", "c", "d", "m", "x"}));
    EXPECT_EQ(current(*t), QLatin1String("d")) << "the last row shown that was appended";
    t->setFiltered(false);
    EXPECT_EQ(names(*t), QStringList({"a", "c", "d", "m", "x", "z"}));
    t->setIndexName(QStringLiteral("INDEX_BIRTHDATE"));
    // Birthdays 1 January to 30 January give z, d, c, m, x, a.
    EXPECT_EQ(names(*t), QStringList({"z", "d", "c", "m", "x", "a"}));

    // An order built while the batch is open holds its rows once; emptying drops them.
    t->beginAppendBatch();
    add(*t, QStringLiteral("b"), 1, QDate(2000, 1, 5));
    t->setIndexName(QStringLiteral("INDEX_NAME"));
    add(*t, QStringLiteral("e"), 1, QDate(2000, 1, 6));
    t->endAppendBatch();
    EXPECT_EQ(names(*t), QStringList({"a", "b", "c", "d", "e", "m", "x", "z"}));
    t->beginAppendBatch();
    add(*t, QStringLiteral("f"));
    // Emptying inside a batch leaves nothing for endAppendBatch to place.
    t->emptyDataSet();
    t->endAppendBatch();
    EXPECT_EQ(t->totalRowCount(), 0);
    EXPECT_TRUE(names(*t).isEmpty());
}

// The value is compared as a date, not parsed from a filter text.
TEST_F(DataSetTest, TypedEqualityFilter)
{
    add(*t, QStringLiteral("a"), 0, QDate(2000, 1, 5));
    add(*t, QStringLiteral("b"), 0, QDate(2000, 1, 6));
    t->setFiltered(true);
    t->setEqualityFilter(QStringLiteral("BIRTHDAY"), QDate(2000, 1, 6));
    EXPECT_EQ(names(*t), QStringList({"b"}));
    t->clearEqualityFilter();
    EXPECT_EQ(t->recordCount(), 2);
}

// Controls told that the view changed read the current row at once: it is a row of the new view
// however the view shrank, before the cursor moves to its first row.
TEST_F(DataSetTest, TheCurrentRowIsInTheViewWhenControlsHearOfANewOne)
{
    // Rows a, c and d are in folder 1 and b in folder 2, and each round starts on "d", which none
    // of the three narrowed views keeps.
    for (const char *n : {"a", "b", "c", "d"})
        add(*t, QLatin1String(n), n == QLatin1String("b") ? 2 : 1);
    t->setFiltered(true);
    QStringList seen;
    QObject::connect(t.get(), &ClientDataSet::dataSetChanged,
                     [&] { seen << (t->isEmpty() ? QStringLiteral("<none>") : current(*t)); });
    const std::function<void()> shrinks[] = {
        [&] { t->setFilter(QStringLiteral("FOLDER=2")); },
        [&] { t->setFilter(QStringLiteral("FOLDER=9")); },
        [&] { t->setEqualityFilter(QStringLiteral("NAME"), QStringLiteral("b")); },
    };
    for (const auto &shrink : shrinks) {
        t->setFilter(QString());
        t->clearEqualityFilter();
        t->last();
        seen.clear();
        shrink();
        ASSERT_FALSE(seen.isEmpty());
        // The first notice must already see "b", or no row at all, never "d".
        EXPECT_TRUE(seen.first() == "b" || seen.first() == "<none>") << seen.first().toStdString();
    }
}

// Finds the first non-null row not below the key in index order and returns true, or goes to the
// last row and returns false when there is none: "" skips the null row to "anna", "Carla" lands on
// "Dora", and "zz" finds nothing.
TEST_F(DataSetTest, FindNearestOnTheCurrentIndex)
{
    for (const char *n : {"Bob", "anna", "Carl", "bert", "Dora"})
        add(*t, QLatin1String(n));
    add(*t, QString());
    // Without a current index there is no order to search in.
    EXPECT_THROW(t->findNearest(QStringLiteral("b")), DatabaseError); // no index
    t->setIndexName(QStringLiteral("INDEX_NAME"));
    struct Case
    {
        const char *key;
        const char *found;
        bool exact;
    };
    const Case cases[] = {{"b", "bert", true},    {"B", "bert", true}, {"Bo", "Bob", true},
                          {"c", "Carl", true},    {"", "anna", true},  {"zz", "Dora", false},
                          {"Carla", "Dora", true}};
    for (const Case &c : cases) {
        EXPECT_EQ(t->findNearest(QLatin1String(c.key)), c.exact) << c.key;
        EXPECT_EQ(current(*t), QLatin1String(c.found)) << c.key;
    }
    t->setIndexName(QStringLiteral("INDEX_NAMEDESC"));
    t->findNearest(QStringLiteral("C"));
    EXPECT_EQ(current(*t), QLatin1String("Bob")); // first row not greater than "C"
    // A key that does not convert to the index field's type throws and leaves the row.
    t->setIndexName(QStringLiteral("INDEX_BIRTHDATE"));
    // A key that cannot be converted must leave the cursor where it was, which the bookmark check
    // proves.
    t->last();
    const Bookmark before = t->bookmark();
    EXPECT_THROW(t->findNearest(QStringLiteral("b")), DatabaseError);
    EXPECT_EQ(t->bookmark(), before);
}

// The key is converted to the index field's type: "5" becomes a number and, among folders 2, 10
// and 30, lands on 10; "01.01.1980" is read in the short format and lands on the 1990 row.
TEST_F(DataSetTest, FindNearestOnNumbersAndDates)
{
    add(*t, QStringLiteral("a"), 10, QDate(2000, 1, 1));
    add(*t, QStringLiteral("b"), 2, QDate(1990, 1, 1));
    add(*t, QStringLiteral("c"), 30);
    t->setIndexName(QStringLiteral("INDEX_FOLDER"));
    t->findNearest(QStringLiteral("5"));
    EXPECT_EQ(current(*t), QLatin1String("a"));
    t->setIndexName(QStringLiteral("INDEX_BIRTHDATE"));
    t->findNearest(QDate(1995, 1, 1));
    EXPECT_EQ(current(*t), QLatin1String("a"));
    t->findNearest(QStringLiteral("01.01.1980"));
    EXPECT_EQ(current(*t), QLatin1String("b"));
}

TEST_F(DataSetTest, LocateAndBookmarks)
{
    add(*t, QStringLiteral("Anna"), 1);
    add(*t, QStringLiteral("Bob"), 2);
    add(*t, QStringLiteral("Carl"), 1);
    // Going by the results, the first option makes case not matter and the second lets the value
    // match a prefix; a failed locate leaves the cursor where it was.
    EXPECT_TRUE(t->locate(QStringLiteral("NAME"), QStringLiteral("bob"), {true, false}));
    EXPECT_EQ(current(*t), QLatin1String("Bob"));
    EXPECT_FALSE(t->locate(QStringLiteral("NAME"), QStringLiteral("bob")));
    EXPECT_EQ(current(*t), QLatin1String("Bob"));
    EXPECT_TRUE(t->locate(QStringLiteral("NAME"), QStringLiteral("Ca"), {false, true}));
    EXPECT_TRUE(t->locate(QStringLiteral("FOLDER"), 2));
    const Bookmark bob = t->bookmark();
    t->first();
    t->gotoBookmark(bob);
    EXPECT_EQ(current(*t), QLatin1String("Bob"));
    // Outside the view: going to it fails, and works again when the row is shown.
    t->setFilter(QStringLiteral("FOLDER=1"));
    t->setFiltered(true);
    // A bookmark to a row hidden by the filter is invalid, and going to it throws.
    EXPECT_FALSE(t->bookmarkValid(bob));
    EXPECT_THROW(t->gotoBookmark(bob), DatabaseError);
    t->setFiltered(false);
    // Still valid after the row was edited and re-sorted.
    t->setIndexName(QStringLiteral("INDEX_NAMEDESC"));
    // The bookmark follows its row through an edit that re-sorts it under the descending index.
    t->gotoBookmark(bob);
    t->edit();
    t->fieldByName(QStringLiteral("NAME"))->setAsString(QStringLiteral("Zoe"));
    t->post();
    t->first();
    t->gotoBookmark(bob);
    EXPECT_EQ(current(*t), QLatin1String("Zoe"));
    t->remove();
    // Once the row is removed, or for a null bookmark, gotoBookmark throws.
    EXPECT_THROW(t->gotoBookmark(bob), DatabaseError);
    EXPECT_THROW(t->gotoBookmark(Bookmark()), DatabaseError);
}

// Remove moves to the next row, or to the previous one when the last row goes, with one
// afterScroll.
TEST_F(DataSetTest, DeleteMovesToTheNextRowAndScrolls)
{
    for (const char *n : {"a", "b", "c"})
        add(*t, QLatin1String(n));
    t->setRecNo(2);
    int scrolls = 0;
    t->afterScroll = [&](ClientDataSet *) { ++scrolls; };
    t->remove();
    EXPECT_EQ(current(*t), QLatin1String("c"));
    EXPECT_EQ(scrolls, 1);
    t->remove();
    EXPECT_EQ(current(*t), QLatin1String("a"));
    // Three inserts plus two deletes make five entries, which mergeChangeLog clears.
    EXPECT_EQ(t->changeCount(), 5);
    t->mergeChangeLog();
    EXPECT_EQ(t->changeCount(), 0);
}

TEST_F(DataSetTest, SaveAndLoadKeepEveryValueNullAndTheNextId)
{
    QTemporaryDir dir;
    add(*t, QString::fromUtf8("Иван"), 2, QDate(1970, 5, 17));
    add(*t, QStringLiteral(""), 0);
    add(*t, QStringLiteral("gone"));
    // Removing the last row makes the "" row current, so DONE and NOTES are written to it, while
    // the first row's DONE stays null.
    t->remove();
    t->edit();
    t->fieldByName(QStringLiteral("DONE"))->setAsBoolean(true);
    t->fieldByName(QStringLiteral("NOTES"))->setAsString(QStringLiteral("{\\rtf1 x}"));
    t->post();
    t->mergeChangeLog();
    const QString path = dir.filePath(QStringLiteral("contacts.dat"));
    t->saveToFile(path);

    auto loaded = makeTable();
    int scrolls = 0;
    loaded->afterScroll = [&](ClientDataSet *) { ++scrolls; };
    loaded->loadFromFile(path);
    // Loading scrolls once, to the first row, and brings the counter (4, after IDs 1-3) with it,
    // with an empty change log.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(loaded->recordCount(), 2);
    EXPECT_EQ(loaded->autoIncValue(), 4);
    EXPECT_EQ(loaded->changeCount(), 0);
    loaded->first();
    EXPECT_EQ(current(*loaded), QString::fromUtf8("Иван"));
    EXPECT_EQ(loaded->fieldByName(QStringLiteral("BIRTHDAY"))->asDate(), QDate(1970, 5, 17));
    EXPECT_TRUE(loaded->fieldByName(QStringLiteral("DONE"))->isNull());
    loaded->next();
    // An empty name survives as empty, not null.
    EXPECT_FALSE(loaded->fieldByName(QStringLiteral("NAME"))->isNull());
    EXPECT_EQ(current(*loaded), QString());
    EXPECT_TRUE(loaded->fieldByName(QStringLiteral("BIRTHDAY"))->isNull());
    EXPECT_TRUE(loaded->fieldByName(QStringLiteral("DONE"))->asBoolean());
    EXPECT_EQ(loaded->fieldByName(QStringLiteral("NOTES"))->asString(),
              QLatin1String("{\\rtf1 x}"));
    // Saved again, the same bytes.
    const QString again = dir.filePath(QStringLiteral("again.dat"));
    loaded->saveToFile(again);
    QFile a(path), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Byte equality shows that nothing was lost or added by the load.
    EXPECT_EQ(a.readAll(), b.readAll());
    // A new row continues the numbering.
    add(*loaded, QStringLiteral("new"));
    EXPECT_EQ(loaded->fieldByName(QStringLiteral("ID"))->asInteger(), 4);
}

TEST_F(DataSetTest, LoadingTheSampleAndTheFixtureTables)
{
    auto contacts = std::make_unique<ClientDataSet>(QStringLiteral("ContactsTable"));
    contacts->loadFromFile(
        QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/sample-contacts.dat"));
    EXPECT_EQ(contacts->fieldCount(), 23);
    EXPECT_EQ(contacts->recordCount(), 3);
    contacts->last();
    EXPECT_EQ(contacts->fieldByName(QStringLiteral("NAME"))->asString(), QLatin1String("bob"));
    add(*contacts, QStringLiteral("next"));
    // The new ID continues from the counter stored in the sample file.
    EXPECT_EQ(contacts->fieldByName(QStringLiteral("ID"))->asInteger(), 5);
    // A file without the defined fields is refused and the table stays as it was.
    try {
        t->loadFromFile(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/notes.dat"));
        FAIL();
    } catch (const DatabaseError &e) {
        // The file lacks a field the table defines, so it is refused, and the open table stays in
        // Browse.
        EXPECT_TRUE(e.message().contains(QLatin1String("Field 'NAME' not found")))
            << e.message().toStdString();
    }
    EXPECT_EQ(t->state(), DataSetState::Browse);
    // A field of the same name but another type is refused too.
    ClientDataSet dated(QStringLiteral("ImpNotesDS"));
    dated.addField(QStringLiteral("FOLDER"), FieldType::Date);
    try {
        dated.loadFromFile(QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/tables/notes.dat"));
        FAIL();
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(
            e.message().startsWith(QLatin1String("ImpNotesDS: Type mismatch for field 'FOLDER'")))
            << e.what();
    }
}

TEST_F(DataSetTest, AMissingAutoIncValueDoesNotReuseIds)
{
    // A table written by another program may lack AUTOINCVALUE or carry a stale one.
    add(*t, QStringLiteral("a"));
    add(*t, QStringLiteral("b"));
    QByteArray packet = t->saveToPacket();
    // Finds the stored counter by its 12-character name and overwrites a byte at a fixed offset
    // after it with 1; the load must still number the new row 3, above the highest ID present.
    const qsizetype at = packet.indexOf("AUTOINCVALUE") + 12 + 4;
    packet[at] = 1; // the next value claims 1
    auto other = makeTable();
    other->loadFromPacket(packet);
    add(*other, QStringLiteral("c"));
    EXPECT_EQ(other->fieldByName(QStringLiteral("ID"))->asInteger(), 3);
}

TEST_F(DataSetTest, AFilterThatNoLongerFitsRefusesTheLoadWithoutLeakingItsRows)
{
    // The filter was set for fields the table no longer has: loading is refused, and the rows
    // read so far are freed (a leak shows in the sanitizer build).
    add(*t, QStringLiteral("a"), 3);
    add(*t, QStringLiteral("b"), 3);
    const QByteArray packet = t->saveToPacket();
    auto u = makeTable();
    u->setFilter(QStringLiteral("FOLDER=3"));
    ClientDataSet narrow(QStringLiteral("narrow"));
    narrow.addFields({{"NAME", FieldType::String, 20}});
    // The table now has only NAME, so the FOLDER=3 filter no longer fits it, and the load must
    // throw and leave the table closed.
    u->copyDefinitionFrom(narrow);
    EXPECT_THROW(u->loadFromPacket(packet), DatabaseError);
    EXPECT_FALSE(u->active());
}

// Every action on a closed table throws with the component name in the message, while recordCount
// gives 0 and setIndexName is kept for the open.
TEST(ClosedDataSet, RefusesWorkUntilOpenedOrLoaded)
{
    auto t = makeTable(QStringLiteral("ImpToDoDS"));
    for (const auto &action : std::vector<std::function<void()>>{
             [&] { t->first(); }, [&] { t->next(); }, [&] { t->append(); },
             [&] { t->emptyDataSet(); }, [&] { t->saveToPacket(); }}) {
        try {
            action();
            ADD_FAILURE();
        } catch (const DatabaseError &e) {
            EXPECT_EQ(
                e.message(),
                QLatin1String("ImpToDoDS: Cannot perform this operation on a closed dataset"));
        }
    }
    EXPECT_EQ(t->recordCount(), 0);
    t->setIndexName(QStringLiteral("INDEX_NAME")); // remembered for the open
    t->open();
    add(*t, QStringLiteral("b"));
    add(*t, QStringLiteral("a"));
    EXPECT_EQ(names(*t), QStringList({"a", "b"}));
    // After close the table refuses work again, as before the open.
    t->close();
    EXPECT_FALSE(t->active());
    EXPECT_THROW(t->emptyDataSet(), DatabaseError);
}
