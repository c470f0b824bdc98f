#include "tests/support/components.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace testsupport {

void failAndThrow(const QString &message)
{
    ADD_FAILURE() << message.toStdString();
    throw std::runtime_error(message.toStdString());
}

} // namespace testsupport
