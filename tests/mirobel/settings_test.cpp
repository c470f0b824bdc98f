// The settings key: creation with the defaults, the read order and its stop rule, the option
// and layout writes, and the carried-over scrambled password. Real registry files.
#include "mirobel/encryptit.h"
#include "mirobel/settings.h"
#include "platform/registry/registry.h"
#include "tests/support/files.h"
#include "tests/support/tempfolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mirobel;

namespace {

// The settings key path as a QString, built once from SettingsKey so every test opens the same key
// that readSettingsKey reads and writes.
const QString Key = QLatin1String(SettingsKey);

// Opens the settings key under HKEY_LOCAL_MACHINE, passing true, so a test can read or write it
// directly; a failed open is recorded through EXPECT_TRUE, and the registry is still returned.
platform::registry::Registry openKey()
{
    platform::registry::Registry registry;
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(registry.openKey(Key, true));
    return registry;
}

// A value of the setting that differs from its default, different for every setting.
void setStored(TSettings &s, const SettingDef &def, int index)
{
    // std::visit dispatches on which member pointer the SettingDef holds. Strings become "stored
    // N", integers 1000+N, and any other member is taken as a boolean and flipped. For index 3
    // that gives "stored 3" or 1003, neither of which equals a default in valueTable.
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, QString TSettings::*>)
                s.*member = QStringLiteral("stored %1").arg(index);
            else if constexpr (std::is_same_v<Member, int TSettings::*>)
                s.*member = 1000 + index;
            else
                s.*member = !(s.*member);
        },
        def.field);
}

// Compares one setting of two TSettings through its member pointer, whatever the member's type.
bool sameValue(const TSettings &a, const TSettings &b, const SettingDef &def)
{
    return std::visit([&](auto member) { return a.*member == b.*member; }, def.field);
}

// Renders a setting as text for the messages and default checks: strings unchanged, integers and
// booleans through QString::number, so true shows as "1" and false as "0".
QString shown(const TSettings &s, const SettingDef &def)
{
    return std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), QString TSettings::*>)
                return s.*member;
            else
                return QString::number(s.*member);
        },
        def.field);
}

// Each test gets its own registry file through TempRegistry; the tests rely on the key being
// absent at the start, since the first readSettingsKey reports created.
class SettingsTest : public ::testing::Test
{
protected:
    testsupport::TempRegistry registryFile;
};

// Every value of the key in the order LoadSettings reads it, with its type and default; whether
// SaveOptions writes it.
enum class Type
{
    String,
    Integer,
    Boolean
};
struct Row
{
    const char *name;
    Type type;
    // A text default for strings and an int or bool otherwise; it is compared as text, so true
    // must equal "1" and 600 must equal "600".
    std::variant<const char *, int, bool> defaultValue;
    // True when the name is among optionNames, the values that writeOptionValues writes.
    bool option;
};
// Row i must describe settingsReadOrder()[i], and the counts must match. The table has 71 rows, 27
// of them options. The SaveOptions test checks that figure against optionNames.
const Row valueTable[] = {
    {"Path", Type::String, "", false},
    {"PulseDial", Type::Boolean, true, true},
    {"UseCityPrefics", Type::Boolean, false, true},
    {"UseOutPrefics", Type::Boolean, false, true},
    {"CityPrefics", Type::String, "", true},
    {"OutPrefics", Type::String, "", true},
    {"WinState", Type::Integer, 0, false},
    {"WinL", Type::Integer, 20, false},
    {"WinT", Type::Integer, 20, false},
    {"WinW", Type::Integer, 600, false},
    {"WinH", Type::Integer, 400, false},
    {"CWinState", Type::Integer, 0, false},
    {"CWinL", Type::Integer, 110, false},
    {"CWinT", Type::Integer, 110, false},
    {"CWinW", Type::Integer, 700, false},
    {"CWinH", Type::Integer, 500, false},
    {"NWinState", Type::Integer, 0, false},
    {"NWinL", Type::Integer, 90, false},
    {"NWinT", Type::Integer, 90, false},
    {"NWinW", Type::Integer, 700, false},
    {"NWinH", Type::Integer, 500, false},
    {"CldWinState", Type::Integer, 0, false},
    {"CldWinL", Type::Integer, 70, false},
    {"CldWinT", Type::Integer, 70, false},
    {"CldWinW", Type::Integer, 700, false},
    {"CldWinH", Type::Integer, 500, false},
    {"ClWinState", Type::Integer, 0, false},
    {"ClWinL", Type::Integer, 50, false},
    {"ClWinT", Type::Integer, 50, false},
    {"ClWinW", Type::Integer, 700, false},
    {"ClWinH", Type::Integer, 500, false},
    {"MWinState", Type::Integer, 0, false},
    {"MWinL", Type::Integer, 30, false},
    {"MWinT", Type::Integer, 30, false},
    {"MWinW", Type::Integer, 700, false},
    {"MWinH", Type::Integer, 500, false},
    {"ContactsPos", Type::Integer, 219, false},
    {"OverviewPos", Type::Integer, 170, false},
    {"NotesPos", Type::Integer, 219, false},
    {"NotesTreePos", Type::Integer, 100, false},
    {"MailPos", Type::Integer, 118, false},
    {"SchedulePos", Type::Integer, 217, false},
    {"CalendarPos", Type::Integer, 242, false},
    {"CallsPos", Type::Integer, 245, false},
    {"CSIndex", Type::String, "INDEX_NAME", true},
    {"NSIndex", Type::String, "INDEX_SUBJECT", true},
    {"STIndex", Type::String, "INDEX_SUBJ", true},
    {"SSIndex", Type::String, "INDEX_TIME", true},
    {"CLIndex", Type::String, "INDEX_TIME", true},
    {"MIndex", Type::String, "INDEX_FROM", true},
    {"MailUser", Type::String, "", true},
    {"MailPass", Type::String, "", false}, // kept in the secret store, not written
    {"POPMailHost", Type::String, "", true},
    {"SMTPMailHost", Type::String, "", true},
    {"SMTPMailSender", Type::String, "", true},
    {"SMTPMailAddress", Type::String, "", true},
    {"POPMailPort", Type::Integer, 110, true},
    {"SMTPMailPort", Type::Integer, 25, true},
    {"MailDeleteOnRead", Type::Boolean, true, true},
    {"MailDisconnect", Type::Boolean, false, true},
    {"MailUseMAPI", Type::Boolean, false, true},
    {"MailTimeOut", Type::Integer, 3, true},
    {"SyncHost", Type::String, "time.nist.gov", true},
    {"MailBreakRC", Type::Boolean, false, true},
    {"SynchBreakRC", Type::Boolean, false, true},
    {"TZLI1", Type::Integer, 29, false},
    {"TZLI2", Type::Integer, 29, false},
    {"TZLI3", Type::Integer, 29, false},
    {"TZLI4", Type::Integer, 29, false},
    {"Splash", Type::Boolean, true, true},
    {"MinimizeToTray", Type::Boolean, false, true},
};

// Maps a SettingDef's member-pointer kind back to Type; any kind other than QString or int counts
// as Boolean.
Type typeOf(const SettingDef &def)
{
    return std::visit(
        [](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, QString TSettings::*>)
                return Type::String;
            else if constexpr (std::is_same_v<Member, int TSettings::*>)
                return Type::Integer;
            else
                return Type::Boolean;
        },
        def.field);
}

// The default as the field and as the first start's key hold it ("MailPass" stays out of it).
TEST_F(SettingsTest, EveryValueHasItsNameTypeAndDefaultInTheReadOrder)
{
    // Each row is checked against three sources: settingsReadOrder for the name, type and option
    // flag; a default TSettings for the default; and the freshly created key for the stored value.
    const auto defs = settingsReadOrder();
    // Must hold before the loop, so that valueTable[i] stays in range for every definition.
    ASSERT_EQ(defs.size(), std::size(valueTable));
    const TSettings defaults;
    TSettings created;
    ASSERT_TRUE(readSettingsKey(created, "/opt/prog").created);
    const platform::registry::Registry registry = openKey();
    // optionNames is gathered into a QStringList so the loop can use contains.
    const QStringList options = [] {
        QStringList names;
        for (const char *name : optionNames())
            names << QLatin1String(name);
        return names;
    }();
    for (size_t i = 0; i < defs.size(); ++i) {
        const Row &row = valueTable[i];
        const QString name = QLatin1String(row.name);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QLatin1String(defs[i].name), name);
        EXPECT_EQ(typeOf(defs[i]), row.type);
        EXPECT_EQ(options.contains(name), row.option);
        // Turns the default into the text that shown() produces, for example "INDEX_NAME" stays as
        // it is, 600 becomes "600" and true becomes "1".
        const QString expected = std::visit(
            [](auto v) {
                if constexpr (std::is_same_v<decltype(v), const char *>)
                    return QString::fromLatin1(v);
                else
                    return QString::number(int(v));
            },
            row.defaultValue);
        EXPECT_EQ(shown(defaults, defs[i]), expected);
        // MailPass is the one value that the creating read must leave out of the key.
        if (name == "MailPass") {
            EXPECT_FALSE(registry.valueExists(name));
        } else if (row.type == Type::String) {
            EXPECT_EQ(registry.readString(name), expected);
        } else {
            // Booleans are read back with readInteger as well, so the key must hold them as
            // integers equal to 1 or 0.
            EXPECT_EQ(QString::number(registry.readInteger(name)), expected);
        }
    }
}

TEST_F(SettingsTest, FirstStartCreatesTheKeyWithSeventyDefaultsAndTheNextStartReadsThemAll)
{
    TSettings first;
    // created true with no registryError marks a clean first start that wrote the key.
    const SettingsLoad load = readSettingsKey(first, "/opt/prog");
    EXPECT_TRUE(load.created);
    EXPECT_FALSE(load.registryError);

    platform::registry::Registry registry = openKey();
    const QStringList names = registry.getValueNames();
    // Every row except MailPass is written on creation.
    EXPECT_EQ(names.size(), CreatedValueCount);
    EXPECT_FALSE(registry.valueExists("MailPass"));
    EXPECT_EQ(registry.readString("Path"), "");
    EXPECT_EQ(registry.readInteger("TZLI4"), 29);
    EXPECT_EQ(registry.readString("SyncHost"), TSettings::DefaultSyncHost);

    // The last two values of the block are there, so a changed key reads to the end.
    registry.writeBool("Splash", false);
    registry.writeBool("MinimizeToTray", true);
    // A second read must not recreate the key, and it must pick up the two changed last values,
    // which shows that the reader reaches the end of the block.
    TSettings second;
    const SettingsLoad again = readSettingsKey(second, "/opt/prog");
    EXPECT_FALSE(again.created);
    EXPECT_FALSE(second.Splash);
    EXPECT_TRUE(second.MinimizeToTray);
    // The stored empty Path is kept. The folder passed in only replaces a Path that cannot be read
    // as a string, as the stop-rule test shows.
    EXPECT_EQ(second.Path, "");
    EXPECT_EQ(second.CSIndex, "INDEX_NAME");
}

// Every value stored with a non-default value, one thing then spoilt: which values load.
TEST_F(SettingsTest, ReadingStopsAtTheFirstMissingOrMistypedValue)
{
    struct Case
    {
        const char *what;
        // The name of the value that gets spoilt.
        const char *value; // the value spoilt
        // Delete removes the value. AsInteger and AsString also remove it, then write 7 back as an
        // integer or as the string "7".
        enum
        {
            Delete,
            AsInteger,
            AsString
        } how;
        const char *stopsAt; // the first value left at its default; nullptr: reads to the end
    };
    // A missing or mistyped value stops the read: it and every later value keep their defaults. A
    // missing CityPrefics instead reads as empty and the read goes on. A mistyped Path does not
    // stop the read either.
    const Case cases[] = {
        {"nothing spoilt", nullptr, Case::Delete, nullptr},
        {"missing boolean", "PulseDial", Case::Delete, "PulseDial"},
        {"missing string reads empty", "CityPrefics", Case::Delete, nullptr},
        {"integer stored as string", "WinL", Case::AsString, "WinL"},
        {"string stored as integer", "CSIndex", Case::AsInteger, "CSIndex"},
        {"password stored as integer", "MailPass", Case::AsInteger, "MailPass"},
        {"missing integer late", "TZLI3", Case::Delete, "TZLI3"},
        {"missing last-but-one", "Splash", Case::Delete, "Splash"},
        {"path stored as integer", "Path", Case::AsInteger, nullptr},
    };
    const auto defs = settingsReadOrder();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Deleting the file gives each case a fresh store with no key.
        QFile::remove(registryFile.path());
        TSettings stored;
        // Every field but MailPass gets a distinct non-default value. MailPass keeps its empty
        // default, so a stop there shows only in the values after it.
        for (size_t i = 0; i < defs.size(); ++i) {
            if (QLatin1String(defs[i].name) != QLatin1String("MailPass"))
                setStored(stored, defs[i], int(i));
        }
        {
            platform::registry::Registry registry = openKey();
            // All writes and the spoiling edit go into one batch, which is committed below before
            // the read.
            registry.beginBatch();
            for (const auto &def : defs)
                writeSetting(registry, def, stored);
            if (c.value) {
                const QString name = QLatin1String(c.value);
                // The value is deleted first, so that a rewrite replaces the value's type and not
                // only its content.
                registry.deleteValue(name);
                if (c.how == Case::AsInteger)
                    registry.writeInteger(name, 7);
                else if (c.how == Case::AsString)
                    registry.writeString(name, "7");
            }
            ASSERT_TRUE(registry.commitBatch());
        }
        TSettings loaded;
        const TSettings defaults;
        const SettingsLoad load = readSettingsKey(loaded, "/opt/prog");
        EXPECT_FALSE(load.created);

        // stopped turns on at stopsAt and stays on for every later definition, modelling the rule
        // that reading ends at the first bad value.
        bool stopped = false;
        for (const auto &def : defs) {
            const QString name = QLatin1String(def.name);
            if (c.stopsAt && name == QLatin1String(c.stopsAt))
                stopped = true;
            SCOPED_TRACE(def.name);
            // With Path stored as an integer, loaded.Path falls back to the folder given to
            // readSettingsKey.
            if (name == "Path" && c.value && QLatin1String(c.value) == QLatin1String("Path")) {
                EXPECT_EQ(loaded.Path, "/opt/prog");
            } else if (stopped) {
                EXPECT_TRUE(sameValue(loaded, defaults, def)) << shown(loaded, def).toStdString();
            } else if (c.value && name == QLatin1String(c.value)) {
                EXPECT_EQ(shown(loaded, def), ""); // a missing string
            } else {
                // Every other value must equal what was stored, including the values after a
                // spoilt value that did not stop the read.
                EXPECT_TRUE(sameValue(loaded, stored, def)) << shown(loaded, def).toStdString();
            }
        }
    }
}

TEST_F(SettingsTest, KeyMadeByACompanionProgramIsFilledWithTheDefaults)
{
    {
        // The key already exists, but it holds only an unrelated string value and a subkey of its
        // own.
        platform::registry::Registry registry = openKey();
        registry.writeString("MailFontName", "Arial");
        // The registry now points into the subkey, so WinState lands there and not among the key's
        // values.
        ASSERT_TRUE(registry.openKey("Penvora", true));
        registry.writeInteger("WinState", 2);
    }
    TSettings s;
    const SettingsLoad load = readSettingsKey(s, "/opt/prog");
    // created is still true: the key existed but lacked the settings values, so they are written
    // into it.
    EXPECT_TRUE(load.created);
    platform::registry::Registry registry = openKey();
    // The defaults plus MailFontName; the subkey's WinState is not counted among the key's values.
    EXPECT_EQ(registry.getValueNames().size(), CreatedValueCount + 1);
    EXPECT_EQ(registry.readString("MailFontName"), "Arial");
    // MinimizeToTray is the last value of the block, so its presence shows the defaults were
    // written to the end.
    EXPECT_TRUE(registry.readBool("MinimizeToTray") == false);

    // From now on the key reads to its end.
    registry.writeInteger("TZLI4", 12);
    TSettings next;
    readSettingsKey(next, "/opt/prog");
    // The changed TZLI4 loads, so the read now passes every value before it.
    EXPECT_EQ(next.TZLI4, 12);
}

// A store that cannot be written, or that is there and cannot be read (writing it would lose
// every value in it): the registry error, the defaults, and nothing written.
TEST_F(SettingsTest, StoreThatCannotBeReadOrWrittenIsAnErrorAndLeavesTheDefaults)
{
    QTemporaryDir dir;
    // A plain file named "file", so "file/registry.reg" has a file where its folder should be.
    testsupport::writeFile(dir.filePath("file"), "");
    // mkpath makes "registry.reg" itself a directory, which exists but cannot be read as a store.
    QDir().mkpath(dir.filePath("folder/registry.reg"));
    // regedit's UTF-16 with a lone surrogate in it, after the key.
    QByteArray damaged("\xFF\xFE");
    // Following each byte with a zero turns this ASCII text into little-endian UTF-16 after the FF
    // FE mark.
    for (const char c : QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                                   "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel]\r\n"
                                   "\"WinW\"=dword:00000100\r\n\"CityPrefics\"=\""))
        damaged.append(c).append('\0');
    // The explicit length of 8 is needed because the literal holds zero bytes that would otherwise
    // end it.
    damaged.append("\x00\xD8\"\0\r\0\n\0", 8);
    testsupport::writeFile(dir.filePath("damaged.reg"), damaged);

    const QString stores[] = {dir.filePath("file/registry.reg"), // its folder is a file
                              dir.filePath("folder/registry.reg"), dir.filePath("damaged.reg")};
    for (const QString &store : stores) {
        SCOPED_TRACE(store.toStdString());
        // The loop relies on MIROBEL_REGISTRY choosing the store file that readSettingsKey and
        // settingsRegistry use.
        qputenv("MIROBEL_REGISTRY", store.toUtf8());
        TSettings s;
        // Splash is preset, and WinW is checked below against its default of 600 although the
        // damaged file holds a different WinW, so nothing partly read is applied.
        s.Splash = true;
        const SettingsLoad load = readSettingsKey(s, "/opt/prog");
        EXPECT_TRUE(load.registryError);
        // The writers refuse both on their own and inside a caller's batch.
        EXPECT_FALSE(writeOptionValues(s));
        EXPECT_FALSE(writeLayoutValues(s, {}));
        platform::registry::Registry batch = settingsRegistry();
        batch.beginBatch();
        EXPECT_FALSE(writeOptionValues(s, &batch));
        EXPECT_TRUE(s.Splash);
        EXPECT_EQ(s.WinW, 600);
    }
    // The damaged file is byte for byte unchanged, so none of its values was lost to a rewrite.
    EXPECT_EQ(testsupport::readFile(dir.filePath("damaged.reg")), damaged);
    EXPECT_TRUE(QFileInfo(dir.filePath("folder/registry.reg")).isDir());
}

// The close's options and layout: written together in the batch the caller commits.
TEST_F(SettingsTest, OptionsAndLayoutJoinTheCallersBatch)
{
    TSettings s;
    // The key is created first, so that the snapshot below holds the full key.
    readSettingsKey(s, "/opt/prog");
    // A snapshot of the file, used to show that the two writes below leave it untouched until
    // commitBatch.
    const QByteArray before = registryFile.contents();
    platform::registry::Registry batch = settingsRegistry();
    batch.beginBatch();
    s.CityPrefics = "8";
    SettingsLayout layout;
    // The window entry is a state and its bounds; WinL is expected to come from the rectangle's
    // left edge, 5.
    layout.main = {0, QRect(5, 6, 700, 500)};
    EXPECT_TRUE(writeOptionValues(s, &batch));
    EXPECT_TRUE(writeLayoutValues(s, layout, &batch));
    EXPECT_EQ(registryFile.contents(), before) << "written only by the commit";
    ASSERT_TRUE(batch.commitBatch());
    TSettings loaded;
    readSettingsKey(loaded, "/opt/prog");
    EXPECT_EQ(loaded.CityPrefics, "8");
    EXPECT_EQ(loaded.WinL, 5);
}

TEST_F(SettingsTest, CarriedOverPasswordIsUnscrambledAndCanBeRemoved)
{
    TSettings s;
    readSettingsKey(s, "/opt/prog"); // creates the key
    {
        platform::registry::Registry registry = openKey();
        // Stores MailPass scrambled with this TSettings' ScrambleKey, the form in which a
        // carried-over password is expected.
        registry.writeString("MailPass",
                             encryptit::Encrypt(QStringLiteral("hunter2"), s.ScrambleKey));
    }
    TSettings loaded;
    const SettingsLoad load = readSettingsKey(loaded, "/opt/prog");
    // carriedPassword reports that the value was found, and MailPass holds the plain text again.
    EXPECT_TRUE(load.carriedPassword);
    EXPECT_EQ(loaded.MailPass, "hunter2");
    EXPECT_EQ(loaded.TZLI1, 29); // read on past the password

    // Deletes the stored value, after which a read reports no carried password and an empty
    // MailPass.
    removeStoredPassword();
    EXPECT_FALSE(openKey().valueExists("MailPass"));
    TSettings after;
    EXPECT_FALSE(readSettingsKey(after, "/opt/prog").carriedPassword);
    EXPECT_EQ(after.MailPass, "");
}

TEST_F(SettingsTest, SaveOptionsWritesTheOptionsButNeverThePassword)
{
    TSettings s;
    EXPECT_FALSE(writeOptionValues(s)); // no key yet: nothing is created
    // Passes when the store file was never made, or when the key has no PulseDial value.
    EXPECT_FALSE(QFile::exists(registryFile.path()) && openKey().valueExists("PulseDial"));

    readSettingsKey(s, "/opt/prog");
    // MailPass is set only to show that writeOptionValues never stores it.
    s.MailPass = "secret";
    s.PulseDial = false;
    s.CityPrefics = "8";
    s.MIndex = "INDEX_TODESC";
    s.MinimizeToTray = true;
    s.WinW = 999; // a layout value: not an option
    s.TZLI2 = 5;  // written by the world clocks only
    EXPECT_TRUE(writeOptionValues(s));
    // 27 names, the same as the rows of valueTable marked as options.
    EXPECT_EQ(optionNames().size(), 27u);

    platform::registry::Registry registry = openKey();
    EXPECT_FALSE(registry.valueExists("MailPass"));
    // The secret text must appear nowhere in the file, not even under another value name.
    EXPECT_FALSE(QString::fromUtf8(registryFile.contents()).contains("secret"));
    TSettings loaded;
    readSettingsKey(loaded, "/opt/prog");
    EXPECT_FALSE(loaded.PulseDial);
    EXPECT_EQ(loaded.CityPrefics, "8");
    EXPECT_EQ(loaded.MIndex, "INDEX_TODESC");
    EXPECT_TRUE(loaded.MinimizeToTray);
    // WinW and TZLI2 read back at their defaults, so writeOptionValues left these non-option
    // fields alone.
    EXPECT_EQ(loaded.WinW, 600);
    EXPECT_EQ(loaded.TZLI2, 29);
}

TEST_F(SettingsTest, SaveLayoutWritesLiveStatesBoundsAndSizes)
{
    TSettings s;
    readSettingsKey(s, "/opt/prog");
    SettingsLayout layout;
    layout.main = {1, QRect(5, 6, 700, 500)};     // minimised main window: written as normal
    layout.contacts = {1, QRect(1, 2, 300, 200)}; // minimised record window: 1
    layout.notes = {2, QRect(0, 0, 800, 600)};
    layout.calendar = {0, QRect(10, 20, 30, 40)};
    layout.calls = {0, QRect(11, 21, 31, 41)};
    layout.mail = {0, QRect(12, 22, 32, 42)};
    layout.ContactsPos = 111;
    layout.CallsPos = 88;
    EXPECT_TRUE(writeLayoutValues(s, layout));
    // writeLayoutValues updates the state fields in s (the main window's 1 becomes 0, a record
    // window's 1 is kept) but not the bound fields.
    EXPECT_EQ(s.WinState, 0);
    EXPECT_EQ(s.CWinState, 1);
    EXPECT_EQ(s.WinL, 20); // bounds are written, the fields stay

    TSettings loaded;
    readSettingsKey(loaded, "/opt/prog");
    EXPECT_EQ(loaded.WinState, 0);
    EXPECT_EQ(QRect(loaded.WinL, loaded.WinT, loaded.WinW, loaded.WinH), QRect(5, 6, 700, 500));
    EXPECT_EQ(loaded.CWinState, 1);
    EXPECT_EQ(loaded.CWinW, 300);
    EXPECT_EQ(loaded.NWinState, 2);
    EXPECT_EQ(QRect(loaded.MWinL, loaded.MWinT, loaded.MWinW, loaded.MWinH), QRect(12, 22, 32, 42));
    EXPECT_EQ(loaded.ContactsPos, 111);
    EXPECT_EQ(loaded.CallsPos, 88);
    // OverviewPos was never set in the layout and reads back as 0, not its default of 170, so
    // every position in the layout is written, whether set or not.
    EXPECT_EQ(loaded.OverviewPos, 0);
}

} // namespace
