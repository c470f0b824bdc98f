// The editor with a 5 MB Rich Text document (3 MB of mixed formatting and twenty 50 KB PNG
// pictures): opening it to the first paint, paging through it, a keystroke, and Save; and, for
// scale, a warm LibreOffice converting the same document to text and to Rich Text.
#include "bench/benchmain.h"
#include "bench/mixedrtf.h"
#include "editor/childwin.h"
#include "editor/main.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using editor::MainForm;
using editor::TMDIChild;

namespace {

// A picture of noise, which PNG cannot shrink: about 50 KB.
QByteArray noisePng(int seed)
{
    QImage image(128, 128, QImage::Format_RGB888);
    quint32 state = 2654435761u * (seed + 1);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = uchar(state >> 24);
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray bigDocument()
{
    QByteArray body = mixedRtfBody(qsizetype(3) * 1024 * 1024);
    // Twenty pictures spread over the text, each after the end of a paragraph.
    for (int k = 19; k >= 0; --k) {
        const qsizetype at = body.indexOf("\\par\r\n", body.size() * (k + 1) / 21);
        if (at < 0)
            continue;
        const QByteArray picture =
            "{\\pict\\pngblip\\picw128\\pich128\\picwgoal1920\\pichgoal1920 " +
            noisePng(k).toHex() + "}";
        body.insert(at, picture);
    }
    return body + "}";
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    Fixture()
    {
        qputenv("MIROBEL_REGISTRY", QFile::encodeName(dir.filePath("registry.reg")));
        platform::ui::setMessageBoxHandler(
            [](const platform::ui::MessageBoxRequest &r) { return r.defaultButton(); });
        path = dir.filePath("big.rtf");
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bigDocument());
        file.close();
        MainForm = new editor::TMainForm;
        MainForm->resize(1000, 750);
        MainForm->show();
        QApplication::processEvents();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

TMDIChild *open()
{
    MainForm->OpenDocument(fixture().path);
    TMDIChild *child = MainForm->activeChild();
    child->frame()->showMaximized();
    return child;
}

void closeAll()
{
    for (TMDIChild *child : MainForm->documentWindows()) {
        child->ChildEdit->setModified(false);
        child->frame()->close();
    }
    // Closed windows are freed by the event loop, which a benchmark does not run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// A key pressed and released in the edit, as the keyboard gives it.
void press(QWidget *target, int key, const QString &text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

void paint(TMDIChild *child)
{
    child->ChildEdit->viewport()->repaint();
}

void OpenToFirstPaint(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        TMDIChild *child = open();
        QApplication::processEvents();
        paint(child);
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(fixture().path).size()) / 1e6;
}
BENCHMARK(OpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// Page Down from the top to the end of the document, each page painted; the time is the whole
// way, the counters the number of pages and the slowest page.
void PageThrough(benchmark::State &state)
{
    fixture();
    TMDIChild *child = open();
    QApplication::processEvents();
    platform::richtext::RichEdit *edit = child->ChildEdit;
    double slowest = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit->moveCursor(QTextCursor::Start);
        QApplication::processEvents();
        state.ResumeTiming();
        pages = 0;
        // Page Down ends on the last line, where it stops moving.
        for (int before = -1; edit->textCursor().position() != before;) {
            before = edit->textCursor().position();
            QElapsedTimer page;
            page.start();
            press(edit, Qt::Key_PageDown);
            paint(child);
            slowest = std::max(slowest, double(page.nsecsElapsed()) / 1e6);
            ++pages;
        }
    }
    state.counters["pages"] = pages;
    state.counters["slowest_page_ms"] = slowest;
    closeAll();
}
BENCHMARK(PageThrough)->Unit(benchmark::kMillisecond)->Iterations(2);

void Keystroke(benchmark::State &state)
{
    fixture();
    for (int other = 0; other < state.range(0); ++other)
        open();
    TMDIChild *child = open();
    platform::richtext::RichEdit *edit = child->ChildEdit;
    edit->setSelection(int(edit->document()->characterCount() / 2), 0);
    QApplication::processEvents();
    for (auto _ : state) {
        press(edit, Qt::Key_A, QStringLiteral("a"));
        QApplication::processEvents();
        paint(child);
    }
    closeAll();
}
// The argument: how many other copies of the document are open beside it.
BENCHMARK(Keystroke)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(50);

// The document in a rich edit of its own, shown about as large as in the editor.
void loadBare(platform::richtext::RichEdit &edit)
{
    edit.resize(980, 600);
    edit.show();
    QFile file(fixture().path);
    file.open(QIODevice::ReadOnly);
    edit.loadFromData(file.readAll());
}

// Paging through a bare rich edit of the same size, for what the edit itself costs.
void PageThroughBareEdit(benchmark::State &state)
{
    fixture();
    platform::richtext::RichEdit edit;
    loadBare(edit);
    QApplication::processEvents();
    int pages = 0;
    for (auto _ : state) {
        edit.moveCursor(QTextCursor::Start);
        pages = 0;
        for (int before = -1; edit.textCursor().position() != before; ++pages) {
            before = edit.textCursor().position();
            press(&edit, Qt::Key_PageDown);
            edit.viewport()->repaint();
        }
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PageThroughBareEdit)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same keystroke in a bare rich edit of the same size, for what the edit itself costs.
void KeystrokeBareEdit(benchmark::State &state)
{
    fixture();
    platform::richtext::RichEdit edit;
    loadBare(edit);
    edit.setSelection(int(edit.document()->characterCount() / 2), 0);
    QApplication::processEvents();
    for (auto _ : state) {
        press(&edit, Qt::Key_A, QStringLiteral("a"));
        QApplication::processEvents();
        edit.viewport()->repaint();
    }
}
BENCHMARK(KeystrokeBareEdit)->Unit(benchmark::kMillisecond)->Iterations(50);

void Save(benchmark::State &state)
{
    fixture();
    TMDIChild *child = open();
    child->FileName = fixture().dir.filePath("saved.rtf");
    for (auto _ : state) {
        child->ChildEdit->setModified(true);
        MainForm->Save(child);
    }
    state.counters["MB"] = double(QFileInfo(child->FileName).size()) / 1e6;
    closeAll();
}
BENCHMARK(Save)->Unit(benchmark::kMillisecond)->Iterations(3);

// LibreOffice with a profile that has been used once already.
void OfficeConvert(benchmark::State &state, const char *format)
{
    const QString office = QStandardPaths::findExecutable("soffice");
    if (office.isEmpty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    const QString profile = fixture().dir.filePath("profile");
    auto run = [&] {
        QProcess p;
        p.start(office, {"-env:UserInstallation=file://" + profile, "--headless", "--norestore",
                         "--convert-to", QLatin1String(format), "--outdir",
                         fixture().dir.filePath("office"), fixture().path});
        p.waitForFinished(600000);
    };
    static bool warm = false;
    if (!warm) {
        run();
        warm = true;
    }
    for (auto _ : state)
        run();
}
BENCHMARK_CAPTURE(OfficeConvert, txt, "txt:Text (encoded):UTF8")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(OfficeConvert, rtf, "rtf:Rich Text Format")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
