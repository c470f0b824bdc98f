/*
 * Checks the plain-text helpers. decodePlainText chooses between UTF-8 and a given Windows code
 * page. setDocumentText splits text into blocks at any kind of line end. documentText and
 * documentTextBytes join the blocks with CR LF and leave pictures out.
 */
#include "support.h"

#include "platform/richtext/plaintext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace platform::richtext;

TEST(PlainText, DecodingChoosesUtf8OnlyWhenItIsValidAndNotAscii)
{
    struct Case
    {
        QByteArray bytes;
        int codePage;
        const char *text;
    };
    // ASCII input decodes the same either way. A single invalid byte after valid UTF-8 sends the
    // whole input to the code page, as the last case shows.
    const Case cases[] = {
        {"plain ascii", 1251, "plain ascii"},
        {"\xd0\x96\xd1\x83\xd0\xba", 1251, "Жук"}, // valid UTF-8
        {"\xc6\xf3\xea", 1251, "Жук"},             // not UTF-8: the code page
        {"caf\xe9", 1252, "café"},
        {"\xef\xbb\xbf"
         "bom \xd0\x96",
         1252, "bom Ж"},               // byte order mark
        {"\xd0\x96\xff", 1251, "Р–я"}, // broken UTF-8: the code page
    };
    for (const auto &c : cases)
        EXPECT_EQ(decodePlainText(c.bytes, c.codePage), QString::fromUtf8(c.text)) << c.text;
}

TEST(PlainText, ParagraphsSeparatedByCrLfWithNothingAtTheEnd)
{
    struct Case
    {
        const char *in;
        const char *out;
        int blocks;
    };
    // Empty text still makes one block. A trailing CR LF makes an empty second block, which is
    // written back as that CR LF alone.
    const Case cases[] = {
        {"", "", 1},
        {"one", "one", 1},
        {"a\r\nb", "a\r\nb", 2},
        {"a\nb\rc", "a\r\nb\r\nc", 3},
        {"a\r\n", "a\r\n", 2},
        {"tab\there", "tab\there", 1},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        setDocumentText(&doc, QString::fromUtf8(c.in));
        EXPECT_EQ(doc.blockCount(), c.blocks) << c.in;
        EXPECT_EQ(documentText(&doc), QString::fromUtf8(c.out)) << c.in;
    }
}

TEST(PlainText, PicturesLeaveNoCharacterAndLineBreaksEndLines)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText("a");
    c.insertImage(QImage(1, 1, QImage::Format_RGB32));
    // U+2028 breaks a line inside one block, and documentText writes it as CR LF, just like a
    // paragraph end.
    c.insertText(QStringLiteral("b\u2028c"));
    EXPECT_EQ(documentText(&doc), "ab\r\nc");
    EXPECT_EQ(documentTextBytes(&doc, 1251), QByteArray("ab\r\nc"));
    c.insertText(QString::fromUtf8("Ж"));
    // The added character has a one-byte form in code page 1251, so no '?' stands in for it.
    EXPECT_EQ(documentTextBytes(&doc, 1251), QByteArray("ab\r\nc\xc6"));
}
