/*
 * Builds every long-lived window at start-up, frees them at the end, and ties the desktop session
 * save and the application quit to the main window's save and close routines. createWindows builds
 * the main window first with its notes and contacts tables left unloaded, then finishes each table
 * just before the window that shows it. freeWindows undoes the creation in reverse order.
 */
#include "mirobel/startup.h"

#include "mirobel/calcfrm.h"
#include "mirobel/createform.h"
#include "mirobel/main.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/contreport.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/schedreport.h"
#include "mirobel/records/todoreport.h"
#include "mirobel/settings.h"
#include "mirobel/splash.h"
#include "platform/registry/registry.h"

#include <QApplication>
#include <QSessionManager>

namespace mirobel {

bool readSplash()
{
    // Any exception, or a key that does not open, leaves the splash on.
    try {
        platform::registry::Registry registry;
        registry.setRootKey(platform::registry::HKEY_LOCAL_MACHINE);
        if (registry.openKey(QLatin1String(SettingsKey), false))
            return registry.readBool(QStringLiteral("Splash"));
    } catch (const std::exception &) {
    }
    return true;
}

void createWindows(bool splash)
{
    if (splash) {
        createForm(SplashForm);
        SplashForm->show();
        SplashForm->repaint(); // on screen while the tables load
    }
    // The notes and contacts tables are read while the windows before theirs are built.
    createForm(MainForm, nullptr, TMainForm::LateTables::NotesAndContacts);
    createForm(ReportForm);
    createForm(calcForm);
    createForm(CSchedreportForm);
    createForm(cToDoreportForm);
    createForm(MailForm);
    createForm(CallsForm);
    createForm(CalendarForm);
    // Each table is finished after the windows created before it and before the window that
    // displays it.
    MainForm->finishLoading(MainForm->NotesTable);
    createForm(NotesForm);
    MainForm->finishLoading(MainForm->ContactsTable);
    createForm(ContactsForm);
    // The paste commands are right from the start.
    MainForm->ClipboardChange();
    MainForm->show();
}

void freeWindows()
{
    // Frees in reverse order of creation, with the splash last because it was created first.
    freeForm(ContactsForm);
    freeForm(NotesForm);
    freeForm(CalendarForm);
    freeForm(CallsForm);
    freeForm(MailForm);
    freeForm(cToDoreportForm);
    freeForm(CSchedreportForm);
    freeForm(calcForm);
    freeForm(ReportForm);
    freeForm(MainForm);
    freeForm(SplashForm);
}

void saveForSession()
{
    if (MainForm)
        MainForm->saveAll();
}

void closeOnSessionEnd(QApplication &app)
{
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [](QSessionManager &) { saveForSession(); });
    // The null check covers a quit before the main window exists or after freeWindows has nulled
    // it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] {
        if (MainForm)
            MainForm->closeSequence();
    });
}

} // namespace mirobel
