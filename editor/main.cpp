#include "editor/main.h"

namespace editor {

TMainForm *MainForm = nullptr;

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName("MainForm");
    setWindowTitle("Penvora");
    resize(640, 480);
}

} // namespace editor
