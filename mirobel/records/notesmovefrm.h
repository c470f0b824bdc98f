#pragma once

// The Notes window's Move dialog: its folder tree, with the folder images, to choose the folder
// the selected notes go to.

#include "mirobel/records/foldermoveform.h"

namespace mirobel {

class TNotesMoveForm : public records::FolderMoveForm
{
    Q_OBJECT
public:
    // Copies the tree of the Notes window.
    explicit TNotesMoveForm(QWidget *owner);
};

extern TNotesMoveForm *NotesMoveForm;

} // namespace mirobel
