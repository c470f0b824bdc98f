#include "mirobel/records/recordwindow.h"

#include "mirobel/main.h"
#include "mirobel/records/foldertree.h"
#include "mirobel/tables.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirobel::records {

QMdiSubWindow *placeRecordWindow(QWidget *form, int state, const QRect &bounds)
{
    QMdiSubWindow *window = MainForm->MainMdiArea->addSubWindow(form);
    window->setObjectName(form->objectName() + QStringLiteral("Window"));
    window->show();
    switch (state) {
    case 0:
        window->showNormal();
        window->setGeometry(bounds);
        break;
    case 1:
        window->showMinimized();
        break;
    case 2:
        window->showMaximized();
        break;
    default:
        break;
    }
    return window;
}

WindowPlacement recordPlacement(const QWidget *form)
{
    const QWidget *window = form->parentWidget() ? form->parentWidget() : form;
    WindowPlacement placement;
    placement.state = window->isMinimized() ? 1 : window->isMaximized() ? 2 : 0;
    placement.bounds = window->geometry();
    return placement;
}

QToolButton *namedButton(QWidget *form, const char *name)
{
    auto *button = new QToolButton(form);
    button->setObjectName(QLatin1String(name));
    return button;
}

QAction *namedAction(QWidget *form, const char *name, const QString &text)
{
    auto *action = new QAction(text, form);
    action->setObjectName(QLatin1String(name));
    return action;
}

FolderPanel folderPanel(QWidget *form, const char *panelName, const char *treeName,
                        const char *folderFile)
{
    auto *panel = new QWidget(form);
    panel->setObjectName(QLatin1String(panelName));
    auto *layout = new QVBoxLayout(panel);
    auto *tree = new QTreeWidget(panel);
    tree->setObjectName(QLatin1String(treeName));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    layout->addStretch();
    loadFolderFile(tree, tables::dataFilePath(MainForm->Path, folderFile));
    tree->setCurrentItem(tree->topLevelItem(0));
    return {panel, tree};
}

int controlHeight(const QWidget *form, const char *name, int fallback)
{
    const auto *control = form ? form->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    return control ? control->height() : fallback;
}

int controlWidth(const QWidget *form, const char *name, int fallback)
{
    const auto *control = form ? form->findChild<QWidget *>(QLatin1String(name)) : nullptr;
    return control ? control->width() : fallback;
}

} // namespace mirobel::records
