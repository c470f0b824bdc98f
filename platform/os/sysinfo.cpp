/*
 * Reads the kernel's name, release and machine through uname and the memory size through sysinfo,
 * then formats them as the lines the About boxes show. Each reader gives zeros when its system
 * call fails.
 */
#include "platform/os/sysinfo.h"

#include <QRegularExpression>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace platform::os::sysinfo {

OsVersion parseRelease(const QString &name, const QString &release)
{
    OsVersion v;
    v.name = name;
    // The pattern is anchored at the start, so only the leading dotted numbers count: "5-rc1"
    // yields 5, 0 and 0, because an absent capture converts to 0.
    static const QRegularExpression numbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto m = numbers.match(release);
    if (m.hasMatch()) {
        v.major = m.captured(1).toInt();
        v.minor = m.captured(2).toInt();
        // Only the low 16 bits are kept: a third number of 70000 becomes 4464.
        v.build = m.captured(3).toInt() & 0xFFFF;
    }
    return v;
}

OsVersion currentOsVersion()
{
    struct utsname u = {};
    if (uname(&u) != 0)
        return {};
    return parseRelease(QString::fromLocal8Bit(u.sysname), QString::fromLocal8Bit(u.release));
}

QString osLine(const OsVersion &v)
{
    return QStringLiteral("OS: %1 %2.%3 (Build %4)")
        .arg(v.name)
        .arg(v.major)
        .arg(v.minor)
        .arg(v.build);
}

unsigned processorTypeFor(const QString &machine)
{
    if (machine == QLatin1String("x86_64") || machine == QLatin1String("amd64"))
        return 8664;
    if (machine == QLatin1String("i686") || machine == QLatin1String("i586"))
        return 586;
    if (machine == QLatin1String("i486"))
        return 486;
    if (machine == QLatin1String("i386"))
        return 386;
    if (machine == QLatin1String("ia64"))
        return 2200;
    return 0;
}

unsigned processorType()
{
    struct utsname u = {};
    return uname(&u) == 0 ? processorTypeFor(QString::fromLatin1(u.machine)) : 0;
}

quint64 totalPhysicalMemory()
{
    struct ::sysinfo info = {};
    if (::sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; widening to 64 bits first keeps the product from
    // wrapping above 4 GiB.
    return quint64(info.totalram) * info.mem_unit;
}

// bytes >> 10 divides by 1024 and drops the remainder: 8589934592 bytes give 8388608.
QString memoryLine(quint64 bytes)
{
    // Whole kilobytes, not cut to 32 bits: the machine's real size.
    return QStringLiteral("Memory: %1 ").arg(bytes >> 10) + QChar(0x041A);
}

} // namespace platform::os::sysinfo
