#pragma once

// Making a component of a form: created with its arguments (its parent among them) and named
// with its documented objectName, so that the form keeps it in a typed member.

#include <QString>

#include <utility>

namespace mirobel {

template <typename Component, typename... Args>
Component *makeComponent(const char *name, Args &&...args)
{
    auto *component = new Component(std::forward<Args>(args)...);
    component->setObjectName(QLatin1String(name));
    return component;
}

} // namespace mirobel
