// mrlrtf: what the RTF reader makes of a document.
//   mrlrtf text FILE     the plain text, one line per paragraph (UTF-8)
//   mrlrtf copy IN OUT   IN read and written back to OUT as RTF
// Input that is not Rich Text or is damaged exits non-zero with a message.

#include "platform/os/wholefile.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <QTextDocument>

#include <cstdio>

using namespace platform::richtext;

namespace {

int usage()
{
    std::fputs("usage: mrlrtf text FILE\n       mrlrtf copy IN OUT\n", stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "mrlrtf: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return usage();
    const QString command = args.at(1);
    if (!((command == QLatin1String("text") && args.size() == 3) ||
          (command == QLatin1String("copy") && args.size() == 4)))
        return usage();

    const QString inName = args.at(2);
    const platform::os::FileContents in = platform::os::readWholeFile(inName, MaxDocumentFileSize);
    if (!in.ok())
        return fail(QStringLiteral("cannot read %1: %2").arg(inName, in.errorString()));
    QTextDocument document;
    const RtfReadResult result = readRtf(in.bytes, &document);
    if (!result.isRtf)
        return fail(QStringLiteral("%1: not Rich Text").arg(inName));

    if (command == QLatin1String("text")) {
        QString text = documentText(&document);
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QByteArray out = text.toUtf8() + '\n';
        std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    } else if (!result.damaged) {
        QSaveFile out(args.at(3));
        const QByteArray rtf = writeRtf(&document);
        if (!out.open(QIODevice::WriteOnly) || out.write(rtf) != rtf.size() || !out.commit())
            return fail(
                QStringLiteral("cannot write %1: %2").arg(out.fileName(), out.errorString()));
    }
    if (result.damaged)
        return fail(QStringLiteral("%1: damaged Rich Text (%2)").arg(inName, result.problem));
    return 0;
}
