// The settings store: the main program's start reads about seventy values and its close writes
// about sixty-five; a large store (many keys, many values a key) and one large binary value.
#include "platform/registry/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int valueCount = 70;
const QString mainKey = QStringLiteral("Software\\Corvane Software\\Mirobel");

struct Store
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("registry.reg"));
    platform::registry::Registry reg{path};
    Store()
    {
        reg.openKey(mainKey, true);
        for (int i = 0; i < valueCount; ++i)
            reg.writeInteger(QStringLiteral("Value%1").arg(i), i);
    }
    void replace(const QByteArray &bytes) const
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
};

// Argument 0: every read (write) on its own, each looking at the file; 1: all in one batch.
void BM_ReadSettings(benchmark::State &state)
{
    Store store;
    for (auto _ : state) {
        platform::registry::Registry reg(store.path);
        if (state.range(0))
            reg.beginBatch();
        reg.openKey(mainKey, false);
        for (int i = 0; i < valueCount; ++i)
            benchmark::DoNotOptimize(reg.readInteger(QStringLiteral("Value%1").arg(i)));
        reg.commitBatch();
    }
}
BENCHMARK(BM_ReadSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteSettings(benchmark::State &state)
{
    Store store;
    int n = 0;
    for (auto _ : state) {
        platform::registry::Registry reg(store.path);
        if (state.range(0))
            reg.beginBatch();
        reg.openKey(mainKey, false);
        ++n;
        for (int i = 0; i < valueCount; ++i)
            reg.writeInteger(QStringLiteral("Value%1").arg(i), i + n);
        reg.commitBatch();
    }
}
BENCHMARK(BM_WriteSettings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// About `megabytes` of store: half of it in keys of 20 values, half in one key of many values,
// then the main key last.
QByteArray largeStore(int megabytes)
{
    QByteArray out = "Windows Registry Editor Version 5.00\r\n";
    const qint64 half = qint64(megabytes) * 1024 * 1024 / 2;
    for (int key = 0; out.size() < half; ++key) {
        out += "\r\n[HKEY_LOCAL_MACHINE\\Software\\Other\\Key" + QByteArray::number(key) + "]\r\n";
        for (int i = 0; i < 20; ++i)
            out += "\"Name" + QByteArray::number(i) +
                   "\"=\"a value of some forty characters "
                   "in length\"\r\n";
    }
    out += "\r\n[HKEY_LOCAL_MACHINE\\Software\\Other\\Wide]\r\n";
    for (int i = 0; out.size() < 2 * half; ++i)
        out += "\"Value" + QByteArray::number(i) + "\"=dword:0000002a\r\n";
    out += "\r\n[HKEY_LOCAL_MACHINE\\" + mainKey.toLatin1() + "]\r\n\"Splash\"=dword:00000001\r\n";
    return out;
}

// One read and one write of a store of the given size in MB.
void BM_LargeStoreReadValue(benchmark::State &state)
{
    Store store;
    store.replace(largeStore(int(state.range(0))));
    platform::registry::Registry reg(store.path);
    for (auto _ : state) {
        reg.openKey(QStringLiteral("\\") + mainKey, false);
        benchmark::DoNotOptimize(reg.readBool(QStringLiteral("Splash")));
    }
}
BENCHMARK(BM_LargeStoreReadValue)->Arg(1)->Arg(2)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_LargeStoreWriteValue(benchmark::State &state)
{
    Store store;
    store.replace(largeStore(int(state.range(0))));
    platform::registry::Registry reg(store.path);
    reg.openKey(mainKey, false);
    int n = 0;
    for (auto _ : state)
        reg.writeInteger(QStringLiteral("WinL"), ++n);
}
BENCHMARK(BM_LargeStoreWriteValue)->Arg(1)->Arg(2)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);

// A start-up's reads and a close's writes on a large store, each in one batch.
void BM_LargeStoreBatches(benchmark::State &state)
{
    Store store;
    store.replace(largeStore(int(state.range(0))));
    int n = 0;
    for (auto _ : state) {
        platform::registry::Registry reads(store.path);
        reads.beginBatch();
        reads.openKey(mainKey, false);
        for (int i = 0; i < valueCount; ++i)
            benchmark::DoNotOptimize(reads.valueExists(QStringLiteral("Value%1").arg(i)));
        reads.commitBatch();
        platform::registry::Registry writes(store.path);
        writes.beginBatch();
        writes.openKey(mainKey, false);
        for (int i = 0; i < valueCount; ++i)
            writes.writeInteger(QStringLiteral("Value%1").arg(i), ++n);
        writes.commitBatch();
    }
}
BENCHMARK(BM_LargeStoreBatches)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);

// A 3.5 MB binary value: as this store writes it (one line), and as regedit writes it (lines of
// about 80 characters, each but the last ending in '\').
QByteArray blob()
{
    QByteArray bytes(qsizetype(3500) * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) >> 3);
    return bytes;
}

void BM_HexValueWriteAndRead(benchmark::State &state)
{
    Store store;
    const QByteArray bytes = blob();
    for (auto _ : state) {
        store.reg.writeBinaryData(QStringLiteral("Blob"), bytes);
        benchmark::DoNotOptimize(
            store.reg.readBinaryData(QStringLiteral("Blob"), int(bytes.size())));
    }
}
BENCHMARK(BM_HexValueWriteAndRead)->Unit(benchmark::kMillisecond);

void BM_HexValueWrappedRead(benchmark::State &state)
{
    Store store;
    const QByteArray bytes = blob();
    QByteArray text = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\" +
                      mainKey.toLatin1() + "]\r\n\"Blob\"=hex:";
    const QByteArray hex = bytes.toHex(',');
    for (qsizetype pos = 0; pos < hex.size(); pos += 75) {
        text += hex.mid(pos, 75);
        text += pos + 75 < hex.size() ? "\\\r\n  " : "\r\n";
    }
    store.replace(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            store.reg.readBinaryData(QStringLiteral("Blob"), int(bytes.size())));
}
BENCHMARK(BM_HexValueWrappedRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
