/*
 * Checks how the panel paints its bevel rings and background by drawing a green parent off screen
 * and reading pixels at points relative to the panel. The outer ring takes the outermost pixel row
 * and the inner ring the next. A raised ring is light at top-left and dark at bottom-right, and a
 * lowered ring is the reverse. None leaves the background showing.
 */
#include "platform/ui/bevelpanel.h"

#include <QImage>

#include <gtest/gtest.h>

using platform::ui::Bevel;
using platform::ui::BevelPanel;

namespace {

// A green parent holding a 10 x 10 panel, drawn off screen.
struct Rendered
{
    QWidget parent;
    BevelPanel *panel;
    Rendered()
    {
        QPalette green = parent.palette();
        green.setColor(QPalette::Window, Qt::green);
        parent.setPalette(green);
        parent.setAutoFillBackground(true);
        parent.resize(30, 30);
        panel = new BevelPanel(&parent);
        panel->setGeometry(10, 10, 10, 10);
    }
    // The pixel of the panel at x, y, as plain RGB.
    QRgb at(int x, int y) { return parent.grab().toImage().pixel(10 + x, 10 + y) & RGB_MASK; }
};

TEST(BevelPanel, DrawsOuterThenInnerRing)
{
    Rendered r;
    const QRgb light = r.panel->palette().color(QPalette::Light).rgb() & RGB_MASK;
    const QRgb dark = r.panel->palette().color(QPalette::Dark).rgb() & RGB_MASK;
    ASSERT_NE(light, dark);

    // The class library's default: a raised outer ring only.
    EXPECT_EQ(r.at(0, 0), light);
    EXPECT_EQ(r.at(9, 9), dark);
    // Inside the single ring the parent's green shows through, since the panel takes its parent's
    // colour by default.
    EXPECT_EQ(r.at(1, 1), 0x00ff00u);

    r.panel->setBevelOuter(Bevel::Lowered);
    r.panel->setBevelInner(Bevel::Raised);
    EXPECT_EQ(r.at(0, 0), dark);
    EXPECT_EQ(r.at(9, 0), light) << "the right edge belongs to the bottom-right colour";
    EXPECT_EQ(r.at(9, 9), light);
    EXPECT_EQ(r.at(1, 1), light);
    EXPECT_EQ(r.at(8, 8), dark);
    EXPECT_EQ(r.at(2, 2), 0x00ff00u);

    r.panel->setBevelOuter(Bevel::None);
    r.panel->setBevelInner(Bevel::None);
    EXPECT_EQ(r.at(0, 0), 0x00ff00u);
}

TEST(BevelPanel, OwnColourOrTheParents)
{
    Rendered r;
    r.panel->setBevelOuter(Bevel::None);
    // With no colour of its own, the panel reports its parent's.
    EXPECT_TRUE(r.panel->parentColor());
    EXPECT_EQ(r.panel->color(), QColor(Qt::green));

    r.panel->setColor(Qt::blue);
    EXPECT_FALSE(r.panel->parentColor());
    EXPECT_EQ(r.panel->color(), QColor(Qt::blue));
    EXPECT_EQ(r.at(5, 5), 0x0000ffu);

    // Going back to the parent's colour drops the blue and repaints the panel green.
    r.panel->setParentColor(true);
    EXPECT_EQ(r.panel->color(), QColor(Qt::green));
    EXPECT_EQ(r.at(5, 5), 0x00ff00u);
}

} // namespace
