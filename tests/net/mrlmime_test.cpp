// The developer tool mrlmime, run as a real process. Its row output is checked against golden
// files: each fixture message tests/fixtures/mail/NAME.eml (written by Python's email package,
// see make_fixtures.py) beside the row it must give, NAME.json.
#include "tests/support/files.h"
#include "tests/support/process.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::readFile;
using testsupport::ToolRun;

namespace {

// MIROBEL_SOURCE_DIR is joined to the path by string literal concatenation, so it must expand to a
// string literal.
const QString FixtureDir = QStringLiteral(MIROBEL_SOURCE_DIR "/tests/fixtures/mail/");

ToolRun mrlmime(const QStringList &args)
{
    return testsupport::runTool(QStringLiteral("mrlmime"), args);
}

} // namespace

TEST(Mrlmime, EachFixtureGivesTheRowBesideIt)
{
    // Sorted by name so the fixtures run in a stable order; the lower bound of 10 keeps an emptied
    // folder from passing with no checks.
    const QStringList messages = QDir(FixtureDir).entryList({"*.eml"}, QDir::Files, QDir::Name);
    ASSERT_GE(messages.size(), 10);
    for (const QString &name : messages) {
        SCOPED_TRACE(name.toStdString());
        const ToolRun r = mrlmime({"row", FixtureDir + name});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The tool writes exactly one newline, so the whole row is one JSON object on one line.
        ASSERT_EQ(r.out.count('\n'), 1); // one JSON object on one line
        QJsonParseError error{};
        const QJsonDocument got = QJsonDocument::fromJson(r.out, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
        // completeBaseName removes only the last suffix, so "a.b.eml" pairs with "a.b.json".
        const QString expectedFile = FixtureDir + QFileInfo(name).completeBaseName() + ".json";
        const QJsonDocument expected = QJsonDocument::fromJson(readFile(expectedFile));
        ASSERT_TRUE(expected.isObject()) << expectedFile.toStdString();
        // QJsonObject equality ignores key order, which is why the order is checked on the raw
        // text below.
        EXPECT_EQ(got.object(), expected.object()) << r.out.toStdString();
        // The keys in the order the tool promises.
        EXPECT_TRUE(r.out.startsWith("{\"FROM\":"));
    }
}

TEST(Mrlmime, SaveStoresWhatAReceiveStores)
{
    QTemporaryDir dir;
    // A file already named report.pdf, so both attachments of the fixture must take numbered names
    // and leave it untouched.
    testsupport::writeFile(dir.filePath("report.pdf"), "already here");
    const ToolRun r = mrlmime({"save", FixtureDir + "same_name_attachments.eml", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The stored names are printed one per line in attachment order; numbering starts at 1 once
    // the plain name is taken.
    EXPECT_EQ(r.out, "report(1).pdf\nreport(2).pdf\n");
    EXPECT_EQ(readFile(dir.filePath("report.pdf")), "already here");
    EXPECT_EQ(readFile(dir.filePath("report(2).pdf")), "second report, longer\n");
}

TEST(Mrlmime, BadUseExitsNonZeroWithAMessage)
{
    QTemporaryDir dir;
    testsupport::writeFile(dir.filePath("file"), "x");
    struct Case
    {
        QStringList args;
        const char *message;
    };
    // A missing message file, a missing folder, a regular file used as a folder, a path below that
    // file, too few arguments and an unknown command each give a non-zero exit and a message on
    // stderr.
    const Case cases[] = {
        {{"row", dir.filePath("missing.eml")}, "cannot read"},
        {{"save", FixtureDir + "same_name_attachments.eml", dir.filePath("missing")},
         "does not exist"},
        {{"save", FixtureDir + "same_name_attachments.eml", dir.filePath("file/below")},
         "Cannot open the attachment folder"},
        {{"row"}, "usage"},
        {{"frobnicate", "x"}, "usage"},
    };
    for (const Case &c : cases) {
        const ToolRun r = mrlmime(c.args);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}
