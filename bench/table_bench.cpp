// The table engine on a contacts table of 100,000 rows, every field filled and a 300-byte
// rich-text note each: load and save against plain file I/O of the same bytes, a change of
// index, a change of filter, find-nearest, and the memory a loaded table takes.

#include "bench/benchmain.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datapacket.h"
#include "platform/os/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

using namespace platform::data;

namespace {

// Row count of the fixture, and also the modulus of the NAME suffix, so every suffix stays within
// 0 to 99,999.
constexpr int Rows = 100000;

// Field order fixes the numbers the fixture writes by: ID 0, FOLDER 1, NAME 2, BIRTHDAY 3, the
// eighteen strings from COMPANY to URL 4 to 21, NOTES 22. Each benchmark runs it on a fresh table
// before loading, so the table it loads into is defined the way the file was written.
void defineContacts(ClientDataSet &t)
{
    t.addField(QStringLiteral("ID"), FieldType::AutoInc);
    t.addField(QStringLiteral("FOLDER"), FieldType::Integer);
    t.addField(QStringLiteral("NAME"), FieldType::String, 255);
    t.addField(QStringLiteral("BIRTHDAY"), FieldType::Date);
    for (const char *name : {"COMPANY", "H_ADRESS", "H_CITY", "H_COUNTRY"})
        t.addField(QLatin1String(name), FieldType::String, 255);
    t.addField(QStringLiteral("H_INDEX"), FieldType::String, 9);
    for (const char *name : {"C_ADRESS", "C_CITY", "C_COUNTRY"})
        t.addField(QLatin1String(name), FieldType::String, 255);
    t.addField(QStringLiteral("C_INDEX"), FieldType::String, 9);
    for (const char *name : {"H_PHONE1", "H_PHONE2", "C_PHONE1", "C_PHONE2", "P_PHONE"})
        t.addField(QLatin1String(name), FieldType::String, 25);
    for (const char *name : {"P_EMAIL", "P_ABONENT", "EMAIL", "URL"})
        t.addField(QLatin1String(name), FieldType::String, 255);
    t.addField(QStringLiteral("NOTES"), FieldType::FormattedMemo);
    // Three index pairs on NAME, BIRTHDAY and COMPANY; the benchmarks switch among them by name.
    t.addIndexPair(QStringLiteral("INDEX_NAME"), QStringLiteral("NAME"));
    t.addIndexPair(QStringLiteral("INDEX_BIRTHDATE"), QStringLiteral("BIRTHDAY"));
    t.addIndexPair(QStringLiteral("INDEX_COMPANY"), QStringLiteral("COMPANY"));
}

// Writes the contacts file once into a temporary folder that, held by the static in fixture(),
// lasts until the process ends; fileSize feeds the MB, fileMB and ratio counters.
struct Fixture
{
    QTemporaryDir dir;
    QString path;
    qint64 fileSize = 0;

    Fixture()
    {
        // Set before the first row is built; the note's RTF header names the same page, 1251.
        platform::os::codepage::setAnsiCodePage(1251);
        path = dir.filePath(QStringLiteral("contacts.dat"));
        ClientDataSet t;
        defineContacts(t);
        t.open();
        const QString note =
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil "
                           "MS Sans Serif;}}\\viewkind4\\uc1\\pard\\f0\\fs17 ");
        // Capitals and lower case alternate through the twelve names, and i % 12 cycles them, so
        // NAME values differ in case as well as in number.
        static const char *first[] = {"Anna",   "boris", "Carl", "Dmitry", "elena",  "Fyodor",
                                      "Galina", "Ivan",  "Olga", "Pyotr",  "Sergey", "Yulia"};
        t.disableControls();
        for (int i = 0; i < Rows; ++i) {
            t.append();
            const QString n = QString::number(i);
            // FOLDER runs 0 to 6, the values BM_FilterChange filters on: 100,000 = 7 × 14,285 + 5,
            // so folders 0 to 4 hold 14,286 rows and 5 and 6 hold 14,285.
            t.field(1)->setAsInteger(i % 7);
            // 7919 shares no factor with 100,000, so (i * 7919) % Rows gives each suffix once and
            // every NAME is unique; row 1 becomes "boris Smith-7919". The product peaks at
            // 791,912,081 for i = 99,999, within int.
            t.field(2)->setAsString(QLatin1String(first[i % 12]) + QStringLiteral(" Smith-") +
                                    QString::number((i * 7919) % Rows));
            // Birthdays fall within 20,000 days of the base date; row 1000 lands 37,000 % 20,000 =
            // 17,000 days after it.
            t.field(3)->setAsDate(QDate(1950, 1, 1).addDays((i * 37) % 20000));
            // Only the two 9-character postal fields are under 20 long; they take the row number's
            // last nine digits, which is all of it. The rest, phones included, take text such as
            // "value 4 42" for field 4 of row 42.
            for (int f = 4; f < 22; ++f)
                t.field(f)->setAsString(t.field(f)->size() < 20
                                            ? n.right(t.field(f)->size())
                                            : QStringLiteral("value %1 %2").arg(f).arg(i));
            // Header and label stay well under 297 characters, so the padding always runs and,
            // with the closing "}\r\n", every note is exactly 300 characters.
            QString text = note + QStringLiteral("Contact note %1 ").arg(i);
            while (text.size() < 297)
                text += QLatin1Char('x');
            t.field(22)->setAsString(text + QStringLiteral("}\r\n"));
            t.post();
        }
        t.enableControls();
        t.saveToFile(path);
        fileSize = QFileInfo(path).size();
    }
};

// A function-local static, built on the first call; every benchmark that uses it makes that call
// before its timed loop, so building the 100,000 rows never falls inside a measurement.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Raw read of the same file BM_Load parses, as its baseline; DoNotOptimize keeps the read from
// being dropped.
void BM_PlainRead(benchmark::State &state)
{
    const QString path = fixture().path;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["MB"] = double(fixture().fileSize) / 1e6;
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

// One table loaded again each round; rows reports the count after the last load.
void BM_Load(benchmark::State &state)
{
    const QString path = fixture().path;
    ClientDataSet t;
    defineContacts(t);
    for (auto _ : state)
        t.loadFromFile(path);
    state.counters["rows"] = t.recordCount();
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The bytes are read once, untimed; each round truncates and rewrites them, the baseline for
// BM_Save.
void BM_PlainWrite(benchmark::State &state)
{
    QFile in(fixture().path);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    const QString out = fixture().dir.filePath(QStringLiteral("plain.dat"));
    for (auto _ : state) {
        QFile f(out);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
    }
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State &state)
{
    ClientDataSet t;
    defineContacts(t);
    t.loadFromFile(fixture().path);
    const QString out = fixture().dir.filePath(QStringLiteral("saved.dat"));
    for (auto _ : state)
        t.saveToFile(out);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_IndexChange(benchmark::State &state)
{
    ClientDataSet t;
    defineContacts(t);
    t.loadFromFile(fixture().path);
    const QString names[] = {QStringLiteral("INDEX_NAME"), QStringLiteral("INDEX_COMPANY"),
                             QStringLiteral("INDEX_NAMEDESC"), QStringLiteral("INDEX_BIRTHDATE")};
    int i = 0;
    // i % 4 cycles the names, so no two consecutive rounds ask for the same index.
    for (auto _ : state)
        t.setIndexName(names[i++ % 4]);
}
BENCHMARK(BM_IndexChange)->Unit(benchmark::kMillisecond);

// One sort of the name index each round (the slowest kind: collated strings).
void BM_IndexChangeByName(benchmark::State &state)
{
    ClientDataSet t;
    defineContacts(t);
    t.loadFromFile(fixture().path);
    for (auto _ : state) {
        t.setIndexName(QStringLiteral("INDEX_NAME"));
        state.PauseTiming();
        // Clearing the index outside the timing makes each timed call switch to the name index
        // from none rather than from itself.
        t.setIndexName(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IndexChangeByName)->Unit(benchmark::kMillisecond);

void BM_FilterChange(benchmark::State &state)
{
    ClientDataSet t;
    defineContacts(t);
    t.loadFromFile(fixture().path);
    // Name index and filtering are set once, untimed, so the rounds time only setFilter.
    t.setIndexName(QStringLiteral("INDEX_NAME"));
    t.setFiltered(true);
    int i = 0;
    for (auto _ : state)
        t.setFilter(QStringLiteral("FOLDER=%1").arg(i++ % 7));
    state.counters["shown"] = t.recordCount();
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond);

void BM_FindNearest(benchmark::State &state)
{
    ClientDataSet t;
    defineContacts(t);
    t.loadFromFile(fixture().path);
    t.setIndexName(QStringLiteral("INDEX_NAME"));
    // A lower-case prefix, a name with its suffix, a key whose case differs from the stored
    // "Olga", and "Z", after every first name in the table; i % 4 cycles them.
    const QString keys[] = {QStringLiteral("g"), QStringLiteral("Ivan Smith-5"),
                            QStringLiteral("olga"), QStringLiteral("Z")};
    int i = 0;
    for (auto _ : state)
        t.findNearest(keys[i++ % 4]);
}
BENCHMARK(BM_FindNearest)->Unit(benchmark::kMicrosecond);

// A packet of 65,535 fields, the most one holds, and one row: read and loaded.
void BM_WidePacket(benchmark::State &state)
{
    // Fields F0 to F65534, all SmallInt; the packet is built once, untimed, so each round times a
    // fresh table's load of it, construction and teardown included.
    QList<FieldDef> fields;
    for (int i = 0; i < 65535; ++i)
        fields.append(FieldDef(QStringLiteral("F%1").arg(i), FieldType::SmallInt));
    const RowLayout layout(fields);
    // Default-constructed cells give the single row its values.
    std::vector<CellView> cells(fields.size());
    std::vector<RowPtr> rows;
    rows.push_back(layout.encode(cells.data(), 1));
    const QByteArray packet = writePacket(fields, layout, rows, std::nullopt);
    for (auto _ : state) {
        ClientDataSet t;
        t.loadFromPacket(packet);
        benchmark::DoNotOptimize(t.fieldCount());
    }
}
BENCHMARK(BM_WidePacket)->Unit(benchmark::kMillisecond);

// Memory in use after loading, against the file's size: the resident set's growth, which
// holds the rows' own blocks (mapped apart from the heap) as well as the heap.
size_t residentBytes()
{
    // The second field of statm is the resident page count, multiplied by the page size to give
    // bytes; a file that can't be read or has fewer fields gives 0.
    QFile statm(QStringLiteral("/proc/self/statm"));
    statm.open(QIODevice::ReadOnly);
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? size_t(pages[1].toULongLong()) * size_t(::sysconf(_SC_PAGESIZE)) : 0;
}

void BM_Memory(benchmark::State &state)
{
    const qint64 fileSize = fixture().fileSize;
    for (auto _ : state) {
        // Free heap goes back to the system first, so the baseline is read from the same trimmed
        // state as the reading after the load.
        malloc_trim(0);
        const size_t before = residentBytes();
        {
            ClientDataSet t;
            defineContacts(t);
            t.loadFromFile(fixture().path);
            // Setting the name index before the second reading puts its memory in the count.
            t.setIndexName(QStringLiteral("INDEX_NAME"));
            malloc_trim(0); // what the load read and let go of is not counted
            const double grown = double(residentBytes()) - double(before);
            state.counters["MB"] = grown / 1e6;
            state.counters["fileMB"] = double(fileSize) / 1e6;
            // For example, 90 MB grown over a 60 MB file gives a ratio of 1.5.
            state.counters["ratio"] = grown / double(fileSize);
        }
    }
}
BENCHMARK(BM_Memory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
