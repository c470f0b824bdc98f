// Index orders kept while another index is in force: after any mix of new, changed and deleted
// rows, going back to an index shows exactly the order a fresh sort gives; and the one-pass
// rewrite of an integer field, which leaves every order where it can.
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform::data;

namespace {

// Builds an unopened table with five fields and four indexes. freshIds builds another one through
// it, so both tables share one layout. Names with a DESC suffix are also used and sort descending,
// as the INDEX_FOLDERDESC test expects.
std::unique_ptr<ClientDataSet> makeTable()
{
    auto t = std::make_unique<ClientDataSet>(QStringLiteral("ContactsTable"));
    t->addFields({{"ID", FieldType::AutoInc},
                  {"FOLDER", FieldType::Integer},
                  {"NAME", FieldType::String, 20},
                  {"COMPANY", FieldType::String, 20},
                  {"BIRTHDAY", FieldType::Date}});
    t->addIndexPairs({{"INDEX_NAME", "NAME"},
                      {"INDEX_COMPANY", "COMPANY"},
                      {"INDEX_BIRTHDATE", "BIRTHDAY"},
                      {"INDEX_FOLDER", "FOLDER"}});
    return t;
}

// The IDs of the view, in its order; the cursor is put back.
QList<int> ids(ClientDataSet &t)
{
    QList<int> out;
    // The record number is restored only if it is positive, so an empty view is left as it was.
    const int keep = t.recNo();
    for (t.first(); !t.eof(); t.next())
        out << t.fieldByName(QStringLiteral("ID"))->asInteger();
    if (keep > 0)
        t.setRecNo(keep);
    return out;
}

// What a fresh sort of the same rows under the same index and filter shows.
QList<int> freshIds(ClientDataSet &t)
{
    // The copy gets the same rows through a packet, then the same filter and index, so its order
    // is a sort from scratch to compare against the kept one.
    auto fresh = makeTable();
    fresh->loadFromPacket(t.saveToPacket());
    fresh->setFilter(t.filter());
    fresh->setFiltered(t.filtered());
    fresh->setIndexName(t.indexName());
    return ids(*fresh);
}

// The empty name stands for the view with no index in force.
const QString Indexes[] = {"INDEX_NAME", "INDEX_COMPANYDESC", "INDEX_BIRTHDATE", "INDEX_NAMEDESC",
                           "",           "INDEX_COMPANY",     "INDEX_FOLDER"};

// Few distinct values, some null, with case variants: ties and collation both matter.
QVariant pick(std::mt19937 &random, const QStringList &values)
{
    // There is one choice more than there are values, and that extra choice yields null: with 7
    // names, i runs 0..7 and 7 means null.
    const auto i = qsizetype(random() % quint32(values.size() + 1));
    return i == values.size() ? QVariant() : QVariant(values[i]);
}

void fill(ClientDataSet &t, std::mt19937 &random)
{
    // The empty string is a value, not null. The case and letter variants test collation and ties.
    static const QStringList names = {"anna", "Anna", "boris", "Ёлка", "ёж", "zoe", ""};
    static const QStringList companies = {"Acme", "acme", "Bolt", "Ёж", "Zeta"};
    auto set = [&](const char *field, const QVariant &value) {
        Field *f = t.fieldByName(QLatin1String(field));
        if (value.isNull())
            f->clear();
        else
            f->setAsString(value.toString());
    };
    set("NAME", pick(random, names));
    set("COMPANY", pick(random, companies));
    // About three rows in four get one of five birthdays, and the rest are null.
    if (random() % 4)
        t.fieldByName("BIRTHDAY")->setAsDate(QDate(1990, 1, 1).addDays(int(random() % 5)));
    else
        t.fieldByName("BIRTHDAY")->clear();
    t.fieldByName("FOLDER")->setAsInteger(int(random() % 3));
}

class KeptOrderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The code page is set before the table is made, since the sample names are stored as
        // code-page bytes.
        platform::os::codepage::setAnsiCodePage(1251);
        t = makeTable();
        t->open();
    }
    std::unique_ptr<ClientDataSet> t;
};

} // namespace

TEST_F(KeptOrderTest, EveryIndexShowsWhatAFreshSortShowsAfterAnyChanges)
{
    // The fixed seed makes every run take the same steps, so a failing step reported by
    // SCOPED_TRACE can be replayed.
    std::mt19937 random(20240611);
    for (int i = 0; i < 60; ++i) {
        t->append();
        fill(*t, random);
        t->post();
    }
    // Build every order once, so that each is kept from here on.
    for (const QString &index : Indexes)
        t->setIndexName(index);

    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Of the six choices, one appends, two edit, one deletes, one switches the index and one
        // toggles a folder filter.
        switch (random() % 6) {
        case 0:
            t->append();
            fill(*t, random);
            t->post();
            break;
        case 1:
        case 2:
            if (!t->isEmpty()) {
                // recNo is 1-based within the current view, so the row is picked from the
                // filtered, sorted order.
                t->setRecNo(int(random() % t->recordCount()) + 1);
                t->edit();
                fill(*t, random);
                t->post();
            }
            break;
        case 3:
            if (!t->isEmpty()) {
                t->setRecNo(int(random() % t->recordCount()) + 1);
                t->remove();
            }
            break;
        case 4:
            t->setIndexName(Indexes[random() % std::size(Indexes)]);
            break;
        case 5:
            if (random() % 2) {
                t->setFilter(QStringLiteral("FOLDER=%1").arg(random() % 3));
                t->setFiltered(true);
            } else {
                t->setFiltered(false);
            }
            break;
        }
        // ASSERT stops at the first divergence, so one broken order does not cascade into hundreds
        // of failures.
        ASSERT_EQ(ids(*t), freshIds(*t)) << t->indexName().toStdString();
    }
    // A final pass checks every index, including orders that were kept but not shown for many
    // steps.
    for (const QString &index : Indexes) {
        t->setIndexName(index);
        EXPECT_EQ(ids(*t), freshIds(*t)) << index.toStdString();
    }
}

TEST_F(KeptOrderTest, ALoadOrAnEmptiedTableStartsTheOrdersAfresh)
{
    // The names c, a, b get IDs 1, 2, 3.
    for (const char *name : {"c", "a", "b"}) {
        t->append();
        t->fieldByName("NAME")->setAsString(QLatin1String(name));
        t->post();
    }
    // Both name orders are built so that they are kept when the load happens.
    t->setIndexName("INDEX_NAME");
    t->setIndexName("INDEX_NAMEDESC");
    const QByteArray other = [] {
        auto source = makeTable();
        source->open();
        for (const char *name : {"y", "x", "z"}) {
            source->append();
            source->fieldByName("NAME")->setAsString(QLatin1String(name));
            source->post();
        }
        return source->saveToPacket();
    }();
    // In the loaded rows y, x, z have IDs 1, 2, 3, so a correct name order is 2, 1, 3; a kept
    // order of the old rows would not give that.
    t->loadFromPacket(other);
    t->setIndexName("INDEX_NAME");
    EXPECT_EQ(ids(*t), QList<int>({2, 1, 3})); // x, y, z

    t->setIndexName("INDEX_NAMEDESC");
    // The table is emptied while the descending order is in force, then refilled, and both orders
    // must match a fresh sort.
    t->emptyDataSet();
    t->setIndexName("INDEX_NAME");
    for (const char *name : {"q", "p"}) {
        t->append();
        t->fieldByName("NAME")->setAsString(QLatin1String(name));
        t->post();
    }
    EXPECT_EQ(ids(*t), freshIds(*t));
    t->setIndexName("INDEX_NAMEDESC");
    EXPECT_EQ(ids(*t), freshIds(*t));
}

TEST_F(KeptOrderTest, RewritingAnIntegerFieldChangesRowsInPlaceWithoutEvents)
{
    // FOLDER: 1, 2, 3, null, 5 on the names a..e.
    const std::optional<int> folders[] = {1, 2, 3, std::nullopt, 5};
    // The names a to e get IDs 1 to 5, and d is left with a null FOLDER.
    for (int i = 0; i < 5; ++i) {
        t->append();
        t->fieldByName("NAME")->setAsString(QString(QChar('a' + i)));
        if (folders[i])
            t->fieldByName("FOLDER")->setAsInteger(*folders[i]);
        t->post();
    }
    // The FOLDER order is built first so that it is kept while NAME is in force.
    t->setIndexName("INDEX_FOLDER");
    t->setIndexName("INDEX_NAME");
    t->setFilter("FOLDER=3");
    t->setFiltered(true);
    ASSERT_EQ(ids(*t), QList<int>{3});
    t->setFiltered(false);
    t->setRecNo(5); // e
    const int changesBefore = t->changeCount();
    int events = 0;
    // All three handlers count into one total, which the rewrite must leave at zero.
    t->beforePost = t->afterPost = t->beforeEdit = [&](ClientDataSet *) { ++events; };

    // Folder 2 went with its one child at 3: 4 and on move down by two, 3 empties.
    const int changed = t->rewriteIntegers("FOLDER", [](std::optional<qint32> folder) {
        if (folder && *folder >= 4)
            return std::optional<qint32>(*folder - 2);
        if (folder == 3)
            return std::optional<qint32>();
        return folder;
    });
    // Only e (5 to 3) and c (3 to null) change, so the count is 2 and changeCount grows by 2.
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(t->changeCount(), changesBefore + 2);
    EXPECT_EQ(t->fieldByName("NAME")->asString(), "e"); // the cursor stayed on its row
    EXPECT_EQ(t->fieldByName("FOLDER")->asInteger(), 3);

    t->setFiltered(true);
    // After the rewrite only e has FOLDER 3, so the filter shows ID 5.
    EXPECT_EQ(ids(*t), QList<int>{5});
    t->setFiltered(false);
    t->setIndexName("INDEX_FOLDER"); // the kept order by FOLDER was dropped and is sorted anew
    EXPECT_EQ(ids(*t), freshIds(*t));
    // Nulls sort first (c and d, IDs 3 and 4), then folders 1 and 2, then e with 3.
    EXPECT_EQ(ids(*t), QList<int>({3, 4, 1, 2, 5}));

    // Non-integer fields and the AutoInc field are both refused with DatabaseError.
    EXPECT_THROW(t->rewriteIntegers("NAME", [](auto v) { return v; }), DatabaseError);
    EXPECT_THROW(t->rewriteIntegers("ID", [](auto v) { return v; }), DatabaseError);
}

TEST_F(KeptOrderTest, RewritingTheFieldOfTheIndexInForceSortsItAgain)
{
    // IDs 1, 2, 3 get folders 3, 1, 2, so the descending order is 1, 3, 2.
    for (int folder : {3, 1, 2}) {
        t->append();
        t->fieldByName("FOLDER")->setAsInteger(folder);
        t->post();
    }
    t->setIndexName("INDEX_FOLDERDESC");
    ASSERT_EQ(ids(*t), QList<int>({1, 3, 2}));
    // Ten minus each folder gives 7, 9, 8, and the index in force is re-sorted at once to 2, 3, 1.
    t->rewriteIntegers("FOLDER", [](std::optional<qint32> folder) {
        return std::optional<qint32>(10 - folder.value_or(0));
    });
    EXPECT_EQ(ids(*t), QList<int>({2, 3, 1}));
}
