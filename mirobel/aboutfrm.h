#pragma once

// The main program's About box: the programs' shared box under the title band of the splash
// picture, with the name and version that outgoing mail carries.

#include "platform/ui/aboutform.h"

namespace mirobel {

class TAboutForm : public platform::ui::TAboutForm
{
    Q_OBJECT
public:
    explicit TAboutForm(QWidget *owner);
};

extern TAboutForm *AboutForm;

} // namespace mirobel
