#pragma once

// Puts a stand-in xdg-open first on PATH for the life of the object: it appends each address it
// is given to a log file instead of opening the desktop's programs.

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

class FakeXdgOpen
{
public:
    FakeXdgOpen()
    {
        const QString script = dir.filePath(QStringLiteral("xdg-open"));
        QFile f(script);
        if (f.open(QIODevice::WriteOnly))
            f.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + logPath().toUtf8() + "\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
            QFile log(logPath());
            if (log.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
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
