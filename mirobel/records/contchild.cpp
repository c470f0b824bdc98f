/*
 * Builds and runs the Contacts record window over MainForm->ContactsTable. It has a toolbar with
 * folder, contact, bookmark and print commands and a search box, a letter bar, a folder tree above
 * the contacts grid, and four tab pages whose widgets are bound to MainForm->ContactsSource, so
 * each page shows and edits the table's current row. The constructor runs setupUi, which creates
 * the widgets and finally the FolderTree. It then runs connectHandlers, which binds the
 * ContactsCommands table and the grid, search and letter callbacks, and only after that loads
 * folders and places the window. A search switches the table's index to SearchIndexName for the
 * duration of one find and restores MainForm->CSIndex, the order the grid shows. After changes to
 * rows, folders, bookmarks or the clipboard, updateCommandState recomputes which buttons and
 * MainForm menu items are enabled.
 */
#include "mirobel/records/contchild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/callschild.h"
#include "mirobel/records/cmeetform.h"
#include "mirobel/records/contmovefrm.h"
#include "mirobel/records/contreport.h"
#include "mirobel/records/mailchild.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "mirobel/records/vindexbar.h"
#include "mirobel/statusbar.h"
#include "platform/data/clientdataset.h"
#include "platform/os/help.h"
#include "platform/os/shell.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/report.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirobel {

// Global pointer to the contacts window, null until it is assigned.
TContactsForm *ContactsForm = nullptr;

using namespace records;
using platform::data::ClientDataSet;
using platform::data::Field;
using platform::ui::connectGuarded;
using platform::ui::GridColumn;
using platform::ui::SortMark;

namespace {

// Caption of the message boxes this window shows.
const QString ProgramTitle = QStringLiteral("Mirobel");
// Help topic number that setupUi hands to platform::ui::setHelpContext for the whole window.
constexpr int HelpContext = 15;

// Each entry pairs a contacts field with its ascending and descending index names.
// ContactsDBGridGetBtnParams and ContactsDBGridTitleBtnClick pass this table, the clicked field
// and MainForm->CSIndex to sortMark and sortByTitle, so a grid column can sort only if its field
// appears here.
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

// The search list's items and the index each searches on, in the list's order.
struct SearchItem
{
    // Text shown for the item in ContactsFindComboBox.
    const char *caption;
    // Index name that becomes SearchIndexName when this item is chosen.
    const char *index;
};
// Item i of the combo box stands for SearchItems[i]: setupToolBar adds the captions in this order,
// and ContactsFindComboBoxChange indexes this array by the combo's current index. Reordering one
// side alone would make the search use the wrong index. For example, choosing item 1, Company,
// sets SearchIndexName to INDEX_COMPANY.
const SearchItem SearchItems[] = {
    {"Name", "INDEX_NAME"},
    {"Company", "INDEX_COMPANY"},
    {"Home phone 1", "INDEX_HPHONE1"},
    {"Home phone 2", "INDEX_HPHONE2"},
    {"Business phone 1", "INDEX_CPHONE1"},
    {"Business phone 2", "INDEX_CPHONE2"},
    {"Pages - phone", "INDEX_PPHONE"},
    {"Pager - abonent", "INDEX_PABONENT"},
    {"Pages - e-mail", "INDEX_PEMAIL"},
    {"E-mail", "INDEX_EMAIL"},
    {"URL", "INDEX_URL"},
};

// Grid columns in display order, each with a field name, a header and, where given, a width in
// pixels. Columns without a width use GridColumn's own default.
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
// Maps component object names to handlers, and bindCommands connects each named button or menu
// item to its handler. A toolbar button and a menu item listed with the same handler, such as
// ContNewFolderButton and CreateFolderItem, run the same code. The names are the object names
// given to makeComponent in setupUi and the functions it calls.
const Command<F> ContactsCommands[] = {
    MIROBEL_COMMAND(F, "ContNewFolderButton", ContNewFolderButtonClick),
    MIROBEL_COMMAND(F, "CreateFolderItem", ContNewFolderButtonClick),
    MIROBEL_COMMAND(F, "ContDeleteFolderButton", ContDeleteFolderButtonClick),
    MIROBEL_COMMAND(F, "DeleteFolderItem", ContDeleteFolderButtonClick),
    MIROBEL_COMMAND(F, "ContactsNewContactButton", ContactsNewContactButtonClick),
    MIROBEL_COMMAND(F, "ContactsGridAddItem", ContactsNewContactButtonClick),
    MIROBEL_COMMAND(F, "ContactsDeleteContactButton", ContactsDeleteContactButtonClick),
    MIROBEL_COMMAND(F, "ContactsGridDeleteItem", ContactsDeleteContactButtonClick),
    MIROBEL_COMMAND(F, "ContMoveContButton", ContMoveContButtonClick),
    MIROBEL_COMMAND(F, "ContactsReportButton", ContactsReportButtonClick),
    MIROBEL_COMMAND(F, "ContactsCreateBookmarkButton", ContactsCreateBookmarkButtonClick),
    MIROBEL_COMMAND(F, "ContactsGotoBookmarkButton", ContactsGotoBookmarkButtonClick),
    MIROBEL_PANE_COMMANDS(F, ContactsNotes, ContactsNotes, ContactsNotesFontItem),
    MIROBEL_COMMAND(F, "NameBall", NameBallClick),
    MIROBEL_COMMAND(F, "BirthBall", BirthBallClick),
    MIROBEL_COMMAND(F, "CompanyBall", CompanyBallClick),
    MIROBEL_COMMAND(F, "HPhone1Ball", HPhone1BallClick),
    MIROBEL_COMMAND(F, "HPhone2Ball", HPhone2BallClick),
    MIROBEL_COMMAND(F, "CPhone1Ball", CPhone1BallClick),
    MIROBEL_COMMAND(F, "CPhone2Ball", CPhone2BallClick),
    MIROBEL_COMMAND(F, "PPhoneBall", PPhoneBallClick),
    MIROBEL_COMMAND(F, "PAbonentBall", PAbonentBallClick),
    MIROBEL_COMMAND(F, "PEMailBall", PEMailBallClick),
    MIROBEL_COMMAND(F, "EMailBall", EMailBallClick),
    MIROBEL_COMMAND(F, "URLBall", URLBallClick),
    MIROBEL_COMMAND(F, "HAdressBall", HAdressBallClick),
    MIROBEL_COMMAND(F, "CAdressBall", CAdressBallClick),
    MIROBEL_COMMAND(F, "CreateMeetButton", CreateMeetButtonClick),
    MIROBEL_COMMAND(F, "ContactsHPhone1DialButton", ContactsHPhone1DialButtonClick),
    MIROBEL_COMMAND(F, "ContactsHPhone2DialButton", ContactsHPhone2DialButtonClick),
    MIROBEL_COMMAND(F, "ContactsCPhone1DialButton", ContactsCPhone1DialButtonClick),
    MIROBEL_COMMAND(F, "ContactsCPhone2DialButton", ContactsCPhone2DialButtonClick),
    MIROBEL_COMMAND(F, "ContactsPPhoneDialButton", ContactsPPhoneDialButtonClick),
    MIROBEL_COMMAND(F, "ContactsPEMailSendButton", ContactsPEMailSendButtonClick),
    MIROBEL_COMMAND(F, "ContactsEMailSendButton", ContactsEMailSendButtonClick),
    MIROBEL_COMMAND(F, "ContactsURLButton", ContactsURLButtonClick),
};

// Shorthand for MainForm->ContactsTable, so it can be used only once MainForm exists.
ClientDataSet *contacts()
{
    return MainForm->ContactsTable;
}

// Reads the named field of the table's current row as text, for the dial, mail and web commands.
QString fieldText(const char *field)
{
    return contacts()->fieldByName(QLatin1String(field))->asString();
}

// The overview's ball: a small round picture.
QIcon ballIcon()
{
    // A 12 by 12 pixel canvas filled transparent, so only the circle drawn below shows.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient centre (4,4) sits up and left of the circle's middle (6,6), which is the centre
    // of the 1,1,10,10 rectangle. With a radius of 7 it runs from light blue at that highlight to
    // dark blue near the rim, so the circle looks lit.
    QRadialGradient shade(QPointF(4, 4), 7);
    shade.setColorAt(0, QColor(0xa0, 0xd0, 0xff));
    shade.setColorAt(1, QColor(0x1f, 0x4e, 0x8c));
    painter.setBrush(shade);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(1, 1, 10, 10));
    return QIcon(pixmap);
}

QToolButton *flatButton(const char *name, const QString &caption, QWidget *parent)
{
    auto *button = makeComponent<QToolButton>(name, parent);
    // The caption also becomes the tooltip. Callers that pass an empty caption set their own
    // tooltip afterwards.
    button->setText(caption);
    button->setToolTip(caption);
    // Auto-raise draws the button flat until the mouse is over it.
    button->setAutoRaise(true);
    return button;
}

// A bound edit of the contacts table.
QLineEdit *boundEdit(const char *name, const char *field, QWidget *parent)
{
    auto *edit = makeComponent<QLineEdit>(name, parent);
    // Binds the new edit to the named field of MainForm->ContactsSource through a LineEditLink,
    // whose pointer is not kept.
    new platform::ui::LineEditLink(edit, MainForm->ContactsSource, QLatin1String(field));
    return edit;
}

// A page's scroll box and the form its captions and edits go in.
QFormLayout *scrollBox(QWidget *page)
{
    auto *scroll = new QScrollArea(page);
    // A resizable scroll area stretches the inner widget to fill the page, and scroll bars appear
    // only when the page is smaller than the form needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inside = new QWidget(scroll);
    auto *form = new QFormLayout(inside);
    scroll->setWidget(inside);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    // Callers take form->parentWidget() as the parent of their edits, so the edits sit inside the
    // scrolled widget.
    return form;
}

// An edit and the buttons beside it, as one row of a form.
QWidget *withButtons(QWidget *edit, std::initializer_list<QWidget *> buttons)
{
    // The row is created under the edit's current parent, and then the edit and each button move
    // into it. The edit takes the stretch, so the buttons keep their own size as the row widens.
    auto *row = new QWidget(edit->parentWidget());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setParent(row);
    layout->addWidget(edit, 1);
    for (QWidget *button : buttons) {
        button->setParent(row);
        layout->addWidget(button);
    }
    return row;
}

} // namespace

TContactsForm::TContactsForm(QWidget *parent) : QWidget(parent)
{
    // setupUi must run before connectHandlers, which binds to the widgets it made, and both must
    // run before Folders->load, because Folders is created at the end of setupUi.
    setupUi();
    connectHandlers();

    Folders->load();
    // The window's state and rectangle come from the values saved on MainForm.
    placeRecordWindow(this, QSize(746, 450), MainForm->CWinState,
                      QRect(MainForm->CWinL, MainForm->CWinT, MainForm->CWinW, MainForm->CWinH));
    // Adding the first item has already made index 0 current, so this emits no change and
    // ContactsFindComboBoxChange does not run. That is why SearchIndexName is set to item 0's
    // index by hand below.
    ContactsFindComboBox->setCurrentIndex(0);
    // Command state depends on the table's rows and on Folders, both of which exist by now.
    updateCommandState();
    keepFirstPane(ContactsSplitter, MainForm->ContactsPos);
    keepFirstPane(COverviewSplitter, MainForm->OverviewPos);
    SearchIndexName = QStringLiteral("INDEX_NAME");
    activateRecordWindow(this);
}

void TContactsForm::setupUi()
{
    setObjectName("ContactsForm");
    setWindowTitle("Contacts");
    platform::ui::setHelpContext(this, HelpContext);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setupToolBar appends the cool bar to layout() cast to QVBoxLayout, so the vertical layout
    // above must already be set. The bar then sits above the body that is added below.
    setupToolBar();

    // The letter bar along the left edge.
    ContactsIndexPanel = makeComponent<QWidget>("ContactsIndexPanel", this);
    // Fixed width of 27 px for the letter column beside the splitter.
    ContactsIndexPanel->setFixedWidth(27);
    ContactsIndexBar = makeComponent<TVertIndexBar>("ContactsIndexBar", ContactsIndexPanel);
    ContactsIndexBar->setBevelOuter(platform::ui::Bevel::None);
    // One entry per letter and digit: 26 letters and 10 digits, 36 in all.
    ContactsIndexBar->SetIndexes(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"));
    ContactsIndexBar->SetSelectColor(Qt::red);
    // A starting value only. ContactsIndexPanelResize replaces it with the panel height minus 2 on
    // every resize.
    ContactsIndexBar->SetVSize(45);

    ContactsSplitter = makeComponent<QSplitter>("ContactsSplitter", Qt::Horizontal, this);
    ContactsSplitter->setHandleWidth(3);
    // Neither side of the splitter can be dragged down to nothing.
    ContactsSplitter->setChildrenCollapsible(false);
    ContactsSplitter->addWidget(setupLeftPanel());

    ContactsPage = makeComponent<QTabWidget>("ContactsPage", ContactsSplitter);
    ContactsPage->setTabPosition(QTabWidget::South);
    ContactsPage->addTab(setupOverview(), "Overview");
    ContactsPage->addTab(setupContactPage(), "Contact");
    ContactsPage->addTab(setupPhonesPage(), "Phones");
    NotesSheet = makeComponent<QWidget>("NotesSheet", ContactsPage);
    // The notes pane builds its own editor and paste controls. Its paste button and paste item are
    // copied into members so that updateCommandState can enable them by clipboard state.
    ContactsNotesPane = new RichPane(ContactsPaneRow, MainForm->ContactsSource, this, NotesSheet);
    ContactsNotesPasteButton = ContactsNotesPane->pasteButton;
    ContactsNotesPasteItem = ContactsNotesPane->pasteItem;
    ContactsPage->addTab(NotesSheet, "Notes");
    // Overview is the page shown first, even though Notes was added last.
    ContactsPage->setCurrentWidget(OverviewSheet);
    ContactsSplitter->addWidget(ContactsPage);
    // Extra width on resize goes to the tab pages, while the left panel keeps its width.
    ContactsSplitter->setStretchFactor(0, 0);
    ContactsSplitter->setStretchFactor(1, 1);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(ContactsIndexPanel);
    body->addWidget(ContactsSplitter, 1);
    layout->addLayout(body, 1);

    // Folders is created last because it needs ContTree, which setupLeftPanel makes. It gets the
    // folder file name, the contacts table, a MainForm flag by address, the prompt for deleting a
    // folder, a false flag and the image list.
    Folders = new FolderTree(
        ContTree, {"contacts.fld", MainForm->ContactsTable, &MainForm->KeepContactsFolder,
                   "Delete folder within all contacts in it?", false, MainForm->GImageList});
}

void TContactsForm::setupToolBar()
{
    auto *coolBar = makeComponent<QWidget>("ContactsCoolBar", this);
    auto *bands = new QHBoxLayout(coolBar);
    bands->setContentsMargins(2, 2, 2, 2);
    ContactsButtonsToolBar = makeComponent<QToolBar>("ContactsButtonsToolBar", coolBar);
    ContactsButtonsToolBar->setIconSize(MainForm->GlyphsImageList->imageSize());
    QToolBar *bar = ContactsButtonsToolBar;
    ContNewFolderButton = toolBarButton(bar, "ContNewFolderButton", 39, "New folder");
    ContDeleteFolderButton = toolBarButton(bar, "ContDeleteFolderButton", 40, "Delete folder");
    bar->addSeparator();
    ContactsNewContactButton = toolBarButton(bar, "ContactsNewContactButton", 13, "New contact");
    ContactsDeleteContactButton =
        toolBarButton(bar, "ContactsDeleteContactButton", 14, "Delete contact");
    ContMoveContButton = toolBarButton(bar, "ContMoveContButton", 24, "Move");
    ContactsReportButton = toolBarButton(bar, "ContactsReportButton", 2, "Print");
    bar->addSeparator();
    ContactsCreateBookmarkButton =
        toolBarButton(bar, "ContactsCreateBookmarkButton", 17, "New bookmark");
    ContactsGotoBookmarkButton =
        toolBarButton(bar, "ContactsGotoBookmarkButton", 18, "Go to bookmark");
    // Disabled from the start; updateCommandState turns it on only once a bookmark has been made.
    ContactsGotoBookmarkButton->setEnabled(false);

    auto *search = makeComponent<QWidget>("ContactsFindPanel", coolBar);
    auto *searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(6, 0, 0, 0);
    ContactsFindEdit = makeComponent<QLineEdit>("ContactsFindEdit", search);
    ContactsFindComboBox = makeComponent<QComboBox>("ContactsFindComboBox", search);
    // Captions go in SearchItems order, which ContactsFindComboBoxChange relies on.
    for (const SearchItem &item : SearchItems)
        ContactsFindComboBox->addItem(QLatin1String(item.caption));
    auto *label = new QLabel("Search", search);
    label->setBuddy(ContactsFindEdit);
    searchLayout->addWidget(label);
    searchLayout->addWidget(ContactsFindEdit, 1);
    searchLayout->addWidget(ContactsFindComboBox);

    bands->addWidget(ContactsButtonsToolBar);
    bands->addWidget(search, 1);
    static_cast<QVBoxLayout *>(layout())->addWidget(coolBar);
}

QWidget *TContactsForm::setupLeftPanel()
{
    // makeFolderPanel returns the panel, its tree, the tree's popup menu and that menu's two
    // items. They are copied into members because updateCommandState and the command table refer
    // to them.
    const FolderPanel folders =
        makeFolderPanel(this, "ContLeftPanel", "ContTree", "ContTreePopupMenu");
    ContLeftPanel = folders.panel;
    ContTree = folders.tree;
    ContTreePopupMenu = folders.menu;
    CreateFolderItem = folders.createItem;
    DeleteFolderItem = folders.deleteItem;

    ContactsDBGrid = new platform::ui::DBGrid(ContLeftPanel);
    // The grid shows the contactsColumns list bound to MainForm->ContactsSource and lets the user
    // resize columns.
    setUpRecordGrid(ContactsDBGrid, "ContactsDBGrid", MainForm->ContactsSource, contactsColumns(),
                    listOptions() | platform::ui::GridOption::ColumnResize, true);
    ContactsGridPopupMenu = makeComponent<QMenu>("ContactsGridPopupMenu", ContactsDBGrid);
    ContactsGridAddItem =
        menuItem(ContactsGridPopupMenu, "ContactsGridAddItem", "&New", "Create new contact", 13);
    ContactsGridDeleteItem = menuItem(ContactsGridPopupMenu, "ContactsGridDeleteItem", "&Delete",
                                      "Delete selected contact", 14);
    // The grid's popup offers New and Delete, and both share their handlers with the toolbar
    // buttons through ContactsCommands.
    usePopupMenu(ContactsDBGrid, ContactsGridPopupMenu);

    // The tree over the grid, with a splitter between them.
    folders.layout->removeWidget(ContTree);
    // makeFolderPanel put the tree straight into its layout. It is moved into this vertical
    // splitter together with the grid, and the splitter takes its place in that layout.
    ContTreeSplitter = makeComponent<QSplitter>("ContTreeSplitter", Qt::Vertical, ContLeftPanel);
    ContTreeSplitter->setHandleWidth(3);
    ContTreeSplitter->setChildrenCollapsible(false);
    ContTreeSplitter->addWidget(ContTree);
    ContTreeSplitter->addWidget(ContactsDBGrid);
    ContTreeSplitter->setStretchFactor(0, 0);
    ContTreeSplitter->setStretchFactor(1, 1);
    // Starting heights of 100 and 300 give the tree a quarter of the height, 100 of 400. Because
    // of the stretch factors, later growth goes to the grid.
    ContTreeSplitter->setSizes({100, 300});
    folders.layout->addWidget(ContTreeSplitter);
    return ContLeftPanel;
}

QWidget *TContactsForm::setupOverview()
{
    struct Row
    {
        // Pointer to the member that receives this row's ball button.
        QToolButton *TContactsForm::*ball;
        // Object name of the ball, matched by the ContactsCommands entries such as NameBall, which
        // open the matching edit.
        const char *name;
        const char *caption;
        // The number of fields sets the row height: one line per field.
        std::initializer_list<const char *> fields; // one line each
        // Draws a rule across both columns before this row, which starts the pager group and the
        // e-mail group.
        bool dividerBefore;
    };
    const Row rows[] = {
        {&F::NameBall, "NameBall", "Name", {"NAME"}, false},
        {&F::BirthBall, "BirthBall", "Birth date", {"BIRTHDAY"}, false},
        {&F::CompanyBall, "CompanyBall", "Company", {"COMPANY"}, false},
        {&F::HPhone1Ball, "HPhone1Ball", "Home phone 1", {"H_PHONE1"}, false},
        {&F::HPhone2Ball, "HPhone2Ball", "Home phone 2", {"H_PHONE2"}, false},
        {&F::CPhone1Ball, "CPhone1Ball", "Business phone 1", {"C_PHONE1"}, false},
        {&F::CPhone2Ball, "CPhone2Ball", "Business phone 2", {"C_PHONE2"}, false},
        {&F::PPhoneBall, "PPhoneBall", "Pager", {"P_PHONE"}, true},
        {&F::PAbonentBall, "PAbonentBall", "Abonent", {"P_ABONENT"}, false},
        {&F::PEMailBall, "PEMailBall", "E-Mail", {"P_EMAIL"}, false},
        {&F::EMailBall, "EMailBall", "E-Mail", {"EMAIL"}, true},
        {&F::URLBall, "URLBall", "URL", {"URL"}, false},
        {&F::HAdressBall,
         "HAdressBall",
         "Home address",
         {"H_INDEX", "H_COUNTRY", "H_CITY", "H_ADRESS"},
         false},
        {&F::CAdressBall,
         "CAdressBall",
         "Business adress",
         {"C_INDEX", "C_COUNTRY", "C_CITY", "C_ADRESS"},
         false},
    };

    OverviewSheet = makeComponent<QWidget>("OverviewSheet", this);
    auto *lowered = new QFrame(OverviewSheet);
    lowered->setFrameShape(QFrame::Panel);
    lowered->setFrameShadow(QFrame::Sunken);
    auto *sheet = new QVBoxLayout(OverviewSheet);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(lowered);
    // The rows scroll where the window is lower than they are.
    auto *scroll = new QScrollArea(lowered);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The splitter separates the captions column from the values column. Its first pane is kept
    // through keepFirstPane with MainForm->OverviewPos.
    COverviewSplitter = makeComponent<QSplitter>("COverviewSplitter", Qt::Horizontal, scroll);
    COverviewSplitter->setChildrenCollapsible(false);
    scroll->setWidget(COverviewSplitter);
    auto *frame = new QVBoxLayout(lowered);
    frame->setContentsMargins(2, 2, 2, 2);
    frame->addWidget(scroll);

    COverviewLPanel = makeComponent<QWidget>("COverviewLPanel", COverviewSplitter);
    COverviewRPanel = makeComponent<QWidget>("COverviewRPanel", COverviewSplitter);
    auto *left = new QVBoxLayout(COverviewLPanel);
    auto *right = new QVBoxLayout(COverviewRPanel);
    for (QVBoxLayout *column : {left, right}) {
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(0);
    }
    const QIcon ball = ballIcon();
    // One line is the font height plus 4 px. With a 13 px font a line is 17 px, a one-field row is
    // 17 px and a four-field address row is 68 px.
    const int lineHeight = fontMetrics().height() + 4;
    auto divider = [](QWidget *parent) {
        auto *line = new QFrame(parent);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setFixedHeight(5);
        return line;
    };
    for (const Row &row : rows) {
        // Dividers are 5 px high and always go into both columns together, so the rows on the two
        // sides stay level.
        if (row.dividerBefore) {
            left->addWidget(divider(COverviewLPanel));
            right->addWidget(divider(COverviewRPanel));
        }
        const int height = lineHeight * int(row.fields.size());
        // The ball and the bold caption on the left, the values on the same row on the right.
        auto *caption = new QWidget(COverviewLPanel);
        // The caption and the values get the same fixed height. This is what keeps each caption
        // level with its values, since the two columns are separate layouts.
        caption->setFixedHeight(height);
        auto *captionLayout = new QHBoxLayout(caption);
        captionLayout->setContentsMargins(0, 0, 0, 0);
        QToolButton *button = makeComponent<QToolButton>(row.name, caption);
        button->setIcon(ball);
        button->setToolTip(QStringLiteral("Edit"));
        button->setAutoRaise(true);
        button->setFixedSize(lineHeight, lineHeight);
        // Stores the button in the member that row.ball names; for example, the first row sets
        // NameBall.
        this->*row.ball = button;
        auto *label = new QLabel(QLatin1String(row.caption), caption);
        // A narrow panel clips its captions, as the values are clipped on the right.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        // Aligned to the top, so on an address row the caption sits beside the first of its four
        // lines.
        captionLayout->addWidget(button, 0, Qt::AlignTop);
        captionLayout->addWidget(label, 1, Qt::AlignTop);
        left->addWidget(caption);

        auto *values = new QWidget(COverviewRPanel);
        values->setFixedHeight(height);
        auto *valuesLayout = new QVBoxLayout(values);
        valuesLayout->setContentsMargins(0, 0, 0, 0);
        valuesLayout->setSpacing(0);
        for (const char *field : row.fields) {
            auto *value = new QLabel(values);
            // Value labels are named Overview plus the field, for example OverviewH_CITY.
            value->setObjectName(QStringLiteral("Overview") + QLatin1String(field));
            value->setFixedHeight(lineHeight);
            value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // The user can select and copy the shown values, but not edit them.
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // LabelLink keeps the label's text in step with the field of the current contact.
            new platform::ui::LabelLink(value, MainForm->ContactsSource, QLatin1String(field));
            valuesLayout->addWidget(value);
        }
        right->addWidget(values);
    }
    // Equal stretches at the end of both columns push the rows to the top without shifting one
    // side against the other.
    left->addStretch();
    right->addStretch();
    return OverviewSheet;
}

QWidget *TContactsForm::setupContactPage()
{
    ContactSheet = makeComponent<QWidget>("ContactSheet", this);
    QFormLayout *form = scrollBox(ContactSheet);
    QWidget *box = form->parentWidget();

    ContactsNameDBEdit = boundEdit("ContactsNameDBEdit", "NAME", box);
    // The caption is empty, so flatButton leaves an empty tooltip; the icon and tooltip set next
    // replace it.
    CreateMeetButton = flatButton("CreateMeetButton", QString(), box);
    CreateMeetButton->setIcon(MainForm->GlyphsImageList->icon(13));
    CreateMeetButton->setToolTip(QStringLiteral("Create event"));
    form->addRow("Name", withButtons(ContactsNameDBEdit, {CreateMeetButton}));

    ContactsBirthDBDateEdit =
        makeComponent<platform::ui::DBDateEdit>("ContactsBirthDBDateEdit", box);
    ContactsBirthDBDateEdit->setDialogTitle(QStringLiteral("Select date"));
    ContactsBirthDBDateEdit->setButtonHints(
        {"Previous year", "Previous month", "Next month", "Next year"});
    // Binds the date edit to the BIRTHDAY field of the same data source as the line edits.
    ContactsBirthDBDateEdit->setDataSource(MainForm->ContactsSource, QStringLiteral("BIRTHDAY"));
    form->addRow("Birth date", ContactsBirthDBDateEdit);
    ContactsCompanyDBEdit = boundEdit("ContactsCompanyDBEdit", "COMPANY", box);
    form->addRow("Company", ContactsCompanyDBEdit);

    // The two address groups, each tabbing index, country, city, street.
    auto address = [&](const char *title, QLineEdit *&index, QLineEdit *&country, QLineEdit *&city,
                       QLineEdit *&street, const char *prefix) {
        auto *group = new QGroupBox(QLatin1String(title), box);
        auto *groupForm = new QFormLayout(group);
        const QString p = QLatin1String(prefix);
        auto edit = [&](const char *name, const QString &field) {
            auto *e = makeComponent<QLineEdit>(name, group);
            new platform::ui::LineEditLink(e, MainForm->ContactsSource, field);
            return e;
        };
        // The prefix picks both the field names and the object names. H_ gives H_INDEX and
        // ContactsHIndexDBEdit, and any other prefix takes the ContactsC names with fields such as
        // C_INDEX.
        index = edit(p == "H_" ? "ContactsHIndexDBEdit" : "ContactsCIndexDBEdit", p + "INDEX");
        country =
            edit(p == "H_" ? "ContactsHCountryDBEdit" : "ContactsCCountryDBEdit", p + "COUNTRY");
        city = edit(p == "H_" ? "ContactsHCityDBEdit" : "ContactsCCityDBEdit", p + "CITY");
        street = edit(p == "H_" ? "ContactsHAdressDBEdit" : "ContactsCAdressDBEdit", p + "ADRESS");
        groupForm->addRow("Postal index", index);
        groupForm->addRow("Country", country);
        groupForm->addRow("City", city);
        groupForm->addRow("Street address", street);
        // Each address group fills a whole row of the page form.
        form->addRow(group);
    };
    address("Home address", ContactsHIndexDBEdit, ContactsHCountryDBEdit, ContactsHCityDBEdit,
            ContactsHAdressDBEdit, "H_");
    address("Business address", ContactsCIndexDBEdit, ContactsCCountryDBEdit, ContactsCCityDBEdit,
            ContactsCAdressDBEdit, "C_");

    // Tab order is chained pair by pair along this list: name, event button, birth date and
    // company, then the home and the business address fields. A new edit on this page needs its
    // place in the list.
    QWidget *order[] = {ContactsNameDBEdit,     CreateMeetButton,      ContactsBirthDBDateEdit,
                        ContactsCompanyDBEdit,  ContactsHIndexDBEdit,  ContactsHCountryDBEdit,
                        ContactsHCityDBEdit,    ContactsHAdressDBEdit, ContactsCIndexDBEdit,
                        ContactsCCountryDBEdit, ContactsCCityDBEdit,   ContactsCAdressDBEdit};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    return ContactSheet;
}

QWidget *TContactsForm::setupPhonesPage()
{
    PhonesSheet = makeComponent<QWidget>("PhonesSheet", this);
    QFormLayout *form = scrollBox(PhonesSheet);
    QWidget *box = form->parentWidget();
    // Dial buttons are parented to the scrolled widget. The pager's dial button is made in the
    // pager group instead.
    auto dial = [&](const char *name) { return flatButton(name, QStringLiteral("Dial"), box); };

    ContactsHPhone1DBEdit = boundEdit("ContactsHPhone1DBEdit", "H_PHONE1", box);
    ContactsHPhone1DialButton = dial("ContactsHPhone1DialButton");
    form->addRow("Home 1", withButtons(ContactsHPhone1DBEdit, {ContactsHPhone1DialButton}));
    ContactsHPhone2DBEdit = boundEdit("ContactsHPhone2DBEdit", "H_PHONE2", box);
    ContactsHPhone2DialButton = dial("ContactsHPhone2DialButton");
    form->addRow("Home 2", withButtons(ContactsHPhone2DBEdit, {ContactsHPhone2DialButton}));
    ContactsCPhone1DBEdit = boundEdit("ContactsCPhone1DBEdit", "C_PHONE1", box);
    ContactsCPhone1DialButton = dial("ContactsCPhone1DialButton");
    form->addRow("Business 1", withButtons(ContactsCPhone1DBEdit, {ContactsCPhone1DialButton}));
    ContactsCPhone2DBEdit = boundEdit("ContactsCPhone2DBEdit", "C_PHONE2", box);
    ContactsCPhone2DialButton = dial("ContactsCPhone2DialButton");
    form->addRow("Business 2", withButtons(ContactsCPhone2DBEdit, {ContactsCPhone2DialButton}));

    auto *pager = new QGroupBox("Pager", box);
    auto *pagerForm = new QFormLayout(pager);
    ContactsPPhoneDBEdit = boundEdit("ContactsPPhoneDBEdit", "P_PHONE", pager);
    ContactsPPhoneDialButton = flatButton("ContactsPPhoneDialButton", "Dial", pager);
    // Only the pager phone gets a Dial button. The abonent line has none, and its e-mail gets a
    // Send message button.
    pagerForm->addRow("Phone", withButtons(ContactsPPhoneDBEdit, {ContactsPPhoneDialButton}));
    ContactsPAbonentDBEdit = boundEdit("ContactsPAbonentDBEdit", "P_ABONENT", pager);
    pagerForm->addRow("Abonent", ContactsPAbonentDBEdit);
    ContactsPEMailDBEdit = boundEdit("ContactsPEMailDBEdit", "P_EMAIL", pager);
    ContactsPEMailSendButton = flatButton("ContactsPEMailSendButton", "Send message", pager);
    pagerForm->addRow("E-Mail", withButtons(ContactsPEMailDBEdit, {ContactsPEMailSendButton}));
    form->addRow(pager);

    ContactsEMailDBEdit = boundEdit("ContactsEMailDBEdit", "EMAIL", box);
    ContactsEMailSendButton = flatButton("ContactsEMailSendButton", "Send message", box);
    form->addRow("E-Mail", withButtons(ContactsEMailDBEdit, {ContactsEMailSendButton}));
    ContactsURLDBEdit = boundEdit("ContactsURLDBEdit", "URL", box);
    ContactsURLButton = flatButton("ContactsURLButton", "Open URL", box);
    form->addRow("URL", withButtons(ContactsURLDBEdit, {ContactsURLButton}));

    // Each edit is followed by its button where it has one, so tab goes from the pager abonent
    // straight to the pager e-mail.
    QWidget *order[] = {
        ContactsHPhone1DBEdit,     ContactsHPhone1DialButton, ContactsHPhone2DBEdit,
        ContactsHPhone2DialButton, ContactsCPhone1DBEdit,     ContactsCPhone1DialButton,
        ContactsCPhone2DBEdit,     ContactsCPhone2DialButton, ContactsPPhoneDBEdit,
        ContactsPPhoneDialButton,  ContactsPAbonentDBEdit,    ContactsPEMailDBEdit,
        ContactsPEMailSendButton,  ContactsEMailDBEdit,       ContactsEMailSendButton,
        ContactsURLDBEdit,         ContactsURLButton};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    return PhonesSheet;
}

void TContactsForm::connectHandlers()
{
    // Connects the components named in ContactsCommands to their handlers; this needs the widgets
    // from setupUi to exist.
    bindCommands<F>(this, ContactsCommands);
    connectPaneEvents();
    // The grid asks ContactsDBGridGetBtnParams for each column's sort mark and reports title
    // clicks and key presses.
    bindGridHandlers(ContactsDBGrid, this, &F::ContactsDBGridGetBtnParams,
                     &F::ContactsDBGridTitleBtnClick, &F::ContactsDBGridKeyDown);
    connectGuarded(ContactsFindEdit, &QLineEdit::textChanged, this, &F::ContactsFindEditChange);
    connectGuarded(ContactsFindComboBox, &QComboBox::currentIndexChanged, this,
                   &F::ContactsFindComboBoxChange);
    // The index bar takes a plain callback rather than a signal, so the handler is wrapped in
    // platform::ui::guard by hand.
    ContactsIndexBar->OnIndexChange = [this](QObject *) {
        platform::ui::guard([this] { ContactsIndexBarIndexChange(); });
    };
    onResize(ContactsIndexPanel, [this] { ContactsIndexPanelResize(); });
    connectGuarded(ContTreePopupMenu, &QMenu::aboutToShow, this, &F::ContTreePopupMenuPopup);
    // Folders calls back here after a folder change to refresh the commands and the status line.
    Folders->folderChanged = [this] { FolderChanged(); };
}

std::span<const Command<TContactsForm>> TContactsForm::commands()
{
    // The span views the file's static array, so it stays valid for the whole run.
    return ContactsCommands;
}

void TContactsForm::updateCommandState()
{
    // A current row is needed for delete, bookmark, print and move, on both the toolbar and
    // MainForm's menu.
    const bool hasRows = !contacts()->isEmpty();
    setCommandsEnabled({ContactsDeleteContactButton, ContactsGridDeleteItem,
                        MainForm->MMDeleteContactItem, ContactsCreateBookmarkButton,
                        MainForm->MMCCreateBookmarkItem, ContactsReportButton,
                        MainForm->MMPrintContactItem, ContMoveContButton, MainForm->MMMoveContItem},
                       hasRows);
    // Going to a bookmark waits until a contact is stored; the menu's item is on from then,
    // with a bookmark or without (it then says that there is none).
    const bool hasStored = contacts()->recordCount() > 0;
    setCommandsEnabled({MainForm->MMCGotoBookmarkItem}, hasStored);
    setCommandsEnabled({ContactsGotoBookmarkButton},
                       hasStored && !ContactBookmark.isNull() && !m_bookmarkFailed);
    // While Folders is null, or while the root is selected, the folder delete commands and the
    // grid menu's New item are off. The toolbar's New contact button is not in this list.
    const bool folder = Folders && !Folders->rootSelected();
    setCommandsEnabled({ContDeleteFolderButton, DeleteFolderItem, MainForm->MMContDeleteFolderItem,
                        ContactsGridAddItem},
                       folder);
    // Pasting in the notes follows MainForm's clipboard flag for rich text.
    setCommandsEnabled({ContactsNotesPasteButton, ContactsNotesPasteItem},
                       MainForm->ClipboardHasRichText);
}

void TContactsForm::writeStatus()
{
    // Panel 0 of the main status bar shows the contacts count text.
    MainForm->MainStatusBar->setPanelText(0, countStatus("Contacts", contacts()));
}

void TContactsForm::FolderChanged()
{
    // After a folder change, the command state and the count line are recomputed from the table.
    updateCommandState();
    writeStatus();
}

void TContactsForm::FormActivate()
{
    // Tells the main window that the contacts window is active, together with its count text.
    announceRecordWindow(RecordKind::Contacts, countStatus("Contacts", contacts()));
}

SortMark TContactsForm::ContactsDBGridGetBtnParams(Field *field)
{
    // Reports whether the column's field is the sort now in MainForm->CSIndex, and in which
    // direction.
    return sortMark(ContactsSort, field, MainForm->CSIndex);
}

void TContactsForm::ContactsDBGridTitleBtnClick(int, Field *field)
{
    // The column number is ignored; the sort is looked up by field, and the chosen index is stored
    // in MainForm->CSIndex.
    sortByTitle(ContactsSort, field, MainForm->CSIndex, contacts());
}

void TContactsForm::ContactsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // Passes the delete button and the delete and new handlers to listGridKeys, which may change
    // key.
    listGridKeys(key, shift, ContactsDeleteContactButton,
                 MIROBEL_HANDLER(this, ContactsDeleteContactButtonClick),
                 MIROBEL_HANDLER(this, ContactsNewContactButtonClick));
}

// --- Search and letters ---

void TContactsForm::ContactsFindEditChange()
{
    // Controls are disabled while the index is switched, so the grid does not redraw in search
    // order.
    ClientDataSet *table = contacts();
    // The grid sees the row found under the order it shows, not the search's order.
    table->disableControls();
    // The guard runs on every exit from this scope, including an exception from findNearest.
    // Either way the grid's sort index is restored and controls are re-enabled.
    const auto restore = qScopeGuard([table] {
        table->setIndexName(MainForm->CSIndex);
        table->enableControls();
    });
    // For example, with Company chosen, typing Ac looks the text up in INDEX_COMPANY. The grid
    // then shows the row found in its own sort order.
    table->setIndexName(SearchIndexName);
    table->findNearest(ContactsFindEdit->text());
}

void TContactsForm::ContactsFindComboBoxChange()
{
    const int item = ContactsFindComboBox->currentIndex();
    // An index out of range, such as -1 when the combo has no current item, leaves SearchIndexName
    // unchanged.
    if (item >= 0 && item < int(std::size(SearchItems)))
        SearchIndexName = QLatin1String(SearchItems[item].index);
}

void TContactsForm::ContactsIndexBarIndexChange()
{
    try {
        // Looks the character up in the index now in force, the grid's sort, not in
        // SearchIndexName.
        contacts()->findNearest(QString(ContactsIndexBar->Index()));
    } catch (const std::exception &) {
        // A letter that is no key of the order in force (a birth date): the row stays.
    }
}

void TContactsForm::ContactsIndexPanelResize()
{
    // Keeps the bar 2 px shorter than its panel.
    ContactsIndexBar->SetVSize(ContactsIndexPanel->height() - 2);
}

// --- Folders ---

void TContactsForm::ContTreePopupMenuPopup()
{
    // Refreshes the enable state just before the tree's menu opens, so Delete folder matches the
    // selected node.
    updateCommandState();
}

void TContactsForm::ContNewFolderButtonClick()
{
    Folders->newFolder();
}

void TContactsForm::ContDeleteFolderButtonClick()
{
    Folders->deleteFolder();
}

void TContactsForm::ContMoveContButtonClick()
{
    // Hands the move dialog, this window and the grid to Folders->move.
    Folders->move(ContMoveForm, this, ContactsDBGrid);
}

// --- Contacts ---

void TContactsForm::ContactsNewContactButtonClick()
{
    // Switches to the Contact page and focuses the name edit before inserting, so typing goes
    // straight into the new contact's name.
    editOn(ContactSheet, ContactsNameDBEdit);
    contacts()->insert();
    writeStatus();
}

void TContactsForm::ContactsDeleteContactButtonClick()
{
    ClientDataSet *table = contacts();
    // With no rows there is nothing to delete, and no question is asked.
    if (table->isEmpty())
        return;
    if (platform::ui::messageBox(QStringLiteral("Delete selected contact?"), ProgramTitle,
                                 platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
        platform::ui::IDYES)
        return;
    // One confirmation covers the whole selection; actOnSelectedRows runs remove for it.
    actOnSelectedRows(ContactsDBGrid, table, [table] { table->remove(); });
    updateCommandState();
    writeStatus();
}

void TContactsForm::ContactsCreateBookmarkButtonClick()
{
    // Records both the current row and the folder it was found in.
    ContactBookmark = contacts()->bookmark();
    BookmarkFolder = Folders->reference(Folders->selectedNode());
    // Clearing the failure flag lets the toolbar's goto button turn on again for the new bookmark.
    m_bookmarkFailed = false;
    updateCommandState();
}

void TContactsForm::ContactsGotoBookmarkButtonClick()
{
    try {
        Folders->goTo(ContactBookmark, BookmarkFolder);
    } catch (const std::exception &) {
        platform::ui::messageBox(QStringLiteral("Bookmark not found"), ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        // The flag keeps the toolbar's goto button off until a new bookmark is made. The menu item
        // still follows the table's record count.
        m_bookmarkFailed = true;
        updateCommandState();
    }
}

// --- Overview ---

void TContactsForm::editOn(QWidget *page, QWidget *edit)
{
    // The page is made current first, because the edit is hidden while its page is not shown.
    ContactsPage->setCurrentWidget(page);
    edit->setFocus();
}

void TContactsForm::NameBallClick()
{
    editOn(ContactSheet, ContactsNameDBEdit);
}

void TContactsForm::BirthBallClick()
{
    // The birth date edit is a DBDateEdit, not a line edit, which is why editOn takes any QWidget.
    editOn(ContactSheet, ContactsBirthDBDateEdit);
}

void TContactsForm::CompanyBallClick()
{
    editOn(ContactSheet, ContactsCompanyDBEdit);
}

void TContactsForm::HPhone1BallClick()
{
    editOn(PhonesSheet, ContactsHPhone1DBEdit);
}

void TContactsForm::HPhone2BallClick()
{
    editOn(PhonesSheet, ContactsHPhone2DBEdit);
}

void TContactsForm::CPhone1BallClick()
{
    editOn(PhonesSheet, ContactsCPhone1DBEdit);
}

void TContactsForm::CPhone2BallClick()
{
    editOn(PhonesSheet, ContactsCPhone2DBEdit);
}

void TContactsForm::PPhoneBallClick()
{
    editOn(PhonesSheet, ContactsPPhoneDBEdit);
}

void TContactsForm::PAbonentBallClick()
{
    editOn(PhonesSheet, ContactsPAbonentDBEdit);
}

void TContactsForm::PEMailBallClick()
{
    editOn(PhonesSheet, ContactsPEMailDBEdit);
}

void TContactsForm::EMailBallClick()
{
    editOn(PhonesSheet, ContactsEMailDBEdit);
}

void TContactsForm::URLBallClick()
{
    editOn(PhonesSheet, ContactsURLDBEdit);
}

void TContactsForm::HAdressBallClick()
{
    // Each address ball focuses the postal index, the first edit of its group.
    editOn(ContactSheet, ContactsHIndexDBEdit);
}

void TContactsForm::CAdressBallClick()
{
    editOn(ContactSheet, ContactsCIndexDBEdit);
}

// --- Phones ---

// The dialer is only filled: the user starts the call in the Calls window.
void TContactsForm::dialFrom(const char *phoneField)
{
    // Passes the given phone field and the NAME field of the current row to the Calls window.
    CallsForm->fillDialer(fieldText(phoneField), fieldText("NAME"));
}

void TContactsForm::ContactsHPhone1DialButtonClick()
{
    dialFrom("H_PHONE1");
}

void TContactsForm::ContactsHPhone2DialButtonClick()
{
    dialFrom("H_PHONE2");
}

void TContactsForm::ContactsCPhone1DialButtonClick()
{
    dialFrom("C_PHONE1");
}

void TContactsForm::ContactsCPhone2DialButtonClick()
{
    dialFrom("C_PHONE2");
}

void TContactsForm::ContactsPPhoneDialButtonClick()
{
    dialFrom("P_PHONE");
}

// --- Mail and web ---

void TContactsForm::ContactsEMailSendButtonClick()
{
    // With MailUseMAPI set, the address goes as a mailto address to the system handler; otherwise
    // the program's Mail window starts a message.
    if (MainForm->MailUseMAPI)
        platform::os::shell::openAddress(platform::os::shell::mailtoAddress(fieldText("EMAIL")));
    else
        EMailToMailWindow();
}

void TContactsForm::ContactsPEMailSendButtonClick()
{
    // Same choice as for the plain e-mail, using the pager's address field. The Mail window path
    // also adds the abonent.
    if (MainForm->MailUseMAPI)
        platform::os::shell::openAddress(platform::os::shell::mailtoAddress(fieldText("P_EMAIL")));
    else
        PEMailToMailWindow();
}

void TContactsForm::EMailToMailWindow()
{
    // Only the address is passed, with no subject.
    MailForm->beginMessageTo(fieldText("EMAIL"));
}

// A message to a pager carries the subscriber's name as its subject.
void TContactsForm::PEMailToMailWindow()
{
    MailForm->beginMessageTo(fieldText("P_EMAIL"), fieldText("P_ABONENT"));
}

void TContactsForm::ContactsURLButtonClick()
{
    // Without a registered browser the command does nothing.
    if (platform::os::shell::canOpenAddresses())
        platform::os::shell::openWebAddress(fieldText("URL"));
}

void TContactsForm::ContactsReportButtonClick()
{
    // Prints through the report form's contacts report. updateCommandState keeps this command off
    // while the table is empty.
    ReportForm->ContactsQRep->Print();
}

void TContactsForm::CreateMeetButtonClick()
{
    // The event is created from this window through records::createEventFromContact.
    records::createEventFromContact(this);
}

// Handler definitions for the notes pane, made from its pane, notes, memo, ruler and popup menu
// names.
MIROBEL_PANE_HANDLER_DEFINITIONS(TContactsForm, ContactsNotesPane, ContactsNotes,
                                 ContactsNotesDBMemo, ContactsRuler, ContactsNotesPopupMenu)

} // namespace mirobel
