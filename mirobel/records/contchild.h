#pragma once

// The Contacts window: the record-window frame with its folder tree and grid of contacts, and
// the members the main window's table events and close use. The window's own content is built
// by its own unit's later work on this class.

#include "mirobel/commands.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/richpane.h"
#include "platform/data/clientdataset.h"

#include <QWidget>

#include <span>

class QAction;
class QToolButton;
class QTreeWidget;

namespace mirobel {

class TContactsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TContactsForm(QWidget *parent = nullptr);

    // --- Components ---
    QWidget *ContLeftPanel, *COverviewLPanel;
    QTreeWidget *ContTree;
    platform::ui::DBGrid *ContactsDBGrid;
    QToolButton *ContactsDeleteContactButton, *ContactsReportButton, *ContactsCreateBookmarkButton,
        *ContactsGotoBookmarkButton;
    QAction *ContactsGridDeleteItem;
    // The "Notes" page: the rich-text pane on NOTES; its Paste button and item follow the
    // clipboard in the command state.
    QWidget *NotesSheet;
    records::RichPane *ContactsNotesPane;
    QToolButton *ContactsNotesPasteButton;
    QAction *ContactsNotesPasteItem;

    // --- Fields ---
    // The contact remembered by "New bookmark"; none until the first one.
    platform::data::Bookmark ContactBookmark;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark ContactsDBGridGetBtnParams(platform::data::Field *field);
    void ContactsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void ContactsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // The contact commands need a current contact (go to, also a bookmark); paste follows the
    // clipboard.
    void updateCommandState();

    // --- Commands (those not built yet stand in mirobel/unbuilt.cpp) ---
    void ContNewFolderButtonClick();
    void ContDeleteFolderButtonClick();
    void ContactsNewContactButtonClick();
    void ContactsDeleteContactButtonClick();
    void ContMoveContButtonClick();
    void ContactsReportButtonClick();
    void ContactsCreateBookmarkButtonClick();
    void ContactsGotoBookmarkButtonClick();
    MIROBEL_PANE_HANDLERS(ContactsNotes, ContactsNotesDBMemo, ContactsRuler,
                          ContactsNotesPopupMenu);

    // The window's buttons and items and the handlers they run.
    static std::span<const Command<TContactsForm>> commands();

private:
    void setupUi();
    void connectHandlers();
};

extern TContactsForm *ContactsForm;

} // namespace mirobel
