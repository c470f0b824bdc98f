/*
 * Starts throwaway dovecot POP3 and aiosmtpd SMTP servers on loopback, each in its own temporary
 * folder, and lets tests feed and inspect their Maildirs. Each start() picks a port with
 * freePort() and launches the server as a QProcess. It counts the server as up only once
 * waitForGreeting() reads its greeting, and it makes three tries, each on a new port.
 * DovecotServer writes a passwd file and a config and hands its folder to the server's account.
 * deliver() and messages() then work on the Maildir files directly. The destructors stop the
 * processes, first with terminate and then with kill.
 */
#include "tests/support/mailservers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Twenty seconds, used both for the process to start and for its greeting to arrive.
constexpr int StartTimeoutMs = 20000;

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A short write counts as failure too, not only a failed open.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Hands the folder and all it holds to the user the server runs as.
void giveTo(const QString &path, uid_t uid, gid_t gid)
{
    ::chown(QFile::encodeName(path).constData(), uid, gid);
    // Hidden takes in dot-files. The folder itself is not listed, hence the separate chown above.
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        ::chown(QFile::encodeName(it.next()).constData(), uid, gid);
}

struct Account
{
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user the server runs as: "nobody" when the tests run as root (as CI does), else the
// user running them.
bool serverAccount(Account *account)
{
    // A non-root tester runs the server as themselves; false comes back only as root with no
    // "nobody" account.
    if (::getuid() != 0) {
        account->uid = ::getuid();
        account->gid = ::getgid();
        return true;
    }
    const passwd *pw = ::getpwnam("nobody");
    if (!pw)
        return false;
    account->uid = pw->pw_uid;
    account->gid = pw->pw_gid;
    return true;
}

QString groupName(gid_t gid)
{
    const group *gr = ::getgrgid(gid);
    // A gid with no group entry falls back to its number, e.g. 1234 gives "1234".
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString::number(gid);
}

void stopProcess(QProcess &process)
{
    // Does nothing for a process that is not running, so stop() may run both explicitly and from
    // the destructor.
    if (process.state() == QProcess::NotRunning)
        return;
    // Gives the process 10 s to exit after terminate(), then kills it and waits up to 5 s more.
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

quint16 freePort()
{
    QTcpServer server;
    // Port 0 lets the system choose. The listener closes on return, so the port stays free only
    // until someone else takes it. A failed listen yields 0.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool waitForGreeting(quint16 port, const QByteArray &greeting, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each try uses a fresh socket: up to 500 ms to connect, then reads until a newline arrives or
    // 2 s pass with no data, then a 50 ms pause. A server not yet listening costs only that try.
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(500)) {
            QByteArray seen;
            while (!seen.contains('\n') && socket.waitForReadyRead(2000))
                seen += socket.readAll();
            // Only the start of the line is compared, so "+OK ready\r\n" matches the greeting
            // "+OK".
            if (seen.startsWith(greeting))
                return true;
        }
        QThread::msleep(50);
    }
    return false;
}

DovecotServer::DovecotServer(const QString &user, const QString &password)
    : m_user(user), m_password(password)
{}

DovecotServer::~DovecotServer()
{
    stop();
}

void DovecotServer::stop()
{
    stopProcess(m_process);
}

bool DovecotServer::start(QString *error)
{
    Account account;
    // Checked before anything is written: as root with no "nobody" account, nothing starts.
    if (!m_dir.isValid() || !serverAccount(&account)) {
        *error = QStringLiteral("no temporary folder or no user to run the server as");
        return false;
    }
    const QDir dir(m_dir.path());
    // mkpath also creates Maildir itself on the way to its three subfolders.
    for (const char *sub : {"run", "state", "home", "Maildir/new", "Maildir/cur", "Maildir/tmp"})
        dir.mkpath(QString::fromLatin1(sub));
    const QString user = QString::fromLocal8Bit(::getpwuid(account.uid)->pw_name);
    const QString group = groupName(account.gid);
    // One passwd-file line: user, {PLAIN} password, then six empty fields, e.g.
    // "alice:{PLAIN}secret::::::".
    writeText(dir.filePath("passwd"), (m_user + ":{PLAIN}" + m_password + "::::::\n").toUtf8());
    // Several tries: the free port may be taken between the look and the start.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt takes a new port and rewrites the config with it before launching.
        m_port = freePort();
        const QString config =
            QStringLiteral(
                "protocols = pop3\n"
                "listen = 127.0.0.1\n"
                "base_dir = %1/run\n"
                "state_dir = %1/state\n"
                "log_path = %1/dovecot.log\n"
                "ssl = no\n"
                "disable_plaintext_auth = no\n"
                "auth_mechanisms = plain\n"
                "auth_failure_delay = 0\n"
                "default_internal_user = %2\n"
                "default_internal_group = %3\n"
                "default_login_user = %2\n"
                "mail_location = maildir:%1/Maildir\n"
                "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN %1/passwd\n}\n"
                "userdb {\n  driver = static\n  args = uid=%2 gid=%3 home=%1/home\n}\n"
                "service pop3-login {\n  chroot =\n"
                "  inet_listener pop3 {\n    address = 127.0.0.1\n    port = %4\n  }\n}\n"
                "service anvil {\n  chroot =\n}\n")
                .arg(m_dir.path(), user, group)
                .arg(m_port);
        writeText(dir.filePath("dovecot.conf"), config.toUtf8());
        // Runs after every config write, so the freshly written file also belongs to the server's
        // account like the rest of the folder.
        giveTo(m_dir.path(), account.uid, account.gid);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        const QStringList dovecot{"/usr/sbin/dovecot", "-F", "-c", dir.filePath("dovecot.conf")};
        // As root, setpriv switches to the server account's uid and gid and clears supplementary
        // groups before dovecot runs.
        if (::getuid() == 0)
            m_process.start(QStringLiteral("/usr/bin/setpriv"),
                            QStringList{QStringLiteral("--reuid=%1").arg(account.uid),
                                        QStringLiteral("--regid=%1").arg(account.gid),
                                        "--clear-groups"} +
                                dovecot);
        else
            m_process.start(dovecot.first(), dovecot.mid(1));
        // A process that cannot be launched at all would fail on any port, so this gives up
        // without another attempt.
        if (!m_process.waitForStarted(StartTimeoutMs)) {
            *error = QStringLiteral("cannot start dovecot: %1").arg(m_process.errorString());
            return false;
        }
        if (waitForGreeting(m_port, "+OK", StartTimeoutMs))
            return true;
        // Stops the server before reading its log, then reports the process output and the log's
        // last 2000 bytes. Each failed attempt replaces the message, so the caller sees the last
        // one.
        stop();
        QFile log(dir.filePath("dovecot.log"));
        log.open(QIODevice::ReadOnly);
        *error = QStringLiteral("dovecot did not answer: %1 %2")
                     .arg(QString::fromLocal8Bit(m_process.readAll()),
                          QString::fromLocal8Bit(log.readAll().right(2000)));
    }
    return false;
}

bool DovecotServer::deliver(const QByteArray &message)
{
    Account account;
    serverAccount(&account);
    // Maildir names that sort in delivery order, written in tmp/ and moved into new/.
    const QString name = QStringLiteral("%1.M%2P1.mirobel-test")
                             .arg(1000000000 + m_delivered)
                             .arg(m_delivered, 6, 10, QLatin1Char('0'));
    // For m_delivered 2 the name is "1000000002.M000002P1.mirobel-test". The ten-digit first part
    // keeps string order equal to delivery order.
    const QString temporary = maildir() + "/tmp/" + name;
    if (!writeText(temporary, message))
        return false;
    ::chown(QFile::encodeName(temporary).constData(), account.uid, account.gid);
    // Counted only after the write succeeds, so a failed write leaves its name to the next
    // delivery.
    ++m_delivered;
    // Written in tmp/ and renamed within the same folder tree, so new/ never shows a half-written
    // message.
    return QFile::rename(temporary, maildir() + "/new/" + name);
}

QList<QByteArray> DovecotServer::messages() const
{
    // Dovecot renames a message when it moves it to cur/ but keeps the start of its name.
    QStringList files;
    for (const char *sub : {"/new", "/cur"})
        for (const QFileInfo &info : QDir(maildir() + sub).entryInfoList(QDir::Files))
            files.append(info.absoluteFilePath());
    // Sorting by file name rather than path interleaves new/ and cur/ entries in delivery order; a
    // full path would put every cur/ entry before every new/ one.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    QList<QByteArray> bytes;
    for (const QString &file : files) {
        QFile f(file);
        // A file that cannot be read still takes its place, as empty bytes, so later positions do
        // not shift.
        bytes.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    return bytes;
}

SmtpSink::SmtpSink() = default;

SmtpSink::~SmtpSink()
{
    stopProcess(m_process);
}

bool SmtpSink::start(QString *error)
{
    // Same scheme as DovecotServer::start: up to three attempts, each on a freshly chosen port.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Debian's own python3, which has aiosmtpd: another may come first on PATH.
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {"-m", "aiosmtpd", "-n", "-l", QStringLiteral("127.0.0.1:%1").arg(m_port),
                         "-c", "aiosmtpd.handlers.Mailbox", m_dir.filePath("Maildir")});
        // A launch failure would recur on any port, so there is no retry.
        if (!m_process.waitForStarted(StartTimeoutMs)) {
            *error = QStringLiteral("cannot start aiosmtpd: %1").arg(m_process.errorString());
            return false;
        }
        // An SMTP server greets with reply code 220.
        if (waitForGreeting(m_port, "220", StartTimeoutMs))
            return true;
        // After a silent server the loop tries again on a new port; the error text kept is the
        // last attempt's.
        stopProcess(m_process);
        *error = QStringLiteral("aiosmtpd did not answer: %1")
                     .arg(QString::fromLocal8Bit(m_process.readAll()));
    }
    return false;
}

QStringList SmtpSink::messageFiles() const
{
    // QDir::Time lists newest first, and Reversed turns that into oldest first; only new/ is
    // listed.
    QFileInfoList infos =
        QDir(m_dir.filePath("Maildir/new")).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    QStringList files;
    for (const QFileInfo &info : infos)
        files.append(info.absoluteFilePath());
    return files;
}

} // namespace testsupport
