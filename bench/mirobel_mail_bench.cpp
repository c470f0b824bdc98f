// The Mail window over a full mail table: 10,000 messages, 2,500 in each folder, bodies of 2 to
// 20 KB, 1 KB headers on the received ones. The window built, a change of folder, a sort by a
// click on a title, a step to the next message (the labels and the body), a new message, 1,000
// selected messages moved to Deleted and the 3,500 messages of Deleted deleted for good.
// Goals: 200, 30, 50, 5, 20, 1,000 and 1,000 ms.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/settings.h"
#include "mirobel/startup.h"
#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>

using namespace mirobel;
using platform::data::ClientDataSet;

namespace {

constexpr int Messages = 10000;

QString bodyOf(int i)
{
    // The target length runs from 2,048 to 2,048 + 18,431 characters as i varies; for i = 1 it is
    // 2,048 + 7,919 = 9,967. Whole lines are appended until the length is reached, so the body can
    // pass it by part of one line, which the extra 80 reserved characters leave room for.
    const int size = 2048 + (i * 7919) % (18 * 1024);
    QString body;
    body.reserve(size + 80);
    while (body.size() < size)
        body += QStringLiteral("Line %1 of message %2, as most mail is written.\r\n")
                    .arg(body.size())
                    .arg(i);
    return body;
}

QString headOf(int i)
{
    // The sender cycles over 300 addresses. Received lines are then added until the header holds
    // at least 1,024 characters, so it ends a little past 1 KB.
    QString head = QStringLiteral("Return-Path: <sender%1@example.org>\r\n").arg(i % 300);
    for (int line = 0; head.size() < 1024; ++line)
        head += QStringLiteral("Received: from relay%1.example.org by mx.example.net; %2\r\n")
                    .arg(line)
                    .arg(i);
    return head;
}

// A base folder with the six tables, a full mail table among them, and a settings file whose
// "Path" points there; made once.
struct MailFolder
{
    QTemporaryDir dir;

    MailFolder()
    {
        // The code page is set before the folder and its tables are written.
        platform::os::codepage::setAnsiCodePage(1252);
        const QString base = dir.path();
        benchsupport::stageProgramFolder(base);

        benchsupport::generateTable(base, 5, Messages, [](ClientDataSet &mail, int i) {
            // STATE takes the values 0 to 3 in turn, so each value holds 2,500 of the 10,000 rows.
            // Only rows with state 0 get a HEAD.
            const int state = i % 4;
            mail.fieldByName("STATE")->setAsInteger(state);
            mail.fieldByName("FROM")->setAsString(
                QStringLiteral("Sender %1 <sender%1@example.org>").arg((i * 31) % 300));
            mail.fieldByName("TO")->setAsString(QStringLiteral("reader@example.org"));
            mail.fieldByName("SUBJECT")->setAsString(QStringLiteral("Message %1").arg(i));
            mail.fieldByName("BODY")->setAsString(bodyOf(i));
            if (state == 0)
                mail.fieldByName("HEAD")->setAsString(headOf(i));
        });
    }
};

MailFolder &folder()
{
    // Built on the first call and kept until exit, so every benchmark reads the same generated
    // files and no benchmark pays for generating them.
    static MailFolder data;
    return data;
}

// The program's windows over the full table, made before a benchmark and freed after it.
struct Program
{
    Program()
    {
        // The data folder must exist before the windows are made over it.
        folder();
        createWindows(false);
        // Events queued while the windows were built are handled here, so the first timed
        // iteration does not pay for them.
        QCoreApplication::processEvents();
    }
    // The windows are freed when the benchmark ends, so the next benchmark builds its own.
    ~Program() { freeWindows(); }

    static void show(int mailFolder)
    {
        // The index is set and then the change handler is called, so the table shows folder 0 to 3
        // by the time this returns.
        MailForm->MailModeComboBox->setCurrentIndex(mailFolder);
        MailForm->MailModeComboBoxChange();
    }
};

void BM_WindowBuilt(benchmark::State &state)
{
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        // The frame is read before freeForm is given MailForm, and the frame is deleted
        // afterwards. The old window is therefore gone before createForm builds a new one.
        QWidget *frame = MailForm->parentWidget();
        freeForm(MailForm);
        delete frame;
        // Events left over from the teardown are handled while timing is paused.
        QCoreApplication::processEvents();
        state.ResumeTiming();
        createForm(MailForm);
        // The events queued by construction are handled inside the timed part and are counted in
        // it.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_WindowBuilt)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FolderSwitch(benchmark::State &state)
{
    Program program;
    int next = 0;
    for (auto _ : state) {
        Program::show(next);
        QCoreApplication::processEvents();
        // The folders cycle 0, 1, 2, 3, so over 40 iterations each folder is shown 10 times.
        next = (next + 1) % 4;
    }
}
BENCHMARK(BM_FolderSwitch)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_TitleSort(benchmark::State &state)
{
    Program program;
    Program::show(0);
    platform::ui::DBGrid *grid = MailForm->MailDBGrid;
    int column = 0;
    for (auto _ : state) {
        // The three columns are clicked in turn, each with the field it shows, so 30 iterations
        // sort by each column 10 times.
        MailForm->MailDBGridTitleBtnClick(column, grid->columnField(column));
        QCoreApplication::processEvents();
        column = (column + 1) % 3;
    }
}
BENCHMARK(BM_TitleSort)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_NextRow(benchmark::State &state)
{
    Program program;
    Program::show(0);
    ClientDataSet *mail = MainForm->MailTable;
    // The timed steps start from the first row, so 500 steps cover rows 2 to 501 of the folder.
    mail->first();
    for (auto _ : state) {
        mail->next();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_NextRow)->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_NewMessage(benchmark::State &state)
{
    Program program;
    Program::show(1);
    for (auto _ : state) {
        MailForm->MailNewButtonClick();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_NewMessage)->Unit(benchmark::kMillisecond)->Iterations(50);

// 1,000 of Sent's 2,500 messages selected and moved to Deleted, then the 3,500 there deleted.
void BM_DeleteSelectedThenDeleted(benchmark::State &state)
{
    // Every confirmation is answered Yes so the deletes do not stop at a dialog. The previous
    // handler is kept and restored at the end.
    const platform::ui::MessageBoxHandler answer = platform::ui::setMessageBoxHandler(
        [](const platform::ui::MessageBoxRequest &) { return platform::ui::IDYES; });
    // Both phases run in the same timed iteration, so each phase's milliseconds are also kept
    // apart and reported as medians.
    std::vector<double> moved, deleted;
    for (auto _ : state) {
        state.PauseTiming();
        // The windows are rebuilt in every iteration, while timing is paused.
        Program program;
        ClientDataSet *mail = MainForm->MailTable;
        platform::ui::DBGrid *grid = MailForm->MailDBGrid;
        Program::show(2);
        for (int row = 0; row < 1000; ++row)
            grid->setRowSelected(mail->bookmarkAt(row * 2), true);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        MailForm->MailDeleteButtonClick();
        QCoreApplication::processEvents();
        moved.push_back(double(timer.nsecsElapsed()) / 1e6);

        state.PauseTiming();
        Program::show(3);
        // Every row the Deleted folder shows is selected for the final delete.
        for (int row = 0; row < mail->recordCount(); ++row)
            grid->setRowSelected(mail->bookmarkAt(row), true);
        // 2,500 messages already there plus the 1,000 just moved make 3,500; any other count marks
        // the run as failed.
        if (mail->recordCount() != 3500)
            state.SkipWithError("Deleted does not hold 3,500 messages");
        state.ResumeTiming();
        timer.restart();
        MailForm->MailDeleteButtonClick();
        QCoreApplication::processEvents();
        deleted.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (mail->recordCount() != 0)
            state.SkipWithError("Deleted is not empty");
    }
    state.counters["moved_ms"] = median(moved);
    state.counters["deleted_ms"] = median(deleted);
    // The handler found before the benchmark is put back.
    platform::ui::setMessageBoxHandler(answer);
}
BENCHMARK(BM_DeleteSelectedThenDeleted)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
