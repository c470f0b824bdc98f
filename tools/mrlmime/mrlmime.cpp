// mrlmime: what a received message becomes, through the receive's own code.
//   mrlmime row FILE        the Incoming row of FILE as one JSON object (texts in UTF-8):
//                           {"FROM", "SUBJECT", "BODY", "HEAD": bytes in the header block,
//                            "ATTACHMENTS": [{"name", "size"}, ...]}
//   mrlmime save FILE DIR   stores FILE's attachments in DIR as a receive does and prints the
//                           names used, one a line
// A file that cannot be read, or a save that fails, exits non-zero with a message.

#include "platform/net/mailreply.h"
#include "platform/net/receivedmail.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cstdio>

using namespace platform::net;

namespace {

int usage()
{
    std::fputs("usage: mrlmime row FILE\n       mrlmime save FILE DIR\n", stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "mrlmime: %s\n", qPrintable(message));
    return 1;
}

// A JSON string literal, escaped as QJsonDocument escapes it.
QByteArray quoted(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// The keys in the order a reader expects them, which QJsonObject would sort.
QByteArray rowJson(const ReceivedMail &mail)
{
    QByteArray json = "{\"FROM\":" + quoted(mail.from()) +
                      ",\"SUBJECT\":" + quoted(mail.subject()) +
                      ",\"BODY\":" + quoted(mail.body()) +
                      ",\"HEAD\":" + QByteArray::number(mail.head().size()) + ",\"ATTACHMENTS\":[";
    const QStringList names = mail.storedNames();
    for (int i = 0; i < names.size(); ++i)
        json += (i ? "," : "") + QByteArray("{\"name\":") + quoted(names[i]) +
                ",\"size\":" + QByteArray::number(mail.attachmentSize(i)) + "}";
    return json + "]}";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (!((args.size() == 2 && args[0] == QLatin1String("row")) ||
          (args.size() == 3 && args[0] == QLatin1String("save"))))
        return usage();

    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
    if (in.size() > MaxMessageSize)
        return fail(QStringLiteral("%1: larger than a message may be").arg(in.fileName()));
    const QByteArray message = in.readAll();

    if (args[0] == QLatin1String("row")) {
        const QByteArray json = rowJson(ReceivedMail(message)) + '\n';
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        return 0;
    }
    QString error;
    const std::optional<MailRow> row = receiveMail(message, args[2], &error);
    if (!row)
        return fail(error);
    for (const QString &name : row->attachments)
        std::printf("%s\n", name.toUtf8().constData());
    return 0;
}
