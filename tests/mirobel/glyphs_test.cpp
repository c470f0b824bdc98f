// The menus' and tool bars' glyphs: the desktop theme's icons by their standard names, the
// program's own drawing where the theme has none, and never the empty box of a symbol that no
// installed font holds.
#include "mirobel/glyphs.h"

#include <QIcon>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
        const QImage glyph = imageOf(glyphs->image(c.number)); // first: it chooses the theme
        const QIcon themed = QIcon::fromTheme(QLatin1String(c.name));
        ASSERT_FALSE(themed.isNull()) << "the icon theme installed with the build has it";
        EXPECT_EQ(glyph, imageOf(themed.pixmap(glyphs->imageSize())));
    }
}

TEST(Glyphs, WithoutTheThemeEachIsDrawnAndNoneIsAnEmptyBox)
{
    createGlyphs()->image(2); // the theme is chosen at the first glyph used
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("no-such-icon-theme"));
    const auto glyphs = createGlyphs();
    std::vector<QImage> images; // each glyph is made at its first use
    for (int number = 0; number < glyphs->count(); ++number)
        images.push_back(imageOf(glyphs->image(number)));
    QIcon::setThemeName(theme);

    const QImage box = shapeOf(emptyBox(glyphs->imageSize()));
    ASSERT_TRUE(visible(box));
    int drawn = 0;
    for (int number = 0; number < int(images.size()); ++number) {
        if (images[number].isNull())
            continue;
        SCOPED_TRACE(number);
        ++drawn;
        EXPECT_TRUE(visible(images[number]));
        EXPECT_NE(shapeOf(images[number]), box);
    }
    EXPECT_EQ(drawn, 50);
    EXPECT_FALSE(images.at(2).isNull()) << "the print glyph";
}
