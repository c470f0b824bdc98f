/*
 * Turns the picture data read from Rich Text into an image, a shown size and the bytes needed to
 * write it back, and carries the result into a QTextDocument as an image character. decodePicture
 * picks a decoder by kind: PNG and JPEG go to Qt's readers, a DIB gets a BMP file header put in
 * front of it, and a DDB is copied row by row into a QImage. Whatever fails to decode is shown as
 * a placeholder and keeps its raw group. imageFormat registers the image as a document resource
 * under a fresh name and stores the raw group or the PNG bytes as format properties, which
 * pngForImage reads back later.
 */
#include "platform/richtext/picture.h"

#include "platform/richtext/textformat.h"

#include <QBuffer>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <atomic>

namespace platform::richtext {

namespace {

// Upper bound on each side of a device-dependent bitmap, checked before any QImage is allocated.
constexpr int MaxBitmapSide = 8192;
// Largest shown width or height, in document pixels, let through by shown() and pictureFromImage.
constexpr double MaxShownSide = 4000;

// Reads a little-endian 32-bit value; four bytes past the end give 0, so a cut-short header reads
// as zeros instead of out of range.
quint32 le32(const QByteArray &d, int at)
{
    if (at + 4 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(d.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray &d, int at)
{
    if (at + 2 > d.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(d.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Appends v in little-endian byte order, the order the BMP file header fields take.
void putLe32(QByteArray &d, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        d.append(char(v >> (8 * i) & 0xFF));
}

// A device-independent bitmap lacks only the file header of a .bmp file.
QImage decodeDib(const QByteArray &dib)
{
    // The header starts with its own size; below 12 is not a header, and a size past the data
    // means the header itself is cut short.
    const quint32 headerSize = le32(dib, 0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    // The 12-byte header keeps the bit count at offset 10, the longer headers at offset 14.
    const int bitCount = headerSize == 12 ? le16(dib, 10) : le16(dib, 14);
    // A zero colour count with 8 or fewer bits per pixel means a full palette: 4 bits give 16
    // entries; more than 256 entries are refused.
    quint32 colours = headerSize >= 36 ? le32(dib, 32) : 0;
    if (colours == 0 && bitCount <= 8)
        colours = 1u << bitCount;
    if (colours > 256)
        return {};
    const quint32 entry = headerSize == 12 ? 3 : 4;
    quint32 masks = 0;
    // Under a 40-byte header a compression field of 3 or 6 puts 12 or 16 bytes of masks between
    // the header and the palette.
    if (headerSize == 40 && (le32(dib, 16) == 3 || le32(dib, 16) == 6))
        masks = le32(dib, 16) == 3 ? 12 : 16;
    // Example: a 40-byte header, 8 bits, no colour count and no masks gives 256 four-byte entries,
    // so the pixels start at 14 + 40 + 1024 = 1078.
    QByteArray file("BM");
    putLe32(file, quint32(14 + dib.size()));
    putLe32(file, 0);
    putLe32(file, 14 + headerSize + masks + colours * entry);
    file.append(dib);
    QImage image;
    // When Qt cannot read the built file the image stays null and decodePicture falls back to the
    // placeholder.
    image.loadFromData(file, "BMP");
    return image;
}

// A device-dependent bitmap: rows top-down, no palette.
QImage decodeDdb(const PictureSource &s)
{
    const int w = s.pixelWidth, h = s.pixelHeight;
    if (w <= 0 || h <= 0 || w > MaxBitmapSide || h > MaxBitmapSide)
        return {};
    QImage::Format format;
    // Only 1, 24 and 32 bits per pixel are taken; any other count yields a null image and so the
    // placeholder.
    switch (s.bitsPixel) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    case 32:
        format = QImage::Format_RGB32;
        break;
    default:
        return {};
    }
    // Pixel bytes in one row, rounded up to a whole byte: 10 pixels at 1 bit take 2 bytes, at 24
    // bits 30.
    const qsizetype rowBytes = (qsizetype(w) * s.bitsPixel + 7) / 8;
    // Without a positive widthBytes, rows are taken as padded to an even length: a 3-byte row has
    // a stride of 4.
    const qsizetype stride = s.widthBytes > 0 ? s.widthBytes : ((rowBytes + 1) / 2) * 2;
    if (stride < rowBytes || stride * h > s.data.size())
        return {};
    QImage image(w, h, format);
    if (image.isNull())
        return {};
    // Bit 0 is drawn black and bit 1 white.
    if (format == QImage::Format_Mono) {
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
    }
    // Only rowBytes of each row are copied, dropping the source padding, as QImage's own line
    // length can differ from the stride.
    for (int y = 0; y < h; ++y)
        memcpy(image.scanLine(y), s.data.constData() + stride * y, size_t(rowBytes));
    return image;
}

// A framed box with a cross; drawn without fonts so that it works in any process.
QImage placeholder(bool object)
{
    // The 48 by 48 size matches the fallback size decodePicture and objectPicture use; the fill
    // colour tells an object from a picture.
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(object ? QColor(225, 230, 240) : QColor(235, 235, 235));
    QPainter p(&image);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, 47, 47);
    p.drawLine(0, 0, 47, 47);
    p.drawLine(0, 47, 47, 0);
    return image;
}

QByteArray encodePng(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Example: 200 pixels with no goal and a scale of 150 give 300; a scale of 0 or 100 leaves the
// value as is, and the result stays within 1 to MaxShownSide.
double shown(int goalTwips, int pixels, int scale)
{
    double v = goalTwips > 0 ? twipsToPixels(goalTwips) : pixels;
    if (scale > 0 && scale != 100)
        v = v * scale / 100.0;
    return std::clamp(v, 1.0, MaxShownSide);
}

} // namespace

Picture decodePicture(const PictureSource &s, const QByteArray &rawGroup)
{
    Picture p;
    switch (s.kind) {
    case PictureKind::Png:
        // PNG bytes are kept as they came only when Qt can read them; every other decoded image is
        // encoded to PNG below.
        if (p.image.loadFromData(s.data, "PNG"))
            p.png = s.data;
        break;
    case PictureKind::Jpeg:
        p.image.loadFromData(s.data, "JPEG");
        break;
    case PictureKind::Dib:
        p.image = decodeDib(s.data);
        break;
    case PictureKind::Ddb:
        p.image = decodeDdb(s);
        break;
    default:
        break;
    }
    if (!p.image.isNull() && p.png.isEmpty())
        p.png = encodePng(p.image);
    // Metafiles, unknown kinds and broken data are not decoded; they keep their raw group so that
    // the writer can put them back, and their png stays empty.
    const bool shownAsIs = !p.image.isNull();
    if (!shownAsIs) {
        p.image = placeholder(false);
        p.rawGroup = rawGroup;
    }
    // Metafiles give \picw/\pich in hundredths of a millimetre; their goal size is what counts.
    const int pw = shownAsIs ? p.image.width() : 48;
    const int ph = shownAsIs ? p.image.height() : 48;
    // Example: a decoded 100 by 50 image with no goal size and scales of 100 gets a shown size of
    // 100 by 50.
    p.size = QSizeF(shown(s.goalWidthTwips, pw, s.scaleX), shown(s.goalHeightTwips, ph, s.scaleY));
    return p;
}

Picture objectPicture(const Picture &result, const QByteArray &rawGroup)
{
    // The result picture's image and size are kept when it has one; png is cleared so that
    // imageFormat stores the raw group and the object is written back as it came.
    Picture p = result;
    if (p.image.isNull()) {
        p.image = placeholder(true);
        p.size = QSizeF(48, 48);
    }
    p.png.clear();
    p.rawGroup = rawGroup;
    p.isObject = true;
    return p;
}

Picture pictureFromImage(const QImage &image)
{
    Picture p;
    p.image = image;
    p.png = encodePng(image);
    // The shown size is the image's pixel size, clamped like the decoded ones but never scaled.
    p.size = QSizeF(std::clamp<double>(image.width(), 1, MaxShownSide),
                    std::clamp<double>(image.height(), 1, MaxShownSide));
    return p;
}

QTextImageFormat imageFormat(QTextDocument *document, const Picture &picture)
{
    // The atomic counter gives each registered image a distinct resource name, also when calls
    // come from several threads.
    static std::atomic<quint64> counter{0};
    const QString name = QStringLiteral("rtfpicture:%1").arg(++counter);
    document->addResource(QTextDocument::ImageResource, QUrl(name), picture.image);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(picture.size.width());
    f.setHeight(picture.size.height());
    // A raw group wins over PNG bytes, so a picture carries only one of the two properties.
    if (!picture.rawGroup.isEmpty())
        f.setProperty(RawGroupProperty, picture.rawGroup);
    else
        f.setProperty(ImageBytesProperty, picture.png);
    if (picture.isObject)
        f.setProperty(ObjectProperty, true);
    return f;
}

QByteArray pngForImage(const QTextDocument *document, const QTextImageFormat &format)
{
    // Bytes stored by imageFormat come first; otherwise the document resource is read, as an image
    // or as encoded bytes, and encoded again as PNG; an empty result means neither could be read.
    const QByteArray kept = format.property(ImageBytesProperty).toByteArray();
    if (!kept.isEmpty())
        return kept;
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    if (image.isNull() && resource.typeId() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return {};
    return encodePng(image);
}

} // namespace platform::richtext
