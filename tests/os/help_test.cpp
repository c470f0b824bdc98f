/*
 * Checks that help pages are handed to xdg-open, here the logging script of FakeXdgOpen, after
 * pointing the help folder at a temporary one holding empty 42.html and index.html files.
 * showContext records its context even when no page exists for it, and showContents fails once
 * index.html is gone. The folder setting is cleared to an empty string at the end.
 */
#include "platform/os/help.h"

#include "fake_xdg_open.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace help = platform::os::help;

TEST(Help, OpensThePageOfAContextWhenItExists)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("help"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *page : {"42.html", "index.html"}) {
        QFile f(folder + u'/' + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Before any set, the folder is help under the executable's directory.
    EXPECT_EQ(help::helpFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/help"));
    help::setHelpFolder(folder);
    help::setHelpFileName(QStringLiteral("mirobel.hlp"));
    EXPECT_EQ(help::helpFileName(), QStringLiteral("mirobel.hlp"));
    EXPECT_EQ(help::lastContext(), 0);

    FakeXdgOpen desktop;
    EXPECT_FALSE(help::showContext(47)) << "no page for it";
    EXPECT_EQ(help::lastContext(), 47) << "the context is recorded all the same";
    EXPECT_EQ(help::pageFor(47), QString());
    EXPECT_TRUE(help::showContext(42));
    EXPECT_EQ(help::lastContext(), 42);
    EXPECT_TRUE(help::showContents());
    const QString page42 = QUrl::fromLocalFile(folder + QStringLiteral("/42.html")).toString();
    const QString index = QUrl::fromLocalFile(folder + QStringLiteral("/index.html")).toString();
    // The log may fill after the calls return, so opened(2) polls until two lines appear; sorting
    // removes any order between them.
    QStringList opened = desktop.opened(2);
    opened.sort();
    EXPECT_EQ(opened, (QStringList{page42, index}));

    QFile::remove(folder + QStringLiteral("/index.html"));
    EXPECT_FALSE(help::showContents());
    help::setHelpFolder(QString());
}
