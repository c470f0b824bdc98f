/*
 * The main window's global pointer, null until set, and a constructor giving its name, title and
 * starting size.
 */
#include "viewer/main.h"

namespace viewer {

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Mirobel Horalune");
    resize(640, 480);
}

} // namespace viewer
