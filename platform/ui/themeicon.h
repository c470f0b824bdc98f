#pragma once

// Icons from the desktop's icon theme, by their standard (freedesktop) names. Where the platform
// names no theme (the offscreen platform, a bare X session), the icon folders of the XDG data
// folders are searched with the Adwaita theme.

#include <QIcon>
#include <QString>

namespace platform::ui {

// The theme's icon of the name; a null icon when the theme has none or the name is empty.
QIcon themeIcon(const QString &name);

} // namespace platform::ui
