#pragma once

// The Contacts window's Move dialog: its folder tree, without images, to choose the folder the
// selected contacts go to.

#include "mirobel/records/foldermoveform.h"

namespace mirobel {

class TContMoveForm : public records::FolderMoveForm
{
    Q_OBJECT
public:
    // Copies the tree of the Contacts window.
    explicit TContMoveForm(QWidget *owner);
};

extern TContMoveForm *ContMoveForm;

} // namespace mirobel
