// Main-window commands whose dialogs and windows are built by their own units; until then each
// only records that it ran. Each unit that builds one removes it from here.
#include "mirobel/main.h"
#include "mirobel/unbuilt.h"

namespace mirobel {

void TMainForm::MMImportItemClick()
{
    unbuiltCommand(__func__);
}

void TMainForm::MMClearItemClick()
{
    unbuiltCommand(__func__);
}

void TMainForm::MMCfgItemClick()
{
    unbuiltCommand(__func__);
}

void TMainForm::MMPhonePropItemClick()
{
    unbuiltCommand(__func__);
}

void TMainForm::MMTZItemClick()
{
    unbuiltCommand(__func__);
}

void TMainForm::MMAboutItemClick()
{
    unbuiltCommand(__func__);
}

} // namespace mirobel
