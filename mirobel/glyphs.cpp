#include "mirobel/glyphs.h"

#include "platform/ui/themeicon.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <span>

namespace mirobel {

namespace {

// A glyph is the desktop theme's icon of a standard name; where the theme has none (or there is
// no standard name), a symbol drawn in a colour on an optional rounded tile, or, for the
// printer, a drawn shape.
struct Glyph
{
    int number;
    const char *themeName; // "": no standard name fits
    char32_t symbol;       // 0: drawn as a shape
    QRgb colour;
    QRgb tile; // 0: none
};

constexpr QRgb Navy = 0xff1f3f8c, Green = 0xff208020, Red = 0xffc02020, Blue = 0xff2050d0,
               Amber = 0xffc08010, Grey = 0xff505050, Folder = 0xffe8c060, Paper = 0xfff4f4f4;

constexpr Glyph Glyphs[] = {
    {0, "document-open", U'\u2191', Navy, Folder},           // open
    {1, "document-save-as", U'\u2193', Navy, Paper},         // save as
    {2, "document-print", 0, Grey, 0},                       // print
    {3, "edit-cut", U'\u2702', Grey, 0},                     // cut
    {4, "edit-copy", U'\u274F', Navy, 0},                    // copy
    {5, "edit-paste", U'\u25A3', Navy, Paper},               // paste
    {6, "edit-undo", U'\u21B6', Navy, 0},                    // undo
    {7, "edit-redo", U'\u21B7', Navy, 0},                    // redo
    {8, "preferences-desktop-font", U'A', Navy, 0},          // font
    {13, "document-new", U'\u271A', Green, 0},               // new
    {14, "edit-delete", U'\u2716', Red, 0},                  // delete
    {17, "bookmark-new", U'\u2605', Amber, 0},               // new bookmark
    {18, "go-jump", U'\u279C', Amber, 0},                    // go to bookmark
    {19, "emblem-default", U'\u2714', Green, 0},             // done / undone
    {20, "edit-clear", U'\u2718', Grey, 0},                  // delete finished
    {21, "emblem-important", U'!', Red, 0},                  // priority, high
    {22, "media-playlist-repeat", U'\u21BB', Navy, 0},       // recurring
    {23, "appointment-soon", U'\u266A', Amber, 0},           // notification
    {24, "", U'\u21C4', Navy, 0},                            // move
    {25, "mail-attachment", U'\u2709', Grey, 0},             // attachments
    {26, "document-properties", U'\u2630', Navy, 0},         // header
    {27, "network-wired", U'\u21C6', Green, 0},              // connect
    {28, "network-offline", U'\u2715', Red, 0},              // disconnect
    {29, "", U'\u25A4', Navy, 0},                            // mailbox contents
    {30, "mail-receive", U'\u21E9', Blue, 0},                // receive
    {31, "mail-send", U'\u21E7', Green, 0},                  // send
    {32, "mail-send-receive", U'\u21C5', Navy, 0},           // deliver
    {33, "", U'\u03A3', Navy, 0},                            // statistics
    {34, "go-first", U'\u00AB', Navy, 0},                    // previous year
    {35, "go-previous", U'\u2039', Navy, 0},                 // previous month
    {36, "go-next", U'\u203A', Navy, 0},                     // next month
    {37, "go-last", U'\u00BB', Navy, 0},                     // next year
    {38, "go-down", U'\u2193', Blue, 0},                     // priority, low
    {39, "folder-new", U'+', Green, Folder},                 // new folder
    {40, "", U'\u2212', Red, Folder},                        // delete folder
    {41, "x-office-address-book", U'\u263A', Navy, Paper},   // contacts
    {42, "accessories-text-editor", U'\u270E', Navy, Paper}, // notes
    {43, "x-office-calendar", U'\u25A6', Red, Paper},        // calendar
    {44, "call-start", U'\u260E', Navy, Paper},              // calls
    {45, "mail-message-new", U'\u2709', Navy, Paper},        // mail
    {46, "", U'\u25A5', Navy, 0},                            // tile
    {47, "", U'\u2750', Navy, 0},                            // cascade
    {48, "accessories-calculator", U'\u00B1', Navy, Paper},  // calculator
    {49, "", U'\u21BA', Green, 0},                           // time synchronisation
    {50, "", U'\u25F7', Navy, 0},                            // time zones
    {51, "help-contents", U'?', Blue, 0},                    // help
};

// The paragraph glyphs: lines of text flush left, flush right, centred, and bulleted.
enum class Lines
{
    Left,
    Right,
    Centred,
    Bulleted
};

struct LineGlyph
{
    int number;
    const char *themeName; // "": no standard name fits
    Lines kind;
};

constexpr LineGlyph LineGlyphs[] = {{9, "format-justify-left", Lines::Left},
                                    {10, "format-justify-right", Lines::Right},
                                    {11, "format-justify-center", Lines::Centred},
                                    {12, "", Lines::Bulleted}};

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

// A printer: the sheet coming out of its body.
void drawPrinter(QPainter &painter, const QRectF &box, QColor colour)
{
    const qreal w = box.width(), h = box.height();
    painter.setPen(QPen(colour, 1.2));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(box.left() + w * 0.25, box.top() + h * 0.05, w * 0.5, h * 0.35));
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(box.left(), box.top() + h * 0.4, w, h * 0.35), 1.5, 1.5);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(box.left() + w * 0.25, box.top() + h * 0.65, w * 0.5, h * 0.3));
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
    if (!glyph.symbol) {
        drawPrinter(painter, box.adjusted(1, 1, -1, -1), QColor(glyph.colour));
        return pixmap;
    }
    QFont font = painter.font();
    font.setPixelSize(size.height() - 2);
    font.setBold(true);
    painter.setFont(font);
    if (QFontMetrics(font).inFontUcs4(glyph.symbol)) {
        painter.setPen(QColor(glyph.colour));
        painter.drawText(box, Qt::AlignCenter, QString::fromUcs4(&glyph.symbol, 1));
    } else {
        // No installed font has the symbol: a dot in its colour rather than an empty box.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(glyph.colour));
        painter.drawEllipse(box.center(), size.width() / 4.0, size.height() / 4.0);
    }
    return pixmap;
}

// Each glyph from the desktop's theme, or drawn where the theme has none.
void setGlyphIcons(platform::ui::ImageList *list, std::span<const Glyph> glyphs)
{
    const QSize size = list->imageSize();
    for (const Glyph &glyph : glyphs)
        list->setIcon(glyph.number,
                      platform::ui::themeIcon(QLatin1String(glyph.themeName), [&glyph, size] {
                          return QIcon(drawGlyph(glyph, size));
                      }));
}

} // namespace

platform::ui::ImageList *createGlyphs(QObject *parent)
{
    auto *list = new platform::ui::ImageList(QSize(16, 16), parent);
    list->setObjectName(QStringLiteral("GlyphsImageList"));
    setGlyphIcons(list, Glyphs);
    const QSize size = list->imageSize();
    for (const LineGlyph &glyph : LineGlyphs)
        list->setIcon(glyph.number,
                      platform::ui::themeIcon(QLatin1String(glyph.themeName), [&glyph, size] {
                          return QIcon(drawLines(glyph.kind, size));
                      }));
    return list;
}

platform::ui::ImageList *createFolderImages(QObject *parent)
{
    static constexpr Glyph FolderGlyphs[] = {{0, "folder", U'\u25AC', Amber, Folder},
                                             {1, "", U'\u2261', Navy, Paper},
                                             {2, "folder-open", U'\u25AD', Amber, Folder}};
    auto *list = new platform::ui::ImageList(QSize(16, 16), parent);
    list->setObjectName(QStringLiteral("GImageList"));
    setGlyphIcons(list, FolderGlyphs);
    return list;
}

} // namespace mirobel
