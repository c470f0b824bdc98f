/*
 * Loads and saves the Mail body font as eight named values under the main settings key, and
 * supplies the font used when nothing is stored. readMailFont reads every value into locals inside
 * one batch before it touches the caller's font. It then applies each value only if that value
 * passes its own check, so one bad stored value leaves only that attribute as it was.
 * writeMailFont writes the same eight names in one batch and throws when the key cannot be opened
 * or the commit fails.
 */
#include "mirobel/records/mailfont.h"

#include "mirobel/settings.h"
#include "platform/registry/registry.h"
#include "platform/ui/colorvalue.h"

#include <QApplication>
#include <QPalette>

namespace mirobel::records {

namespace {

// A stored size from 1 up to this is applied; any other size keeps the font's current point size.
constexpr int MaxPointSize = 1638;
constexpr qsizetype MaxFaceLength = 255;

// A face is taken only if it has a non-blank character, no more than 255 characters and no control
// character. For example, "   " or a name with a tab in it is rejected.
bool usableFace(const QString &face)
{
    if (face.trimmed().isEmpty() || face.size() > MaxFaceLength)
        return false;
    for (QChar c : face)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace

MailFont designMailFont()
{
    MailFont design;
    design.font = QFont(QStringLiteral("MS Sans Serif"));
    design.font.setPointSize(8);
    design.color = platform::ui::clWindowText;
    design.charset = 1;
    return design;
}

bool readMailFont(MailFont &font)
{
    platform::registry::Registry registry = settingsRegistry();
    registry.beginBatch();
    // The values are read into locals first, so a read that throws halfway leaves `font`
    // untouched.
    struct Values
    {
        QString name;
        int charset, size;
        quint32 color;
        bool bold, italic, underline, strikeOut;
    } v{};
    try {
        if (!registry.openKey(QLatin1String(SettingsKey), true))
            return false;
        v.name = registry.readString(QStringLiteral("MailFontName"));
        v.charset = registry.readInteger(QStringLiteral("MailFontCSet"));
        v.size = registry.readInteger(QStringLiteral("MailFontSize"));
        v.color = quint32(registry.readInteger(QStringLiteral("MailFontColor")));
        v.bold = registry.readBool(QStringLiteral("MailFontBold"));
        v.italic = registry.readBool(QStringLiteral("MailFontIta"));
        v.underline = registry.readBool(QStringLiteral("MailFontUnd"));
        v.strikeOut = registry.readBool(QStringLiteral("MailFontSOut"));
    } catch (const std::exception &) {
        registry.commitBatch(); // the key made when it was missing
        return false;
    }
    registry.commitBatch();

    if (v.charset >= 0 && v.charset <= 255)
        font.charset = v.charset;
    // The colour is applied only when colorOfValue accepts it against the application palette.
    if (platform::ui::colorOfValue(v.color, QApplication::palette()))
        font.color = v.color;
    if (usableFace(v.name))
        font.font.setFamily(v.name);
    if (v.size >= 1 && v.size <= MaxPointSize)
        font.font.setPointSize(v.size);
    // The style flags have no range to check, so they are always applied once all eight values
    // were read.
    font.font.setBold(v.bold);
    font.font.setItalic(v.italic);
    font.font.setUnderline(v.underline);
    font.font.setStrikeOut(v.strikeOut);
    return true;
}

void writeMailFont(const MailFont &font)
{
    platform::registry::Registry registry = settingsRegistry();
    registry.beginBatch();
    if (!registry.openKey(QLatin1String(SettingsKey), true)) {
        registry.cancelBatch();
        throw platform::registry::ERegistryException(
            QStringLiteral("Failed to create key %1").arg(QLatin1String(SettingsKey)));
    }
    registry.writeString(QStringLiteral("MailFontName"), font.font.family());
    registry.writeInteger(QStringLiteral("MailFontCSet"), font.charset);
    registry.writeInteger(QStringLiteral("MailFontSize"), font.font.pointSize());
    // The colour is cast to int for the store, and readMailFont casts it back to quint32, so a
    // value with the high bit set goes through as the same bits.
    registry.writeInteger(QStringLiteral("MailFontColor"), int(font.color));
    registry.writeBool(QStringLiteral("MailFontBold"), font.font.bold());
    registry.writeBool(QStringLiteral("MailFontIta"), font.font.italic());
    registry.writeBool(QStringLiteral("MailFontUnd"), font.font.underline());
    registry.writeBool(QStringLiteral("MailFontSOut"), font.font.strikeOut());
    if (!registry.commitBatch())
        throw platform::registry::ERegistryException(
            QStringLiteral("Failed to set data for 'MailFontName'"));
}

} // namespace mirobel::records
