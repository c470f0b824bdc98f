/*
 * Keeps the help file name, the folder and the last context in one process-wide State, and opens
 * HTML pages from the help folder through the shell. A page counts only when it is an existing
 * regular file, and its absolute path is what goes to shell::openLocalFile.
 */
#include "platform/os/help.h"

#include "platform/os/shell.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform::os::help {

namespace {

struct State
{
    QString file;
    QString folder;
    int lastContext = 0;
};

State &state()
{
    static State s;
    return s;
}

QString existingPage(const QString &name)
{
    const QFileInfo page(helpFolder() + u'/' + name);
    return page.isFile() ? page.absoluteFilePath() : QString();
}

bool openPage(const QString &name)
{
    const QString page = existingPage(name);
    return !page.isEmpty() && shell::openLocalFile(page);
}

} // namespace

void setHelpFileName(const QString &name)
{
    state().file = name;
}

QString helpFileName()
{
    return state().file;
}

void setHelpFolder(const QString &folder)
{
    state().folder = folder;
}

QString helpFolder()
{
    if (!state().folder.isEmpty())
        return state().folder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help");
}

QString pageFor(int context)
{
    return existingPage(QStringLiteral("%1.html").arg(context));
}

bool showContext(int context)
{
    // Recorded before the page is looked for, so lastContext changes even when no page opens.
    state().lastContext = context;
    return openPage(QStringLiteral("%1.html").arg(context));
}

bool showContents()
{
    return openPage(QStringLiteral("index.html"));
}

int lastContext()
{
    return state().lastContext;
}

} // namespace platform::os::help
