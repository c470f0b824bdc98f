#include "synchroniser/main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Synchronizer");
    synchroniser::MainForm = new synchroniser::TMainForm;
    synchroniser::MainForm->show();
    const int rc = app.exec();
    delete synchroniser::MainForm;
    return rc;
}
