/*
 * Builds the Move contact dialog as a FolderMoveForm on the Contacts window's folder tree, so
 * ContactsForm must exist before construction.
 */
#include "mirobel/records/contmovefrm.h"

#include "mirobel/records/contchild.h"

namespace mirobel {

TContMoveForm *ContMoveForm = nullptr;

namespace {

const records::MoveFormColumn ContactsMove = {"ContMoveForm", "Move contact", 23, QSize(267, 264)};

} // namespace

TContMoveForm::TContMoveForm(QWidget *owner)
    : FolderMoveForm(owner, ContactsMove, ContactsForm->ContTree, nullptr)
{}

} // namespace mirobel
