#pragma once

// The commands of the main program's windows: each window binds its buttons and items to their
// handlers from one table of (component name, handler) rows, and every command, however it is
// started (a button, an item, a shortcut, a key of a grid), runs through runCommand() inside
// the error guard. Tests replace the runner to see which handler a component reaches.

#include <functional>
#include <span>

class QObject;

namespace mirobel {

// A command as it is run: its handler's name and the call.
struct CommandHandler
{
    const char *name = nullptr;
    std::function<void()> run;

    explicit operator bool() const { return bool(run); }
};

// clang-format off
// The handler `handler` of the window `form` (a pointer the caller holds, `this` among them).
#define MIROBEL_HANDLER(form, handler) ::mirobel::CommandHandler{#handler, [form] { (form)->handler(); }}

// The handler `handler` of the window whose global is `global`, read when the command runs:
// the main menu reaches the record windows' commands so.
#define MIROBEL_FORWARD(global, handler) ::mirobel::CommandHandler{#handler, [] { (global)->handler(); }}
// clang-format on

// Runs the command through the runner in force: by default inside the error guard, after the
// main window's open grid cell editors have committed their text.
void runCommand(const CommandHandler &command);

// Replaces the runner (tests); returns the one in force before. An empty runner restores the
// default one.
using CommandRunner = std::function<void(const CommandHandler &)>;
CommandRunner setCommandRunner(CommandRunner replacement);

// Connects the component's trigger to the command: a button's click or an action's trigger.
void bindCommand(QObject *component, CommandHandler command);

// The component of `owner` (or `owner` itself) with that objectName. Tables name components
// that exist by construction, so a missing one is a programming error: it asserts, and a
// release build stops with the name.
QObject *componentNamed(const QObject *owner, const char *name);

// One row of a window's command table: the component, by its objectName, and its handler.
template <typename Form> struct Command
{
    const char *component;
    const char *handlerName;
    void (Form::*handler)();

    // The row's handler on the given window.
    CommandHandler on(Form *form) const
    {
        return {handlerName, [form, handler = handler] { (form->*handler)(); }};
    }
};

// A row of Form's command table.
#define MIROBEL_COMMAND(Form, component, handler)                                                  \
    ::mirobel::Command<Form>                                                                       \
    {                                                                                              \
        component, #handler, &Form::handler                                                        \
    }

// Binds every row of the table to the window's handler.
template <typename Form> void bindCommands(Form *form, std::span<const Command<Form>> table)
{
    for (const Command<Form> &row : table)
        bindCommand(componentNamed(form, row.component), row.on(form));
}

} // namespace mirobel
