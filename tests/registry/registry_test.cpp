/*
 * Tests platform::registry::Registry, which keeps keys and typed values in a text file at a given
 * path, written as a header line, bracketed key lines and "name"=value lines. Each test gets a
 * store path inside a temporary folder whose subfolders do not exist yet; raw-byte helpers let
 * tests check both what Registry reads and exactly which bytes it writes. The cases cover key
 * lookup, value types and their error messages, case-insensitive names, untouched lines kept byte
 * for byte, UTF-16 stores, stores that must never be written, batches, stale temporary files, an
 * unwritable path, the store path taken from the environment, and two helper processes writing at
 * once. Read and write failures surface as ERegistryException, whose what() text some tests
 * compare exactly.
 */
#include "platform/registry/registry.h"

#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

using platform::registry::ERegistryException;
using platform::registry::Registry;

namespace {

// Key path without a leading backslash, resolved under the default root key.
const QString mainKey = QStringLiteral("Software\\Corvane Software\\Mirobel");

class RegistryTest : public ::testing::Test
{
protected:
    // The temporary folder and everything in it go away with the fixture, so each test starts with
    // no store.
    QTemporaryDir dir;
    // The parent folder does not exist yet: the first write creates it.
    QString store = dir.filePath(QStringLiteral("config/mirobel/registry.reg"));

    QByteArray fileText() const { return testsupport::readFile(store); }
    void writeFile(const QByteArray &text) const
    {
        // Parent folders are made first, since the store's folder does not exist until something
        // creates it.
        QDir().mkpath(QFileInfo(store).absolutePath());
        testsupport::writeFile(store, text);
    }
    Registry opened(const QString &key = mainKey) const
    {
        // Opening without create adds a non-fatal failure when the key is absent; the Registry is
        // returned by value, as is copying it later to probe keys.
        Registry reg(store);
        EXPECT_TRUE(reg.openKey(key, false));
        return reg;
    }
};

// Returns the what() text of an ERegistryException thrown by f, or a fixed marker when nothing is
// thrown; other exception types pass through and fail the test.
template <typename F> std::string errorOf(F f)
{
    try {
        f();
    } catch (const ERegistryException &e) {
        return e.what();
    }
    return "(nothing thrown)";
}

} // namespace

TEST_F(RegistryTest, KeysOpenOnlyWhenPresentUnlessCreated)
{
    Registry reg(store);
    // Without create, a missing key gives false and no file appears.
    EXPECT_FALSE(reg.openKey(mainKey, false));
    EXPECT_FALSE(QFile::exists(store)) << "opening without create must not write";
    // Creating writes the key line under HKEY_LOCAL_MACHINE, the root used when none is set, and
    // the new file is readable and writable by its owner only.
    ASSERT_TRUE(reg.openKey(mainKey, true));
    EXPECT_TRUE(fileText().contains("[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel]"));
    EXPECT_EQ(QFile::permissions(store), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser)
        << "a new store is for its owner only";

    Registry other(store);
    // Key paths ignore case, and leading or trailing backslashes; a leading backslash makes the
    // path absolute.
    EXPECT_TRUE(other.openKey(QStringLiteral("\\SOFTWARE\\corvane software\\MIROBEL\\"), false));
    EXPECT_TRUE(other.openKey(QStringLiteral("\\Software"), false)) << "a parent key exists too";
    // Relative to the open key, then absolute again.
    EXPECT_TRUE(other.openKey(QStringLiteral("Corvane Software\\Mirobel\\Penvora"), true));
    EXPECT_EQ(other.currentPath(), QStringLiteral("Software\\Corvane Software\\Mirobel\\Penvora"));
    // createKey also works relative to the current key.
    EXPECT_TRUE(other.createKey(QStringLiteral("RecentFiles")));
    EXPECT_TRUE(
        reg.keyExists(QStringLiteral("\\") + mainKey + QStringLiteral("\\Penvora\\RecentFiles")));

    // Another root key is another tree.
    Registry user(store);
    user.setRootKey(platform::registry::HKEY_CURRENT_USER);
    EXPECT_FALSE(user.openKey(mainKey, false));
}

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    // Strings that stress the escaping: empty, quotes, trailing backslashes, non-ASCII, CR LF and
    // tab, an embedded NUL kept by the explicit 10-byte length, and outer spaces.
    const QString texts[] = {QString(),
                             QStringLiteral("plain"),
                             QStringLiteral("say \"hi\""),
                             QStringLiteral("C:\\Data\\"),
                             QStringLiteral("\\\"\\\\\""),
                             QString::fromUtf8("Привет, € and 日本"),
                             QStringLiteral("two\r\nlines\tand tab"),
                             QString::fromUtf8("nul\0inside", 10),
                             QStringLiteral("  leading and trailing  ")};
    Registry writer(store);
    ASSERT_TRUE(writer.openKey(mainKey, true));
    for (int i = 0; i < int(std::size(texts)); ++i)
        writer.writeString(QStringLiteral("S%1").arg(i), texts[i]);
    // Both ends of the int range; -1 is stored as dword:ffffffff.
    const int ints[] = {0, 1, -1, INT_MIN, INT_MAX, 65536};
    for (int i = 0; i < int(std::size(ints)); ++i)
        writer.writeInteger(QStringLiteral("I%1").arg(i), ints[i]);
    writer.writeBool(QStringLiteral("On"), true);
    writer.writeBool(QStringLiteral("Off"), false);
    // Eight raw bytes, compared byte for byte after the round trip.
    const QByteArray date("\x00\x00\x00\x00\x80\x3e\xe6\x40", 8);
    writer.writeBinaryData(QStringLiteral("Date"), date);

    const Registry reader = opened();
    for (int i = 0; i < int(std::size(texts)); ++i)
        EXPECT_EQ(reader.readString(QStringLiteral("S%1").arg(i)), texts[i]) << i;
    for (int i = 0; i < int(std::size(ints)); ++i)
        EXPECT_EQ(reader.readInteger(QStringLiteral("I%1").arg(i)), ints[i]) << i;
    EXPECT_TRUE(reader.readBool(QStringLiteral("On")));
    EXPECT_FALSE(reader.readBool(QStringLiteral("Off")));
    // Booleans are stored as DWORD 1 or 0, so they also read as integers.
    EXPECT_EQ(reader.readInteger(QStringLiteral("On")), 1);
    EXPECT_EQ(reader.readBinaryData(QStringLiteral("Date"), 8), date);

    // The file is the regedit export format, with non-ASCII text kept as UTF-8.
    const QByteArray text = fileText();
    EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n"));
    // Quotes and backslashes inside a string are escaped with a backslash.
    EXPECT_TRUE(text.contains("\"S2\"=\"say \\\"hi\\\"\"\n"));
    EXPECT_TRUE(text.contains("\"S3\"=\"C:\\\\Data\\\\\"\n"));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\"S5\"=\"Привет, € and 日本\"").toUtf8()));
    EXPECT_TRUE(text.contains("\"I2\"=dword:ffffffff\n"));
    EXPECT_TRUE(text.contains("\"Date\"=hex:00,00,00,00,80,3e,e6,40\n"));
}

// A value of the wrong type throws "Invalid data type"; a missing integer or binary value throws
// "Failed to get data", while a missing string reads as empty. A binary read asking 8 bytes of a
// 3-byte value counts as the wrong type, yet the exact size of 3 succeeds.
TEST_F(RegistryTest, TypesAreKeptExactly)
{
    writeFile("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel]\n"
              "\"Path\"=dword:00000005\n"
              "\"Splash\"=\"yes\"\n"
              "\"Five\"=dword:00000005\n"
              "\"Date\"=hex:01,02,03\n");
    const Registry reg = opened();
    EXPECT_EQ(errorOf([&] { reg.readString(QStringLiteral("Path")); }),
              "Invalid data type for 'Path'");
    EXPECT_EQ(errorOf([&] { reg.readBool(QStringLiteral("Splash")); }),
              "Invalid data type for 'Splash'");
    EXPECT_EQ(errorOf([&] { reg.readInteger(QStringLiteral("Date")); }),
              "Invalid data type for 'Date'");
    EXPECT_EQ(errorOf([&] { reg.readBinaryData(QStringLiteral("Date"), 8); }),
              "Invalid data type for 'Date'");
    EXPECT_EQ(errorOf([&] { reg.readBinaryData(QStringLiteral("Five"), 4); }),
              "Invalid data type for 'Five'");
    EXPECT_EQ(errorOf([&] { reg.readInteger(QStringLiteral("PulseDial")); }),
              "Failed to get data for 'PulseDial'");
    EXPECT_EQ(errorOf([&] { reg.readBinaryData(QStringLiteral("Missing"), 8); }),
              "Failed to get data for 'Missing'");
    EXPECT_EQ(reg.readString(QStringLiteral("CityPrefics")), QString());
    EXPECT_TRUE(reg.readBool(QStringLiteral("Five"))) << "any non-zero DWORD reads true";
    EXPECT_EQ(reg.readBinaryData(QStringLiteral("Date"), 3), QByteArray("\x01\x02\x03"));
}

// Names match without case: the second write changes the existing value to 0 and keeps the first
// spelling, so only two names are listed.
TEST_F(RegistryTest, ValueNamesIgnoreCaseAndKeepTheirSpelling)
{
    Registry reg(store);
    ASSERT_TRUE(reg.openKey(mainKey, true));
    reg.writeInteger(QStringLiteral("MinimizeToTray"), 1);
    reg.writeInteger(QStringLiteral("MINIMIZETOTRAY"), 0);
    reg.writeString(QStringLiteral("Path"), QStringLiteral("/a"));
    EXPECT_TRUE(reg.valueExists(QStringLiteral("minimizetotray")));
    EXPECT_FALSE(reg.readBool(QStringLiteral("minimizeToTray")));
    EXPECT_EQ(reg.getValueNames(), (QStringList{"MinimizeToTray", "Path"}));
    // A string written over an integer turns the value into a string.
    reg.writeString(QStringLiteral("minimizetotray"), QStringLiteral("x"));
    EXPECT_EQ(reg.readString(QStringLiteral("MinimizeToTray")), QStringLiteral("x"));
    EXPECT_THROW(reg.readInteger(QStringLiteral("MinimizeToTray")), ERegistryException);
}

// deleteValue matches names without case and returns false once the name is gone; eraseValues
// clears the open key's values but leaves the key and its parent's values.
TEST_F(RegistryTest, EraseAndDeleteValues)
{
    Registry reg(store);
    ASSERT_TRUE(reg.openKey(mainKey + QStringLiteral("\\Penvora\\RecentFiles"), true));
    for (int i = 0; i < 4; ++i)
        reg.writeString(QStringLiteral("Item_%1").arg(i), QStringLiteral("/doc%1.rtf").arg(i));
    Registry parent(store);
    ASSERT_TRUE(parent.openKey(mainKey + QStringLiteral("\\Penvora"), false));
    parent.writeInteger(QStringLiteral("WinL"), 20);

    EXPECT_TRUE(reg.deleteValue(QStringLiteral("ITEM_3")));
    EXPECT_FALSE(reg.deleteValue(QStringLiteral("Item_3")));
    EXPECT_EQ(reg.getValueNames().size(), 3);
    reg.eraseValues();
    EXPECT_TRUE(reg.getValueNames().isEmpty());
    EXPECT_TRUE(
        reg.keyExists(QStringLiteral("\\") + mainKey + QStringLiteral("\\Penvora\\RecentFiles")));
    EXPECT_EQ(parent.readInteger(QStringLiteral("WinL")), 20) << "only the open key is erased";
}

TEST_F(RegistryTest, LinesNotChangedAreWrittenBackByteForByte)
{
    // CR LF lines with comments, non-UTF-8 bytes, unparsable values, spaces around '=', a default
    // value '@', continued hex, typed hex, repeated names, a deletion key line, an unclosed
    // bracket, and a last line with no line end.
    const QByteArray damaged =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "; a comment\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Other \xC5\xE9\xFF]\r\n" // a name not in UTF-8
        "\"Name\"=\"caf\xE9\"\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel]\r\n"
        "\"Unterminated=\"abc\r\n"
        "\"Bad\"=dword:xyz\r\n"
        "\"TooLong\"=dword:123456789\r\n"
        "garbage \x01\x02\xff line\r\n"
        "\"Latin\"=\"caf\xE9\"\r\n" // not UTF-8: kept, not read
        "\"Broken\"=hex:zz,01\r\n"
        "\"Dangling\"=hex:01,\\\r\n" // its continuation is missing
        "\"WinL\" = dword:0000000A\r\n"
        "@=\"default\"\r\n"
        "\"Long\"=hex:01,02,\\\r\n"
        "  03,04\r\n"
        "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
        "\"Multi\"=hex(7):41,00,00,00,00,00\r\n"
        "\"Twice\"=\"first\"\r\n"
        "\"TWICE\"=\"second\"\r\n"
        "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel\\Synchronizer\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel\\Penvora]\r\n"
        "\"WinL\"=dword:00000001";
    writeFile(damaged);
    Registry reg = opened();
    // Spaces around '=' are accepted and hex 0A reads as 10.
    EXPECT_EQ(reg.readInteger(QStringLiteral("WinL")), 10);
    EXPECT_EQ(reg.readString(QString()), QStringLiteral("default"));
    EXPECT_EQ(reg.readBinaryData(QStringLiteral("Long"), 4), QByteArray("\x01\x02\x03\x04"));
    // A hex(2) value reads as a string and a hex(7) value as raw bytes, as these expectations
    // show.
    EXPECT_EQ(reg.readString(QStringLiteral("Expand")), QStringLiteral("%A%"));
    EXPECT_EQ(reg.readBinaryData(QStringLiteral("Multi"), 6), QByteArray("A\0\0\0\0\0", 6));
    // Of two lines naming the same value, the last one wins.
    EXPECT_EQ(reg.readString(QStringLiteral("twice")), QStringLiteral("second"));
    // A line that names a value but has bad data still makes the value exist, so reading throws;
    // nine dword digits, non-UTF-8 text and a continuation with no next line make no value at all.
    EXPECT_THROW(reg.readInteger(QStringLiteral("Bad")), ERegistryException);
    EXPECT_FALSE(reg.valueExists(QStringLiteral("TooLong")));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("Latin")));
    EXPECT_FALSE(reg.valueExists(QStringLiteral("Dangling")));

    // A new value goes after the key's last line; every other line stays as it was.
    reg.writeInteger(QStringLiteral("WinT"), 7);
    // Points just past the main key's last CR LF, before the blank line that opens the next
    // section, which is where the new value line must go.
    const qsizetype keyEnd = damaged.indexOf("\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Corvane "
                                             "Software\\Mirobel\\Penvora]") +
                             2;
    QByteArray expected = damaged;
    expected.insert(keyEnd, "\"WinT\"=dword:00000007\r\n");
    EXPECT_EQ(fileText(), expected);

    // A changed value keeps its place and its name's spelling; its repeats go.
    reg.writeInteger(QStringLiteral("winl"), 11);
    reg.writeString(QStringLiteral("twice"), QStringLiteral("third"));
    // The rewritten line keeps the stored spelling WinL, loses the spaces and writes lowercase
    // hex; the earlier repeat of Twice is removed and the last one is rewritten in place.
    expected.replace("\"WinL\" = dword:0000000A\r\n", "\"WinL\"=dword:0000000b\r\n");
    expected.replace("\"Twice\"=\"first\"\r\n", "");
    expected.replace("\"TWICE\"=\"second\"\r\n", "\"TWICE\"=\"third\"\r\n");
    EXPECT_EQ(fileText(), expected);

    // The last line of the file gets its line end only when a line goes after it.
    ASSERT_TRUE(reg.openKey(QStringLiteral("Penvora"), false));
    reg.writeInteger(QStringLiteral("WinT"), 2);
    expected += "\r\n\"WinT\"=dword:00000002\r\n";
    EXPECT_EQ(fileText(), expected);

    // A separate Registry reads the file from disk again, checking that the edited bytes parse
    // back to the same values.
    Registry again = opened();
    EXPECT_EQ(again.readInteger(QStringLiteral("WinT")), 7);
    EXPECT_EQ(again.readInteger(QStringLiteral("WinL")), 11);
    EXPECT_EQ(again.readString(QStringLiteral("Expand")), QStringLiteral("%A%"));

    // Pure noise is not a store, yet nothing breaks and the noise stays.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251);
    writeFile(noise);
    Registry fresh(store);
    EXPECT_FALSE(fresh.openKey(mainKey, false));
    ASSERT_TRUE(fresh.openKey(mainKey, true));
    fresh.writeString(QStringLiteral("Path"), QStringLiteral("/x"));
    EXPECT_EQ(opened().readString(QStringLiteral("Path")), QStringLiteral("/x"));
    // Creating the key adds lines after the noise and leaves all 4096 noise bytes at the start
    // unchanged.
    EXPECT_TRUE(fileText().startsWith(noise));
}

TEST_F(RegistryTest, RegeditUtf16StoreStaysUtf16)
{
    const QString text =
        QString::fromUtf8("Windows Registry Editor Version 5.00\r\n\r\n"
                          "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel]\r\n"
                          "\"CityPrefics\"=\"Zürich 8\"\r\n"
                          "\"Emoji\"=\"\xF0\x9F\x98\x80\"\r\n");
    // Encodes a QString as UTF-16LE with a leading FF FE byte-order mark, low byte first for each
    // code unit; the emoji goes in as its surrogate pair.
    auto utf16 = [](const QString &s) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : s)
            bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        return bytes;
    };
    writeFile(utf16(text));
    Registry reg = opened();
    EXPECT_EQ(reg.readString(QStringLiteral("CityPrefics")), QString::fromUtf8("Zürich 8"));
    reg.writeInteger(QStringLiteral("WinL"), 3);
    // The new value is written in UTF-16LE with CR LF, matching the existing file.
    EXPECT_EQ(fileText(), utf16(text + QStringLiteral("\"WinL\"=dword:00000003\r\n")));
}

namespace {

// Used as both the user and group id the child switches to.
constexpr uid_t Nobody = 65534;

// Runs `body` in a child process that gives up the superuser's rights (when it has them) for
// those of "nobody"; true when the child ended without a failed expectation, whose message it
// prints.
bool passesAsOrdinaryUser(const std::function<void()> &body)
{
    std::fflush(stdout); // else the child would print it again
    const pid_t child = ::fork();
    if (child == 0) {
        // A root child drops supplementary groups and then sets the group before the user, since
        // after setuid it could no longer change its group; any failure exits with 3, which the
        // parent treats as a failure.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            std::_Exit(3);
        const ::testing::TestResult &result =
            *::testing::UnitTest::GetInstance()->current_test_info()->result();
        // Failures from body land in the child's copy of the test result, so the child counts only
        // parts added after this point and turns any failure into exit code 1.
        const int partsBefore = result.total_part_count();
        body();
        for (int i = partsBefore; i < result.total_part_count(); ++i)
            if (result.GetTestPartResult(i).failed()) {
                std::fflush(stdout);
                std::_Exit(1);
            }
        // _Exit skips exit handlers and test teardown in the child, leaving the parent to run them
        // once.
        std::_Exit(0);
    }
    int status = 0;
    // A failed fork or wait counts as a failure, just as a crash or non-zero exit does.
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A store file that is there but cannot be read whole would lose every value if written: it
// reads as holding nothing, and nothing is written to it.
TEST_F(RegistryTest, UnreadableStoreIsNeverWritten)
{
    // 256 MiB, passed to the hostile-file helper as the size limit the oversized case goes over.
    constexpr qint64 storeCap = qint64(256) << 20;
    struct Case
    {
        const char *what;
        std::function<void(const QString &)> make;
        bool ordinaryUser = false; // tried by a process without the superuser's rights
    };
    auto hostile = [](testsupport::HostileFile kind) {
        return [kind](const QString &path) { testsupport::makeHostileFile(path, kind, storeCap); };
    };
    auto bytes = [](const QByteArray &content) {
        return [content](const QString &path) { testsupport::writeFile(path, content); };
    };
    const Case cases[] = {
        {"a folder", hostile(testsupport::HostileFile::Folder)},
        {"a FIFO", hostile(testsupport::HostileFile::Fifo)},
        {"a link to /dev/zero", hostile(testsupport::HostileFile::LinkToDevZero)},
        {"a file over the cap", hostile(testsupport::HostileFile::Oversized)},
        {"UTF-16 of an odd length", bytes(QByteArray("\xFF\xFE[\0H\0K\0]", 9))},
        {"UTF-16 with a lone surrogate", bytes(QByteArray("\xFF\xFE[\0\x00\xD8]\0\n\0", 10))},
        // A store the user may not read, in a folder the user may write: a rename would
        // replace it.
        {"a file without read permission",
         [](const QString &path) {
             testsupport::writeFile(path, "Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\"
                                          "Mirobel]\r\n\"WinL\"=dword:00000007\r\n");
             ASSERT_TRUE(QFile::setPermissions(path, QFile::Permissions()));
             // As root, the folder is given to the unprivileged identity, so the child may write
             // the folder but not read the file.
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                   Nobody, Nobody),
                           0);
             }
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("registry.reg"));
        c.make(path);
        // What the name is now (never read: a FIFO would block this test, /dev/zero fill it).
        auto identity = [&] {
            struct stat st = {};
            ::lstat(QFile::encodeName(path).constData(), &st);
            // lstat reports the name itself, not a link target; inode, type, size and modification
            // time together show whether the name was replaced or rewritten.
            return std::tuple(st.st_ino, st.st_mode, st.st_size, st.st_mtim.tv_sec,
                              st.st_mtim.tv_nsec);
        };
        const auto before = identity();
        std::optional<testsupport::FifoWatchdog> watchdog;
        if (S_ISFIFO(std::get<1>(before)))
            watchdog.emplace(path);

        // Every open, create, write and delete must fail or throw, and a batch whose writes all
        // failed commits as true with nothing written.
        const auto tryEverything = [&] {
            Registry reg(path);
            EXPECT_FALSE(reg.openKey(mainKey, false));
            EXPECT_FALSE(reg.openKey(mainKey, true));
            EXPECT_FALSE(reg.createKey(mainKey));
            EXPECT_THROW(reg.writeInteger(QStringLiteral("WinL"), 1), ERegistryException);
            EXPECT_THROW(reg.deleteValue(QStringLiteral("WinL")), ERegistryException);
            reg.beginBatch();
            EXPECT_FALSE(reg.createKey(mainKey));
            EXPECT_THROW(reg.writeInteger(QStringLiteral("WinL"), 1), ERegistryException);
            EXPECT_TRUE(reg.commitBatch()); // nothing to write
        };
        if (c.ordinaryUser)
            EXPECT_TRUE(passesAsOrdinaryUser(tryEverything));
        else
            tryEverything();

        if (watchdog) {
            EXPECT_FALSE(watchdog->blocked()) << "the FIFO was opened for reading";
        }
        // The name keeps its identity and the folder still holds only that name, so no temporary
        // or backup file was left.
        EXPECT_EQ(identity(), before);
        QDir contents(folder.path());
        EXPECT_EQ(contents.entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                     QDir::NoDotAndDotDot),
                  QStringList{"registry.reg"});
    }

    // A missing file is an empty store.
    Registry fresh(store);
    EXPECT_TRUE(fresh.openKey(mainKey, true));
}

// A batch reads the file once and, at commit, applies only its own changes over whatever the file
// holds then: another writer's OtherProgram and WinL 2 survive, while the batch adds WinT, removes
// Gone and creates the subkey value.
TEST_F(RegistryTest, BatchReadsOnceAndWritesOnceOverOtherWriters)
{
    Registry seed(store);
    ASSERT_TRUE(seed.openKey(mainKey, true));
    seed.writeInteger(QStringLiteral("WinL"), 1);
    seed.writeInteger(QStringLiteral("Gone"), 1);

    Registry batch(store);
    batch.beginBatch();
    ASSERT_TRUE(batch.openKey(mainKey, false));
    // Another program writes meanwhile.
    Registry other(store);
    ASSERT_TRUE(other.openKey(mainKey, false));
    other.writeInteger(QStringLiteral("OtherProgram"), 5);
    other.writeInteger(QStringLiteral("WinL"), 2);
    const QByteArray afterOther = fileText();

    // The batch answers from the copy it read at its start, with its own writes in it.
    EXPECT_EQ(batch.readInteger(QStringLiteral("WinL")), 1);
    EXPECT_FALSE(batch.valueExists(QStringLiteral("OtherProgram")));
    batch.writeInteger(QStringLiteral("WinT"), 3);
    EXPECT_EQ(batch.readInteger(QStringLiteral("WinT")), 3);
    EXPECT_TRUE(batch.deleteValue(QStringLiteral("Gone")));
    EXPECT_FALSE(batch.valueExists(QStringLiteral("Gone")));
    ASSERT_TRUE(batch.openKey(QStringLiteral("Penvora"), true));
    batch.writeString(QStringLiteral("Font"), QStringLiteral("Sans"));
    EXPECT_EQ(batch.getValueNames(), QStringList{"Font"});
    EXPECT_EQ(fileText(), afterOther) << "nothing is written before the commit";

    ASSERT_TRUE(batch.commitBatch());
    const Registry reader = opened();
    EXPECT_EQ(reader.readInteger(QStringLiteral("OtherProgram")), 5);
    EXPECT_EQ(reader.readInteger(QStringLiteral("WinL")), 2);
    EXPECT_EQ(reader.readInteger(QStringLiteral("WinT")), 3);
    EXPECT_FALSE(reader.valueExists(QStringLiteral("Gone")));
    EXPECT_EQ(opened(mainKey + QStringLiteral("\\Penvora")).readString(QStringLiteral("Font")),
              QStringLiteral("Sans"));

    // A cancelled batch writes nothing.
    Registry dropped(store);
    dropped.beginBatch();
    ASSERT_TRUE(dropped.openKey(mainKey, false));
    dropped.writeInteger(QStringLiteral("WinL"), 99);
    dropped.cancelBatch();
    EXPECT_EQ(opened().readInteger(QStringLiteral("WinL")), 2);
}

// Keys match whole path parts without case, and the parent of a present key exists even without
// its own line; a prefix of a name does not match.
TEST_F(RegistryTest, KeyExistsOnlyAsItselfOrAParent)
{
    writeFile("Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Corvane Software\\Mirobel\\Penvora]\n");
    const struct
    {
        const char *key;
        bool exists;
    } cases[] = {
        {"\\Software\\Corvane Software\\Mirobel\\Penvora", true},
        {"\\Software\\Corvane Software\\Mirobel", true},
        {"\\SOFTWARE\\corvane software", true},
        {"\\Software", true},
        {"\\Software\\Corvane", false}, // only the start of a sibling's name
        {"\\Software\\Corvane Software\\Miro", false},
        {"\\Software\\Corvane Software\\Mirobel\\Penvora\\Recent", false},
        {"\\Soft", false},
    };
    Registry reg(store);
    for (const auto &c : cases) {
        EXPECT_EQ(reg.keyExists(QLatin1String(c.key)), c.exists) << c.key;
        // A copy does each open so reg keeps its current key across cases.
        EXPECT_EQ(Registry(reg).openKey(QLatin1String(c.key), false), c.exists) << c.key;
    }
}

TEST_F(RegistryTest, StaleTemporariesBesideTheStoreGoAtTheFirstLook)
{
    writeFile("Windows Registry Editor Version 5.00\n");
    // A file named like the store's temporaries and a backup, both aged an hour: the first read
    // removes the temporary and keeps the backup.
    const QString stale = store + QStringLiteral(".mrltmp-LqVEKT");
    const QString backup = store + QStringLiteral(".backup");
    for (const QString &file : {stale, backup}) {
        testsupport::writeFile(file, "copy");
        // UTIME_OMIT keeps the access time; the modification time is set an hour back.
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    }
    Registry reg(store);
    EXPECT_FALSE(reg.keyExists(mainKey));
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(backup));
}

TEST_F(RegistryTest, UnwritableStoreFailsCleanly)
{
    // Tests run as root: a store whose parent folder is a file cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The store's parent path is a regular file, so no folder can be made: opening with create
    // fails, a string read gives empty, and writing throws "Failed to set data".
    Registry reg(dir.filePath(QStringLiteral("file/registry.reg")));
    EXPECT_FALSE(reg.openKey(mainKey, true));
    EXPECT_FALSE(reg.createKey(mainKey));
    EXPECT_EQ(reg.readString(QStringLiteral("Path")), QString());
    EXPECT_EQ(errorOf([&] { reg.writeInteger(QStringLiteral("WinL"), 1); }),
              "Failed to set data for 'WinL'");
    EXPECT_THROW(reg.eraseValues(), std::exception);
}

TEST_F(RegistryTest, StorePathFromEnvironment)
{
    const QByteArray oldStore = qgetenv("MIROBEL_REGISTRY");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("MIROBEL_REGISTRY");
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    // Without MIROBEL_REGISTRY the store lies at mirobel/registry.reg under XDG_CONFIG_HOME; when
    // it is set, its path wins and the default constructor uses it.
    EXPECT_EQ(Registry().storePath(), dir.filePath(QStringLiteral("mirobel/registry.reg")));
    qputenv("MIROBEL_REGISTRY", store.toUtf8());
    EXPECT_EQ(Registry().storePath(), store);
    Registry reg;
    ASSERT_TRUE(reg.openKey(mainKey, true));
    EXPECT_TRUE(QFile::exists(store));
    qputenv("MIROBEL_REGISTRY", oldStore);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Two helper processes each write 300 values under their own prefix into the same store while this
// process keeps reading; afterwards 2 × 300 + 1 names must exist, each holding its own index.
TEST_F(RegistryTest, ConcurrentWritersLoseNothing)
{
    Registry reg(store);
    ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\Shared"), true));
    reg.writeString(QStringLiteral("Before"), QStringLiteral("kept"));

    constexpr int count = 300;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MIROBEL_REGISTRY"), store);
    QProcess writers[2];
    const char *prefixes[] = {"A", "B"};
    for (int i = 0; i < 2; ++i) {
        writers[i].setProcessEnvironment(env);
        writers[i].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper is found through the test binary folder macro and gets its store path from
        // MIROBEL_REGISTRY.
        writers[i].start(QStringLiteral(MIROBEL_TEST_BIN_DIR "/registry_writer_helper"),
                         {QString::fromLatin1(prefixes[i]), QString::number(count)});
    }
    // Readers meanwhile always see a whole file.
    int reads = 0;
    while (writers[0].state() != QProcess::NotRunning ||
           writers[1].state() != QProcess::NotRunning) {
        EXPECT_EQ(reg.readString(QStringLiteral("Before")), QStringLiteral("kept"));
        ++reads;
        // Waiting at most 5 ms for each helper keeps the loop reading often while they run.
        writers[0].waitForFinished(5);
        writers[1].waitForFinished(5);
    }
    for (QProcess &w : writers) {
        ASSERT_EQ(w.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(w.exitCode(), 0);
    }
    EXPECT_GT(reads, 0);
    const QStringList names = reg.getValueNames();
    EXPECT_EQ(names.size(), 2 * count + 1);
    for (const char *prefix : prefixes)
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(reg.readInteger(QString::fromLatin1(prefix) + QString::number(i)), i);
}
