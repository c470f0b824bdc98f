#include "mirobel/records/contchild.h"

#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"

#include <QHBoxLayout>

namespace mirobel {

TContactsForm *ContactsForm = nullptr;

using namespace records;

TContactsForm::TContactsForm(QWidget *parent) : QWidget(parent)
{
    setObjectName("ContactsForm");
    setWindowTitle("Contacts");
    auto *layout = new QHBoxLayout(this);
    const FolderPanel folders = folderPanel(this, "ContLeftPanel", "ContTree", "contacts.fld");
    ContLeftPanel = folders.panel;
    ContTree = folders.tree;
    COverviewLPanel = new QWidget(this);
    COverviewLPanel->setObjectName("COverviewLPanel");
    layout->addWidget(ContLeftPanel);
    layout->addWidget(COverviewLPanel);

    ContactsDeleteContactButton = namedButton(this, "ContactsDeleteContactButton");
    ContactsReportButton = namedButton(this, "ContactsReportButton");
    ContactsCreateBookmarkButton = namedButton(this, "ContactsCreateBookmarkButton");
    ContactsGridDeleteItem = namedAction(this, "ContactsGridDeleteItem", "&Delete");

    placeRecordWindow(this, MainForm->CWinState,
                      QRect(MainForm->CWinL, MainForm->CWinT, MainForm->CWinW, MainForm->CWinH));
    ContLeftPanel->setFixedWidth(MainForm->ContactsPos);
    COverviewLPanel->setFixedWidth(MainForm->OverviewPos);
}

} // namespace mirobel
