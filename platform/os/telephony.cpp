/*
 * Implements the telephony calls over a process-wide registry of usages and open lines, where each
 * line owns a HayesModem on one serial device path. lineInitialize records a usage with its
 * callback and with the device list read from the environment. lineOpen opens a modem for one of
 * those devices. lineMakeCall checks the address, dials, and ties the modem's finished signal to a
 * queued call-state event. lineClose and lineShutdown take lines out of the registry before
 * closing their modems, so events queued for those lines find nothing.
 */
#include "platform/os/telephony.h"

#include "platform/os/hayesmodem.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace platform::os {

namespace {

struct App
{
    LINECALLBACK callback;
    // The device paths taken at initialisation; a device id is an index into this list, so later
    // changes to the environment do not affect this usage.
    QStringList devices;
};

struct Line
{
    // The usage that opened the line, used to reach its callback and to close the line at
    // shutdown.
    HLINEAPP app = 0;
    // Handed back unchanged as the callback's instance argument.
    DWORD_PTR instance = 0;
    std::unique_ptr<HayesModem> modem;
};

// Everything lives on the one user-interface thread.
struct Registry
{
    std::map<HLINEAPP, App> apps;
    std::map<HLINE, Line> lines;
    // Starts at 1 and only grows, so 0 never names a handle; usages, lines and calls all draw from
    // this one sequence.
    DWORD nextHandle = 1;
    // Request ids returned by lineMakeCall, kept positive so they never read as an error code.
    LONG nextRequest = 1;
    std::chrono::milliseconds callTimeout{60000};

    DWORD handle() { return nextHandle++; }
};

Registry &registry()
{
    static Registry r;
    return r;
}

App *findApp(HLINEAPP app)
{
    auto it = registry().apps.find(app);
    return it == registry().apps.end() ? nullptr : &it->second;
}

// The address as the modem gets it, or none when it holds anything a dial string must not.
std::optional<QByteArray> dialString(const QString &address)
{
    // Digits, A-D, "*", "#", and the modifiers W, P, T and the comma, in either case.
    static const QByteArray allowed = "0123456789*#ABCDWPT,abcdwpt";
    QByteArray out;
    for (const QChar c : address) {
        if (c == u'(' || c == u')' || c == u'-' || c == u' ')
            continue;
        // The code point is checked before it is narrowed to char, so a non-ASCII character cannot
        // be cut down to an allowed byte. Example: "(555) 123-4567" becomes "5551234567", while
        // "555;H" is refused at the ";".
        if (c.unicode() > 0x7f || !allowed.contains(char(c.unicode())))
            return std::nullopt;
        out += char(c.unicode());
    }
    // An address made only of separators, such as " - ", is refused as well.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

// Hands the call's new state to the application from the event loop, unless its line has been
// closed by then.
void queueCallState(HLINE line, HCALL call, HayesModem::Result result)
{
    // Every result other than Connected reports the call as disconnected.
    const DWORD state = result == HayesModem::Result::Connected ? LINECALLSTATE_CONNECTED
                                                                : LINECALLSTATE_DISCONNECTED;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [line, call, state] {
            // The line is looked up again when the event runs, because it may have been closed
            // since the modem finished.
            auto it = registry().lines.find(line);
            if (it == registry().lines.end())
                return;
            const App *app = findApp(it->second.app);
            if (!app || !app->callback)
                return;
            // A copy: the callback may shut its usage down, and the stored one with it.
            const LINECALLBACK callback = app->callback;
            // The call handle goes in as the device and the new state as param1.
            callback(call, LINE_CALLSTATE, it->second.instance, state, 0, 0);
        },
        Qt::QueuedConnection);
}

} // namespace

QStringList lineDevicePaths()
{
    // Example: "/dev/ttyS0::/dev/ttyUSB0" gives two devices and skips the empty part.
    const QString list = qEnvironmentVariable("MIROBEL_MODEMS");
    return list.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

std::chrono::milliseconds setCallTimeout(std::chrono::milliseconds timeout)
{
    return std::exchange(registry().callTimeout, timeout);
}

LONG lineInitialize(HLINEAPP *app, LINECALLBACK callback, DWORD *devices)
{
    if (!app || !devices)
        return LINEERR_INVALPOINTER;
    const HLINEAPP handle = registry().handle();
    // operator[] creates the entry; the handle is fresh, so no existing usage is overwritten.
    App &a = registry().apps[handle];
    a.callback = std::move(callback);
    a.devices = lineDevicePaths();
    *app = handle;
    *devices = DWORD(a.devices.size());
    return 0;
}

LONG lineNegotiateAPIVersion(HLINEAPP app, DWORD deviceId, DWORD apiLowVersion,
                             DWORD apiHighVersion, DWORD *apiVersion, LINEEXTENSIONID *extensionId)
{
    const App *a = findApp(app);
    if (!a)
        return LINEERR_INVALAPPHANDLE;
    if (deviceId >= DWORD(a->devices.size()))
        return LINEERR_BADDEVICEID;
    if (!apiVersion || !extensionId)
        return LINEERR_INVALPOINTER;
    // Example: a caller offering 0x10003 to 0x30000 gets 0x20000, while one offering only up to
    // 0x10003 is refused because the agreed value is below 1.4.
    const DWORD agreed = std::min(apiHighVersion, TAPI_VERSION_2_0);
    if (agreed < apiLowVersion || agreed < TAPI_VERSION_1_4)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    *apiVersion = agreed;
    *extensionId = LINEEXTENSIONID{};
    return 0;
}

LONG lineOpen(HLINEAPP app, DWORD deviceId, HLINE *line, DWORD apiVersion, DWORD,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD)
{
    const App *a = findApp(app);
    if (!a)
        return LINEERR_INVALAPPHANDLE;
    if (deviceId >= DWORD(a->devices.size()))
        return LINEERR_BADDEVICEID;
    if (!line)
        return LINEERR_INVALPOINTER;
    if (apiVersion < TAPI_VERSION_1_4 || apiVersion > TAPI_VERSION_2_0)
        return LINEERR_INCOMPATIBLEAPIVERSION;
    if (privileges != LINECALLPRIVILEGE_NONE)
        return LINEERR_INVALCALLPRIVILEGE;
    auto modem = std::make_unique<HayesModem>();
    // The modem is opened before a handle is drawn, so a failed open uses up no line handle.
    if (!modem->open(a->devices.at(int(deviceId))))
        return LINEERR_RESOURCEUNAVAIL;
    const HLINE handle = registry().handle();
    registry().lines[handle] = Line{app, callbackInstance, std::move(modem)};
    *line = handle;
    return 0;
}

LONG lineMakeCall(HLINE line, HCALL *call, const QString &destAddress, DWORD)
{
    auto it = registry().lines.find(line);
    if (it == registry().lines.end())
        return LINEERR_INVALLINEHANDLE;
    if (!call)
        return LINEERR_INVALPOINTER;
    const std::optional<QByteArray> address = dialString(destAddress);
    if (!address)
        return LINEERR_INVALADDRESS;
    const HCALL handle = registry().handle();
    HayesModem *modem = it->second.modem.get();
    // One call a line: a new call replaces the wait of the one before.
    QObject::disconnect(modem, &HayesModem::finished, nullptr, nullptr);
    QObject::connect(
        modem, &HayesModem::finished, modem,
        [line, handle](HayesModem::Result result) { queueCallState(line, handle, result); });
    // The timeout is read at each dial, so setCallTimeout affects later calls.
    modem->dial(*address, registry().callTimeout);
    *call = handle;
    const LONG request = registry().nextRequest;
    // Wraps from the largest LONG back to 1, skipping 0 and negative values, which would read as
    // errors.
    registry().nextRequest = request == std::numeric_limits<LONG>::max() ? 1 : request + 1;
    return request;
}

LONG lineClose(HLINE line)
{
    auto it = registry().lines.find(line);
    if (it == registry().lines.end())
        return LINEERR_INVALLINEHANDLE;
    // Out of the registry first: events already queued find no line.
    std::unique_ptr<HayesModem> modem = std::move(it->second.modem);
    registry().lines.erase(it);
    modem->close();
    return 0;
}

LONG lineShutdown(HLINEAPP app)
{
    if (!findApp(app))
        return LINEERR_INVALAPPHANDLE;
    // The handles are collected first, because lineClose erases from the map that this loop would
    // otherwise be walking.
    QList<HLINE> open;
    for (const auto &[handle, l] : registry().lines) {
        if (l.app == app)
            open << handle;
    }
    for (const HLINE handle : open)
        lineClose(handle);
    // Once the usage is gone, findApp fails for it, so any event still queued for it is dropped.
    registry().apps.erase(app);
    return 0;
}

} // namespace platform::os
