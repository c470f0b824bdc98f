#pragma once

// The application object of each program: its title (the caption of every box the program
// shows for itself, and of the default error box), its help file, its main window, the hint
// and minimise events the main windows listen to, and the default error box.

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace platform::ui {

class TApplication : public QObject
{
    Q_OBJECT
public:
    // The one application object; made on first use, with the QApplication as parent.
    static TApplication &instance();

    // The program's title; until a program sets it, the application name.
    QString Title;
    QString HelpFile;

    // The hint currently shown (the status tip of the item under the mouse, or empty). Status
    // tips go to OnHint only; QMainWindow's own status bar no longer shows them.
    QString Hint() const { return m_hint; }
    // Changes the hint and raises OnHint when it differs.
    void setHint(const QString &hint);

    // The program's main window, which its constructor names: minimising it minimises the
    // application (OnMinimize). Null until then and once it is gone.
    QWidget *mainForm() const;
    void setMainForm(QWidget *form);

    // The default error box: the text, titled with Title, stop icon, OK.
    void ShowException(const QString &text);
    void ShowException(const std::exception &error);

    // Creates the main window (which shows itself when the program shows it at start) and
    // runs the event loop until it closes; a termination signal closes it. Any error on the
    // way is shown in the default error box and ends the run. Returns the loop's exit code.
    int Run(const std::function<QWidget *()> &createMainForm);

signals:
    void OnHint();
    // The main window was minimised; other windows of the program minimise on their own.
    void OnMinimize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TApplication(QObject *parent);
    QString m_hint;
    QPointer<QWidget> m_mainForm;
};

// On a termination signal (SIGTERM, SIGINT, SIGHUP): close the window (its close handler
// runs) and, once it has closed, quit the event loop with exit code 0. A close the window
// refuses keeps the program running.
void closeOnTermination(QWidget *window);

// The global application object, as the programs' code names it.
inline TApplication &Application()
{
    return TApplication::instance();
}

} // namespace platform::ui
