// A program whose window refuses the first close: each termination signal asks it to close,
// the first time in vain. It prints a line for each close request.
#include "platform/ui/application.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

#include <cstdio>

namespace {

class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++m_requests;
        std::printf("close %d\n", m_requests);
        std::fflush(stdout);
        if (m_requests == 1)
            event->ignore();
    }

private:
    int m_requests = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    StubbornWindow window;
    window.show();
    platform::ui::closeOnTermination(&window);
    return app.exec();
}
