/*
 * Pins down the arithmetic between paragraph indents and ruler markers for the pane and editor
 * mappings. It covers the float scale, the forward map from indents and width to markers, and the
 * release maps. Those take the markers, a marker or margin number and the current indents, and
 * give new indents. The tests show the release maps are not the forward map's inverse, and that
 * extreme inputs clamp instead of wrapping.
 */
#include "platform/richtext/rulermapping.h"

#include <QtGlobal>

#include <cstring>
#include <gtest/gtest.h>

using namespace platform::richtext;

TEST(RulerMapping, ScaleIsTheSinglePrecisionFourThirds)
{
    static_assert(sizeof(float) == 4);
    quint32 bits;
    // Compares the bit pattern, so a scale rounded any other way fails.
    std::memcpy(&bits, &RulerScale, 4);
    EXPECT_EQ(bits, 0x3FAAAAABu);
    EXPECT_EQ(double(RulerScale), 1.3333333730697632);
}

struct ForwardCase
{
    RulerMapping mapping;
    ParagraphIndents indents;
    int width;
    RulerMarkers markers;
};

TEST(RulerMapping, ParagraphToRuler)
{
    // The first-line marker is 2 plus the scaled first indent; for example, 2 + (-10 × S) = -11.33
    // becomes -11. The left marker scales first plus left: 2 + 30 × S = 42. At W = 524, each 3 of
    // right indent moves the right marker 4 to the left.
    const ForwardCase cases[] = {
        // The record windows' pane: W = 524.
        {RulerMapping::Pane, {0, 0, 0}, 524, {2, 2, 510}},
        {RulerMapping::Pane, {0, 0, 3}, 524, {2, 2, 506}},
        {RulerMapping::Pane, {0, 0, 6}, 524, {2, 2, 502}},
        {RulerMapping::Pane, {-10, 0, 0}, 524, {-11, -11, 510}},
        // The editor: W = 563; its right marker keeps the product unrounded.
        {RulerMapping::Editor, {36, 0, 0}, 563, {50, 50, 548}},
        {RulerMapping::Editor, {0, 0, 0}, 563, {2, 2, 548}},
        {RulerMapping::Editor, {-10, 0, 0}, 563, {-11, -11, 548}},
        {RulerMapping::Editor, {10, 20, 3}, 563, {15, 42, 544}},
        // Where they differ: the pane rounds (R + 6) x S to 8.0, the editor keeps 8.0000002.
        {RulerMapping::Pane, {36, 0, 0}, 563, {50, 50, 549}},
    };
    for (const auto &c : cases) {
        const RulerMarkers m = markersForParagraph(c.mapping, c.indents, c.width);
        EXPECT_EQ(m.first, c.markers.first) << c.indents.first << " " << c.width;
        EXPECT_EQ(m.left, c.markers.left) << c.indents.left << " " << c.width;
        EXPECT_EQ(m.right, c.markers.right) << c.indents.right << " " << c.width;
    }
}

struct ReleaseCase
{
    RulerMapping mapping;
    ParagraphIndents before;
    RulerMarkers markers;
    int width;
    bool margin;
    int number;
    ParagraphIndents after;
};

TEST(RulerMapping, RulerToParagraphIsNotTheInverse)
{
    // The release maps change indents even for markers left where markersForParagraph put them:
    // the pane's first 0 becomes 1, and its right 0 becomes 2. Margin 0 also zeroes the left
    // indent, taking {5, 5, 5} to {1, 0, 5}.
    const ReleaseCase cases[] = {
        // Releasing markers where the program placed them moves the indents.
        {RulerMapping::Pane, {0, 0, 0}, {2, 2, 510}, 524, false, 2, {0, 0, 2}},
        {RulerMapping::Pane, {0, 0, 0}, {2, 2, 510}, 524, false, 0, {1, 0, 0}},
        {RulerMapping::Editor, {36, 0, 0}, {50, 50, 548}, 563, false, 0, {37, 0, 0}},
        {RulerMapping::Editor, {36, 0, 0}, {50, 50, 548}, 563, false, 2, {36, 0, 3}},
        {RulerMapping::Editor, {36, 0, 0}, {50, 50, 548}, 563, false, 3, {37, 0, 0}},
        // The left marker counts from the paragraph's current first-line indent.
        {RulerMapping::Editor, {10, 0, 0}, {15, 42, 544}, 563, false, 1, {10, 21, 0}},
        {RulerMapping::Pane, {10, 0, 0}, {15, 42, 544}, 563, false, 1, {10, 21, 0}},
        // Margins: 0 as the first-line marker, 1 as the right marker, others nothing.
        {RulerMapping::Pane, {5, 5, 5}, {2, 2, 510}, 524, true, 0, {1, 0, 5}},
        {RulerMapping::Editor, {5, 5, 5}, {2, 2, 548}, 563, true, 1, {5, 5, 3}},
        {RulerMapping::Editor, {5, 5, 5}, {2, 2, 548}, 563, true, 2, {5, 5, 5}},
        {RulerMapping::Pane, {5, 5, 5}, {2, 2, 548}, 563, false, 7, {5, 5, 5}},
    };
    for (const auto &c : cases) {
        const ParagraphIndents p =
            c.margin ? indentsAfterMarginRelease(c.mapping, c.before, c.markers, c.width, c.number)
                     : indentsAfterMarkerRelease(c.mapping, c.before, c.markers, c.width, c.number);
        EXPECT_EQ(p.first, c.after.first) << c.number;
        EXPECT_EQ(p.left, c.after.left) << c.number;
        EXPECT_EQ(p.right, c.after.right) << c.number;
    }
}

TEST(RulerMapping, AbsurdValuesStayInRange)
{
    // Scaling INT_MAX by about 4/3 would overflow an int. The expected INT_MAX shows the result is
    // clamped, and the same holds for the left indent below.
    const RulerMarkers m =
        markersForParagraph(RulerMapping::Pane, {2147483647, 2147483647, -2147483647}, 100);
    EXPECT_EQ(m.first, 2147483647);
    const ParagraphIndents p = indentsAfterMarkerRelease(RulerMapping::Editor, {-2147483647, 0, 0},
                                                         {0, 2147483647, 0}, 0, 1);
    EXPECT_EQ(p.left, 2147483647);
}
