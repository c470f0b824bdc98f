#include "mirobel/impform.h"

#include "mirobel/component.h"
#include "mirobel/importrows.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/calendarchild.h"
#include "mirobel/records/contchild.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/noteschild.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/os/codepage.h"
#include "platform/os/help.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>

#include <functional>

namespace mirobel {

TImportForm *ImportForm = nullptr;

using platform::data::ClientDataSet;
using platform::ui::connectGuarded;

namespace {

constexpr int HelpContext = 45;

// The new folder's caption, kept as these bytes of the 8-bit text whatever the code page: the
// folder file stores them unchanged.
QString newFolderCaption()
{
    return platform::os::codepage::toUnicode(
        QByteArrayView("\xCD\xEE\xE2\xE0\xFF\x20\xEF\xE0\xEF\xEA\xE0"));
}

} // namespace

TImportForm::TImportForm(QWidget *owner) : QDialog(owner)
{
    setupUi();
    const QModelIndex root = ImpDirModel->index(QDir::rootPath());
    ImpDirTree->setCurrentIndex(root);
    ImpDirTree->scrollTo(root);
}

void TImportForm::setupUi()
{
    setObjectName("ImportForm");
    setWindowTitle("Add data");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    platform::ui::setHelpContext(this, HelpContext);

    ImpDirModel = makeComponent<QFileSystemModel>("ImpDirModel", this);
    ImpDirModel->setFilter(QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot | QDir::Hidden |
                           QDir::System);
    ImpDirModel->setReadOnly(true);
    ImpDirModel->setRootPath(QDir::rootPath());
    ImpDirTree = makeComponent<QTreeView>("ImpDirTree", this);
    ImpDirTree->setModel(ImpDirModel);
    for (int column = 1; column < ImpDirModel->columnCount(); ++column)
        ImpDirTree->hideColumn(column);
    ImpDirTree->header()->hide();
    ImpDirTree->setSelectionMode(QAbstractItemView::SingleSelection);
    ImpDirTree->setDragDropMode(QAbstractItemView::NoDragDrop);
    ImpDirTree->setAcceptDrops(false);
    ImpDirTree->setFixedSize(193, 193);
    // The selection stays visible when the tree loses the focus.
    QPalette palette = ImpDirTree->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    ImpDirTree->setPalette(palette);

    m_tables = TableBoxes::make(
        this, "Imp", {"&Contacts", "&Notes", "&To-do list", "&Schedule", "Ca&lls", "&Mail"},
        "Add &all", ImpDirTree);
    std::tie(ImpContactsCheckBox, ImpNotesCheckBox, ImpToDoCheckBox, ImpScheduleCheckBox,
             ImpCallsCheckBox, ImpMailCheckBox) = m_tables.tables();
    std::tie(ImpGroupBox, ImpAllCheckBox, ImpOKButton, ImpCancelButton, ImpHelpButton) =
        m_tables.controls();
    setFixedSize(426, 211); // a dialog border: not resizable
    move(282, 247);

    connectGuarded(ImpAllCheckBox, &QCheckBox::clicked, this, &TImportForm::ImpAllCheckBoxClick);
    connectGuarded(ImpHelpButton, &QPushButton::clicked, this, &TImportForm::ImpHelpButtonClick);
}

void TImportForm::ImpAllCheckBoxClick()
{
    m_tables.allClicked();
}

void TImportForm::ImpHelpButtonClick()
{
    platform::os::help::showContext(HelpContext);
}

QString TImportForm::pickedFolder() const
{
    const QModelIndexList picked = ImpDirTree->selectionModel()->selectedRows();
    return picked.isEmpty() ? QString() : ImpDirModel->filePath(picked.first());
}

// --- The command ---

namespace {

// How a table's rows arrive among the live ones.
enum class Arrival
{
    NewFolder, // in a new folder of the window's tree, selected while they are posted
    OwnDate,   // with their own day: the Calendar window's day is not stamped on them
    AsTheyAre,
};

// One chosen table: where it goes, the file it is read from and its message when that fails.
struct ImportTable
{
    ClientDataSet *TMainForm::*live;
    ClientDataSet *TMainForm::*twin;
    const char *fileName;
    const char *message;
    Arrival arrival;
    records::FolderTree *(*folders)();
    ImportFields fields;
};

records::FolderTree *contactsFolders()
{
    return ContactsForm ? ContactsForm->Folders : nullptr;
}

records::FolderTree *notesFolders()
{
    return NotesForm ? NotesForm->Folders : nullptr;
}

// The tables in the order they are taken: the dialog's boxes.
const ImportTable ImportTables[] = {
    {&TMainForm::ContactsTable,
     &TMainForm::ImpContactsDS,
     "contacts.dat",
     "Contacts: unable to open data file",
     Arrival::NewFolder,
     contactsFolders,
     {{"NAME",     "COMPANY", "BIRTHDAY",  "H_ADRESS", "H_CITY",   "H_COUNTRY", "H_INDEX",
       "C_ADRESS", "C_CITY",  "C_COUNTRY", "C_INDEX",  "H_PHONE1", "H_PHONE2",  "C_PHONE1",
       "C_PHONE2", "P_PHONE", "P_ABONENT", "P_EMAIL",  "EMAIL",    "URL",       "NOTES"}}},
    {&TMainForm::NotesTable,
     &TMainForm::ImpNotesDS,
     "notes.dat",
     "Notes: unable to open data file",
     Arrival::NewFolder,
     notesFolders,
     {{"SUBJECT", "NOTE"}}},
    {&TMainForm::CalendarToDoTable,
     &TMainForm::ImpToDoDS,
     "ctodo.dat",
     "To-do list: unable to open data file",
     Arrival::OwnDate,
     nullptr,
     {{"DATE", "SUBJECT", "DONE", "NOTES", "REP", "REPID", "PRIORITY"}, true}},
    {&TMainForm::CalendarScheduleTable,
     &TMainForm::ImpSchedDS,
     "csched.dat",
     "Schedule: unable to open data file",
     Arrival::OwnDate,
     nullptr,
     {{"DATE", "TIME", "DONE", "SUBJECT", "REP", "REPID", "NOTES", "NOTIFY", "PRIORITY"}, true}},
    {&TMainForm::CallsTable,
     &TMainForm::ImpCallsDS,
     "calls.dat",
     "Calls: unable to open data file",
     Arrival::AsTheyAre,
     nullptr,
     {{"AB", "DATE", "TIME", "NOTE", "NUMBER", "TYPE", "LENGTH"}}},
    {&TMainForm::MailTable,
     &TMainForm::ImpMailDS,
     "mail.dat",
     "Mail: unable to open data file",
     Arrival::AsTheyAre,
     nullptr,
     {{"STATE", "FROM", "TO", "SUBJECT", "BODY", "HEAD", "ATTACHMENT"}}},
};

// Why a table is not taken; the user sees the table's message.
class Refused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A flag the table events read, raised while the rows are posted and lowered on every way out.
class RaisedFlag
{
public:
    RaisedFlag() = default;
    RaisedFlag(const RaisedFlag &) = delete;
    RaisedFlag &operator=(const RaisedFlag &) = delete;
    ~RaisedFlag()
    {
        if (m_flag)
            *m_flag = false;
    }
    void raise(bool *flag)
    {
        m_flag = flag;
        *m_flag = true;
    }

private:
    bool *m_flag = nullptr;
};

// The new folder, made the selected one; returns its position.
int openNewFolder(records::FolderTree *folders)
{
    if (!folders)
        throw Refused("no folder tree");
    QTreeWidgetItem *node = folders->newFolder(newFolderCaption());
    // The selection posts a pending edit first; when that post is refused, it stays.
    folders->select(node);
    if (folders->selectedNode() != node)
        throw Refused("the folder could not be selected");
    return records::nodePosition(node);
}

// Appends the table's rows from the folder; a failure shows the table's message and leaves
// the rows posted before it.
void addTable(TMainForm &main, const ImportTable &table, const QString &picked)
{
    ClientDataSet &live = *(main.*table.live);
    try {
        // The rows are filed in the new folder as Move files them: its position is found once,
        // not by each post.
        std::optional<int> folder;
        RaisedFlag keepFolder, keepDate;
        if (table.arrival == Arrival::NewFolder) {
            records::FolderTree *folders = table.folders();
            folder = openNewFolder(folders);
            keepFolder.raise(folders->column().keepFolder);
        }
        if (table.arrival == Arrival::OwnDate && CalendarForm) {
            // The user's pending row gets the selected day before the day stops being stamped.
            live.checkBrowseMode();
            keepDate.raise(&CalendarForm->KeepDate);
        }
        // Without a folder nothing is read (a relative path would read the working folder).
        if (picked.isEmpty())
            throw Refused("no folder picked");
        ClientDataSet &twin = *(main.*table.twin);
        twin.loadFromFile(QDir(picked).filePath(QLatin1String(table.fileName)));
        // The window's grid and fields follow once, after the last row.
        live.disableControls();
        const auto enable = qScopeGuard([&live] { live.enableControls(); });
        appendRows(twin, live, table.fields, folder);
    } catch (const std::exception &) {
        platform::ui::messageBox(QLatin1String(table.message), QStringLiteral("Mirobel"),
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
    }
    main.recordsReplaced(&live);
}

void saveFolderTrees()
{
    for (records::FolderTree *folders : {contactsFolders(), notesFolders()}) {
        try {
            if (folders)
                folders->save();
        } catch (const std::exception &) {
            // The trees are written again at close.
        }
    }
}

// Each twin is emptied and closed; one already closed (not loaded since an earlier use) stays
// so.
void cleanTwins(TMainForm &main)
{
    for (const ImportTable &table : ImportTables) {
        ClientDataSet &twin = *(main.*table.twin);
        try {
            twin.emptyDataSet();
            twin.close();
        } catch (const std::exception &) {
        }
    }
}

} // namespace

// "Add data...": the chosen tables of the picked folder appended to the live ones; nothing is
// written but the folder trees, which are saved first.
void TMainForm::MMImportItemClick()
{
    showModalForm(ImportForm, this, [this](const TImportForm *form) {
        saveFolderTrees();
        const QString folder = form->pickedFolder();
        for (size_t i = 0; i < std::size(ImportTables); ++i)
            if (form->chosen(i))
                addTable(*this, ImportTables[i], folder);
        cleanTwins(*this);
        // A new folder selected in a window in the background wrote that window's status
        // line: the active window says its own again.
        if (QMdiSubWindow *active = MainMdiArea->activeSubWindow())
            records::activateRecordWindow(active->widget());
    });
}

} // namespace mirobel
