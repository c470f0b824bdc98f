#pragma once

// The code page of 8-bit text chosen for the length of a scope, for tests that try others.

#include "platform/os/codepage.h"

namespace testsupport {

class ScopedCodePage
{
public:
    explicit ScopedCodePage(int page) { platform::os::codepage::setAnsiCodePage(page); }
    ~ScopedCodePage() { platform::os::codepage::setAnsiCodePage(m_previous); }
    ScopedCodePage(const ScopedCodePage &) = delete;
    ScopedCodePage &operator=(const ScopedCodePage &) = delete;

private:
    int m_previous = platform::os::codepage::ansiCodePage();
};

} // namespace testsupport
