#include "mirobel/main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Mirobel");
    mirobel::MainForm = new mirobel::TMainForm;
    mirobel::MainForm->show();
    const int rc = app.exec();
    delete mirobel::MainForm;
    return rc;
}
