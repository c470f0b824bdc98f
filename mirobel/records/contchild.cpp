#include "mirobel/records/contchild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/contreport.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/report.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

TContactsForm *ContactsForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

const SortColumn ContactsSort[] = {
    {"ContactsTableNAME", "INDEX_NAME", "INDEX_NAMEDESC"},
    {"ContactsTableBIRTHDAY", "INDEX_BIRTHDATE", "INDEX_BIRTHDATEDESC"},
    {"ContactsTableCOMPANY", "INDEX_COMPANY", "INDEX_COMPANYDESC"},
    {"ContactsTableH_PHONE1", "INDEX_HPHONE1", "INDEX_HPHONE1DESC"},
    {"ContactsTableH_PHONE2", "INDEX_HPHONE2", "INDEX_HPHONE2DESC"},
    {"ContactsTableC_PHONE1", "INDEX_CPHONE1", "INDEX_CPHONE1DESC"},
    {"ContactsTableC_PHONE2", "INDEX_CPHONE2", "INDEX_CPHONE2DESC"},
    {"ContactsTableP_PHONE", "INDEX_PPHONE", "INDEX_PPHONEDESC"},
    {"ContactsTableP_ABONENT", "INDEX_PABONENT", "INDEX_PABONENTDESC"},
    {"ContactsTableP_EMAIL", "INDEX_PEMAIL", "INDEX_PEMAILDESC"},
    {"ContactsTableEMAIL", "INDEX_EMAIL", "INDEX_EMAILDESC"},
    {"ContactsTableURL", "INDEX_URL", "INDEX_URLDESC"},
};

QList<GridColumn> contactsColumns()
{
    return {
        GridColumn("NAME", "Name", 124),
        GridColumn("BIRTHDAY", "Birth date", 92),
        GridColumn("COMPANY", "Company", 150),
        GridColumn("H_PHONE1", "Home phone 1"),
        GridColumn("H_PHONE2", "Home phone 2"),
        GridColumn("C_PHONE1", "Business phone 1"),
        GridColumn("C_PHONE2", "Business phone 2"),
        GridColumn("P_PHONE", "Pager - phone"),
        GridColumn("P_ABONENT", "Pager - abonent", 150),
        GridColumn("P_EMAIL", "Pager - e-mail", 150),
        GridColumn("EMAIL", "E-mail", 150),
        GridColumn("URL", QString(), 110), // the field's label
    };
}

using F = TContactsForm;
const Command<F> ContactsCommands[] = {
    MIROBEL_COMMAND(F, "ContactsDeleteContactButton", ContactsDeleteContactButtonClick),
    MIROBEL_COMMAND(F, "ContactsGridDeleteItem", ContactsDeleteContactButtonClick),
    MIROBEL_COMMAND(F, "ContactsReportButton", ContactsReportButtonClick),
    MIROBEL_COMMAND(F, "ContactsCreateBookmarkButton", ContactsCreateBookmarkButtonClick),
    MIROBEL_COMMAND(F, "ContactsGotoBookmarkButton", ContactsGotoBookmarkButtonClick),
    MIROBEL_PANE_COMMANDS(F, ContactsNotes, ContactsNotes, ContactsNotesFontItem),
};

} // namespace

TContactsForm::TContactsForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();

    loadFolderTree(ContTree, "contacts.fld");
    placeRecordWindow(this, QSize(746, 450), MainForm->CWinState,
                      QRect(MainForm->CWinL, MainForm->CWinT, MainForm->CWinW, MainForm->CWinH));
    updateCommandState();
    ContLeftPanel->setFixedWidth(MainForm->ContactsPos);
    COverviewLPanel->setFixedWidth(MainForm->OverviewPos);
    activateRecordWindow(this);
}

void TContactsForm::setupUi()
{
    setObjectName("ContactsForm");
    setWindowTitle("Contacts");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders = makeFolderPanel(this, "ContLeftPanel", "ContTree");
    ContLeftPanel = folders.panel;
    ContTree = folders.tree;
    ContactsDBGrid = new platform::ui::DBGrid(ContLeftPanel);
    setUpRecordGrid(ContactsDBGrid, "ContactsDBGrid", MainForm->ContactsSource, contactsColumns(),
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    folders.layout->addWidget(ContactsDBGrid, 1);
    COverviewLPanel = makeComponent<QWidget>("COverviewLPanel", this);
    layout->addWidget(ContLeftPanel);
    layout->addWidget(COverviewLPanel);
    NotesSheet = makeComponent<QWidget>("NotesSheet", this);
    ContactsNotesPane = new RichPane(ContactsPaneRow, MainForm->ContactsSource, this, NotesSheet);
    layout->addWidget(NotesSheet, 1);
    ContactsNotesPasteButton = ContactsNotesPane->pasteButton;
    ContactsNotesPasteItem = ContactsNotesPane->pasteItem;

    ContactsDeleteContactButton = makeComponent<QToolButton>("ContactsDeleteContactButton", this);
    ContactsReportButton = makeComponent<QToolButton>("ContactsReportButton", this);
    ContactsCreateBookmarkButton = makeComponent<QToolButton>("ContactsCreateBookmarkButton", this);
    ContactsGotoBookmarkButton = makeComponent<QToolButton>("ContactsGotoBookmarkButton", this);
    ContactsGotoBookmarkButton->setEnabled(false);
    ContactsGridDeleteItem = makeComponent<QAction>("ContactsGridDeleteItem", "&Delete", this);
}

void TContactsForm::connectHandlers()
{
    bindCommands<F>(this, ContactsCommands);
    connectPaneEvents();
    bindGridHandlers(ContactsDBGrid, this, &F::ContactsDBGridGetBtnParams,
                     &F::ContactsDBGridTitleBtnClick, &F::ContactsDBGridKeyDown);
}

std::span<const Command<TContactsForm>> TContactsForm::commands()
{
    return ContactsCommands;
}

void TContactsForm::updateCommandState()
{
    const bool hasRows = !MainForm->ContactsTable->isEmpty();
    setCommandsEnabled({ContactsDeleteContactButton, ContactsGridDeleteItem,
                        MainForm->MMDeleteContactItem, ContactsCreateBookmarkButton,
                        MainForm->MMCCreateBookmarkItem, ContactsReportButton,
                        MainForm->MMPrintContactItem},
                       hasRows);
    setCommandsEnabled({ContactsGotoBookmarkButton, MainForm->MMCGotoBookmarkItem},
                       hasRows && !ContactBookmark.isNull());
    setCommandsEnabled({ContactsNotesPasteButton, ContactsNotesPasteItem},
                       MainForm->ClipboardHasRichText);
}

void TContactsForm::FormActivate()
{
    announceRecordWindow(RecordKind::Contacts, countStatus("Contacts", MainForm->ContactsTable));
}

SortMark TContactsForm::ContactsDBGridGetBtnParams(Field *field)
{
    return sortMark(ContactsSort, field, MainForm->CSIndex);
}

void TContactsForm::ContactsDBGridTitleBtnClick(int, Field *field)
{
    sortByTitle(ContactsSort, field, MainForm->CSIndex, MainForm->ContactsTable);
}

void TContactsForm::ContactsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    listGridKeys(key, shift, ContactsDeleteContactButton,
                 MIROBEL_HANDLER(this, ContactsDeleteContactButtonClick),
                 MIROBEL_HANDLER(this, ContactsNewContactButtonClick));
}

void TContactsForm::ContactsReportButtonClick()
{
    ReportForm->ContactsQRep->Print();
}

MIROBEL_PANE_HANDLER_DEFINITIONS(TContactsForm, ContactsNotesPane, ContactsNotes,
                                 ContactsNotesDBMemo, ContactsRuler, ContactsNotesPopupMenu)

} // namespace mirobel
