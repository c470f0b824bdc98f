#include "mirobel/commands.h"

#include "mirobel/main.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/guard.h"

#include <QAbstractButton>
#include <QAction>
#include <QtGlobal>

#include <utility>

namespace mirobel {

namespace {

CommandRunner &runner()
{
    static CommandRunner current;
    return current;
}

} // namespace

void runCommand(const CommandHandler &command)
{
    if (runner())
        runner()(command);
    else
        platform::ui::guard([&] {
            // What is typed into a grid cell belongs to its row before any command acts: commands
            // write tables, add rows, move to other rows or days and print. A refused text stops
            // the command with its error, the editor keeping it.
            if (MainForm)
                platform::ui::commitCellEditors(MainForm);
            command.run();
        });
}

CommandRunner setCommandRunner(CommandRunner replacement)
{
    return std::exchange(runner(), std::move(replacement));
}

void bindCommand(QObject *component, CommandHandler command)
{
    auto run = [command = std::move(command)] { runCommand(command); };
    if (auto *action = qobject_cast<QAction *>(component))
        QObject::connect(action, &QAction::triggered, action, run);
    else if (auto *button = qobject_cast<QAbstractButton *>(component))
        QObject::connect(button, &QAbstractButton::clicked, button, run);
    else
        qFatal("%s is neither a button nor an action", qPrintable(component->objectName()));
}

QObject *componentNamed(const QObject *owner, const char *name)
{
    const QString wanted = QLatin1String(name);
    QObject *found = owner->objectName() == wanted ? const_cast<QObject *>(owner)
                                                   : owner->findChild<QObject *>(wanted);
    Q_ASSERT_X(found, "componentNamed", name);
    if (!found)
        qFatal("%s has no component %s", qPrintable(owner->objectName()), name);
    return found;
}

} // namespace mirobel
