// The telephony layer over a modem on a pseudo-terminal: what the modem sees of a call and the
// call state that each of its answers gives, the refused devices, and the events that must
// never arrive (from inside a call, for a closed line).
#include "platform/os/telephony.h"
#include "tests/support/fakemodem.h"
#include "tests/support/files.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace platform::os;
using namespace std::chrono_literals;
using testsupport::FakeModem;

namespace {

// One recorded callback. For call-state events, device holds the call handle and state holds the
// callback's fourth argument narrowed to DWORD.
struct Event
{
    DWORD device, message, state;
};

class TelephonyTest : public ::testing::Test
{
protected:
    // The 300 ms call timeout makes silent-modem cases end quickly. The previous value returned
    // here is put back in TearDown, so other tests see the value they had before.
    void SetUp() override { timeoutBefore = setCallTimeout(300ms); }
    // Closes only what the test left open. Tests that close a handle themselves set it to 0 so
    // that it is not closed a second time here.
    void TearDown() override
    {
        if (line)
            lineClose(line);
        if (app)
            lineShutdown(app);
        setCallTimeout(timeoutBefore);
    }

    // A usage that records its events; at a call's first state it closes the line, as the
    // dialer does.
    void initialize()
    {
        // Every event is recorded. Setting line to 0 after the close lets tests assert line == 0
        // to show that the usage reacted to the call state.
        ASSERT_EQ(lineInitialize(
                      &app,
                      [this](DWORD device, DWORD message, DWORD_PTR, DWORD_PTR state, DWORD_PTR,
                             DWORD_PTR) {
                          events.push_back({device, message, DWORD(state)});
                          if (message == LINE_CALLSTATE && line) {
                              lineClose(line);
                              line = 0;
                          }
                      },
                      &devices),
                  0);
    }
    // Expects exactly one device, negotiates a version between 1.4 and 2.0, and opens device 0
    // with the negotiated version.
    void openLine()
    {
        initialize();
        ASSERT_EQ(devices, 1u);
        DWORD version = 0;
        LINEEXTENSIONID extension;
        ASSERT_EQ(lineNegotiateAPIVersion(app, 0, TAPI_VERSION_1_4, TAPI_VERSION_2_0, &version,
                                          &extension),
                  0);
        ASSERT_EQ(lineOpen(app, 0, &line, version, 0, 0, LINECALLPRIVILEGE_NONE, 0), 0);
    }
    // QTest::qWait runs the event loop while waiting; events arrive only from that loop, so a
    // plain sleep would never see them.
    bool waitForEvent(int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (events.empty() && !deadline.hasExpired())
            QTest::qWait(5);
        return !events.empty();
    }

    FakeModem modem;
    HLINEAPP app = 0;
    HLINE line = 0;
    DWORD devices = 0;
    std::vector<Event> events;
    std::chrono::milliseconds timeoutBefore{};
};

// script sets up the fake modem's reply before the dial, and state is the single call state
// expected from that reply.
struct AnswerCase
{
    const char *name;
    std::function<void(FakeModem &)> script;
    DWORD state;
    // Whether the modem is still there to see the hang-up.
    bool hangUpSeen = true;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class CallAnswer : public TelephonyTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(CallAnswer, GivesOneCallStateAndTheLineHangsUpAndCloses)
{
    GetParam().script(modem);
    openLine();
    HCALL call = 0;
    // A positive return means the request was accepted; the address "T123" reaches the modem as
    // "ATDT123;".
    EXPECT_GT(lineMakeCall(line, &call, "T123", 0), 0);
    EXPECT_NE(call, 0u);
    // The event must come later from the event loop, never while lineMakeCall is still running.
    EXPECT_TRUE(events.empty()) << "an event from inside the call request";

    ASSERT_TRUE(waitForEvent());
    // 400 ms is past the 300 ms call timeout set in SetUp, so a second event from the time-out
    // would have arrived by now.
    QTest::qWait(400); // past the time-out: no second event
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].device, call);
    EXPECT_EQ(events[0].message, LINE_CALLSTATE);
    EXPECT_EQ(events[0].state, GetParam().state);

    // After the result the layer hangs up with ATH while the modem is still there, and the port is
    // closed in both cases.
    QList<QByteArray> expected{"ATDT123;"};
    if (GetParam().hangUpSeen) {
        expected << "ATH";
        ASSERT_TRUE(modem.waitForCommands(2));
    }
    EXPECT_EQ(modem.commands(), expected);
    EXPECT_TRUE(modem.portClosed());
}

// Its 300 bytes are over the bound, whereas the 255-byte line of LongLineWithinTheBound is within
// it.
const QByteArray Overlong(300, 'x');

// The name generator gives each instantiated test its case name.
INSTANTIATE_TEST_SUITE_P(
    Answers, CallAnswer,
    ::testing::Values(
        AnswerCase{"OK", [](FakeModem &m) { m.answer("OK"); }, LINECALLSTATE_CONNECTED},
        AnswerCase{"ConnectWithSpeed", [](FakeModem &m) { m.answer("CONNECT 9600"); },
                   LINECALLSTATE_CONNECTED},
        AnswerCase{"EchoSkipped",
                   [](FakeModem &m) {
                       // With echo on, the modem first repeats the dial command, and the layer
                       // must skip that line before reading "OK".
                       m.setEcho(true);
                       m.answer("OK", 50);
                   },
                   LINECALLSTATE_CONNECTED},
        AnswerCase{"Busy", [](FakeModem &m) { m.answer("BUSY"); }, LINECALLSTATE_DISCONNECTED},
        AnswerCase{"NoCarrier", [](FakeModem &m) { m.answer("NO CARRIER"); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"NoDialtone", [](FakeModem &m) { m.answer("NO DIALTONE"); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"NoAnswer", [](FakeModem &m) { m.answer("NO ANSWER", 20); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"Error", [](FakeModem &m) { m.answer("ERROR"); }, LINECALLSTATE_DISCONNECTED},
        AnswerCase{"SilenceTimesOut", [](FakeModem &m) { m.silence(); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"GarbageIgnoredUntilTheResult",
                   [](FakeModem &m) { m.answerRaw("\x01\xff\r\nRING\r\n\r\n+++\r\nOK\r\n"); },
                   LINECALLSTATE_CONNECTED},
        // A line past the bound is dropped whole: its tail is no result of its own.
        AnswerCase{"OverlongLineDroppedWhole",
                   [](FakeModem &m) { m.answerRaw("\r\n" + Overlong + "OK\r\n"); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"OverlongLineThenResult",
                   [](FakeModem &m) { m.answerRaw("\r\n" + Overlong + "\r\nBUSY\r\n"); },
                   LINECALLSTATE_DISCONNECTED},
        AnswerCase{"LongLineWithinTheBound",
                   [](FakeModem &m) { m.answerRaw(QByteArray(255, 'y') + "\r\nOK\r\n"); },
                   LINECALLSTATE_CONNECTED}),
    [](const auto &info) { return std::string(info.param.name); });

// The modem never answers, so only the unplug can end the call. Waiting 250 ms, below the 300 ms
// timeout, shows the disconnect comes from losing the port, and line == 0 shows the usage's close
// ran.
TEST_F(TelephonyTest, ModemGoneMidCallDisconnects)
{
    modem.silence();
    openLine();
    HCALL call = 0;
    ASSERT_GT(lineMakeCall(line, &call, "T5", 0), 0);
    ASSERT_TRUE(modem.waitForCommands(1));
    modem.unplug();
    ASSERT_TRUE(waitForEvent(250)) << "before the time-out";
    EXPECT_EQ(events[0].state, LINECALLSTATE_DISCONNECTED);
    EXPECT_EQ(line, 0u);
}

// Watches the queued calls that reach the application object, where the layer queues each
// call-state event: counts them and, when given a line, closes it at the first one, before that
// call runs.
struct AtQueuedCall : QObject
{
    // Points at the test's line handle, so the filter can close that line and set it to 0.
    HLINE *closing = nullptr;
    int seen = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only queued calls posted to the application object are counted. Returning false lets
        // each of them still run.
        if (watched != qApp || event->type() != QEvent::MetaCall)
            return false;
        ++seen;
        if (closing && *closing) {
            EXPECT_EQ(lineClose(*closing), 0);
            *closing = 0;
        }
        return false;
    }
};

// The event of an answer already read is in the queue when the line closes: it is dropped.
TEST_F(TelephonyTest, EventQueuedForAClosedLineIsDropped)
{
    // Replies follow the commands in order: OK to the first dial, nothing to ATH, then OK to the
    // second dial.
    modem.answer("OK").silence().answer("OK"); // the dial, the hang-up, the dial again
    openLine();
    AtQueuedCall watch;
    qApp->installEventFilter(&watch);

    // Left open, the answer's event is the one queued call the application object gets.
    HCALL call = 0;
    ASSERT_GT(lineMakeCall(line, &call, "T1", 0), 0);
    ASSERT_TRUE(waitForEvent());
    // The extra 100 ms gives a second queued call time to be counted if one exists.
    QTest::qWait(100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, LINECALLSTATE_CONNECTED);
    EXPECT_EQ(watch.seen, 1);
    ASSERT_EQ(line, 0u) << "the usage closed it at the event";

    // Closed when that call is queued and has not run: it runs and reports nothing.
    events.clear();
    watch.seen = 0;
    // Reopens with version 2.0 directly, the highest version that negotiation gives.
    ASSERT_EQ(lineOpen(app, 0, &line, TAPI_VERSION_2_0, 0, 0, LINECALLPRIVILEGE_NONE, 0), 0);
    // From now on the filter closes the line at the first queued call, before that call runs, so
    // the answer's event finds its line already closed.
    watch.closing = &line;
    ASSERT_GT(lineMakeCall(line, &call, "T1", 0), 0);
    QDeadlineTimer deadline(5000);
    while (watch.seen == 0 && !deadline.hasExpired())
        QTest::qWait(5);
    QTest::qWait(100);
    qApp->removeEventFilter(&watch);
    EXPECT_EQ(watch.seen, 1);
    EXPECT_EQ(line, 0u);
    EXPECT_TRUE(events.empty());
    ASSERT_TRUE(modem.waitForCommands(4));
    // Although no event reached the usage, the second call was still hung up when the line closed.
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"ATDT1;", "ATH", "ATDT1;", "ATH"}));
}

// Shutting down during a call hangs up with ATH and closes the port without reporting any event,
// even after 400 ms. After that, the old handles are rejected; they are set to 0 so TearDown
// leaves them alone.
TEST_F(TelephonyTest, ShutdownClosesItsLinesAndEndsTheHandles)
{
    modem.silence();
    openLine();
    HCALL call = 0;
    ASSERT_GT(lineMakeCall(line, &call, "T7", 0), 0);
    ASSERT_EQ(lineShutdown(app), 0);
    ASSERT_TRUE(modem.waitForCommands(2));
    EXPECT_EQ(modem.commands(), (QList<QByteArray>{"ATDT7;", "ATH"}));
    EXPECT_TRUE(modem.portClosed());
    QTest::qWait(400);
    EXPECT_TRUE(events.empty());

    EXPECT_EQ(lineClose(line), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineMakeCall(line, &call, "T7", 0), LINEERR_INVALLINEHANDLE);
    EXPECT_EQ(lineShutdown(app), LINEERR_INVALAPPHANDLE);
    line = 0;
    app = 0;
}

// With no call in progress, closing the line sends no ATH but still closes the port.
TEST_F(TelephonyTest, ClosingALineWithoutACallSendsNothing)
{
    openLine();
    ASSERT_EQ(lineClose(line), 0);
    line = 0;
    QTest::qWait(50);
    EXPECT_TRUE(modem.commands().isEmpty());
    EXPECT_TRUE(modem.portClosed());
}

TEST_F(TelephonyTest, RefusedAddressWritesNothing)
{
    openLine();
    HCALL call = 0;
    // Each address has something other than digits after "T": a carriage return with a second
    // command, ';' and 'H', '+', a line feed, '½', or nothing at all. None of them may reach the
    // modem.
    for (const char *address : {"T12\rATZ", "T1;H", "T+1", "", "T1\n", "T\u00bd"}) {
        EXPECT_EQ(lineMakeCall(line, &call, QString::fromUtf8(address), 0), LINEERR_INVALADDRESS)
            << address;
    }
    QTest::qWait(50);
    EXPECT_TRUE(modem.commands().isEmpty());
}

TEST_F(TelephonyTest, VersionsAndDevices)
{
    initialize();
    DWORD version = 0;
    LINEEXTENSIONID extension;
    // A maximum above 2.0 is cut down to 2.0. A range that ends below 1.4 has no version in common
    // and is refused.
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, TAPI_VERSION_1_4, 0x30000, &version, &extension), 0);
    EXPECT_EQ(version, TAPI_VERSION_2_0);
    EXPECT_EQ(lineNegotiateAPIVersion(app, 0, 0x10000, 0x10003, &version, &extension),
              LINEERR_INCOMPATIBLEAPIVERSION);
    // Only device 0 exists, so device 1 is refused both by negotiation and by open.
    EXPECT_EQ(
        lineNegotiateAPIVersion(app, 1, TAPI_VERSION_1_4, TAPI_VERSION_2_0, &version, &extension),
        LINEERR_BADDEVICEID);
    EXPECT_EQ(lineOpen(app, 1, &line, TAPI_VERSION_2_0, 0, 0, LINECALLPRIVILEGE_NONE, 0),
              LINEERR_BADDEVICEID);
    // app + 1000 was never issued, so it is refused as an application handle.
    EXPECT_EQ(lineNegotiateAPIVersion(app + 1000, 0, TAPI_VERSION_1_4, TAPI_VERSION_2_0, &version,
                                      &extension),
              LINEERR_INVALAPPHANDLE);
}

// What MIROBEL_MODEMS lists, and devices that cannot be opened.
TEST_F(TelephonyTest, DeviceListAndPortsThatDoNotOpen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("notaterminal");
    testsupport::writeFile(file, "x");
    const struct
    {
        QByteArray modems;
        DWORD devices;
    } lists[] = {{"", 0}, {":", 0}, {"/dev/null", 1}, {"/a::/b:", 2}};
    for (const auto &l : lists) {
        qputenv("MIROBEL_MODEMS", l.modems);
        HLINEAPP a = 0;
        // n starts at 99, so a count left unset would show up as a failure.
        DWORD n = 99;
        ASSERT_EQ(lineInitialize(&a, {}, &n), 0);
        EXPECT_EQ(n, l.devices) << l.modems.constData();
        lineShutdown(a);
    }

    // A regular file, a missing path and /dev/null are each listed as a device, yet opening them
    // fails with LINEERR_RESOURCEUNAVAIL.
    for (const QString &path : {file, dir.filePath("missing"), QString("/dev/null")}) {
        qputenv("MIROBEL_MODEMS", path.toLocal8Bit());
        HLINEAPP a = 0;
        HLINE l = 0;
        ASSERT_EQ(lineInitialize(&a, {}, &devices), 0);
        EXPECT_EQ(lineOpen(a, 0, &l, TAPI_VERSION_2_0, 0, 0, LINECALLPRIVILEGE_NONE, 0),
                  LINEERR_RESOURCEUNAVAIL)
            << path.toStdString();
        lineShutdown(a);
    }

    // A port another user holds.
    qputenv("MIROBEL_MODEMS", modem.path().toLocal8Bit());
    openLine();
    HLINEAPP other = 0;
    HLINE second = 0;
    ASSERT_EQ(lineInitialize(&other, {}, &devices), 0);
    // The first application still holds the fake modem's port, so a second application's open of
    // the same device is refused.
    EXPECT_EQ(lineOpen(other, 0, &second, TAPI_VERSION_2_0, 0, 0, LINECALLPRIVILEGE_NONE, 0),
              LINEERR_RESOURCEUNAVAIL);
    lineShutdown(other);
}

} // namespace
