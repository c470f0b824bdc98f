#include "platform/data/tablefile.h"

#include "platform/data/clientdataset.h"
#include "platform/data/field.h"
#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

using namespace platform::data;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(TableFile, ReadErrorsNameTheFullPath)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Data/contacts.dat"));
    EXPECT_EQ(messageOf([&] { readTableFile(missing); }),
              QStringLiteral("Cannot open file ") + missing);
    EXPECT_EQ(messageOf([&] { readTableFile(dir.path()); }),
              QStringLiteral("Cannot open file ") + dir.path());
    const QString present = dir.filePath(QStringLiteral("x.dat"));
    writeFile(present, "abc");
    EXPECT_EQ(readTableFile(present), QByteArray("abc"));
}

// What is not a regular file is refused before it is opened for reading: a FIFO would block
// the reader, a link to /dev/zero fill its memory. The tool that shows table files too.
TEST(TableFile, OnlyRegularFilesUpToTheCapAreRead)
{
    constexpr qint64 tableCap = qint64(1) << 30;
    for (const auto &c : testsupport::hostileFiles) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("contacts.dat"));
        testsupport::makeHostileFile(path, c.kind, tableCap);
        testsupport::FifoWatchdog watchdog(path);
        EXPECT_EQ(messageOf([&] { readTableFile(path); }),
                  QStringLiteral("Cannot open file ") + path);
        const testsupport::ToolRun tool =
            testsupport::runTool(QStringLiteral("mrlpacket"), {QStringLiteral("xml"), path});
        EXPECT_EQ(tool.exitCode, 1);
        EXPECT_EQ(tool.err.trimmed(), (QStringLiteral("Cannot open file ") + path).toLocal8Bit());
        EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
    }
}

TEST(TableFile, WriteIsAtomicAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.dat"));
    writeTableFile(path, "first");
    writeTableFile(path, "second");
    EXPECT_EQ(readFile(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"notes.dat"}));
}

TEST(TableFile, TargetsThatCannotBeWrittenAreRefusedAndTheOldFileStaysWhole)
{
    QTemporaryDir dir;
    // A read-only target (refused even for the superuser, as the class library does).
    const QString readOnly = dir.filePath(QStringLiteral("ro.dat"));
    writeFile(readOnly, "old contents");
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadUser);
    // A folder that cannot hold files: its "parent" is a file.
    const QString notAFolder = dir.filePath(QStringLiteral("plain"));
    writeFile(notAFolder, "x");
    const QString underFile = notAFolder + QStringLiteral("/calls.dat");
    const QString missingFolder = dir.filePath(QStringLiteral("nowhere/calls.dat"));
    for (const QString &target : {readOnly, underFile, missingFolder, dir.path()})
        EXPECT_EQ(messageOf([&] { writeTableFile(target, "new"); }),
                  QStringLiteral("Cannot create file ") + target);
    EXPECT_EQ(readFile(readOnly), QByteArray("old contents"));
}

TEST(TableFileDeathTest, AFolderWithoutRoomForTheTemporaryFileRefusesTheSaveAndKeepsTheOldFile)
{
    // Writing the file in place instead would leave it cut short by a crash in between. The
    // folder takes no new file from the writer while the file itself is the writer's to write:
    // as the superuser, the writer is a child process that gives up the superuser's rights.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Data"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/notes.dat");
    writeFile(path, "old contents");
    constexpr uid_t Nobody = 65534;
    const bool superuser = ::geteuid() == 0;
    constexpr auto everyoneReads = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                   QFile::ExeOther;
    if (superuser) {
        QFile::setPermissions(dir.path(), everyoneReads);
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
    } else {
        QFile::setPermissions(folder, everyoneReads & ~QFile::WriteOwner);
    }
    const auto save = [&] {
        if (superuser && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
            std::_Exit(3);
        try {
            writeTableFile(path, "new contents, longer than the old");
        } catch (const DatabaseError &e) {
            std::fprintf(stderr, "%s\n", e.what());
            std::_Exit(0);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), ("Cannot create file " + path).toStdString());
    QFile::setPermissions(folder, everyoneReads);
    EXPECT_EQ(readFile(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"notes.dat"}));
}

TEST(TableFile, DataSetSaveAndLoadUseTheseTexts)
{
    QTemporaryDir dir;
    ClientDataSet t(QStringLiteral("NotesTable"));
    t.addField(QStringLiteral("ID"), FieldType::AutoInc);
    t.open();
    const QString blocked = dir.filePath(QStringLiteral("f")) + QStringLiteral("/notes.dat");
    writeFile(dir.filePath(QStringLiteral("f")), "x");
    EXPECT_EQ(messageOf([&] { t.saveToFile(blocked); }),
              QStringLiteral("Cannot create file ") + blocked);
    EXPECT_EQ(messageOf([&] { t.loadFromFile(blocked); }),
              QStringLiteral("Cannot open file ") + blocked);
    // A file that is no data packet: a clear error naming the file; the table stays open.
    const QString junk = dir.filePath(QStringLiteral("junk.dat"));
    writeFile(junk, "this is not a table");
    const QString message = messageOf([&] { t.loadFromFile(junk); });
    EXPECT_TRUE(message.contains(QLatin1String("not a data packet"))) << message.toStdString();
    EXPECT_TRUE(message.contains(junk));
    EXPECT_TRUE(t.active());
}
