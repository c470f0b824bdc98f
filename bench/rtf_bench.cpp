// Loading a 1 MB Rich Text document of mixed formatting into the rich edit, and writing it back.
#include "bench/benchmain.h"
#include "bench/mixedrtf.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtfreader.h"

#include <QTextDocument>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <benchmark/benchmark.h>

using namespace platform::richtext;

namespace {

const QByteArray &document()
{
    static const QByteArray doc = mixedRtf(qsizetype(1024) * 1024);
    return doc;
}

void LoadIntoRichEdit(benchmark::State &state)
{
    RichEdit edit;
    edit.resize(600, 400);
    for (auto _ : state) {
        edit.loadFromData(document());
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(LoadIntoRichEdit)->Unit(benchmark::kMillisecond);

// Loading into a visible edit: the document is laid out and painted as well.
void LoadAndShow(benchmark::State &state)
{
    RichEdit edit;
    edit.resize(600, 400);
    edit.show();
    for (auto _ : state) {
        edit.loadFromData(document());
        QApplication::processEvents();
        benchmark::DoNotOptimize(edit.document()->blockCount());
    }
}
BENCHMARK(LoadAndShow)->Unit(benchmark::kMillisecond);

// The reader alone, into a document without a view.
void ReadOnly(benchmark::State &state)
{
    for (auto _ : state) {
        QTextDocument doc;
        readRtf(document(), &doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
}
BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond);

void WriteBack(benchmark::State &state)
{
    RichEdit edit;
    edit.loadFromData(document());
    for (auto _ : state) {
        const QByteArray rtf = edit.rtf();
        benchmark::DoNotOptimize(rtf.size());
    }
    state.SetBytesProcessed(state.iterations() * document().size());
}
BENCHMARK(WriteBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
