#include "mirobel/glyphs.h"

#include <QPainter>

#include <algorithm>
#include <utility>

namespace mirobel {

namespace {

// A glyph is a symbol in a colour, on an optional rounded tile.
struct Glyph
{
    int number;
    char16_t symbol;
    QRgb colour;
    QRgb tile; // 0: none
};

constexpr QRgb Navy = 0xff1f3f8c, Green = 0xff208020, Red = 0xffc02020, Blue = 0xff2050d0,
               Amber = 0xffc08010, Grey = 0xff505050, Folder = 0xffe8c060, Paper = 0xfff4f4f4;

constexpr Glyph Glyphs[] = {
    {0, u'\u2191', Navy, Folder}, // open
    {1, u'\u2193', Navy, Paper},  // save as
    {2, u'\u2399', Grey, 0},      // print
    {3, u'\u2702', Grey, 0},      // cut
    {4, u'\u274F', Navy, 0},      // copy
    {5, u'\u25A3', Navy, Paper},  // paste
    {6, u'\u21B6', Navy, 0},      // undo
    {7, u'\u21B7', Navy, 0},      // redo
    {8, u'A', Navy, 0},           // font
    {13, u'\u271A', Green, 0},    // new
    {14, u'\u2716', Red, 0},      // delete
    {17, u'\u2605', Amber, 0},    // new bookmark
    {18, u'\u279C', Amber, 0},    // go to bookmark
    {19, u'\u2714', Green, 0},    // done / undone
    {20, u'\u2718', Grey, 0},     // delete finished
    {21, u'!', Red, 0},           // priority, high
    {22, u'\u21BB', Navy, 0},     // recurring
    {23, u'\u266A', Amber, 0},    // notification
    {24, u'\u21C4', Navy, 0},     // move
    {25, u'\u2709', Grey, 0},     // attachments
    {26, u'\u2630', Navy, 0},     // header
    {27, u'\u21C6', Green, 0},    // connect
    {28, u'\u2715', Red, 0},      // disconnect
    {29, u'\u25A4', Navy, 0},     // mailbox contents
    {30, u'\u21E9', Blue, 0},     // receive
    {31, u'\u21E7', Green, 0},    // send
    {32, u'\u21C5', Navy, 0},     // deliver
    {33, u'\u03A3', Navy, 0},     // statistics
    {34, u'\u00AB', Navy, 0},     // previous year
    {35, u'\u2039', Navy, 0},     // previous month
    {36, u'\u203A', Navy, 0},     // next month
    {37, u'\u00BB', Navy, 0},     // next year
    {38, u'\u2193', Blue, 0},     // priority, low
    {39, u'+', Green, Folder},    // new folder
    {40, u'\u2212', Red, Folder}, // delete folder
    {41, u'\u263A', Navy, Paper}, // contacts
    {42, u'\u270E', Navy, Paper}, // notes
    {43, u'\u25A6', Red, Paper},  // calendar
    {44, u'\u260E', Navy, Paper}, // calls
    {45, u'\u2709', Navy, Paper}, // mail
    {46, u'\u25A5', Navy, 0},     // tile
    {47, u'\u2750', Navy, 0},     // cascade
    {48, u'\u00B1', Navy, Paper}, // calculator
    {49, u'\u21BA', Green, 0},    // time synchronisation
    {50, u'\u25F7', Navy, 0},     // time zones
    {51, u'?', Blue, 0},          // help
};

// The paragraph glyphs: lines of text flush left, flush right, centred, and bulleted.
enum class Lines
{
    Left,
    Right,
    Centred,
    Bulleted
};

constexpr std::pair<int, Lines> LineGlyphs[] = {
    {9, Lines::Left}, {10, Lines::Right}, {11, Lines::Centred}, {12, Lines::Bulleted}};

QPixmap drawLines(Lines kind, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const int w = size.width(), rows = 4, step = size.height() / (rows + 1);
    for (int i = 0; i < rows; ++i) {
        const int y = step * (i + 1);
        const int length = i % 2 ? w * 5 / 8 : w - 2;
        int x = 1;
        if (kind == Lines::Right)
            x = w - 1 - length;
        else if (kind == Lines::Centred)
            x = (w - length) / 2;
        else if (kind == Lines::Bulleted) {
            painter.fillRect(QRect(1, y - 1, 2, 2), QColor(Navy));
            x = 5;
        }
        painter.fillRect(QRect(x, y, std::min(length, w - 1 - x), 1), QColor(Grey));
    }
    return pixmap;
}

QPixmap drawGlyph(const Glyph &glyph, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    if (glyph.tile) {
        painter.setPen(QColor(Grey));
        painter.setBrush(QColor(glyph.tile));
        painter.drawRoundedRect(box, 2, 2);
    }
    QFont font = painter.font();
    font.setPixelSize(size.height() - 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(glyph.colour));
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph.symbol)));
    return pixmap;
}

} // namespace

platform::ui::ImageList *createGlyphs(QObject *parent)
{
    auto *list = new platform::ui::ImageList(QSize(16, 16), parent);
    list->setObjectName(QStringLiteral("GlyphsImageList"));
    for (const Glyph &glyph : Glyphs)
        list->setImage(glyph.number, drawGlyph(glyph, list->imageSize()));
    for (const auto &[number, kind] : LineGlyphs)
        list->setImage(number, drawLines(kind, list->imageSize()));
    return list;
}

platform::ui::ImageList *createFolderImages(QObject *parent)
{
    auto *list = new platform::ui::ImageList(QSize(16, 16), parent);
    list->setObjectName(QStringLiteral("GImageList"));
    const auto image = [list](const char *themeName, const Glyph &fallback) {
        const QIcon theme = QIcon::fromTheme(QLatin1String(themeName));
        return theme.isNull() ? drawGlyph(fallback, list->imageSize())
                              : theme.pixmap(list->imageSize());
    };
    list->setImage(0, image("folder", {0, u'\u25AC', Amber, Folder}));
    list->setImage(1, image("", {1, u'\u2261', Navy, Paper}));
    list->setImage(2, image("folder-open", {2, u'\u25AD', Amber, Folder}));
    return list;
}

} // namespace mirobel
