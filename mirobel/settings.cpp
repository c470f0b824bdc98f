/*
 * Maps each value of the settings key to its TSettings field, and reads, creates and writes that
 * key in the registry under HKEY_LOCAL_MACHINE. The read-order table drives all of it: readSetting
 * and writeSetting pick the typed registry call from an entry's variant, findSetting looks entries
 * up by name, and readSettingsKey walks the table after reading "Path" on its own. Loading and the
 * option and layout writers each work inside a batch of the store, so a run of writes reaches the
 * store at one commit. The loading and writing routines catch the registry's exceptions, so a
 * missing or mistyped value leaves the remaining fields at the defaults already in the TSettings
 * passed in.
 */
#include "mirobel/settings.h"

#include "mirobel/encryptit.h"
#include "platform/registry/registry.h"

#include <exception>

namespace mirobel {

namespace {

using S = TSettings;

// The read order of LoadSettings.
const SettingDef readOrder[] = {
    {"Path", &S::Path},
    {"PulseDial", &S::PulseDial},
    {"UseCityPrefics", &S::UseCityPrefics},
    {"UseOutPrefics", &S::UseOutPrefics},
    {"CityPrefics", &S::CityPrefics},
    {"OutPrefics", &S::OutPrefics},
    {"WinState", &S::WinState},
    {"WinL", &S::WinL},
    {"WinT", &S::WinT},
    {"WinW", &S::WinW},
    {"WinH", &S::WinH},
    {"CWinState", &S::CWinState},
    {"CWinL", &S::CWinL},
    {"CWinT", &S::CWinT},
    {"CWinW", &S::CWinW},
    {"CWinH", &S::CWinH},
    {"NWinState", &S::NWinState},
    {"NWinL", &S::NWinL},
    {"NWinT", &S::NWinT},
    {"NWinW", &S::NWinW},
    {"NWinH", &S::NWinH},
    {"CldWinState", &S::CldWinState},
    {"CldWinL", &S::CldWinL},
    {"CldWinT", &S::CldWinT},
    {"CldWinW", &S::CldWinW},
    {"CldWinH", &S::CldWinH},
    {"ClWinState", &S::ClWinState},
    {"ClWinL", &S::ClWinL},
    {"ClWinT", &S::ClWinT},
    {"ClWinW", &S::ClWinW},
    {"ClWinH", &S::ClWinH},
    {"MWinState", &S::MWinState},
    {"MWinL", &S::MWinL},
    {"MWinT", &S::MWinT},
    {"MWinW", &S::MWinW},
    {"MWinH", &S::MWinH},
    {"ContactsPos", &S::ContactsPos},
    {"OverviewPos", &S::OverviewPos},
    {"NotesPos", &S::NotesPos},
    {"NotesTreePos", &S::NotesTreePos},
    {"MailPos", &S::MailPos},
    {"SchedulePos", &S::SchedulePos},
    {"CalendarPos", &S::CalendarPos},
    {"CallsPos", &S::CallsPos},
    {"CSIndex", &S::CSIndex},
    {"NSIndex", &S::NSIndex},
    {"STIndex", &S::STIndex},
    {"SSIndex", &S::SSIndex},
    {"CLIndex", &S::CLIndex},
    {"MIndex", &S::MIndex},
    {"MailUser", &S::MailUser},
    {"MailPass", &S::MailPass},
    {"POPMailHost", &S::POPMailHost},
    {"SMTPMailHost", &S::SMTPMailHost},
    {"SMTPMailSender", &S::SMTPMailSender},
    {"SMTPMailAddress", &S::SMTPMailAddress},
    {"POPMailPort", &S::POPMailPort},
    {"SMTPMailPort", &S::SMTPMailPort},
    {"MailDeleteOnRead", &S::MailDeleteOnRead},
    {"MailDisconnect", &S::MailDisconnect},
    {"MailUseMAPI", &S::MailUseMAPI},
    {"MailTimeOut", &S::MailTimeOut},
    {"SyncHost", &S::SyncHost},
    {"MailBreakRC", &S::MailBreakRC},
    {"SynchBreakRC", &S::SynchBreakRC},
    {"TZLI1", &S::TZLI1},
    {"TZLI2", &S::TZLI2},
    {"TZLI3", &S::TZLI3},
    {"TZLI4", &S::TZLI4},
    {"Splash", &S::Splash},
    {"MinimizeToTray", &S::MinimizeToTray},
};

// The names writeOptionValues writes, in its order. Each is resolved through findSetting, so each
// must also appear in readOrder, and each does. Leaving out "MailPass" keeps saving the options
// from ever putting the password in the key.
const char *const options[] = {
    "PulseDial",       "UseCityPrefics", "UseOutPrefics", "CityPrefics",      "OutPrefics",
    "Splash",          "MailUser",       "POPMailHost",   "SMTPMailHost",     "SMTPMailSender",
    "SMTPMailAddress", "POPMailPort",    "SMTPMailPort",  "MailDeleteOnRead", "MailDisconnect",
    "MailUseMAPI",     "SyncHost",       "MailTimeOut",   "MailBreakRC",      "SynchBreakRC",
    "CSIndex",         "NSIndex",        "STIndex",       "SSIndex",          "CLIndex",
    "MIndex",          "MinimizeToTray",
};

// The table holds the created values plus "MailPass", which writeDefaults skips. Adding a value to
// the key means adding an entry here and raising CreatedValueCount.
static_assert(std::size(readOrder) == CreatedValueCount + 1, "every value plus MailPass");

} // namespace

std::span<const SettingDef> settingsReadOrder()
{
    return readOrder;
}

std::span<const char *const> optionNames()
{
    return options;
}

// Linear, case-insensitive scan of the read order in which the first matching name wins, so
// "mailuser" finds "MailUser". A name outside the table gives nullptr.
const SettingDef *findSetting(QStringView name)
{
    for (const auto &def : readOrder) {
        if (name.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0)
            return &def;
    }
    return nullptr;
}

// Only the root is set here; each caller opens the key itself.
platform::registry::Registry settingsRegistry()
{
    platform::registry::Registry registry;
    registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
    return registry;
}

namespace {

// The one name skipped when defaults are written, and the one value unscrambled after reading.
const QString PasswordValue = QStringLiteral("MailPass");

// The values written at creation, in the read order; a value already in the key is kept.
// A failing write ends the writing.
void writeDefaults(platform::registry::Registry &registry, const TSettings &settings,
                   bool keepExisting)
{
    // One try wraps the whole loop, so the first write that throws stops the rest and the
    // exception is swallowed. The key can be left partly written, and the caller still reports it
    // as created.
    try {
        for (const auto &def : settingsReadOrder()) {
            const QString name = QLatin1String(def.name);
            // The password is always skipped. With keepExisting, any name already present is also
            // skipped, so filling a key that another program made leaves that program's values as
            // they are.
            if (name == PasswordValue || (keepExisting && registry.valueExists(name)))
                continue;
            writeSetting(registry, def, settings);
        }
    } catch (const std::exception &) {
    }
}

// Whether the key holds any value of the guarded block (everything after "Path"). A key that
// a companion program created first holds none, and would otherwise never load past the first
// missing integer.
bool holdsBlockValues(const platform::registry::Registry &registry)
{
    // subspan(1) drops "Path". Any other name that is present counts, so a single block value is
    // enough to take the reading path.
    for (const auto &def : settingsReadOrder().subspan(1)) {
        if (registry.valueExists(QLatin1String(def.name)))
            return true;
    }
    return false;
}

} // namespace

// The variant's alternative chooses readString, readInteger or readBool at compile time, and
// anything that is neither QString nor int falls to the bool branch. A read that throws leaves the
// field unchanged, because the assignment happens only after the read returns.
void readSetting(const platform::registry::Registry &registry, const SettingDef &def,
                 TSettings &settings)
{
    const QString name = QLatin1String(def.name);
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, QString TSettings::*>)
                settings.*member = registry.readString(name);
            else if constexpr (std::is_same_v<Member, int TSettings::*>)
                settings.*member = registry.readInteger(name);
            else
                settings.*member = registry.readBool(name);
        },
        def.field);
}

// Mirror of readSetting: the member pointer's type picks writeString, writeInteger or writeBool,
// so each value is written with the type it is read back with.
void writeSetting(platform::registry::Registry &registry, const SettingDef &def,
                  const TSettings &settings)
{
    const QString name = QLatin1String(def.name);
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, QString TSettings::*>)
                registry.writeString(name, settings.*member);
            else if constexpr (std::is_same_v<Member, int TSettings::*>)
                registry.writeInteger(name, settings.*member);
            else
                registry.writeBool(name, settings.*member);
        },
        def.field);
}

// There are three outcomes. An existing key with block values is read over the defaults. An
// existing key without them, or a newly created key, gets the defaults written. A key that can
// neither be opened nor created sets registryError, and nothing is written.
SettingsLoad readSettingsKey(TSettings &settings, const QString &programFolder)
{
    SettingsLoad result;
    // The store is read once for all the reads; the defaults a new key gets are written in one go.
    platform::registry::Registry registry = settingsRegistry();
    registry.beginBatch();
    // Passing false asks openKey not to create the key; creation is left to the createKey branch
    // below.
    const bool opened = registry.openKey(QLatin1String(SettingsKey), false);
    if (opened) {
        // Path is read in its own guard, so a failing Path falls back to programFolder without
        // cutting the block read short. When "Path" is missing from the key, that fallback is what
        // writeDefaults then writes.
        try {
            settings.Path = registry.readString(QStringLiteral("Path"));
        } catch (const std::exception &) {
            settings.Path = programFolder;
        }
        // With no block value, the key is new to this program. The defaults are written around
        // whatever values are already there, and the block is not read.
        if (!holdsBlockValues(registry)) {
            writeDefaults(registry, settings, true);
            result.created = true;
        } else {
            try {
                // Reads in table order after Path, with one catch around the loop, so the first
                // failure leaves that field and every later one at its default. Example: if "WinT"
                // is missing, WinL is loaded, but WinT and everything after it down to
                // MinimizeToTray keep their constructor values.
                for (const auto &def : settingsReadOrder().subspan(1)) {
                    readSetting(registry, def, settings);
                    // This point is reached only after "MailPass" has been read without throwing.
                    // carriedPassword then records that a stored value exists, and the field is
                    // unscrambled in place with ScrambleKey.
                    if (QLatin1String(def.name) == PasswordValue) {
                        result.carriedPassword = registry.valueExists(PasswordValue);
                        settings.MailPass =
                            encryptit::Decrypt(settings.MailPass, settings.ScrambleKey);
                    }
                }
            } catch (const std::exception &) {
                // The first missing or mistyped value ends the reading; the rest keep defaults.
            }
        }
    } else if (registry.createKey(QLatin1String(SettingsKey)) &&
               registry.openKey(QLatin1String(SettingsKey), false)) {
        // keepExisting is false because the key was just created. Each value except the password
        // is written, stopping at the first failure.
        writeDefaults(registry, settings, false);
        result.created = true;
    } else {
        result.registryError = true; // a store that cannot be read is never written
    }
    // The defaults of a new key are written here, in one go; a new key that cannot be written
    // is the registry error.
    if (!registry.commitBatch() && !opened)
        result.registryError = true;
    return result;
}

namespace {

// Runs the writes in the caller's batch, or in a batch of their own. False when the key did
// not open.
template <typename Write> bool writeInBatch(platform::registry::Registry *batch, Write &&write)
{
    platform::registry::Registry own = settingsRegistry();
    // With a caller's batch, the writes go through that object and are committed by its owner.
    // Otherwise a fresh settings registry carries them and commits them here.
    platform::registry::Registry &registry = batch ? *batch : own;
    registry.beginBatch();
    const bool opened = registry.openKey(QStringLiteral("\\") + QLatin1String(SettingsKey), false);
    if (opened) {
        // A throwing write ends the writes without reaching the caller; the result still reports
        // only whether the key opened.
        try {
            write(registry);
        } catch (const std::exception &) {
        }
    }
    if (!batch)
        registry.commitBatch();
    return opened;
}

} // namespace

// Each option name is looked up in the read order and written with its table type, so an option is
// stored with the same type that loading reads.
bool writeOptionValues(const TSettings &settings, platform::registry::Registry *batch)
{
    return writeInBatch(batch, [&](platform::registry::Registry &registry) {
        for (const char *name : optionNames())
            writeSetting(registry, *findSetting(QString::fromLatin1(name)), settings);
    });
}

void removeStoredPassword()
{
    platform::registry::Registry registry = settingsRegistry();
    try {
        // The key is opened without being created, so a missing key leaves nothing to delete. Any
        // registry exception is swallowed.
        if (registry.openKey(QLatin1String(SettingsKey), false))
            registry.deleteValue(PasswordValue);
    } catch (const std::exception &) {
    }
}

bool writeLayoutValues(TSettings &settings, const SettingsLayout &layout,
                       platform::registry::Registry *batch)
{
    // For the main window, only maximised (2) survives; normal and minimised both become 0.
    // Example: layout.main.state 1 gives WinState 0.
    settings.WinState = layout.main.state == 2 ? 2 : 0;
    // The child windows keep their live state, minimised included.
    settings.CWinState = layout.contacts.state;
    settings.NWinState = layout.notes.state;
    settings.CldWinState = layout.calendar.state;
    settings.ClWinState = layout.calls.state;
    settings.MWinState = layout.mail.state;

    struct Window
    {
        const char *prefix;
        int state;
        const WindowPlacement &placement;
    };
    // Each state is taken from the fields just assigned, so the fields and the written values
    // agree. A prefix plus "Win" plus a suffix rebuilds the read-order names: "Cld" gives
    // "CldWinState", "CldWinL" and so on, and "" gives the main window's "WinState".
    const Window windows[] = {
        {"", settings.WinState, layout.main},      {"C", settings.CWinState, layout.contacts},
        {"N", settings.NWinState, layout.notes},   {"Cld", settings.CldWinState, layout.calendar},
        {"Cl", settings.ClWinState, layout.calls}, {"M", settings.MWinState, layout.mail}};
    const std::pair<const char *, int> sizes[] = {
        {"ContactsPos", layout.ContactsPos}, {"OverviewPos", layout.OverviewPos},
        {"NotesPos", layout.NotesPos},       {"NotesTreePos", layout.NotesTreePos},
        {"MailPos", layout.MailPos},         {"SchedulePos", layout.SchedulePos},
        {"CalendarPos", layout.CalendarPos}, {"CallsPos", layout.CallsPos}};
    return writeInBatch(batch, [&](platform::registry::Registry &registry) {
        for (const auto &window : windows) {
            const QString prefix = QLatin1String(window.prefix) + QStringLiteral("Win");
            const QRect &r = window.placement.bounds;
            // Each window's bounds are written as left, top, width and height, the four integers
            // TSettings holds for it.
            registry.writeInteger(prefix + "State", window.state);
            registry.writeInteger(prefix + "L", r.left());
            registry.writeInteger(prefix + "T", r.top());
            registry.writeInteger(prefix + "W", r.width());
            registry.writeInteger(prefix + "H", r.height());
        }
        // The splitter positions go straight from the layout to the key. Unlike the states, they
        // are not copied into settings.
        for (const auto &[name, value] : sizes)
            registry.writeInteger(QLatin1String(name), value);
    });
}

} // namespace mirobel
