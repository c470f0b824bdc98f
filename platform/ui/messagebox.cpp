#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace platform::ui {

namespace {

MessageBoxHandler &handler()
{
    static MessageBoxHandler h;
    return h;
}

QMessageBox::Icon qtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(int id)
{
    switch (id) {
    case IDOK:
        return QMessageBox::Ok;
    case IDCANCEL:
        return QMessageBox::Cancel;
    case IDABORT:
        return QMessageBox::Abort;
    case IDRETRY:
        return QMessageBox::Retry;
    case IDIGNORE:
        return QMessageBox::Ignore;
    case IDYES:
        return QMessageBox::Yes;
    case IDNO:
        return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

int showReal(const MessageBoxRequest &request, QWidget *parent)
{
    // Owned by the active window when no parent is given, as the system box is.
    QMessageBox box(qtIcon(request.icon()), request.caption, request.text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    // Texts carry what came from outside (a server's reply, a sender's file name): shown as
    // written, never taken for markup.
    box.setTextFormat(Qt::PlainText);
    QHash<QAbstractButton *, int> ids;
    for (int id : request.buttons())
        ids.insert(box.addButton(qtButton(id)), id);
    box.setDefaultButton(qtButton(request.defaultButton()));
    const QList<int> buttons = request.buttons();
    // Escape and the close box act as Cancel where there is one, as OK where OK stands alone.
    if (buttons.contains(IDCANCEL))
        box.setEscapeButton(qtButton(IDCANCEL));
    else if (buttons == QList<int>{IDOK})
        box.setEscapeButton(qtButton(IDOK));
    box.exec();
    return ids.value(box.clickedButton(), buttons.contains(IDCANCEL) ? IDCANCEL : buttons.last());
}

} // namespace

MessageIcon MessageBoxRequest::icon() const
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return MessageIcon::Stop;
    case MB_ICONQUESTION:
        return MessageIcon::Question;
    case MB_ICONWARNING:
        return MessageIcon::Warning;
    case MB_ICONINFORMATION:
        return MessageIcon::Information;
    }
    return MessageIcon::None;
}

QList<int> MessageBoxRequest::buttons() const
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    }
    return {IDOK};
}

int MessageBoxRequest::defaultButton() const
{
    const QList<int> all = buttons();
    const qsizetype index = (flags & 0xF00) >> 8;
    // A default beyond the last button falls back to the first, as the system box does.
    return index < all.size() ? all[index] : all.first();
}

int messageBox(const QString &text, const QString &caption, unsigned flags, QWidget *parent)
{
    const MessageBoxRequest request{text, caption, flags};
    if (handler())
        return handler()(request);
    return showReal(request, parent);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler h)
{
    MessageBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

} // namespace platform::ui
