/*
 * Drives a TanlRuler both through its set calls and through the mouse. The fixture puts the
 * markers where the pane mapping places them for an unindented paragraph at width 524. Set calls
 * return whether the position was taken, and the tests expect them to emit nothing. A drag picks a
 * marker or margin by where it is pressed and emits its signal once, on release.
 */
#include "platform/richtext/ruler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::richtext;

namespace {

struct RulerFixture : ::testing::Test
{
    TanlRuler ruler;
    void SetUp() override
    {
        ruler.resize(524, 25);
        ruler.show();
        // First 2, left 2 and right 510 are the pane's markers for indents {0, 0, 0}; a refused
        // set call stops the test here.
        ASSERT_TRUE(ruler.setRightIndent(510));
        ASSERT_TRUE(ruler.setFirstIndent(2));
        ASSERT_TRUE(ruler.setLeftIndent(2));
    }
};

} // namespace

TEST_F(RulerFixture, StartsWithThePanesPositions)
{
    // This is a separate, unresized ruler, because the fixture has already moved its own markers.
    TanlRuler fresh;
    EXPECT_EQ(fresh.firstIndent(), 0);
    EXPECT_EQ(fresh.leftIndent(), 0);
    EXPECT_EQ(fresh.rightIndent(), 250);
    EXPECT_EQ(fresh.height(), 25);
}

TEST_F(RulerFixture, RefusedPositionsLeaveTheMarker)
{
    struct Case
    {
        int marker;
        int position;
        bool taken;
    };
    // Each row gives the marker (0 first, 1 left, 2 right), the position, and whether it must be
    // taken. With right at 510 the first-line marker is taken from 0 to 509. The right marker is
    // taken up to 519. Its rows at 100 and 101 run with left at 100, so it must lie past the left
    // marker.
    const Case cases[] = {
        {0, -11, false}, {0, -1, false},  {0, 0, true},   {0, 509, true}, {0, 510, false},
        {1, -1, false},  {1, 520, false}, {1, 100, true}, {2, 519, true}, {2, 520, false},
        {2, 600, false}, {2, 100, false}, {2, 101, true},
    };
    for (const auto &c : cases) {
        // Resets the markers, so a position taken in one row does not carry into the next.
        SetUp();
        QSignalSpy indents(&ruler, &TanlRuler::indentChange);
        QSignalSpy margins(&ruler, &TanlRuler::marginChange);
        const int before[] = {ruler.firstIndent(), ruler.leftIndent(), ruler.rightIndent()};
        if (c.marker == 2 && c.position <= 101) {
            ruler.setLeftIndent(100); // the right marker may not cross the left one
        }
        const int expectedIfRefused = c.marker == 0   ? before[0]
                                      : c.marker == 1 ? before[1]
                                                      : before[2];
        const bool taken = c.marker == 0   ? ruler.setFirstIndent(c.position)
                           : c.marker == 1 ? ruler.setLeftIndent(c.position)
                                           : ruler.setRightIndent(c.position);
        EXPECT_EQ(taken, c.taken) << c.marker << " at " << c.position;
        const int now = c.marker == 0   ? ruler.firstIndent()
                        : c.marker == 1 ? ruler.leftIndent()
                                        : ruler.rightIndent();
        EXPECT_EQ(now, c.taken ? c.position : expectedIfRefused) << c.marker;
        // These counts also cover the setLeftIndent(100) above, made after the spies were
        // attached.
        EXPECT_EQ(indents.count(), 0); // the program's settings raise no event
        EXPECT_EQ(margins.count(), 0);
    }
}

TEST_F(RulerFixture, DraggingReportsOnRelease)
{
    struct Case
    {
        QPoint press;
        int dx;
        int marker;
        int first, left, right;
    };
    // The press height picks the marker: y 3 the first-line one, y 14 the left one (or the right
    // one at x 510), y 21 both together. For example, both move to 2 + 20 = 22.
    const Case cases[] = {
        {{2, 3}, 30, TanlRuler::FirstMarker, 32, 2, 510},
        {{2, 14}, 40, TanlRuler::LeftMarker, 2, 42, 510},
        {{2, 21}, 20, TanlRuler::BothMarker, 22, 22, 510},
        {{510, 14}, -50, TanlRuler::RightMarker, 2, 2, 460},
    };
    for (const auto &c : cases) {
        SetUp();
        QSignalSpy indents(&ruler, &TanlRuler::indentChange);
        QTest::mousePress(&ruler, Qt::LeftButton, {}, c.press);
        QTest::mouseMove(&ruler, c.press + QPoint(c.dx, 0));
        // Built by hand so that the move carries Qt::LeftButton as a held button, as during a real
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(c.press + QPoint(c.dx, 0)),
                         QPointF(ruler.mapToGlobal(c.press + QPoint(c.dx, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&ruler, &move);
        EXPECT_EQ(indents.count(), 0); // nothing while the marker is held
        QTest::mouseRelease(&ruler, Qt::LeftButton, {}, c.press + QPoint(c.dx, 0));
        ASSERT_EQ(indents.count(), 1);
        EXPECT_EQ(indents.at(0).at(0).toInt(), c.marker);
        EXPECT_EQ(ruler.firstIndent(), c.first);
        EXPECT_EQ(ruler.leftIndent(), c.left);
        EXPECT_EQ(ruler.rightIndent(), c.right);
    }
}

TEST_F(RulerFixture, DraggingPastTheRightMarkerStops)
{
    QSignalSpy indents(&ruler, &TanlRuler::indentChange);
    QTest::mousePress(&ruler, Qt::LeftButton, {}, {2, 3});
    // Moves the first-line marker to 515, past the right marker at 510, where setFirstIndent
    // refuses anything from 510 up.
    QMouseEvent move(QEvent::MouseMove, QPointF(515, 3), QPointF(ruler.mapToGlobal(QPoint(515, 3))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ruler, &move);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {515, 3});
    // The refused position leaves the marker at 2, yet the release still emits one indentChange.
    EXPECT_EQ(ruler.firstIndent(), 2);
    EXPECT_EQ(indents.count(), 1);
}

TEST_F(RulerFixture, MarginDragReportsTheMargin)
{
    ruler.setLeftIndent(40);
    ruler.setFirstIndent(40);
    QSignalSpy margins(&ruler, &TanlRuler::marginChange);
    // With both markers at 40, the press at x 0 lies left of them and grabs the left margin. The
    // 10-pixel drag then moves both markers to 50.
    QTest::mousePress(&ruler, Qt::LeftButton, {}, {0, 12});
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 12), QPointF(ruler.mapToGlobal(QPoint(10, 12))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&ruler, &move);
    QTest::mouseRelease(&ruler, Qt::LeftButton, {}, {10, 12});
    ASSERT_EQ(margins.count(), 1);
    EXPECT_EQ(margins.at(0).at(0).toInt(), TanlRuler::LeftMargin);
    EXPECT_EQ(ruler.firstIndent(), 50);
    EXPECT_EQ(ruler.leftIndent(), 50);
}
