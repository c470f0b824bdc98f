#pragma once

// The Contacts window: the record-window frame with its grid of contacts, and the members the
// main window's table events and close use. The window's own content is built by its own
// unit's later work on this class.

#include "mirobel/records/recordgrid.h"
#include "mirobel/unbuilt.h"

#include <QWidget>

class QAction;
class QToolButton;
class QTreeWidget;

namespace mirobel {

class TContactsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TContactsForm(QWidget *parent = nullptr);

    QTreeWidget *ContTree = nullptr;
    platform::ui::DBGrid *ContactsDBGrid = nullptr;
    QToolButton *ContactsDeleteContactButton = nullptr, *ContactsReportButton = nullptr,
                *ContactsCreateBookmarkButton = nullptr;
    QAction *ContactsGridDeleteItem = nullptr;
    QWidget *ContLeftPanel = nullptr, *COverviewLPanel = nullptr;

    // --- Frame handlers ---
    void FormActivate();
    platform::ui::SortMark ContactsDBGridGetBtnParams(platform::data::Field *field);
    void ContactsDBGridTitleBtnClick(int column, platform::data::Field *field);
    void ContactsDBGridKeyDown(int &key, Qt::KeyboardModifiers shift);

    // Commands the main menu reaches; the window's own work fills each of them.
    void ContNewFolderButtonClick() { unbuiltCommand(__func__); }
    void ContDeleteFolderButtonClick() { unbuiltCommand(__func__); }
    void ContactsNewContactButtonClick() { unbuiltCommand(__func__); }
    void ContactsDeleteContactButtonClick() { unbuiltCommand(__func__); }
    void ContMoveContButtonClick() { unbuiltCommand(__func__); }
    void ContactsReportButtonClick() { unbuiltCommand(__func__); }
    void ContactsCreateBookmarkButtonClick() { unbuiltCommand(__func__); }
    void ContactsGotoBookmarkButtonClick() { unbuiltCommand(__func__); }
};

extern TContactsForm *ContactsForm;

} // namespace mirobel
