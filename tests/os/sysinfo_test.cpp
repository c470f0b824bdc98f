/*
 * Tests how a kernel release string is parsed into major, minor and build numbers, and how the OS,
 * CPU and memory lines are formatted. It then compares the live values with uname and
 * /proc/meminfo.
 */
#include "platform/os/sysinfo.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace sysinfo = platform::os::sysinfo;

TEST(SysInfo, OsLineFromTheKernelRelease)
{
    struct Case
    {
        const char *release;
        int major, minor, build;
    };
    const Case cases[] = {{"6.1.0-13-amd64", 6, 1, 0},
                          {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
                          {"6.8", 6, 8, 0},
                          {"4.4.70000", 4, 4, 70000 & 0xFFFF},
                          {"garbage", 0, 0, 0}};
    for (const Case &c : cases) {
        const auto v =
            sysinfo::parseRelease(QStringLiteral("Linux"), QString::fromLatin1(c.release));
        EXPECT_EQ(v.major, c.major) << c.release;
        EXPECT_EQ(v.minor, c.minor) << c.release;
        EXPECT_EQ(v.build, c.build) << c.release;
    }
    EXPECT_EQ(
        sysinfo::osLine(sysinfo::parseRelease(QStringLiteral("Linux"), QStringLiteral("6.1.55"))),
        QStringLiteral("OS: Linux 6.1 (Build 55)"));

    struct utsname u = {};
    ASSERT_EQ(uname(&u), 0);
    const auto mine = sysinfo::currentOsVersion();
    EXPECT_EQ(mine.name, QString::fromLatin1(u.sysname));
    // Only the "major.minor" prefix is compared, because the live release carries more after it.
    EXPECT_TRUE(QString::fromLatin1(u.release).startsWith(
        QStringLiteral("%1.%2").arg(mine.major).arg(mine.minor)));
    EXPECT_GT(mine.major, 0);
}

TEST(SysInfo, ProcessorTypeNumbers)
{
    // Unknown machines such as "riscv64" map to 0, and "i686" shares its number with "i586".
    const std::pair<const char *, unsigned> cases[] = {
        {"x86_64", 8664}, {"i686", 586},  {"i586", 586}, {"i486", 486},
        {"i386", 386},    {"ia64", 2200}, {"riscv64", 0}};
    for (const auto &[machine, type] : cases)
        EXPECT_EQ(sysinfo::processorTypeFor(QString::fromLatin1(machine)), type) << machine;
    struct utsname u = {};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(sysinfo::processorLine(), QStringLiteral("CPU: %1").arg(sysinfo::processorTypeFor(
                                            QString::fromLatin1(u.machine))));
}

TEST(SysInfo, MemoryLineInWholeKilobytes)
{
    // Bytes are divided by 1024 and rounded down: 64 MiB = 67108864 bytes gives 65536, 2047 bytes
    // gives 1, and 16 GiB = 17179869184 bytes gives 16777216.
    EXPECT_EQ(sysinfo::memoryLine(64ull << 20), QString::fromUtf8("Memory: 65536 К"));
    EXPECT_EQ(sysinfo::memoryLine(2047), QString::fromUtf8("Memory: 1 К"));
    // Beyond 4 GB the number is not cut to 32 bits.
    EXPECT_EQ(sysinfo::memoryLine(16ull << 30), QString::fromUtf8("Memory: 16777216 К"));

    // The kernel's own figure for this machine.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    const auto m = QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB"))
                       .match(QString::fromLatin1(meminfo.readAll()));
    ASSERT_TRUE(m.hasMatch());
    // totalPhysicalMemory is in bytes, so shifting right by 10 gives the kB figure that
    // /proc/meminfo reports.
    EXPECT_EQ(sysinfo::totalPhysicalMemory() >> 10, m.captured(1).toULongLong());
    EXPECT_EQ(sysinfo::memoryLine(),
              QStringLiteral("Memory: ") + m.captured(1) + QChar(u' ') + QChar(0x041A));
}
