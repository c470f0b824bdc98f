/*
 * Supplies guard() with the error box text for exceptions not derived from std::exception.
 */
#include "platform/ui/guard.h"

namespace platform::ui {

QString unknownErrorText()
{
    return QStringLiteral("Unknown error");
}

} // namespace platform::ui
