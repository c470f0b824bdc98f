#include "editor/main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Penvora");
    editor::MainForm = new editor::TMainForm;
    editor::MainForm->show();
    const int rc = app.exec();
    delete editor::MainForm;
    return rc;
}
