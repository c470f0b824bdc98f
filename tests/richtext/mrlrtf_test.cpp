// The developer tool mrlrtf, run as a real process.
#include "support.h"

#include "platform/richtext/richedit.h"
#include "tests/support/files.h"
#include "tests/support/hostilefiles.h"
#include "tests/support/process.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ToolRun;
using testsupport::writeFile;

namespace {

// Runs the tool as a separate process through testsupport::runTool, so each test sees only its
// exit code and its output and error streams.
ToolRun mrlrtf(const QStringList &args)
{
    return testsupport::runTool(QStringLiteral("mrlrtf"), args);
}

// The fixture path is built from MIROBEL_SOURCE_DIR, which is fixed at build time, so the tests do
// not depend on the directory they run from.
const QString Fixture =
    QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/rtf/richedit_cyrillic.rtf");

} // namespace

TEST(Mrlrtf, TextPrintsOneLinePerParagraph)
{
    const ToolRun r = mrlrtf({"text", Fixture});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Splitting on '\n' gives one entry per printed paragraph. At least eight entries are needed
    // because the eighth, index 7, is checked.
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], "Привет, мир!");
    EXPECT_EQ(lines[1], "первый красный");
    EXPECT_EQ(lines[7], "link underline gone x2 H2O");
}

TEST(Mrlrtf, CopyWritesRtfThatReadsTheSame)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("copy.rtf");
    ToolRun r = mrlrtf({"copy", Fixture, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Both files are read back with the text command, so the copy passes when its text matches,
    // whatever RTF it is written in.
    const ToolRun original = mrlrtf({"text", Fixture});
    const ToolRun copied = mrlrtf({"text", out});
    EXPECT_EQ(copied.exitCode, 0);
    EXPECT_EQ(copied.out, original.out);
    // A copy of the copy is the same file.
    r = mrlrtf({"copy", out, dir.filePath("again.rtf")});
    // The second copy is compared byte for byte with the first. RTF the tool has written must come
    // out unchanged when it is copied again.
    QFile a(out), b(dir.filePath("again.rtf"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(Mrlrtf, WhatIsNotARegularFileIsNotRead)
{
    // Every kind in testsupport::hostileFiles is made at the path the tool is given, sized from
    // MaxDocumentFileSize. Each one must fail with exit code 1 and "cannot read", and the watchdog
    // must not see the FIFO opened.
    for (const auto &c : testsupport::hostileFiles) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString file = dir.filePath("in.rtf");
        testsupport::makeHostileFile(file, c.kind, platform::richtext::MaxDocumentFileSize);
        testsupport::FifoWatchdog watchdog(file);
        const ToolRun r = mrlrtf({"text", file});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("cannot read")) << r.err.toStdString();
        EXPECT_FALSE(watchdog.blocked()) << "the FIFO was opened for reading";
    }
}

TEST(Mrlrtf, BadInputExitsNonZeroWithAMessage)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("cut.rtf"), R"({\rtf1 cut {\b off)");
    writeFile(dir.filePath("plain.txt"), "just text");
    writeFile(dir.filePath("file"), "x");
    struct Case
    {
        QStringList args;
        const char *message;
    };
    // Each case must exit non-zero with its message on the error stream. "file/below.rtf" cannot
    // be written because "file" is a regular file. A missing argument and an unknown command both
    // give the usage message.
    const Case cases[] = {
        {{"text", dir.filePath("cut.rtf")}, "damaged"},
        {{"copy", dir.filePath("cut.rtf"), dir.filePath("out.rtf")}, "damaged"},
        {{"text", dir.filePath("plain.txt")}, "not Rich Text"},
        {{"text", dir.filePath("missing.rtf")}, "cannot read"},
        {{"copy", Fixture, dir.filePath("file/below.rtf")}, "cannot write"},
        {{"text"}, "usage"},
        {{"frobnicate", Fixture}, "usage"},
    };
    for (const auto &c : cases) {
        const ToolRun r = mrlrtf(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("out.rtf"))); // nothing written from damaged input
    // What could be read is still printed.
    EXPECT_EQ(mrlrtf({"text", dir.filePath("cut.rtf")}).out, "cut off\n");
}
