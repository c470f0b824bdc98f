#pragma once

// The font of the Mail window's body editor as the main settings key keeps it: eight values,
// "MailFontName" to "MailFontSOut", with the colour as the class library's colour value and the
// character set the font was chosen with, which Qt fonts do not carry.

#include <QFont>

namespace mirobel::records {

struct MailFont
{
    QFont font;      // face, size in points, bold, italic, underline, strike-out
    quint32 color;   // 0x00BBGGRR, or a system colour with the high bit set
    int charset = 1; // 0 to 255
};

// MS Sans Serif, 8 points (11 pixels), the window-text colour, the default character set, no
// style.
MailFont designMailFont();

// Reads the eight values in their order from the main key (created when missing) and, only when
// every one was read, puts them into `font`; returns whether it did. A missing string reads as
// empty; a missing or mistyped number or flag ends the reading. A value the font cannot take (a
// size outside 1 to 1638, a colour with no counterpart here, an empty face or one of more than
// 255 characters, a character set outside 0 to 255) keeps that attribute of `font`.
bool readMailFont(MailFont &font);

// Writes the eight values in their order, in one write of the store; throws the store's error
// when they cannot be written.
void writeMailFont(const MailFont &font);

} // namespace mirobel::records
