// Printing through a real CUPS scheduler: a cupsd of the test's own, with its configuration,
// spool and socket in a temporary folder (CUPS_SERVER names the socket; the system's scheduler
// is never asked). Without a scheduler there is no printer; with one, the card's job reaches the
// default queue or the queue the printer set-up chose, and a queue that refuses jobs is said.
#include "mirobel/records/contreport.h"
#include "platform/ui/guard.h"
#include "platform/ui/printer.h"
#include "platform/ui/report.h"
#include "tests/records/recordsfixture.h"
#include "tests/support/files.h"
#include "tests/support/pdfwords.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mirobel;
using namespace recordstest;
using testsupport::PdfText;
using testsupport::PrintTolerance;

namespace {

// A CUPS scheduler in a folder of its own, listening on a socket there only.
class PrivateCups
{
public:
    explicit PrivateCups(const QString &folder) : m_folder(folder)
    {
        for (const char *sub : {"spool", "cache", "state", "log", "tmp"})
            QDir(folder).mkpath(QLatin1String(sub));
        testsupport::writeFile(path("cupsd.conf"), QStringLiteral(R"(Listen %1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)")
                                                       .arg(socket())
                                                       .toUtf8());
        testsupport::writeFile(path("cups-files.conf"), QStringLiteral(R"(ServerRoot %1
RequestRoot %1/spool
CacheDir %1/cache
StateDir %1/state
TempDir %1/tmp
ErrorLog %1/log/error_log
AccessLog %1/log/access_log
PageLog %1/log/page_log
)")
                                                            .arg(folder)
                                                            .toUtf8());
    }
    ~PrivateCups() { stop(); }

    QString socket() const { return path("cups.sock"); }
    QString path(const QString &name) const { return m_folder + '/' + name; }
    // The document of the n-th job the scheduler took, as it keeps it in its spool.
    QString spooledDocument(int job) const
    {
        return path(QStringLiteral("spool/d%1-001").arg(job, 5, 10, QLatin1Char('0')));
    }

    void start()
    {
        m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
        m_cupsd.start("cupsd", {"-f", "-c", path("cupsd.conf"), "-s", path("cups-files.conf")});
        ASSERT_TRUE(m_cupsd.waitForStarted(30000)) << "cupsd (package cups) does not start";
        for (int i = 0; i < 300 && !QFileInfo::exists(socket()); ++i)
            QTest::qWait(50);
        ASSERT_TRUE(QFileInfo::exists(socket())) << m_cupsd.readAll().toStdString();
        ASSERT_TRUE(run("lpstat", {"-r"}));
    }
    void stop()
    {
        if (m_cupsd.state() == QProcess::NotRunning)
            return;
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(30000))
            m_cupsd.kill();
    }

    // Runs a CUPS client program against this scheduler; false (and a failure) when it fails.
    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
    {
        QProcess client;
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(program, arguments);
        const bool ok = client.waitForFinished(30000) &&
                        client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
        const QString text = QString::fromLocal8Bit(client.readAll());
        if (!ok)
            ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                          << ": " << text.toStdString();
        if (output)
            *output = text;
        return ok;
    }
    // The ids ("Default-1") of every job the queue took, finished ones too.
    QStringList jobs(const QString &queue)
    {
        QString listing;
        run("lpstat", {"-W", "all", "-o", queue}, &listing);
        QStringList ids;
        for (const QString &line : listing.split('\n', Qt::SkipEmptyParts))
            ids << line.section(' ', 0, 0);
        return ids;
    }
    // A raw queue whose jobs go nowhere (their documents stay in the spool).
    void addQueue(const QString &name)
    {
        ASSERT_TRUE(run("lpadmin", {"-p", name, "-E", "-v", "file:///dev/null", "-m", "raw"}));
    }

private:
    QString m_folder;
    QProcess m_cupsd;
};

class CupsPrintTest : public RecordsFixture
{
protected:
    // Set before anything of this process asks CUPS: the client library reads it once.
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>();
        qputenv("CUPS_SERVER", s_folder->filePath("cups/cups.sock").toLocal8Bit());
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        RecordsFixture::SetUp();
        start();
        MainForm->ContactsTable->append();
        MainForm->ContactsTable->fieldByName("NAME")->setAsString("Spooled Contact");
        MainForm->ContactsTable->post();
        // No printer chosen in the set-up: what QPrinter is when it found no destination.
        QPrinter &printer = platform::ui::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString());
    }

    static QString cupsFolder() { return s_folder->filePath("cups"); }

    // The card printed as its command prints it: an error goes to the default error box.
    static void printCard()
    {
        platform::ui::guard([] { ReportForm->ContactsQRep->Print(); });
    }

    // The temporary files a job left behind.
    static QStringList leftovers()
    {
        return QDir(QDir::tempPath()).entryList({"print-*.pdf"}, QDir::Files);
    }

    static std::unique_ptr<QTemporaryDir> s_folder;
};

std::unique_ptr<QTemporaryDir> CupsPrintTest::s_folder;

TEST_F(CupsPrintTest, WithoutASchedulerThereIsNoPrinter)
{
    ASSERT_FALSE(QFileInfo::exists(s_folder->filePath("cups/cups.sock")));
    const QStringList before = leftovers();
    printCard();
    const testsupport::RecordedBox &box = boxes.single();
    EXPECT_EQ(box.text, "No printer is installed");
    EXPECT_EQ(box.title, platform::ui::Application().Title); // the program's title
    EXPECT_EQ(box.icon, platform::ui::MessageIcon::Stop);
    EXPECT_EQ(leftovers(), before);
    EXPECT_TRUE(platform::ui::Printer().outputFileName().isEmpty());
}

TEST_F(CupsPrintTest, TheJobReachesTheDefaultQueueOrTheChosenOne)
{
    PrivateCups cups(cupsFolder());
    ASSERT_NO_FATAL_FAILURE(cups.start());
    ASSERT_NO_FATAL_FAILURE(cups.addQueue("Default"));
    ASSERT_NO_FATAL_FAILURE(cups.addQueue("Chosen"));
    ASSERT_TRUE(cups.run("lpadmin", {"-d", "Default"}));
    const QStringList before = leftovers();

    // The card goes to the default queue, one A4 page with the contact.
    printCard();
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_TRUE(QFileInfo::exists(cups.spooledDocument(1)));
    {
        const PdfText card(cups.spooledDocument(1));
        ASSERT_EQ(card.pages().size(), 1);
        EXPECT_NEAR(card.pages()[0].width(), 210, PrintTolerance);
        EXPECT_NEAR(card.pages()[0].height(), 297, PrintTolerance);
        const auto name = card.find("Spooled Contact");
        ASSERT_TRUE(name);
        EXPECT_NEAR(name->box.left(), 61.4, PrintTolerance);
        EXPECT_NEAR(name->box.top(), 21.2, PrintTolerance);
    }
    EXPECT_EQ(leftovers(), before);

    // The queue chosen in the printer set-up takes the next one.
    QPrinter &printer = platform::ui::Printer();
    printer.setPrinterName("Chosen");
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    printCard();
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_TRUE(QFileInfo::exists(cups.spooledDocument(2)));
    EXPECT_EQ(cups.jobs("Chosen"), QStringList({"Chosen-2"}));
    EXPECT_EQ(cups.jobs("Default"), QStringList({"Default-1"}));
    EXPECT_TRUE(PdfText(cups.spooledDocument(2)).find("Spooled Contact"));

    // A queue that takes no jobs: the spooler's refusal is said, and no job is made.
    ASSERT_TRUE(cups.run("cupsreject", {"Chosen"}));
    printCard();
    EXPECT_EQ(boxes.single().text, "Unable to print on Chosen");
    EXPECT_FALSE(QFileInfo::exists(cups.spooledDocument(3)));
    EXPECT_EQ(leftovers(), before);
    cups.stop();
}

} // namespace
