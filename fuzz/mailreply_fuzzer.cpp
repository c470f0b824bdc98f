// libFuzzer target: what a POP3 or SMTP server may send, fed to the reply readers in pieces,
// and the DATA encoder on arbitrary message bytes.
#include "platform/net/mailreply.h"
#include "platform/net/smtpclient.h"

#include <cstddef>
#include <cstdint>

namespace {

// Feeds the input in pieces of `step` bytes and reads replies until the input is used up or
// the reader refuses it.
template <typename Reader, typename Expect>
void readAll(QByteArrayView input, qsizetype step, Reader &reader, Expect expect)
{
    expect(reader);
    for (qsizetype at = 0; at < input.size(); at += step) {
        reader.append(input.sliced(at, std::min(step, input.size() - at)));
        while (true) {
            const platform::net::ReadStatus status = reader.read();
            if (status == platform::net::ReadStatus::Error)
                return;
            if (status == platform::net::ReadStatus::Pending)
                break;
            (void)reader.takeReply();
            expect(reader);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype step = data[0] % 64 + 1;
    const bool multiLine = data[1] & 1;
    const QByteArrayView input(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2);

    platform::net::Pop3ReplyReader pop3;
    readAll(input, step, pop3, [&](platform::net::Pop3ReplyReader &r) { r.expect(multiLine); });
    platform::net::SmtpReplyReader smtp;
    readAll(input, step, smtp, [](platform::net::SmtpReplyReader &) {});

    int count = 0;
    qint64 bytes = 0;
    if (platform::net::parseStat(input, &count, &bytes) &&
        (count < 0 || count > platform::net::MaxMessageCount || bytes < 0))
        __builtin_trap();
    if (platform::net::parseListSize(input, 1, &bytes) && bytes < 0)
        __builtin_trap();

    // DATA: only CR LF line ends, no line that a lone "." could end early.
    platform::net::SmtpDataEncoder encoder;
    QByteArray out;
    for (qsizetype at = 0; at < input.size(); at += step)
        out += encoder.encode(input.sliced(at, std::min(step, input.size() - at)));
    out += encoder.finish();
    if (!out.endsWith("\r\n.\r\n") && out != ".\r\n")
        __builtin_trap();
    const QByteArray body = out.chopped(3);
    if (body.count('\r') != body.count("\r\n") || body.count('\n') != body.count("\r\n") ||
        body.contains("\r\n.\r\n") || body.startsWith(".\r\n"))
        __builtin_trap();
    return 0;
}
