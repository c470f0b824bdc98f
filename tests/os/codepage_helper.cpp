// Prints the code page in force, as a program started with this environment decides it. Asks
// twice, as a program converting two texts would.
#include "platform/os/codepage.h"

#include <cstdio>

int main()
{
    platform::os::codepage::ansiCodePage();
    std::printf("%d\n", platform::os::codepage::ansiCodePage());
    return 0;
}
