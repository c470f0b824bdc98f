// Whole-file reads that refuse what is not a regular file or is too large, atomic writes, and
// the removal of stale temporaries. Real files in a temporary folder.
#include "platform/os/wholefile.h"

#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace platform::os;
using testsupport::HostileFile;

namespace {

class WholeFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Sets the file's modification time `seconds` from now, without following a link.
    static void age(const QString &file, int seconds)
    {
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) + seconds, 0}};
        ASSERT_EQ(
            utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, AT_SYMLINK_NOFOLLOW),
            0);
    }
    QStringList entries() const
    {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
};

} // namespace

TEST_F(WholeFileTest, ReadsOnlyRegularFilesUpToTheCap)
{
    testsupport::writeFile(path("ten"), "0123456789");
    testsupport::writeFile(path("empty"), "");
    testsupport::writeFile(path("file"), "x");
    ASSERT_TRUE(QFile::link(path("ten"), path("link")));
    ASSERT_TRUE(QFile::link(path("gone"), path("dangling")));
    testsupport::makeHostileFile(path("folder"), HostileFile::Folder);
    testsupport::makeHostileFile(path("fifo"), HostileFile::Fifo);
    testsupport::makeHostileFile(path("zero"), HostileFile::LinkToDevZero);
    testsupport::makeHostileFile(path("large"), HostileFile::Oversized, 10);

    struct Case
    {
        QString name;
        FileContents::Status status;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"ten", FileContents::Read, "0123456789"},
        {"empty", FileContents::Read, ""},
        {"link", FileContents::Read, "0123456789"},
        {"missing", FileContents::Missing, ""},
        {"dangling", FileContents::Missing, ""},
        {"file/below", FileContents::Missing, ""}, // the parent is a file
        {"folder", FileContents::NotRegular, ""},
        {"fifo", FileContents::NotRegular, ""},
        {"zero", FileContents::NotRegular, ""}, // a link to an endless device
        {"large", FileContents::TooLarge, ""},
    };
    testsupport::FifoWatchdog watchdog(path("fifo"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const FileContents read = readWholeFile(path(c.name), 10);
        EXPECT_EQ(read.status, c.status) << read.errorString().toStdString();
        EXPECT_EQ(read.bytes, c.bytes);
        EXPECT_EQ(read.ok(), c.status == FileContents::Read);
        EXPECT_EQ(read.errorString().isEmpty(), read.ok());
        // A view of the file takes the same checks.
        const FileView view = viewWholeFile(path(c.name), 10);
        EXPECT_EQ(view.status(), c.status);
        EXPECT_EQ(view.bytes(), c.bytes);
    }
    EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
    EXPECT_EQ(readWholeFile(path("ten"), 9).status, FileContents::TooLarge);
    EXPECT_EQ(viewWholeFile(path("ten"), 9).status(), FileContents::TooLarge);
}

TEST_F(WholeFileTest, ALargeFileIsViewedWholeAndStaysSoWhenReplaced)
{
    QByteArray large(3 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 % 251);
    testsupport::writeFile(path("large"), large);
    FileView view = viewWholeFile(path("large"), large.size());
    ASSERT_TRUE(view.ok());
    EXPECT_EQ(viewWholeFile(path("large"), large.size() - 1).status(), FileContents::TooLarge);
    // Written over as the programs write: the view keeps the bytes it had.
    ASSERT_TRUE(writeWholeFile(path("large"), QByteArray(large.size(), 'x')).ok);
    const FileView moved(std::move(view));
    EXPECT_TRUE(view.bytes().isEmpty()); // NOLINT(bugprone-use-after-move): left empty
    EXPECT_EQ(moved.bytes(), large);
}

TEST_F(WholeFileTest, WritesReplaceTheFileWholeAndKeepItsPermissions)
{
    // A new file gets the mode asked for; an existing one keeps its own.
    ASSERT_TRUE(writeWholeFile(path("new"), "one", 0600).ok);
    EXPECT_EQ(testsupport::readFile(path("new")), "one");
    EXPECT_EQ(QFile::permissions(path("new")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    ASSERT_EQ(::chmod(QFile::encodeName(path("new")).constData(), 0640), 0);
    ASSERT_TRUE(writeWholeFile(path("new"), "two", 0600).ok);
    EXPECT_EQ(testsupport::readFile(path("new")), "two");
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // A link is written through: it stays a link to the new contents.
    ASSERT_TRUE(QFile::link(path("new"), path("link")));
    ASSERT_TRUE(writeWholeFile(path("link"), "three").ok);
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    EXPECT_EQ(testsupport::readFile(path("new")), "three");

    // Nothing is left beside the files.
    EXPECT_EQ(entries(), (QStringList{"link", "new"}));
}

TEST_F(WholeFileTest, FailedWritesLeaveTheOldFileAndNoTemporary)
{
    testsupport::writeFile(path("file"), "old");
    QDir().mkpath(path("folder"));
    const QString cases[] = {
        path("folder"),     // a folder cannot be replaced by a file
        path("file/below"), // the parent is a file: no temporary can be made
        QString(),
    };
    for (const QString &target : cases) {
        SCOPED_TRACE(target.toStdString());
        const FileWrite write = writeWholeFile(target, "new");
        EXPECT_FALSE(write.ok);
        EXPECT_FALSE(write.errorString().isEmpty());
    }
    EXPECT_EQ(testsupport::readFile(path("file")), "old");
    EXPECT_EQ(entries(), (QStringList{"file", "folder"}));
}

TEST_F(WholeFileTest, StaleTemporariesAreOurOwnOlderThanTheProcess)
{
    testsupport::writeFile(path("contacts.dat"), "table");
    struct Case
    {
        const char *name;
        int age; // seconds from now
        bool removed;
    };
    const Case cases[] = {
        {"contacts.dat.mrltmp-LqVEKT", -3600, true},
        {"contacts.dat.mrltmp-a1B2c3", -3600, true},
        {"contacts.dat.mrltmp-LqVEKT2", -3600, false}, // not our pattern
        {"contacts.dat.mrltmp-LqVEK", -3600, false},
        {"contacts.dat.mrltmp-LqV.KT", -3600, false},
        {"contacts.dat.backup", -3600, false}, // a user's copy
        {"contacts.dat.LqVEKT", -3600, false},
        {"notes.dat.mrltmp-LqVEKT", -3600, false},   // another file's
        {"contacts.dat.mrltmp-Fresh1", 3600, false}, // younger than this process
    };
    for (const auto &c : cases) {
        testsupport::writeFile(path(c.name), "copy");
        age(path(c.name), c.age);
    }
    // Named like ours but not regular files: left alone.
    QDir().mkpath(path("contacts.dat.mrltmp-Folder"));
    age(path("contacts.dat.mrltmp-Folder"), -3600);
    ASSERT_TRUE(QFile::link(path("contacts.dat"), path("contacts.dat.mrltmp-Linked")));
    age(path("contacts.dat.mrltmp-Linked"), -3600);

    EXPECT_EQ(removeStaleTemporaries(path("contacts.dat")), 2);
    for (const auto &c : cases)
        EXPECT_EQ(QFile::exists(path(c.name)), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(path("contacts.dat.mrltmp-Folder")).isDir());
    EXPECT_TRUE(QFileInfo(path("contacts.dat.mrltmp-Linked")).isSymLink());
    EXPECT_EQ(testsupport::readFile(path("contacts.dat")), "table");
    EXPECT_EQ(removeStaleTemporaries(path("missing/contacts.dat")), 0);
}
