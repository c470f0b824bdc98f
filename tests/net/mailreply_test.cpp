// The readers of server replies and the DATA encoder, fed the way a socket feeds them: in
// pieces that split lines anywhere.
#include "platform/net/mailreply.h"
#include "platform/net/smtpclient.h"

#include <gtest/gtest.h>

using namespace platform::net;

namespace {

// Feeds the bytes in pieces of `step` bytes, reading after each piece, until a reply is
// ready or an error comes.
template <typename Reader> ReadStatus feed(Reader &reader, const QByteArray &bytes, qsizetype step)
{
    // The loop stops on the first piece after which read() is no longer Pending, so any bytes
    // after a finished reply stay buffered in the reader; a step larger than the input delivers it
    // all in one piece.
    ReadStatus status = ReadStatus::Pending;
    for (qsizetype at = 0; at < bytes.size() && status == ReadStatus::Pending; at += step) {
        // The last piece is cut to what remains: with 10 bytes and a step of 3, the pieces are 3,
        // 3, 3 and 1 bytes long.
        reader.append(QByteArrayView(bytes).sliced(at, std::min(step, bytes.size() - at)));
        status = reader.read();
    }
    return status;
}

} // namespace

TEST(Pop3ReplyReader, ReadsStatusLinesAndUnstuffsDataBlocksInAnyPieces)
{
    // The block mixes a stuffed "..", a "..." line, a ".once" line and a line ended by a bare LF;
    // the expected data shows one leading dot taken off each dot line and the bare LF turned into
    // CRLF, up to the lone "." that ends the block.
    const QByteArray retr = "+OK 52 octets\r\n"
                            "Subject: x\r\n"
                            "\r\n"
                            "..\r\n"
                            "...twice\r\n"
                            ".once\r\n"
                            "bare lf\n"
                            ".\r\n";
    // Steps 1, 2, 3 and 7 cut the CRLF pairs and the closing ".\r\n" at different places, and 1000
    // sends the whole reply at once, so the result must not depend on where a read boundary falls.
    for (qsizetype step : {1, 2, 3, 7, 1000}) {
        Pop3ReplyReader reader;
        // The reader is told before reading whether the coming reply carries a data block, since a
        // POP3 status line looks the same either way.
        reader.expect(true);
        ASSERT_EQ(feed(reader, retr, step), ReadStatus::Ready) << step;
        const Pop3Reply reply = reader.takeReply();
        EXPECT_TRUE(reply.ok);
        EXPECT_EQ(reply.text, "52 octets");
        EXPECT_EQ(reply.data, "Subject: x\r\n\r\n.\r\n..twice\r\nonce\r\nbare lf\r\n") << step;
    }

    // -ERR to a multi-line command has no block; the next reply reads on from the buffer.
    Pop3ReplyReader reader;
    reader.expect(true);
    // Both replies arrive in one piece; feed stops as soon as the first is ready, which leaves
    // "+OK\r\n" unread in the buffer.
    EXPECT_EQ(feed(reader, "-ERR no such message\r\n+OK\r\n", 1000), ReadStatus::Ready);
    Pop3Reply reply = reader.takeReply();
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.text, "no such message");
    // No append before this read: the second reply, a single status line, must come from the bytes
    // already buffered.
    reader.expect(false);
    EXPECT_EQ(reader.read(), ReadStatus::Ready);
    EXPECT_TRUE(reader.takeReply().ok);
}

TEST(Pop3ReplyReader, RefusesGarbageAndOverlongInput)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool multiLine;
        const char *error;
    };
    // Each case ends in Error and must name its cause: no "+OK"/"-ERR" indicator, an indicator
    // with more letters after it, binary bytes, a status line with 4 + MaxReplyLine characters
    // before its CRLF, and one that never ends, so the limit has to be hit without a line end.
    const Case cases[] = {
        {"no indicator", "HTTP/1.1 400 Bad Request\r\n", false, "unreadable reply"},
        {"indicator run on", "+OKAY\r\n", false, "unreadable reply"},
        {"binary", QByteArray("\x00\xff\x01\r\n", 5), false, "unreadable reply"},
        {"long status line", "+OK " + QByteArray(MaxReplyLine, 'x') + "\r\n", false,
         "longer than 4096"},
        {"endless status line", "+OK " + QByteArray(MaxReplyLine + 10, 'x'), false,
         "longer than 4096"},
    };
    for (const Case &c : cases) {
        Pop3ReplyReader reader;
        reader.expect(c.multiLine);
        // Pieces of 3 bytes, so the limit is crossed partway through a piece and not only at a
        // line end.
        EXPECT_EQ(feed(reader, c.bytes, 3), ReadStatus::Error) << c.name;
        EXPECT_TRUE(reader.error().contains(c.error))
            << c.name << ": " << reader.error().toStdString();
        EXPECT_EQ(reader.read(), ReadStatus::Error) << c.name; // it stays refused
    }

    // A message over the cap is refused once the cap is passed, without waiting for its end.
    Pop3ReplyReader reader;
    reader.expect(true);
    // The status line is already in, so everything sent after it counts as block data.
    reader.append("+OK\r\n");
    // Each line is 1023 letters plus CRLF, 1025 bytes.
    const QByteArray line = QByteArray(1023, 'a') + "\r\n";
    ReadStatus status = ReadStatus::Pending;
    qsizetype sent = 0;
    // Sending goes on until the reader errors, or until two lines past MaxMessageSize have gone,
    // which keeps the loop finite if the reader never refuses.
    while (status == ReadStatus::Pending && sent <= MaxMessageSize + 2 * line.size()) {
        reader.append(line);
        sent += line.size();
        status = reader.read();
    }
    EXPECT_EQ(status, ReadStatus::Error);
    // The refusal must come no more than one line past the cap: with 1025-byte lines, by the time
    // MaxMessageSize + 1025 bytes have been sent.
    EXPECT_LE(sent, MaxMessageSize + line.size());
    EXPECT_TRUE(reader.error().contains("larger than 64 MB")) << reader.error().toStdString();
}

TEST(SmtpReplyReader, ReadsMultiLineRepliesAndRefusesBadOnes)
{
    SmtpReplyReader reader;
    // Three lines in 5-byte pieces: "250-" lines continue the reply and the "250 " line ends it;
    // each entry in lines is the text after the code and its separator.
    ASSERT_EQ(feed(reader, "250-mail.example.org\r\n250-8BITMIME\r\n250 HELP\r\n", 5),
              ReadStatus::Ready);
    SmtpReply reply = reader.takeReply();
    EXPECT_EQ(reply.code, 250);
    EXPECT_EQ(reply.lines, (QList<QByteArray>{"mail.example.org", "8BITMIME", "HELP"}));
    // The same reader goes on after takeReply; a bare "354" with no separator and no text is still
    // a complete reply.
    reader.append("354\r\n");
    ASSERT_EQ(reader.read(), ReadStatus::Ready);
    EXPECT_EQ(reader.takeReply().code, 354);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // Refused in turn: no numeric code, a code whose first digit is 6, a continuation followed by
    // a different code, a separator that is neither '-' nor ' ', an overlong line, and
    // MaxReplyLines + 1 continuation lines with no last line.
    const Case cases[] = {
        {"letters", "OK fine\r\n"},
        {"code out of range", "650 what\r\n"},
        {"two codes in one reply", "250-first\r\n550 second\r\n"},
        {"bad separator", "250_x\r\n"},
        {"long line", "250 " + QByteArray(MaxReplyLine, 'x') + "\r\n"},
        {"endless reply", QByteArray("250-x\r\n").repeated(MaxReplyLines + 1)},
    };
    for (const Case &c : cases) {
        SmtpReplyReader bad;
        // Pieces of 4 bytes.
        EXPECT_EQ(feed(bad, c.bytes, 4), ReadStatus::Error) << c.name;
        EXPECT_FALSE(bad.error().isEmpty()) << c.name;
    }
}

TEST(Pop3Replies, StatAndListNumbersAreChecked)
{
    struct Case
    {
        QByteArray text;
        bool ok;
        int count;
        qint64 size;
    };
    // Words after the two numbers are ignored, a count equal to MaxMessageCount (1000000 here)
    // passes and one more fails, and negative, missing, non-numeric, empty or overflowing numbers
    // are all refused.
    const Case stat[] = {
        {"2 320", true, 2, 320},
        {"0 0", true, 0, 0},
        {"3 4096 extra words", true, 3, 4096},
        {"1000000 1", true, MaxMessageCount, 1},
        {"1000001 1", false, 0, 0},              // over the count cap
        {"99999999999999999999 1", false, 0, 0}, // would overflow
        {"-1 5", false, 0, 0},
        {"2", false, 0, 0},
        {"two 320", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case &c : stat) {
        // The -1 values are checked only when parsing succeeds, so what parseStat leaves in them
        // on failure is not tested.
        int count = -1;
        qint64 size = -1;
        EXPECT_EQ(parseStat(c.text, &count, &size), c.ok) << c.text.constData();
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.text.constData();
            EXPECT_EQ(size, c.size) << c.text.constData();
        }
    }
    qint64 size = 0;
    // parseListSize also checks that the reply's message number is the one asked about, so "3
    // 1234" is refused for message 2.
    EXPECT_TRUE(parseListSize("2 1234", 2, &size));
    EXPECT_EQ(size, 1234);
    EXPECT_FALSE(parseListSize("3 1234", 2, &size)); // another message's size
    EXPECT_FALSE(parseListSize("2", 2, &size));
}

TEST(SmtpDataEncoder, EndsEveryLineWithCrLfAndDoublesLeadingDots)
{
    // Traced: ".first\n" becomes "..first\r\n", "mid.dle\r\n" is untouched because its dot is not
    // leading, ".\r" becomes "..\r\n" as a bare CR counts as a line end, "..x\r" becomes
    // "...x\r\n", and the unended "last" gets CRLF before the closing ".\r\n".
    const QByteArray input = ".first\nmid.dle\r\n.\r..x\rlast";
    const QByteArray expected = "..first\r\nmid.dle\r\n..\r\n...x\r\nlast\r\n.\r\n";
    // With a step of 5 the pieces ".dle\r" and "\n.\r.." split a CRLF, so whether the last byte
    // was a CR, and whether the next byte starts a line, must carry from one encode call to the
    // next.
    for (qsizetype step : {1, 2, 5, 100}) {
        SmtpDataEncoder encoder;
        QByteArray out;
        for (qsizetype at = 0; at < input.size(); at += step)
            out +=
                encoder.encode(QByteArrayView(input).sliced(at, std::min(step, input.size() - at)));
        out += encoder.finish();
        EXPECT_EQ(out, expected) << step;
    }
    // A message that ends with its line end gets only the "." line.
    SmtpDataEncoder encoder;
    // finish adds only ".\r\n" when the data already ends at a line start; a message without a
    // final line end gets a CRLF first, as "last" did above.
    EXPECT_EQ(encoder.encode("a\r\n") + encoder.finish(), "a\r\n.\r\n");
}
