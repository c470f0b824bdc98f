/*
 * Makes icons that decide between the theme's icon and a fallback only when first used. themeIcon
 * wraps a shared Choice in an icon engine, and every call to the engine goes through
 * Choice::icon(). On its first call, that sets up the default theme if needed, looks the name up,
 * uses the fallback when the theme has nothing, and keeps the result. Clones of the engine share
 * the same Choice, so all copies of an icon decide once.
 */
#include "platform/ui/themeicon.h"

#include <QIconEngine>
#include <QPainter>
#include <QStandardPaths>

#include <memory>
#include <optional>

namespace platform::ui {

namespace {

// The theme used where the desktop names none.
constexpr auto DefaultTheme = "Adwaita";

void useDesktopTheme()
{
    // The static runs this set-up once; when the platform already names a theme, nothing is
    // changed.
    static const bool chosen = [] {
        if (!QIcon::themeName().isEmpty())
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        // Adds each icons folder from the generic data locations that is not already in the search
        // paths, so the default theme can be found there.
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

// Which icon stands behind a themed icon, decided at its first use and shared by its copies.
struct Choice
{
    QString name;
    std::function<QIcon()> fallback;
    std::optional<QIcon> chosen;

    // When nothing is decided yet and there is no fallback, answering needs the lookup; with a
    // fallback, the icon is reported non-null without one.
    bool isNull() { return chosen ? chosen->isNull() : !fallback && icon().isNull(); }

    const QIcon &icon()
    {
        if (!chosen) {
            QIcon themed;
            if (!name.isEmpty()) {
                useDesktopTheme();
                themed = QIcon::fromTheme(name);
            }
            // The fallback is called only when the theme has nothing, and is then dropped because
            // the choice is final.
            chosen = themed.isNull() && fallback ? fallback() : themed;
            fallback = nullptr;
        }
        return *chosen;
    }
};

class ThemeIconEngine : public QIconEngine
{
public:
    explicit ThemeIconEngine(std::shared_ptr<Choice> choice) : m_choice(std::move(choice)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_choice->icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_choice->icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return m_choice->icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_choice->icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_choice->icon().availableSizes(mode, state);
    }
    QString iconName() override { return m_choice->name; }
    // With a fallback the icon is never null, which needs no lookup.
    bool isNull() override { return m_choice->isNull(); }
    QString key() const override { return QStringLiteral("platform::ui::ThemeIconEngine"); }
    // The clone shares the Choice instead of copying it, so copies never look the icon up again.
    QIconEngine *clone() const override { return new ThemeIconEngine(m_choice); }

private:
    std::shared_ptr<Choice> m_choice;
};

} // namespace

QIcon themeIcon(const QString &name, std::function<QIcon()> fallback)
{
    auto choice = std::make_shared<Choice>();
    choice->name = name;
    choice->fallback = std::move(fallback);
    return QIcon(new ThemeIconEngine(std::move(choice)));
}

} // namespace platform::ui
