#pragma once

// The main program's settings: the values of the main settings key and the fields of the main
// window that hold them while the program runs, with their defaults.

#include "platform/net/timeservers.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

namespace platform::registry {
class Registry;
}

namespace mirobel {

// The main settings key, under HKEY_LOCAL_MACHINE.
inline constexpr const char *SettingsKey = "Software\\Corvane Software\\Mirobel";
inline constexpr const char *SettingsRoot = "HKEY_LOCAL_MACHINE";

// The settings fields of the main window, with the defaults the constructor gives them.
struct TSettings
{
    // The key of the mail-password scrambler (Encryptit).
    static constexpr std::uint16_t FixedScrambleKey = 0x2B5D;

    std::uint16_t ScrambleKey = FixedScrambleKey;
    bool UseCityPrefics = false, UseOutPrefics = false, PulseDial = true;
    int WinState = 0, WinL = 20, WinT = 20, WinW = 600, WinH = 400;
    int ContactsPos = 219, OverviewPos = 170, NotesPos = 219, NotesTreePos = 100, MailPos = 118,
        SchedulePos = 217, CalendarPos = 242, CallsPos = 245;
    QString Path;
    QString CityPrefics, OutPrefics;
    QString MailUser, MailPass; // MailPass in plain text
    QString POPMailHost;
    int POPMailPort = 110;
    QString SMTPMailHost;
    int SMTPMailPort = 25;
    QString SMTPMailSender, SMTPMailAddress;
    bool MailDeleteOnRead = true, MailDisconnect = false, MailUseMAPI = false, Splash = true;
    QString SyncHost = DefaultSyncHost;
    int TZLI1 = 29, TZLI2 = 29, TZLI3 = 29, TZLI4 = 29;
    int CWinState = 0, CWinL = 110, CWinT = 110, CWinW = 700, CWinH = 500;
    int NWinState = 0, NWinL = 90, NWinT = 90, NWinW = 700, NWinH = 500;
    int CldWinState = 0, CldWinL = 70, CldWinT = 70, CldWinW = 700, CldWinH = 500;
    int ClWinState = 0, ClWinL = 50, ClWinT = 50, ClWinW = 700, ClWinH = 500;
    int MWinState = 0, MWinL = 30, MWinT = 30, MWinW = 700, MWinH = 500;
    bool MinimizeToTray = false;
    QString CSIndex = "INDEX_NAME", NSIndex = "INDEX_SUBJECT", STIndex = "INDEX_SUBJ",
            SSIndex = "INDEX_TIME", CLIndex = "INDEX_TIME", MIndex = "INDEX_FROM";
    int MailTimeOut = 3;
    bool MailBreakRC = false, SynchBreakRC = false;

    // The default time server (the first of the clock dialog's list); it speaks the Time
    // Protocol on port 37.
    static constexpr const char *DefaultSyncHost = platform::net::TimeServerPresets[0];
};

// One value of the key and the field that holds it.
using SettingField = std::variant<QString TSettings::*, int TSettings::*, bool TSettings::*>;

struct SettingDef
{
    const char *name;
    SettingField field;

    bool isString() const { return std::holds_alternative<QString TSettings::*>(field); }
};

// Every value of the key that the program reads, in the order LoadSettings reads them: "Path"
// first (read apart, in a guard of its own), then the guarded block. "MailPass" is among them.
std::span<const SettingDef> settingsReadOrder();

// The values SaveOptions writes, in its order ("MailPass" is not among them: the password is
// kept in the secret store).
std::span<const char *const> optionNames();

// Reads (writes) one value of the open key into (from) its field; throws as the registry
// store does for a missing or mistyped value or a failing write.
void readSetting(const platform::registry::Registry &registry, const SettingDef &def,
                 TSettings &settings);
void writeSetting(platform::registry::Registry &registry, const SettingDef &def,
                  const TSettings &settings);

// The value of the given name (case-insensitive), or nullptr.
const SettingDef *findSetting(QStringView name);

// The number of values written when the key is created: every value except "MailPass".
inline constexpr int CreatedValueCount = 70;

// What LoadSettings found.
struct SettingsLoad
{
    // The key could be neither opened nor created ("Error in system registry").
    bool registryError = false;
    // The key was created, or filled, with the defaults.
    bool created = false;
    // A scrambled "MailPass" value was found (carried over from an older build) and has been
    // unscrambled into MailPass; it belongs in the secret store and out of the file.
    bool carriedPassword = false;
};

// The registry object of the settings: root HKEY_LOCAL_MACHINE, no key open.
platform::registry::Registry settingsRegistry();

// Reads the key over the defaults held in `settings`, or creates it and writes the defaults.
// programFolder replaces a "Path" of the wrong type. The store is read once.
SettingsLoad readSettingsKey(TSettings &settings, const QString &programFolder);

// Writes the option values. False when the key did not open. With batch (a settingsRegistry()
// in a batch), the writes join it and its owner commits them; else they are written at once, in
// one read-modify-write of the store.
bool writeOptionValues(const TSettings &settings, platform::registry::Registry *batch = nullptr);

// Removes the carried-over "MailPass" value once the password is in the secret store.
void removeStoredPassword();

// A window's live placement: state 0 normal, 1 minimised, 2 maximised; its bounds.
struct WindowPlacement
{
    int state = 0;
    QRect bounds;
};

// The live layout that SaveLayout writes.
struct SettingsLayout
{
    WindowPlacement main, contacts, notes, calendar, calls, mail;
    int ContactsPos = 0, OverviewPos = 0, NotesPos = 0, NotesTreePos = 0, MailPos = 0,
        SchedulePos = 0, CalendarPos = 0, CallsPos = 0;
};

// Sets the state fields from the layout (the main window's minimised state counts as normal)
// and writes the layout values, in the batch given or at once as writeOptionValues writes the
// options. False when the key did not open.
bool writeLayoutValues(TSettings &settings, const SettingsLayout &layout,
                       platform::registry::Registry *batch = nullptr);

} // namespace mirobel
