// The menus' and tool bars' glyphs: the desktop theme's icons by their standard names, the
// program's own drawing where the theme has none, and never the empty box of a symbol that no
// installed font holds.
#include "mirobel/glyphs.h"

#include <QIcon>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<platform::ui::ImageList> createGlyphs()
{
    return std::unique_ptr<platform::ui::ImageList>(mirobel::createGlyphs(nullptr));
}

QImage imageOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

bool visible(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// The shape of an image, whatever its colours.
QImage shapeOf(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Alpha8);
}

// A symbol that no font holds, drawn as the glyphs draw their symbols: the empty box.
QImage emptyBox(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setPixelSize(size.height() - 2);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), Qt::AlignCenter,
                     QString(QChar(0xE000)));
    painter.end();
    return imageOf(pixmap);
}

} // namespace

TEST(Glyphs, ComeFromTheThemeByTheirStandardNames)
{
    const auto glyphs = createGlyphs();
    const struct
    {
        int number;
        const char *name;
    } cases[] = {
        {2, "document-print"}, {13, "document-new"}, {14, "edit-delete"}, {51, "help-contents"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon themed = QIcon::fromTheme(QLatin1String(c.name));
        ASSERT_FALSE(themed.isNull()) << "the icon theme installed with the build has it";
        EXPECT_EQ(imageOf(glyphs->image(c.number)), imageOf(themed.pixmap(glyphs->imageSize())));
    }
}

TEST(Glyphs, WithoutTheThemeEachIsDrawnAndNoneIsAnEmptyBox)
{
    createGlyphs(); // the theme in force from now on
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("no-such-icon-theme"));
    const auto glyphs = createGlyphs();
    QIcon::setThemeName(theme);

    const QImage box = shapeOf(emptyBox(glyphs->imageSize()));
    ASSERT_TRUE(visible(box));
    int drawn = 0;
    for (int number = 0; number < glyphs->count(); ++number) {
        const QImage image = imageOf(glyphs->image(number));
        if (image.isNull())
            continue;
        SCOPED_TRACE(number);
        ++drawn;
        EXPECT_TRUE(visible(image));
        EXPECT_NE(shapeOf(image), box);
    }
    EXPECT_EQ(drawn, 38);
    EXPECT_FALSE(glyphs->image(2).isNull()) << "the print glyph";
}
