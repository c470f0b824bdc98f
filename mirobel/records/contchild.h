#pragma once

// The Contacts window: the address book. The folder tree and the grid of the selected folder's
// contacts on the left, the overview, contact, phones and notes pages of the current contact on
// the right; a search by several fields, a jump by first letter, one bookmark, and the folder
// commands of the folder tree unit.

#include "mirobel/commands.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"
#include "platform/data/clientdataset.h"

#include <QWidget>

#include <span>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace platform::ui {
class DBDateEdit;
}

namespace mirobel {

class TVertIndexBar;

class TContactsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TContactsForm(QWidget *parent = nullptr);

    // --- Components ---
    // The cool bar's two bands: the tool bar and the search panel.
    QToolBar *ContactsButtonsToolBar;
    QToolButton *ContNewFolderButton, *ContDeleteFolderButton, *ContactsNewContactButton,
        *ContactsDeleteContactButton, *ContMoveContButton, *ContactsReportButton,
        *ContactsCreateBookmarkButton, *ContactsGotoBookmarkButton;
    QLineEdit *ContactsFindEdit;
    QComboBox *ContactsFindComboBox;
    // The letter bar along the left edge.
    QWidget *ContactsIndexPanel;
    TVertIndexBar *ContactsIndexBar;
    // The folders and the grid, beside the pages.
    QSplitter *ContactsSplitter;
    QWidget *ContLeftPanel;
    QSplitter *ContTreeSplitter;
    QTreeWidget *ContTree;
    QMenu *ContTreePopupMenu;
    QAction *CreateFolderItem, *DeleteFolderItem;
    platform::ui::DBGrid *ContactsDBGrid;
    QMenu *ContactsGridPopupMenu;
    QAction *ContactsGridAddItem, *ContactsGridDeleteItem;
    // The pages.
    QTabWidget *ContactsPage;
    QWidget *OverviewSheet, *ContactSheet, *PhonesSheet, *NotesSheet;
    QSplitter *COverviewSplitter;
    QWidget *COverviewLPanel, *COverviewRPanel;
    QToolButton *NameBall, *BirthBall, *CompanyBall, *HPhone1Ball, *HPhone2Ball, *CPhone1Ball,
        *CPhone2Ball, *PPhoneBall, *PAbonentBall, *PEMailBall, *EMailBall, *URLBall, *HAdressBall,
        *CAdressBall;
    QLineEdit *ContactsNameDBEdit;
    QToolButton *CreateMeetButton;
    platform::ui::DBDateEdit *ContactsBirthDBDateEdit;
    QLineEdit *ContactsCompanyDBEdit, *ContactsHIndexDBEdit, *ContactsHCountryDBEdit,
        *ContactsHCityDBEdit, *ContactsHAdressDBEdit, *ContactsCIndexDBEdit,
        *ContactsCCountryDBEdit, *ContactsCCityDBEdit, *ContactsCAdressDBEdit;
    QLineEdit *ContactsHPhone1DBEdit, *ContactsHPhone2DBEdit, *ContactsCPhone1DBEdit,
        *ContactsCPhone2DBEdit, *ContactsPPhoneDBEdit, *ContactsPAbonentDBEdit,
        *ContactsPEMailDBEdit, *ContactsEMailDBEdit, *ContactsURLDBEdit;
    QToolButton *ContactsHPhone1DialButton, *ContactsHPhone2DialButton, *ContactsCPhone1DialButton,
        *ContactsCPhone2DialButton, *ContactsPPhoneDialButton, *ContactsPEMailSendButton,
        *ContactsEMailSendButton, *ContactsURLButton;
    // The notes page's rich-text pane on NOTES; its Paste button and item follow the clipboard
    // in the command state.
    records::RichPane *ContactsNotesPane;
    QToolButton *ContactsNotesPasteButton;
    QAction *ContactsNotesPasteItem;

    // The folder tree's steps and commands.
    records::FolderTree *Folders;

    // --- Fields ---
    // The index the search edit searches on.
    QString SearchIndexName;
    // The contact remembered by "New bookmark"; none until the first one.
    platform::data::Bookmark ContactBookmark;
    // The folder selected when the bookmark was made; it notices the folder's deletion.
    records::FolderTree::NodeRef BookmarkFolder;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark ContactsDBGridGetBtnParams(platform::data::Field *field);
    void ContactsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void ContactsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Every command's enabled state: the contact commands need a row in the view (go to, also
    // a bookmark that has not failed), the folder's Delete and the grid's New need a folder
    // other than "All", paste follows the clipboard.
    void updateCommandState();

    // --- Handlers ---
    void ContactsFindEditChange();
    void ContactsFindComboBoxChange();
    void ContactsIndexBarIndexChange();
    void ContactsIndexPanelResize();
    void ContTreePopupMenuPopup();

    // --- Commands ---
    void ContNewFolderButtonClick();
    void ContDeleteFolderButtonClick();
    void ContactsNewContactButtonClick();
    void ContactsDeleteContactButtonClick();
    void ContMoveContButtonClick();
    void ContactsReportButtonClick();
    void ContactsCreateBookmarkButtonClick();
    void ContactsGotoBookmarkButtonClick();
    void NameBallClick();
    void BirthBallClick();
    void CompanyBallClick();
    void HPhone1BallClick();
    void HPhone2BallClick();
    void CPhone1BallClick();
    void CPhone2BallClick();
    void PPhoneBallClick();
    void PAbonentBallClick();
    void PEMailBallClick();
    void EMailBallClick();
    void URLBallClick();
    void HAdressBallClick();
    void CAdressBallClick();
    void CreateMeetButtonClick();
    void ContactsHPhone1DialButtonClick();
    void ContactsHPhone2DialButtonClick();
    void ContactsCPhone1DialButtonClick();
    void ContactsCPhone2DialButtonClick();
    void ContactsPPhoneDialButtonClick();
    void ContactsPEMailSendButtonClick();
    void ContactsEMailSendButtonClick();
    void ContactsURLButtonClick();
    MIROBEL_PANE_HANDLERS(ContactsNotes, ContactsNotesDBMemo, ContactsRuler,
                          ContactsNotesPopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TContactsForm>> commands();

private:
    void setupUi();
    void setupToolBar();
    QWidget *setupLeftPanel();
    QWidget *setupOverview();
    QWidget *setupContactPage();
    QWidget *setupPhonesPage();
    void connectHandlers();
    // "Contacts: <count> rec." in panel 0 of the status line.
    void writeStatus();
    // After a change of folder: the commands and the status line.
    void FolderChanged();
    // Opens a page and puts the focus on one of its edits (the overview's balls).
    void editOn(QWidget *page, QWidget *edit);
    // A Dial button: the phone field and the contact's name into the Calls window's dialer.
    void dialFrom(const char *phoneField);
    // Send message with MailUseMAPI off: a new outgoing message in the Mail window.
    void EMailToMailWindow();
    void PEMailToMailWindow();

    // Go to bookmark failed since the last bookmark was made: its button stays off.
    bool m_bookmarkFailed = false;
};

extern TContactsForm *ContactsForm;

} // namespace mirobel
