#include "platform/ui/colorvalue.h"

#include <QPalette>

#include <utility>

namespace platform::ui {

namespace {

// The system colours with a counterpart in a Qt palette, by their numbers.
constexpr std::pair<quint32, QPalette::ColorRole> SystemColors[] = {
    {0, QPalette::Button},           // scroll bar
    {4, QPalette::Window},           // menu
    {5, QPalette::Base},             // window
    {7, QPalette::WindowText},       // menu text
    {8, QPalette::Text},             // window text
    {13, QPalette::Highlight},       // highlight
    {14, QPalette::HighlightedText}, // highlighted text
    {15, QPalette::Button},          // button face
    {16, QPalette::Mid},             // button shadow
    {18, QPalette::ButtonText},      // button text
    {20, QPalette::Light},           // button highlight
    {21, QPalette::Shadow},          // dark shadow
    {22, QPalette::Midlight},        // light
    {23, QPalette::ToolTipText},     // info text
    {24, QPalette::ToolTipBase},     // info background
};

} // namespace

std::optional<QColor> colorOfValue(quint32 value, const QPalette &palette)
{
    if (value & SystemColorFlag) {
        const quint32 number = value & ~SystemColorFlag;
        for (const auto &[system, role] : SystemColors)
            if (system == number)
                return palette.color(QPalette::Active, role);
        return std::nullopt;
    }
    if (value > 0x00ffffffu)
        return std::nullopt;
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

quint32 rgbValue(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return quint32(rgb.red()) | quint32(rgb.green()) << 8 | quint32(rgb.blue()) << 16;
}

} // namespace platform::ui
