/*
 * Checks decodePicture, objectPicture and the image-format helpers against pictures built in
 * memory. Each case gives a PictureSource and a raw group string. A picture that can be shown
 * comes back with PNG bytes and an empty raw group. One that cannot be shown keeps the raw group
 * and has no PNG, but it still gets a non-null image and a size. The helpers encoded, solid and le
 * build the inputs: Qt-encoded images, single-colour images and little-endian integers.
 */
#include "support.h"

#include "platform/richtext/picture.h"
#include "platform/richtext/textformat.h"

#include <QBuffer>
#include <QTextDocument>
#include <QUrl>

using namespace platform::richtext;

namespace {

// Encodes the image in memory through QBuffer. A format Qt cannot write leaves the array empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage solid(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Writes the low `bytes` bytes of v, least significant first: le(40, 4) gives 0x28 followed by
// three zero bytes.
QByteArray le(quint32 v, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char(v >> (8 * i) & 0xFF));
    return out;
}

// A bottom-up 1-bit DIB with a palette of red and green, 2 x 2: the bottom row red, the top green.
QByteArray monoDib()
{
    QByteArray d = le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) + le(1, 2) + le(0, 4) + le(8, 4) +
                   le(0, 4) + le(0, 4) + le(2, 4) + le(0, 4);
    d += QByteArray("\x00\x00\xff\x00", 4) + QByteArray("\x00\xff\x00\x00", 4); // BGRA palette
    d += QByteArray("\x00\x00\x00\x00", 4) + QByteArray("\xc0\x00\x00\x00", 4); // rows
    return d;
}

// One decode expectation. size is always checked; imageSize and topLeft are checked only when
// shown is true.
struct Case
{
    const char *name;
    PictureSource source;
    bool shown;      // decoded, written back as PNG
    QSize imageSize; // when shown
    QColor topLeft;  // when shown
    QSizeF size;     // shown size in document pixels
};

} // namespace

TEST(Picture, DecodesWhatCanBeShownAndKeepsTheRest)
{
    // A 3 x 2 red PNG, used in two cases and again at the end to check that its bytes are kept.
    const QByteArray png = encoded(solid(3, 2, Qt::red), "PNG");
    PictureSource ddb24{PictureKind::Ddb,
                        QByteArray("\xff\x00\x00\x00\x00\xff\x00\x00"
                                   "\x00\xff\x00\x00\x00\xff\x00\x00",
                                   16),
                        2,
                        2,
                        0,
                        0,
                        100,
                        100,
                        24,
                        8};
    PictureSource ddb1{
        PictureKind::Ddb, QByteArray("\x40\x00\x80\x00", 4), 2, 2, 0, 0, 100, 100, 1, 2};
    // In "png goal and scale" the expected size works out as 600 / 15 × 50% = 20 by 300 / 15 ×
    // 200% = 40. The broken PNG expects 45 / 15 = 3 by 30 / 15 = 2, and the WMF expects 600 / 15 =
    // 40 square. Cases that cannot be shown and have no goal expect 48 x 48. The absurd goal
    // expects its width capped at 4000 and its negative height replaced by 48.
    const Case cases[] = {
        {"png", {PictureKind::Png, png, 3, 2, 0, 0}, true, {3, 2}, Qt::red, {3, 2}},
        {"png goal and scale",
         {PictureKind::Png, png, 3, 2, 600, 300, 50, 200},
         true,
         {3, 2},
         Qt::red,
         {20, 40}},
        {"jpeg",
         {PictureKind::Jpeg, encoded(solid(8, 8, Qt::blue), "JPEG")},
         true,
         {8, 8},
         Qt::blue,
         {8, 8}},
        {"dib", {PictureKind::Dib, monoDib(), 2, 2, 30, 30}, true, {2, 2}, Qt::green, {2, 2}},
        {"ddb 24", ddb24, true, {2, 2}, Qt::blue, {2, 2}},
        {"ddb 1", ddb1, true, {2, 2}, Qt::black, {2, 2}},
        {"broken png", {PictureKind::Png, "\x89PNG broken", 3, 2, 45, 30}, false, {}, {}, {3, 2}},
        {"wmf", {PictureKind::Wmf, QByteArray(18, 1), 100, 100, 600, 600}, false, {}, {}, {40, 40}},
        {"emf", {PictureKind::Emf, QByteArray(18, 1)}, false, {}, {}, {48, 48}},
        {"ddb too large",
         {PictureKind::Ddb, QByteArray(16, 0), 100000, 2, 0, 0, 100, 100, 24, 0},
         false,
         {},
         {},
         {48, 48}},
        {"ddb short data",
         {PictureKind::Ddb, QByteArray(3, 0), 2, 2, 0, 0, 100, 100, 24, 8},
         false,
         {},
         {},
         {48, 48}},
        {"dib bad header",
         {PictureKind::Dib, le(0xFFFFFFF, 4) + QByteArray(40, 0)},
         false,
         {},
         {},
         {48, 48}},
        {"absurd goal",
         {PictureKind::Wmf, "x", 0, 0, 2000000000, -5, -3, 0},
         false,
         {},
         {},
         {4000, 48}},
    };
    for (const auto &c : cases) {
        // Every case passes the same raw group, so the group that is kept can be compared with a
        // literal.
        const Picture p = decodePicture(c.source, "{\\pict raw}");
        EXPECT_FALSE(p.image.isNull()) << c.name;
        EXPECT_EQ(p.size, c.size) << c.name;
        if (c.shown) {
            EXPECT_TRUE(p.rawGroup.isEmpty()) << c.name;
            QImage back;
            ASSERT_TRUE(back.loadFromData(p.png, "PNG")) << c.name;
            EXPECT_EQ(back.size(), c.imageSize) << c.name;
            const QColor got(back.pixel(0, 0));
            // Colours are compared with a tolerance: the summed channel differences must stay
            // under 24, which allows for JPEG loss in the blue case.
            EXPECT_LT(std::abs(got.red() - c.topLeft.red()) +
                          std::abs(got.green() - c.topLeft.green()) +
                          std::abs(got.blue() - c.topLeft.blue()),
                      24)
                << c.name << " " << got.name().toStdString();
        } else {
            EXPECT_EQ(p.rawGroup, "{\\pict raw}") << c.name;
            EXPECT_TRUE(p.png.isEmpty()) << c.name;
        }
    }
    // A PNG is written back with the bytes it came with.
    EXPECT_EQ(decodePicture({PictureKind::Png, png}, {}).png, png);
}

TEST(Picture, ObjectsKeepTheirGroupAndShowTheirResult)
{
    const Picture result =
        decodePicture({PictureKind::Png, encoded(solid(5, 5, Qt::red), "PNG")}, {});
    // The object takes its image from the result picture but keeps its own group and no PNG, so it
    // is written back as the object and not as a picture.
    const Picture object = objectPicture(result, "{\\object x}");
    EXPECT_TRUE(object.isObject);
    EXPECT_EQ(object.rawGroup, "{\\object x}");
    EXPECT_TRUE(object.png.isEmpty());
    EXPECT_EQ(QColor(object.image.pixel(0, 0)), QColor(Qt::red));
    // An empty result still gives the object a non-null image.
    const Picture bare = objectPicture(Picture{}, "{\\object y}");
    EXPECT_FALSE(bare.image.isNull()); // a placeholder
}

TEST(Picture, ImageCharactersCarryWhatTheWriterNeeds)
{
    QTextDocument doc;
    // imageFormat registers the picture as a document resource named by the format and records its
    // size and PNG bytes on the format.
    const QTextImageFormat kept = imageFormat(&doc, pictureFromImage(solid(2, 3, Qt::green)));
    EXPECT_EQ(kept.width(), 2);
    EXPECT_EQ(kept.height(), 3);
    EXPECT_FALSE(doc.resource(QTextDocument::ImageResource, QUrl(kept.name())).isNull());
    // pngForImage uses the bytes stored in ImageBytesProperty. A format without them gets its
    // named resource encoded, and an unknown name gives empty bytes.
    const QByteArray png = pngForImage(&doc, kept);
    EXPECT_EQ(png, kept.property(ImageBytesProperty).toByteArray());
    // An image Qt put in (HTML paste) has only the resource.
    doc.addResource(QTextDocument::ImageResource, QUrl("pasted"), solid(4, 4, Qt::blue));
    QTextImageFormat pasted;
    pasted.setName("pasted");
    QImage back;
    ASSERT_TRUE(back.loadFromData(pngForImage(&doc, pasted), "PNG"));
    EXPECT_EQ(back.size(), QSize(4, 4));
    QTextImageFormat missing;
    missing.setName("nowhere");
    EXPECT_TRUE(pngForImage(&doc, missing).isEmpty());
}
