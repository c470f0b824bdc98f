// The printed reports and the new-event dialog in this process, with 100,000 contacts and
// 50,000 schedule rows loaded, printing to a PDF file: the card of the current contact, a day
// of 500 schedule entries (one in ten wrapping to three lines), and Create event from the
// dialog's OK to the posted row.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/cmeetform.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/contreport.h"
#include "mirobel/records/schedreport.h"
#include "mirobel/startup.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/printer.h"
#include "platform/ui/report.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace mirobel;
using benchsupport::setField;
using platform::data::ClientDataSet;

namespace {

const QDate BusyDay(2026, 3, 1);
constexpr int BusyDayEntries = 500;

// A subject that wraps onto three lines of the schedule's column.
QString longSubject(int i)
{
    return QStringLiteral("Meeting %1 ").arg(i) +
           QStringLiteral("with a long agenda to discuss at length ").repeated(5).left(230);
}

// The data folder with the tables and the program's windows over it, made once.
struct Program
{
    QTemporaryDir dir;

    Program()
    {
        platform::os::codepage::setAnsiCodePage(1251);
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base);
        benchsupport::generateTable(base, 0, 100000, [](ClientDataSet &t, int i) {
            setField(t, "NAME", QStringLiteral("Контакт %1").arg((i * 7919) % 100000));
            setField(t, "BIRTHDAY", QDate(1950, 1, 1).addDays(i % 20000));
            setField(t, "COMPANY", QStringLiteral("Company %1").arg(i % 977));
            setField(t, "H_PHONE1", QStringLiteral("(495)%1").arg(1000000 + i));
            setField(t, "C_PHONE1", QStringLiteral("(812)%1").arg(2000000 + i));
            setField(t, "EMAIL", QStringLiteral("contact%1@example.org").arg(i));
            setField(t, "URL", QStringLiteral("http://example.org/%1").arg(i));
            setField(t, "H_INDEX", QStringLiteral("%1").arg(100000 + i % 900000));
            setField(t, "H_COUNTRY", QStringLiteral("Россия"));
            setField(t, "H_CITY", QStringLiteral("City %1").arg(i % 101));
            setField(t, "H_ADRESS", QStringLiteral("Street %1, %2").arg(i % 301).arg(i % 97));
        });
        const int otherRows = 50000 - BusyDayEntries;
        benchsupport::generateTable(base, 3, 50000, [](ClientDataSet &t, int i) {
            if (i < otherRows) {
                setField(t, "DATE", BusyDay.addDays(1 + i % 365));
                setField(t, "SUBJECT", QStringLiteral("Meeting %1").arg(i));
            } else {
                const int entry = i - otherRows;
                setField(t, "DATE", BusyDay);
                setField(t, "SUBJECT",
                         entry % 10 == 0 ? longSubject(entry)
                                         : QStringLiteral("Meeting %1").arg(entry));
            }
            setField(t, "TIME", QTime(8 + i % 10, (i * 5) % 60));
        });
        createWindows(false);
        MainForm->ContactsTable->setRecNo(MainForm->ContactsTable->recordCount() / 2);
        CalendarForm->SelectorCalendar->setSelectedDate(BusyDay);
        QPrinter &printer = platform::ui::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("report.pdf"));
    }
    ~Program() { freeWindows(); }
};

Program &program()
{
    static Program data;
    return data;
}

void BM_PrintContactCard(benchmark::State &state)
{
    program();
    for (auto _ : state)
        ReportForm->ContactsQRep->Print();
}
BENCHMARK(BM_PrintContactCard)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_PrintDayOf500Entries(benchmark::State &state)
{
    Program &data = program();
    for (auto _ : state)
        CSchedreportForm->CScheduleQuickRep->Print();
    // The pages of the day, painted once more for the count.
    QPdfWriter writer(data.dir.filePath("count.pdf"));
    writer.setPageLayout(platform::ui::Report::pageLayout());
    QPainter painter(&writer);
    state.counters["pages"] = CSchedreportForm->CScheduleQuickRep->paint(painter, writer);
    state.counters["rows"] = MainForm->CalendarScheduleTable->recordCount();
}
BENCHMARK(BM_PrintDayOf500Entries)->Unit(benchmark::kMillisecond)->Iterations(20);

// From the dialog's OK to the new schedule row posted (the dialog itself made before).
void BM_CreateEventFromOk(benchmark::State &state)
{
    program();
    QElapsedTimer timer;
    platform::ui::setModalScript([&timer](QDialog *dialog) {
        timer.start();
        dialog->findChild<QPushButton *>("cmOKButton")->click();
    });
    for (auto _ : state) {
        records::createEventFromContact(ContactsForm);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
    platform::ui::setModalScript({});
}
BENCHMARK(BM_CreateEventFromOk)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
