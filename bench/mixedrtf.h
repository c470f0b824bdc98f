#pragma once

// Rich Text as a Windows rich edit writes it, for the benchmarks: Cyrillic and Latin runs,
// bold, italic, underline, colours, sizes, alignment, indents and bullets, paragraph after
// paragraph until the document holds at least the given number of bytes (without its end).

#include <QByteArray>

inline QByteArray mixedRtfBody(qsizetype bytes)
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0"
        "\\blue255;}\r\n\\viewkind4\\uc1\r\n";
    const char *const runs[] = {
        "\\f0\\fs20 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\'ec\\'e8\\'f0! ",
        "\\b bold words here\\b0  ",
        "\\i italic text\\i0  and \\ul underlined\\ulnone  ",
        "\\cf1 red\\cf2  green\\cf3  blue\\cf0  ",
        "\\f1\\fs28 Times large\\fs20\\f0  ",
        "plain running text of an ordinary note, with some length to it. ",
        "\\u1046?\\u1091?\\u1082? \\strike gone\\strike0  x\\super 2\\nosupersub  ",
    };
    int paragraph = 0;
    while (rtf.size() < bytes) {
        switch (paragraph % 5) {
        case 0:
            rtf += "\\pard ";
            break;
        case 1:
            rtf += "\\pard\\qc ";
            break;
        case 2:
            rtf += "\\pard\\li720\\fi-360\\qj ";
            break;
        case 3:
            rtf +=
                "\\pard{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}"
                "\\fi-200\\li200 ";
            break;
        default:
            rtf += "\\pard\\qr\\sb120\\sa120 ";
            break;
        }
        for (int i = 0; i < 7; ++i)
            rtf += runs[(paragraph + i) % 7];
        rtf += "\\par\r\n";
        ++paragraph;
    }
    return rtf;
}

inline QByteArray mixedRtf(qsizetype bytes)
{
    return mixedRtfBody(bytes) + "}";
}
