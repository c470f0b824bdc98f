#pragma once

// The dialog of a window's Move command: the window's folder tree, copied, to choose the folder
// that the records go to. OK stays disabled until a folder other than "All" is selected. The
// Contacts and Notes dialogs (TContMoveForm, TNotesMoveForm) are this dialog with their own
// column: caption, help context, size and whether the tree shows the folder images.

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace platform::ui {
class ImageList;
}

namespace mirobel::records {

struct MoveFormColumn
{
    const char *name;    // the objectName: "ContMoveForm"
    const char *caption; // "Move contact"
    int helpContext;     // 23
    QSize clientSize;    // 267 x 264
};

class FolderMoveForm : public QDialog
{
    Q_OBJECT
public:
    // `folders` is the window's tree; `images` the folder images to show, or none.
    FolderMoveForm(QWidget *owner, const MoveFormColumn &column, const QTreeWidget *folders,
                   const platform::ui::ImageList *images);

    QTreeWidget *MoveTree;
    QPushButton *OKButton, *CancelButton, *HelpButton;

    // The position of the folder chosen; -1 while none is.
    int chosenPosition() const;

    void MoveTreeChanging();
    void HelpButtonClick();

private:
    void setupUi(const MoveFormColumn &column);

    int m_helpContext;
    const platform::ui::ImageList *m_images;
};

} // namespace mirobel::records
