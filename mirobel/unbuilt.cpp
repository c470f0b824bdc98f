// The commands whose windows or dialogs are not built yet, one line each. A stand-in logs that
// it ran and does nothing else; the menus, buttons and keys reach it already through the
// windows' command tables. Building a command means deleting its line here and writing the
// handler in its window's unit.
#include "mirobel/main.h"
#include "mirobel/records/contchild.h"

#include <QtGlobal>

namespace mirobel {

namespace {

void unbuiltCommand(const char *form, const char *handler)
{
    qWarning("%s::%s is not built yet", form, handler);
}

} // namespace

#define MIROBEL_UNBUILT(Form, handler)                                                             \
    void Form::handler()                                                                           \
    {                                                                                              \
        unbuiltCommand(#Form, #handler);                                                           \
    }

MIROBEL_UNBUILT(TContactsForm, ContactsHPhone1DialButtonClick)
MIROBEL_UNBUILT(TContactsForm, ContactsHPhone2DialButtonClick)
MIROBEL_UNBUILT(TContactsForm, ContactsCPhone1DialButtonClick)
MIROBEL_UNBUILT(TContactsForm, ContactsCPhone2DialButtonClick)
MIROBEL_UNBUILT(TContactsForm, ContactsPPhoneDialButtonClick)
MIROBEL_UNBUILT(TContactsForm, EMailToMailWindow)
MIROBEL_UNBUILT(TContactsForm, PEMailToMailWindow)

#undef MIROBEL_UNBUILT

} // namespace mirobel
