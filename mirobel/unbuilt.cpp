// The commands whose windows or dialogs are not built yet, one line each. A stand-in logs that
// it ran and does nothing else; the menus, buttons and keys reach it already through the
// windows' command tables. Building a command means deleting its line here and writing the
// handler in its window's unit.
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/mailchild.h"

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

MIROBEL_UNBUILT(TCallsForm, CallsDialerGoButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsDialerOuterButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsDialerSaveButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsDialerClearButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsDeleteButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsStatAbonentItemClick)
MIROBEL_UNBUILT(TCallsForm, CallsStatNumberItemClick)
MIROBEL_UNBUILT(TCallsForm, CallsSelectorTodayButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsSelectorPrevYButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsSelectorPrevMButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsSelectorNextMButtonClick)
MIROBEL_UNBUILT(TCallsForm, CallsSelectorNextYButtonClick)

MIROBEL_UNBUILT(TMailForm, MailNewButtonClick)
MIROBEL_UNBUILT(TMailForm, MailDeleteButtonClick)
MIROBEL_UNBUILT(TMailForm, MailClipButtonClick)
MIROBEL_UNBUILT(TMailForm, MailHeaderButtonClick)
MIROBEL_UNBUILT(TMailForm, MailConnectButtonClick)
MIROBEL_UNBUILT(TMailForm, MailDisconnectButtonClick)
MIROBEL_UNBUILT(TMailForm, MailSummaryButtonClick)
MIROBEL_UNBUILT(TMailForm, MailDeliverButtonClick)
MIROBEL_UNBUILT(TMailForm, MailSendButtonClick)
MIROBEL_UNBUILT(TMailForm, MailGetButtonClick)
MIROBEL_UNBUILT(TMailForm, MailMemoPasteButtonClick)

#undef MIROBEL_UNBUILT

} // namespace mirobel
