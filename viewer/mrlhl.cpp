#include "viewer/main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel Horalune");
    viewer::MainForm = new viewer::TMainForm;
    viewer::MainForm->show();
    const int rc = app.exec();
    delete viewer::MainForm;
    return rc;
}
