/*
 * Builds the Notes Move dialog over the Notes window's folder tree and the main window's images,
 * so both must exist first.
 */
#include "mirobel/records/notesmovefrm.h"

#include "mirobel/main.h"
#include "mirobel/records/noteschild.h"

namespace mirobel {

TNotesMoveForm *NotesMoveForm = nullptr;

namespace {

const records::MoveFormColumn NotesMove = {"NotesMoveForm", "Move note", 21, QSize(268, 264)};

} // namespace

TNotesMoveForm::TNotesMoveForm(QWidget *owner)
    : FolderMoveForm(owner, NotesMove, NotesForm->NotesTree, MainForm->GImageList)
{}

} // namespace mirobel
