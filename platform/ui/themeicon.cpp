#include "platform/ui/themeicon.h"

#include <QStandardPaths>

namespace platform::ui {

namespace {

// The theme used where the desktop names none.
constexpr auto DefaultTheme = "Adwaita";

void useDesktopTheme()
{
    static const bool chosen = [] {
        if (!QIcon::themeName().isEmpty())
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &folder :
             QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                       QStandardPaths::LocateDirectory))
            if (!paths.contains(folder))
                paths << folder;
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName(QLatin1String(DefaultTheme));
        return true;
    }();
    Q_UNUSED(chosen);
}

} // namespace

QIcon themeIcon(const QString &name)
{
    if (name.isEmpty())
        return {};
    useDesktopTheme();
    return QIcon::fromTheme(name);
}

} // namespace platform::ui
