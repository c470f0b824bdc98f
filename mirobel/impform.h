#pragma once

// "Add data": the dialog that picks another data folder and the tables to take from it. The
// main window's command appends the chosen tables' rows to its own (mirobel/importrows.h).

#include "mirobel/tableboxes.h"

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QGroupBox;
class QPushButton;
class QTreeView;

namespace mirobel {

class TImportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TImportForm(QWidget *owner);

    // The folders of the file system, every kind, "/" selected when the dialog is made.
    QTreeView *ImpDirTree = nullptr;
    QFileSystemModel *ImpDirModel = nullptr;
    QGroupBox *ImpGroupBox = nullptr;
    QCheckBox *ImpContactsCheckBox = nullptr, *ImpNotesCheckBox = nullptr,
              *ImpToDoCheckBox = nullptr, *ImpScheduleCheckBox = nullptr,
              *ImpCallsCheckBox = nullptr, *ImpMailCheckBox = nullptr, *ImpAllCheckBox = nullptr;
    QPushButton *ImpOKButton = nullptr, *ImpCancelButton = nullptr, *ImpHelpButton = nullptr;

    void ImpAllCheckBoxClick();
    void ImpHelpButtonClick();

    // The folder selected in the tree; empty when none is.
    QString pickedFolder() const;
    // The table at `index` (contacts, notes, to-do, schedule, calls, mail) is chosen.
    bool chosen(size_t index) const { return m_tables.chosen(index); }

private:
    void setupUi();

    TableBoxes m_tables;
};

extern TImportForm *ImportForm;

} // namespace mirobel
