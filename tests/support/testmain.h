#pragma once

// The application object of a test program. Each harness gives its own: a core application, a
// widget application, or a widget application in which an unexpected message box or modal
// dialog fails the test.

#include <QCoreApplication>

#include <memory>

namespace testsupport {

std::unique_ptr<QCoreApplication> makeTestApplication(int &argc, char **argv);

} // namespace testsupport
