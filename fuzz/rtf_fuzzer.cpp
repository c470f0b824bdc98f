// libFuzzer target: the RTF reader on arbitrary bytes, then the writer on what it read, the
// reader again on that and the writer on what it read the second time.
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!input.startsWith("{\\rtf"))
        input.prepend("{\\rtf1 ");
    QTextDocument doc;
    platform::richtext::readRtf(input, &doc);
    const QByteArray written = platform::richtext::writeRtf(&doc);
    QTextDocument again;
    const auto result = platform::richtext::readRtf(written, &again);
    if (result.damaged)
        __builtin_trap(); // our own output must always read cleanly
    if (platform::richtext::writeRtf(&again) != written)
        __builtin_trap(); // and what is read of it writes the same bytes again
    return 0;
}
