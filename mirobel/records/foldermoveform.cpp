/*
 * Builds a fixed-size dialog from the column and fills its tree with an expanded copy of the
 * owner's folder tree, so the owner's own tree and selection stay untouched. Each selection change
 * recomputes the chosen node's pre-order position and enables OK only for a folder past the root.
 * After the dialog closes, the caller reads chosenPosition() to learn where the records go.
 */
#include "mirobel/records/foldermoveform.h"

#include "mirobel/component.h"
#include "mirobel/records/foldertree.h"
#include "platform/os/help.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/screencentre.h"

#include <QPushButton>
#include <QTreeWidget>

namespace mirobel::records {

using platform::ui::connectGuarded;

FolderMoveForm::FolderMoveForm(QWidget *owner, const MoveFormColumn &column,
                               const QTreeWidget *folders, const platform::ui::ImageList *images)
    : QDialog(owner), m_helpContext(column.helpContext), m_images(images)
{
    setupUi(column);
    copyFolders(folders, MoveTree, images);
    MoveTree->expandAll();
    // Nothing is selected in the fresh copy, so OK waits for MoveTreeChanging to see a folder.
    OKButton->setEnabled(false);
    connectGuarded(MoveTree, &QTreeWidget::itemSelectionChanged, this,
                   &FolderMoveForm::MoveTreeChanging);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connectGuarded(HelpButton, &QPushButton::clicked, this, &FolderMoveForm::HelpButtonClick);
}

void FolderMoveForm::setupUi(const MoveFormColumn &column)
{
    setObjectName(QLatin1String(column.name));
    setWindowTitle(QLatin1String(column.caption));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(column.clientSize);
    platform::ui::setHelpContext(this, column.helpContext);
    platform::ui::centreWhenShown(this);

    MoveTree = makeComponent<QTreeWidget>("MoveTree", this);
    MoveTree->setHeaderHidden(true);
    MoveTree->setGeometry(8, 8, 161, 249);
    MoveTree->setIndentation(19);
    MoveTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MoveTree->setSelectionMode(QAbstractItemView::SingleSelection);
    if (m_images)
        MoveTree->setIconSize(m_images->imageSize());

    // The buttons start 10 px right of the tree's right edge at 169, and their width fills the
    // rest up to an 8 px margin: a 267-wide client gives 267 - 179 - 8 = 80.
    const int left = 8 + 161 + 10;
    const int width = column.clientSize.width() - left - 8;
    OKButton = makeComponent<QPushButton>("OKButton", "OK", this);
    OKButton->setGeometry(left, 8, width, 25);
    OKButton->setDefault(true);
    CancelButton = makeComponent<QPushButton>("CancelButton", "Cancel", this);
    CancelButton->setGeometry(left, 40, width, 25);
    HelpButton = makeComponent<QPushButton>("HelpButton", "Help", this);
    HelpButton->setGeometry(left, 72, width, 25);
}

int FolderMoveForm::chosenPosition() const
{
    const QList<QTreeWidgetItem *> selected = MoveTree->selectedItems();
    return selected.isEmpty() ? -1 : nodePosition(selected.first());
}

void FolderMoveForm::MoveTreeChanging()
{
    const QList<QTreeWidgetItem *> selected = MoveTree->selectedItems();
    const int position = selected.isEmpty() ? -1 : nodePosition(selected.first());
    // Position 0 is the root "All" and -1 is no node; neither changes an image or enables OK,
    // since records cannot be moved there.
    if (position > 0)
        markOpened(selected.first(), m_images);
    OKButton->setEnabled(position > 0);
}

void FolderMoveForm::HelpButtonClick()
{
    platform::os::help::showContext(m_helpContext);
}

} // namespace mirobel::records
