// The world clocks in this process over empty tables: opening the window (made, four lists
// filled, shown and painted), one tick of all four clocks with their painting, and freeing the
// window with the write of the four picks.

#include "bench/benchmain.h"
#include "bench/programfolder.h"
#include "mirobel/main.h"
#include "mirobel/startup.h"
#include "mirobel/tzfrm.h"
#include "platform/ui/clock.h"

#include <QApplication>
#include <QRegion>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>

using namespace mirobel;

namespace {

// A base folder with the six empty tables and a settings file whose "Path" points there, and
// the program's windows made over it, for one benchmark.
struct Program
{
    QTemporaryDir dir;

    Program()
    {
        benchsupport::stageProgramFolder(dir.path());
        createWindows(false);
    }
    ~Program() { freeWindows(); }
};

void BM_OpenWindow(benchmark::State &state)
{
    Program program;
    for (auto _ : state) {
        MainForm->MMTZItemClick();
        TZForm->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        MainForm->MMTZItemClick();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_TickFourClocks(benchmark::State &state)
{
    Program program;
    MainForm->MMTZItemClick();
    QApplication::processEvents();
    const std::array<platform::ui::Clock *, 4> clocks = {
        TZForm->WTDigiClock1, TZForm->WTDigiClock2, TZForm->WTDigiClock3, TZForm->WTDigiClock4};
    QRegion faces;
    for (platform::ui::Clock *clock : clocks)
        faces += QRect(clock->mapTo(TZForm, QPoint(0, 0)), clock->size());
    for (auto _ : state) {
        for (platform::ui::Clock *clock : clocks)
            clock->tick();
        // The four updates come to one paint of the faces.
        TZForm->repaint(faces);
    }
    MainForm->MMTZItemClick();
}
BENCHMARK(BM_TickFourClocks)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_CloseWindowWritingThePicks(benchmark::State &state)
{
    Program program;
    for (auto _ : state) {
        state.PauseTiming();
        MainForm->MMTZItemClick();
        QApplication::processEvents();
        state.ResumeTiming();
        MainForm->MMTZItemClick();
    }
}
BENCHMARK(BM_CloseWindowWritingThePicks)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
