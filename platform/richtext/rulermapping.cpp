/*
 * Converts between paragraph indents in points and ruler pixels using the float ruler scale, each
 * mapping in its own precision. markersForParagraph places all three markers. The release
 * functions recompute only the indents the released marker or margin governs and copy the rest
 * from current.
 */
#include "platform/richtext/rulermapping.h"

#include <algorithm>

namespace platform::richtext {

namespace {

// Conversion to an integer toward zero, kept inside int's range.
template <typename Real> int trunc(Real v)
{
    // NaN compares unequal to itself and becomes 0; infinities are clamped into int's range before
    // the cast truncates.
    if (!(v == v))
        return 0;
    return int(std::clamp<Real>(v, Real(-2147483647), Real(2147483647)));
}

template <typename Real>
ParagraphIndents afterRelease(const ParagraphIndents &current, const RulerMarkers &m, int width,
                              bool firstAndLeft, bool leftOnly, bool right)
{
    const Real s = RulerScale;
    ParagraphIndents p = current;
    auto leftFrom = [&](int first) {
        // The pixel is divided by the scale and rounded to single precision before the first-line
        // indent is taken off. The offset markersForParagraph added is not taken back: a first
        // marker at 15 gives trunc(15 / 1.33333337) = 11.
        const float q = float(Real(m.left) / s);
        return trunc<Real>(Real(q) - first);
    };
    if (firstAndLeft) {
        p.first = trunc<Real>(Real(m.first) / s);
        p.left = leftFrom(p.first);
    } else if (leftOnly) {
        p.left = leftFrom(p.first);
    } else if (right) {
        // Example: width 300 and right marker 279 give trunc(11 / 1.33333337) = 8.
        p.right = trunc<Real>(Real(width - m.right - 10) / s);
    }
    return p;
}

} // namespace

RulerMarkers markersForParagraph(RulerMapping mapping, const ParagraphIndents &indents, int width)
{
    RulerMarkers m;
    if (mapping == RulerMapping::Pane) {
        const double s = RulerScale;
        m.first = trunc<double>(indents.first * s - 4 + RulerOffset);
        m.left = trunc<double>((double(indents.left) + indents.first) * s - 4 + RulerOffset);
        const float r = float((double(indents.right) + RulerOffset) * s);
        m.right = trunc<double>(double(width - 6) - double(r));
    } else {
        using Real = long double;
        const Real s = RulerScale;
        m.first = trunc<Real>(indents.first * s - 4 + 6);
        m.left = trunc<Real>((Real(indents.left) + indents.first) * s - 4 + 6);
        const float w = float(width - 6);
        m.right = trunc<Real>(Real(w) - (Real(indents.right) + 6) * s);
    }
    return m;
}

ParagraphIndents indentsAfterMarkerRelease(RulerMapping mapping, const ParagraphIndents &current,
                                           const RulerMarkers &markers, int width, int marker)
{
    // Markers 0 and 3 set first and left together, as does the left margin. Any other marker or
    // margin number returns current unchanged.
    const bool firstAndLeft = marker == 0 || marker == 3;
    if (mapping == RulerMapping::Pane)
        return afterRelease<double>(current, markers, width, firstAndLeft, marker == 1,
                                    marker == 2);
    return afterRelease<long double>(current, markers, width, firstAndLeft, marker == 1,
                                     marker == 2);
}

ParagraphIndents indentsAfterMarginRelease(RulerMapping mapping, const ParagraphIndents &current,
                                           const RulerMarkers &markers, int width, int margin)
{
    if (mapping == RulerMapping::Pane)
        return afterRelease<double>(current, markers, width, margin == 0, false, margin == 1);
    return afterRelease<long double>(current, markers, width, margin == 0, false, margin == 1);
}

} // namespace platform::richtext
