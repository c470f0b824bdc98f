#pragma once

// Finding a form's components by their objectName. An absent or mistyped component fails the
// test with its name and stops it (the thrown error ends the test body).

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// Records a test failure with the message and throws, so that the test stops here.
[[noreturn]] void failAndThrow(const QString &message);

template <typename T> T *findComponent(const QObject *root, const QString &name)
{
    if (!root)
        failAndThrow(QStringLiteral("no parent to look for component \"%1\" in").arg(name));
    if (root->objectName() == name)
        if (auto *self = qobject_cast<T *>(const_cast<QObject *>(root)))
            return self;
    if (auto *found = root->findChild<T *>(name))
        return found;
    if (root->findChild<QObject *>(name))
        failAndThrow(QStringLiteral("component \"%1\" is not a %2")
                         .arg(name, T::staticMetaObject.className()));
    failAndThrow(QStringLiteral("no component \"%1\" under \"%2\"").arg(name, root->objectName()));
}

// A top-level window (form or dialog) by objectName.
template <typename T = QWidget> T *findWindow(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            if (auto *typed = qobject_cast<T *>(window))
                return typed;
    failAndThrow(QStringLiteral("no top-level window \"%1\" of type %2")
                     .arg(name, T::staticMetaObject.className()));
}

// The controls of a window in the order the Tab key visits them, by objectName, starting with
// the first one in the window's focus chain. A widget made inside a named control (the edit of
// a spin box), or one that takes the focus for it, counts as that control.
QStringList tabOrder(const QWidget *window);

} // namespace testsupport
