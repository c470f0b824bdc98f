#pragma once

// Puts a stand-in xdg-open first on PATH for the life of the object: it appends each address it
// is given to a log file instead of opening the desktop's programs.

#include "tests/support/files.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        testsupport::writeScript(dir.filePath(QStringLiteral("xdg-open")),
                                 "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + logPath().toUtf8() +
                                     "\"\n");
        qputenv("PATH", dir.path().toUtf8() + ':' + oldPath);
    }
    ~FakeXdgOpen() { qputenv("PATH", oldPath); }

    QString logPath() const { return dir.filePath(QStringLiteral("opened.log")); }

    // The addresses opened so far, waiting until there are at least count of them.
    QStringList opened(int count)
    {
        QDeadlineTimer deadline(10000);
        QStringList lines;
        do {
            lines = QString::fromUtf8(testsupport::readFile(logPath()))
                        .split(u'\n', Qt::SkipEmptyParts);
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

private:
    QTemporaryDir dir;
    QByteArray oldPath = qgetenv("PATH");
};
