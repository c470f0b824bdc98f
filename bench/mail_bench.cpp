// Receiving a full maildrop: 1,000 messages on a dovecot on loopback (950 of about 4 KB, 50 with
// a 5 MB attachment), each retrieved through the POP3 client and read into row values with its
// attachments stored, measured against Debian's python3 poplib retrieving the same messages
// into files in the same run. Counters: python_s (poplib's time), ratio (ours / poplib's,
// the goal is at most 3) and peak_growth_MB (resident memory growth over the run, the goal is
// under 100).
#include "bench/benchmain.h"

#include "platform/net/pop3client.h"
#include "platform/net/receivedmail.h"
#include "tests/support/mailservers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Messages are numbered 1 to 1,000 when delivered, and the POP3 run retrieves them in that order.
constexpr int MessageCount = 1000;
// A message is large when n % 20 == 0, that is 20, 40, … 1,000, which makes 50 large messages.
constexpr int LargeEvery = 20; // 50 of the 1,000

// Appends text lines until the body reaches 3,800 bytes; with the headers this comes to about 4
// KB.
QByteArray smallMessage(int n)
{
    QByteArray body;
    // Each line carries the body's current size, so no two lines are alike. The loop stops at the
    // first size of 3,800 or more, so the body ends slightly over 3,800 bytes.
    while (body.size() < 3800)
        body += "Line " + QByteArray::number(body.size()) + " of message " + QByteArray::number(n) +
                ", plain text as most mail is.\r\n";
    return "From: Sender " + QByteArray::number(n) +
           " <sender@example.test>\r\n"
           "To: reader@example.test\r\n"
           "Subject: =?utf-8?b?0KHQvtC+0LHRidC10L3QuNC1?= " +
           QByteArray::number(n) +
           "\r\n"
           "Date: Mon, 02 Mar 2026 10:15:00 +0300\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n"
           "Content-Transfer-Encoding: 8bit\r\n"
           "\r\n" +
           body;
}

QByteArray largeMessage(int n)
{
    // Every byte is written just below, so the 5 MiB buffer starts uninitialized.
    QByteArray data(qsizetype(5) * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 7 + i / 251 + n) & 0xff);
    // 5,242,880 bytes become 6,990,508 base64 characters, which is 91,981 lines of at most 76.
    const QByteArray base64 = data.toBase64();
    QByteArray encoded;
    // One extra 2-byte CRLF per 76 characters equals size / 38, so the appends below fit in the
    // reserved space.
    encoded.reserve(base64.size() + base64.size() / 38);
    // mid() returns the shorter remainder for the last chunk.
    for (qsizetype i = 0; i < base64.size(); i += 76)
        encoded += base64.mid(i, 76) + "\r\n";
    // A multipart body with boundary "b": a short text part and the base64 attachment data.bin,
    // closed by "--b--".
    return "From: big@example.test\r\n"
           "To: reader@example.test\r\n"
           "Subject: Large " +
           QByteArray::number(n) +
           "\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"b\"\r\n"
           "\r\n"
           "--b\r\n"
           "Content-Type: text/plain; charset=us-ascii\r\n"
           "\r\n"
           "See the attachment.\r\n"
           "--b\r\n"
           "Content-Type: application/octet-stream\r\n"
           "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "\r\n" +
           encoded + "--b--\r\n";
}

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
qint64 statusKb(const char *field)
{
    // For a line such as "VmRSS:\t  81234 kB", skipping the field plus one character, trimming and
    // taking the first word gives 81234. The function returns 0 when no line matches.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1)
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    return 0;
}

void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // size. If the file cannot be opened, the peak keeps its earlier value.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The script takes host, port, user, password and output folder as arguments. It times from
// connect to quit, writes message n to out/n.eml joined with CRLF, and prints the seconds elapsed.
const char PoplibScript[] = R"(
import poplib, sys, time
host, port, user, password, out = sys.argv[1:6]
start = time.monotonic()
pop = poplib.POP3(host, int(port))
pop.user(user)
pop.pass_(password)
count = pop.stat()[0]
for n in range(1, count + 1):
    lines = pop.retr(n)[1]
    with open('%s/%d.eml' % (out, n), 'wb') as f:
        f.write(b'\r\n'.join(lines) + b'\r\n')
pop.quit()
print(time.monotonic() - start)
)";

// poplib's own time for the whole maildrop, in seconds (its interpreter start not counted).
double poplibSeconds(const testsupport::DovecotServer &server, const QString &out)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {"-c", PoplibScript, "127.0.0.1", QString::number(server.port()), server.user(),
                  server.password(), out});
    python.waitForFinished(600000);
    return python.readAllStandardOutput().trimmed().toDouble();
}

// One POP3 pass: its time, the rows parsed and the bytes of attachments stored.
struct Run
{
    double seconds = 0;
    int rows = 0;
    qint64 attachmentBytes = 0;
};

// Every message retrieved and read into a row, the attachments stored in `attach`.
Run receiveAll(const testsupport::DovecotServer &server, const QString &attach)
{
    platform::net::Pop3Client pop3;
    pop3.setHost(QStringLiteral("127.0.0.1"));
    pop3.setPort(server.port());
    pop3.setUserId(server.user());
    pop3.setPassword(server.password());
    QList<platform::net::MailRow> rows;
    QEventLoop loop;
    Run run;
    QElapsedTimer timer;
    // The timer starts before the connection, so login and STAT are part of the measured time.
    timer.start();
    // Retrieval is chained: connected asks for message 1, and each retrieved asks for the next.
    // Only one message is in flight at a time.
    QObject::connect(&pop3, &platform::net::Pop3Client::connected, [&] { pop3.retrieve(1); });
    QObject::connect(&pop3, &platform::net::Pop3Client::retrieved,
                     [&](int n, const QByteArray &message) {
                         QString error;
                         // A message that fails to parse is reported and skipped, so rows then
                         // falls below the message count.
                         if (auto row = platform::net::receiveMail(message, attach, &error))
                             rows.append(std::move(*row));
                         else
                             std::fprintf(stderr, "message %d: %s\n", n, qPrintable(error));
                         // After the last message the client disconnects, and disconnected quits
                         // the loop.
                         if (n < pop3.messageCount())
                             pop3.retrieve(n + 1);
                         else
                             pop3.disconnectFromServer();
                     });
    // A failure also ends the loop, so the Run then reflects only the messages received so far.
    QObject::connect(&pop3, &platform::net::Pop3Client::failed, [&](const QString &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        loop.quit();
    });
    QObject::connect(&pop3, &platform::net::Pop3Client::disconnected, &loop, &QEventLoop::quit);
    pop3.connectToServer();
    loop.exec();
    run.seconds = double(timer.elapsed()) / 1000.0;
    run.rows = int(rows.size());
    // Sums the sizes of the plain files directly in the attachment folder.
    for (const QFileInfo &file : QDir(attach).entryInfoList(QDir::Files))
        run.attachmentBytes += file.size();
    return run;
}

// The server is started and filled once and shared by every iteration. If start fails, filled
// stays false and the next call tries again.
testsupport::DovecotServer *maildrop()
{
    static testsupport::DovecotServer server;
    static bool filled = false;
    if (!filled) {
        QString error;
        if (!server.start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return nullptr;
        }
        for (int n = 1; n <= MessageCount; ++n)
            server.deliver(n % LargeEvery == 0 ? largeMessage(n) : smallMessage(n));
        // Warm dovecot's index and the page cache once before anything is measured.
        QTemporaryDir warm;
        // The warm-up output folder is removed when `warm` goes out of scope.
        poplibSeconds(server, warm.path());
        filled = true;
    }
    return &server;
}

void ReceiveAll(benchmark::State &state)
{
    testsupport::DovecotServer *server = maildrop();
    if (!server) {
        state.SkipWithError("dovecot did not start");
        return;
    }
    for (auto _ : state) {
        // Fresh folders each iteration, so attachments from earlier iterations are not counted and
        // poplib's files do not pile up.
        QTemporaryDir pythonOut, base;
        QDir(base.path()).mkpath(QStringLiteral("Attach"));
        // poplib runs first, so both clients read the same warmed maildrop.
        const double python = poplibSeconds(*server, pythonOut.path());
        const qint64 before = statusKb("VmRSS:");
        resetPeak();
        const Run run = receiveAll(*server, base.filePath(QStringLiteral("Attach")));
        // Growth is peak minus the resident size before the run. For example, 80,000 kB before and
        // 150,000 kB peak gives 68.4 MB.
        const qint64 peak = statusKb("VmHWM:");
        // Manual time excludes poplib's run and the folder setup from the measurement.
        state.SetIterationTime(run.seconds);
        state.counters["python_s"] = python;
        // For example, 12 s against poplib's 5 s gives 2.4.
        state.counters["ratio"] = run.seconds / python;
        state.counters["peak_growth_MB"] = double(peak - before) / 1024.0;
        state.counters["rows"] = run.rows;
        state.counters["attachments_MB"] = double(run.attachmentBytes) / (1024.0 * 1024.0);
    }
}

} // namespace

// Three iterations timed by SetIterationTime, reported in milliseconds.
BENCHMARK(ReceiveAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
