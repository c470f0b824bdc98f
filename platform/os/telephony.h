#pragma once

// Telephony in the shape of the Windows telephony interface, as far as the dialer uses it:
// initialise, negotiate the version, open a line, make a call, close, shut down, and the
// call-state events. The line devices are Hayes modems on serial ports, listed in the
// environment variable MIROBEL_MODEMS as paths separated by ":" (device 0 first); without it,
// or with it empty, there is no device. Making a call dials "ATD<address>;".
//
// Events reach the application's callback from the event loop, never from inside a call of
// this layer or a port's signal, so the callback may close the line; each event names its call,
// and the events of a line that was closed meanwhile are dropped.

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform::os {

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using DWORD_PTR = std::uintptr_t;
// Handles: never 0 while valid, never reused within a run.
using HLINEAPP = DWORD;
using HLINE = DWORD;
using HCALL = DWORD;

struct LINEEXTENSIONID
{
    DWORD dwExtensionID0 = 0, dwExtensionID1 = 0, dwExtensionID2 = 0, dwExtensionID3 = 0;
};

// Messages and their parameters.
inline constexpr DWORD LINE_CALLSTATE = 2; // device: the call; param1: its new state
inline constexpr DWORD LINECALLSTATE_CONNECTED = 0x100;
inline constexpr DWORD LINECALLSTATE_DISCONNECTED = 0x4000;
inline constexpr DWORD LINECALLPRIVILEGE_NONE = 1;

// The versions this layer speaks: 1.4 to 2.0.
inline constexpr DWORD TAPI_VERSION_1_4 = 0x10004;
inline constexpr DWORD TAPI_VERSION_2_0 = 0x20000;

// Errors are negative.
inline constexpr LONG LINEERR_BADDEVICEID = LONG(0x80000002);
inline constexpr LONG LINEERR_INCOMPATIBLEAPIVERSION = LONG(0x8000000C);
inline constexpr LONG LINEERR_INVALADDRESS = LONG(0x80000010);
inline constexpr LONG LINEERR_INVALAPPHANDLE = LONG(0x80000014);
inline constexpr LONG LINEERR_INVALCALLPRIVILEGE = LONG(0x80000017);
inline constexpr LONG LINEERR_INVALLINEHANDLE = LONG(0x8000002B);
inline constexpr LONG LINEERR_INVALPOINTER = LONG(0x80000035);
inline constexpr LONG LINEERR_OPERATIONFAILED = LONG(0x80000048);
inline constexpr LONG LINEERR_RESOURCEUNAVAIL = LONG(0x80000050);

// device, message, the line's callback instance, param1, param2, param3.
using LINECALLBACK = std::function<void(DWORD device, DWORD message, DWORD_PTR instance,
                                        DWORD_PTR param1, DWORD_PTR param2, DWORD_PTR param3)>;

// A usage of the layer, with the callback of its events; `devices` gets the number of line
// devices (0 is no failure here).
LONG lineInitialize(HLINEAPP *app, LINECALLBACK callback, DWORD *devices);

// The highest version between low and high that the device speaks; the extension is none.
LONG lineNegotiateAPIVersion(HLINEAPP app, DWORD deviceId, DWORD apiLowVersion,
                             DWORD apiHighVersion, DWORD *apiVersion, LINEEXTENSIONID *extensionId);

// Opens the device's port for outgoing calls (privilege LINECALLPRIVILEGE_NONE, media modes
// 0). LINEERR_RESOURCEUNAVAIL when the port cannot be opened.
LONG lineOpen(HLINEAPP app, DWORD deviceId, HLINE *line, DWORD apiVersion, DWORD extVersion,
              DWORD_PTR callbackInstance, DWORD privileges, DWORD mediaModes);

// Dials the address; returns the positive id of the request, or an error. The address is
// checked before it reaches the modem: "(", ")", "-" and spaces are dropped, and then anything
// but 0-9, "*", "#", A-D, "W", ",", "P" and "T" (either case) refuses it with
// LINEERR_INVALADDRESS and nothing is written, so no text can add commands of its own.
LONG lineMakeCall(HLINE line, HCALL *call, const QString &destAddress, DWORD countryCode);

// Hangs up a call made on the line and closes its port; its pending events are dropped.
LONG lineClose(HLINE line);

// Closes the usage's lines and ends it.
LONG lineShutdown(HLINEAPP app);

// The line devices' paths, from MIROBEL_MODEMS (read at each initialisation).
QStringList lineDevicePaths();

// How long a call waits for the modem's result before it counts as disconnected (60 s);
// returns the one before. Tests shorten it.
std::chrono::milliseconds setCallTimeout(std::chrono::milliseconds timeout);

} // namespace platform::os
