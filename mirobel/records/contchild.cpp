#include "mirobel/records/contchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/dbgrid.h"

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

} // namespace

TContactsForm::TContactsForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("ContactsForm");
    setWindowTitle("Contacts");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders =
        createFolderPanel(this, "ContLeftPanel", "ContTree", "contacts.fld");
    ContLeftPanel = folders.panel;
    ContTree = folders.tree;
    ContactsDBGrid = new platform::ui::DBGrid(ContLeftPanel);
    setUpRecordGrid(ContactsDBGrid, "ContactsDBGrid", MainForm->ContactsSource, contactsColumns(),
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    bindGridHandlers(ContactsDBGrid, this, &TContactsForm::ContactsDBGridGetBtnParams,
                     &TContactsForm::ContactsDBGridTitleBtnClick,
                     &TContactsForm::ContactsDBGridKeyDown);
    folders.layout->addWidget(ContactsDBGrid, 1);
    COverviewLPanel = new QWidget(this);
    COverviewLPanel->setObjectName("COverviewLPanel");
    layout->addWidget(ContLeftPanel);
    layout->addWidget(COverviewLPanel);

    ContactsDeleteContactButton = namedButton(this, "ContactsDeleteContactButton");
    ContactsReportButton = namedButton(this, "ContactsReportButton");
    ContactsCreateBookmarkButton = namedButton(this, "ContactsCreateBookmarkButton");
    ContactsGridDeleteItem = namedAction(this, "ContactsGridDeleteItem", "&Delete");

    placeRecordWindow(this, QSize(746, 450), MainForm->CWinState,
                      QRect(MainForm->CWinL, MainForm->CWinT, MainForm->CWinW, MainForm->CWinH),
                      [this] { FormActivate(); });
    disableWhenEmpty(MainForm->ContactsTable, this,
                     {"ContactsDeleteContactButton", "ContactsGridDeleteItem",
                      "MMDeleteContactItem", "MMCCreateBookmarkItem", "MMCGotoBookmarkItem",
                      "ContactsCreateBookmarkButton", "ContactsGotoBookmarkButton",
                      "ContactsReportButton", "MMPrintContactItem"});
    ContLeftPanel->setFixedWidth(MainForm->ContactsPos);
    COverviewLPanel->setFixedWidth(MainForm->OverviewPos);
    activateRecordWindow(this);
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
    listGridKeys(
        key, shift, ContactsDeleteContactButton, [this] { ContactsDeleteContactButtonClick(); },
        [this] { ContactsNewContactButtonClick(); });
}

} // namespace mirobel
