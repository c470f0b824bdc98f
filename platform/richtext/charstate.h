#pragma once

// The character properties of Rich Text as the reader follows them through groups and the writer
// through runs: indexes into the document's font and colour tables and the size in half points,
// as the control words name them.

#include "platform/richtext/textformat.h"

#include <QHashFunctions>

namespace platform::richtext {

struct CharState
{
    int font = -1; // font table index; -1: none chosen
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    SubscriptStyle script = SubscriptStyle::None;
    int foreground = -1; // colour table index; -1: the automatic colour
    int background = -1;

    bool operator==(const CharState &) const = default;
};

inline size_t qHash(const CharState &c, size_t seed = 0)
{
    return qHashMulti(seed, c.font, c.halfPoints, c.bold, c.italic, c.underline, c.strike,
                      int(c.script), c.foreground, c.background);
}

} // namespace platform::richtext
