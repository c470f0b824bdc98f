#pragma once

// "Clear tables": the dialog that chooses the tables to empty. The main window's command empties
// each chosen table and writes it at once.

#include "mirobel/tableboxes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace mirobel {

class TClearTablesForm : public QDialog
{
    Q_OBJECT
public:
    explicit TClearTablesForm(QWidget *owner);

    QGroupBox *CTGroupBox = nullptr;
    QCheckBox *CTContactsCheckBox = nullptr, *CTNotesCheckBox = nullptr, *CTToDoCheckBox = nullptr,
              *CTScheduleCheckBox = nullptr, *CTCallsCheckBox = nullptr, *CTMailCheckBox = nullptr,
              *CTAllCheckBox = nullptr;
    QPushButton *CTOKButton = nullptr, *CTCancelButton = nullptr, *CTHelpButton = nullptr;

    void CTAllCheckBoxClick();
    void CTHelpButtonClick();

    // The table at `index` (contacts, notes, to-do, schedule, calls, mail) is chosen.
    bool chosen(size_t index) const { return m_tables.chosen(index); }

private:
    void setupUi();

    TableBoxes m_tables;
};

extern TClearTablesForm *ClearTablesForm;

} // namespace mirobel
