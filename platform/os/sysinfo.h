#pragma once

// What the About boxes show of the machine: the operating system's version, the processor
// type as the Windows processor-type number, and the total physical memory.

#include <QString>

namespace platform::os::sysinfo {

struct OsVersion
{
    QString name; // "Linux"
    int major = 0;
    int minor = 0;
    int build = 0; // the third number of the release, low 16 bits
};

OsVersion currentOsVersion();
// "6.1.0-13-amd64" -> 6, 1, 0; numbers that are not there are 0.
OsVersion parseRelease(const QString &name, const QString &release);
// "OS: Linux 6.1 (Build 0)", in the shape of the Windows lines.
QString osLine(const OsVersion &version);
inline QString osLine()
{
    return osLine(currentOsVersion());
}

// The processor type number of the machine: 8664 for x86-64, 586 for i586/i686, 486, 386,
// 2200 for IA-64; 0 for others.
unsigned processorType();
unsigned processorTypeFor(const QString &machine); // uname's machine name
inline QString processorLine()
{
    return QStringLiteral("CPU: %1").arg(processorType());
}

// Total physical memory in bytes.
quint64 totalPhysicalMemory();
// "Memory: %u К": the memory in whole kilobytes, followed by the Cyrillic letter Ka.
QString memoryLine(quint64 bytes);
inline QString memoryLine()
{
    return memoryLine(totalPhysicalMemory());
}

} // namespace platform::os::sysinfo
