#pragma once

// Every message box of every program goes through messageBox(): the flags and answers keep the
// numbers the programs were written against, and tests replace the real box with a handler
// that records each box and answers it.

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {

// Button sets (low four bits of the flags).
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
// Icons.
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
inline constexpr unsigned MB_ICONHAND = MB_ICONSTOP;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = MB_ICONWARNING;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
// Default button: the first unless one of these says otherwise.
inline constexpr unsigned MB_DEFBUTTON1 = 0x000;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class MessageIcon
{
    None,
    Stop,
    Question,
    Warning,
    Information
};

// One box as asked for, decoded from the flags.
struct MessageBoxRequest
{
    QString text;
    QString caption;
    unsigned flags = MB_OK;

    MessageIcon icon() const;
    // The answers of the buttons, left to right (MB_YESNO -> {IDYES, IDNO}).
    QList<int> buttons() const;
    // The answer of the default button.
    int defaultButton() const;
};

// Shows a modal box and returns the id of the pressed button. Closing a box that has a Cancel
// button answers IDCANCEL; a box with only OK answers IDOK. The text is plain text: markup in
// it is shown as written.
int messageBox(const QString &text, const QString &caption, unsigned flags = MB_OK,
               QWidget *parent = nullptr);

// Replaces the real box (tests); returns the handler that was installed before. An empty
// handler restores the real box.
using MessageBoxHandler = std::function<int(const MessageBoxRequest &)>;
MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform::ui
