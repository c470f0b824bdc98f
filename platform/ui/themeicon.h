#pragma once

// Icons from the desktop's icon theme, by their standard (freedesktop) names, with a fallback of
// the program's own where the theme has none. Where the platform names no theme (the offscreen
// platform, a bare X session), the icon folders of the XDG data folders are searched with the
// Adwaita theme.

#include <QIcon>
#include <QString>

#include <functional>

namespace platform::ui {

// The theme's icon of the name, or the fallback's where the theme has none (or the name is
// empty). The theme is asked, and the fallback made, at the icon's first use: a lookup costs a
// fraction of a millisecond, so a program pays only for the icons it shows.
QIcon themeIcon(const QString &name, std::function<QIcon()> fallback);

} // namespace platform::ui
