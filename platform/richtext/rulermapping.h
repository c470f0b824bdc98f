#pragma once

// The two mappings between a paragraph's indents (whole points) and the indent ruler's markers
// (whole pixels). The ruler scale is the single-precision float nearest to 4/3 and the offset is
// 6 pixels. The pane's mapping computes in double precision and rounds the right-hand term to
// single precision; the editor's computes in extended precision and rounds the width instead.
// Neither is the inverse of the reverse mapping: releasing a marker where the program placed it
// moves the indent by a point or so, as the users of these windows know it.

namespace platform::richtext {

inline constexpr float RulerScale = 4.0f / 3.0f; // 1.3333333730697632, bits 3FAAAAAB
inline constexpr int RulerOffset = 6;

struct ParagraphIndents
{
    int first = 0; // F: first line from the left edge
    int left = 0;  // L: other lines, counted from F
    int right = 0; // R
    bool operator==(const ParagraphIndents &) const = default;
};

struct RulerMarkers
{
    int first = 0;
    int left = 0;
    int right = 0;
    bool operator==(const RulerMarkers &) const = default;
};

enum class RulerMapping
{
    Pane,   // the record windows' rich-text panes
    Editor, // the note editor's document windows
};

// Paragraph to ruler; width is the ruler's client width in pixels.
RulerMarkers markersForParagraph(RulerMapping mapping, const ParagraphIndents &indents, int width);

// Ruler to paragraph after the user released marker n (0 first-line, 1 left, 2 right, 3 the
// handle moving first-line and left together).
ParagraphIndents indentsAfterMarkerRelease(RulerMapping mapping, const ParagraphIndents &current,
                                           const RulerMarkers &markers, int width, int marker);

// Ruler to paragraph after the user released margin m (0 left, 1 right; others change nothing).
ParagraphIndents indentsAfterMarginRelease(RulerMapping mapping, const ParagraphIndents &current,
                                           const RulerMarkers &markers, int width, int margin);

} // namespace platform::richtext
