/*
 * Implements the application singleton, which sits as an event filter on the QCoreApplication. It
 * turns status tips into Hint changes with OnHint, and the main window's minimising into
 * OnMinimize. Run creates the main window, ties termination signals to closing it, and runs the
 * event loop inside guard. ShowException shows a stop-icon box titled with Title.
 */
#include "platform/ui/application.h"

#include "platform/os/signals.h"
#include "platform/ui/guard.h"
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStatusTipEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace platform::ui {

TApplication &TApplication::instance()
{
    // The QPointer turns null once the object is destroyed along with its parent, so the next call
    // builds a fresh one.
    static QPointer<TApplication> app;
    if (!app)
        app = new TApplication(QCoreApplication::instance());
    return *app;
}

TApplication::TApplication(QObject *parent)
    : QObject(parent), Title(QCoreApplication::applicationName())
{
    // A filter on the application object sees the events of every object, so status tips from any
    // widget arrive here. Without a QCoreApplication, nothing is filtered.
    if (parent)
        parent->installEventFilter(this);
}

void TApplication::setHint(const QString &hint)
{
    // An unchanged hint raises no OnHint, so moving within one item does not signal again.
    if (hint == m_hint)
        return;
    m_hint = hint;
    emit OnHint();
}

QWidget *TApplication::mainForm() const
{
    return m_mainForm;
}

void TApplication::setMainForm(QWidget *form)
{
    m_mainForm = form;
}

void TApplication::ShowException(const QString &text)
{
    messageBox(text, Title, MB_OK | MB_ICONSTOP);
}

void TApplication::ShowException(const std::exception &error)
{
    ShowException(QString::fromUtf8(error.what()));
}

int TApplication::Run(const std::function<QWidget *()> &createMainForm)
{
    // rc stays 0 if guard's body ends before exec returns.
    int rc = 0;
    guard([&] {
        closeOnTermination(createMainForm());
        rc = QCoreApplication::exec();
    });
    return rc;
}

bool TApplication::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::StatusTip:
        // Hints reach the windows only through OnHint: the event goes no further, so no
        // status bar shows it on its own over its panels.
        setHint(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    case QEvent::WindowStateChange: {
        const auto *change = static_cast<QWindowStateChangeEvent *>(event);
        // The signal fires only on the step into minimised. A state change on a window that was
        // already minimised does not emit again.
        if (m_mainForm && watched == m_mainForm && m_mainForm->isMinimized() &&
            !(change->oldState() & Qt::WindowMinimized))
            emit OnMinimize();
        break;
    }
    default:
        break;
    }
    return false;
}

void closeOnTermination(QWidget *window)
{
    // The QPointer lets the handler see that the window is gone. Using window as the connection's
    // context also drops the connection when it is destroyed.
    QPointer<QWidget> target(window);
    QObject::connect(&os::TerminationSignals::instance(),
                     &os::TerminationSignals::terminationRequested, window, [target] {
                         if (target && target->close())
                             QCoreApplication::exit(0);
                     });
}

} // namespace platform::ui
