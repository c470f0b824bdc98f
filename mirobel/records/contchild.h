#pragma once

// The Contacts window: the members the main window's table events and close use. The window's
// own content is built by its own unit's later work on this class.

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

    QTreeWidget *ContTree;
    QToolButton *ContactsDeleteContactButton, *ContactsReportButton, *ContactsCreateBookmarkButton;
    QAction *ContactsGridDeleteItem;
    QWidget *ContLeftPanel, *COverviewLPanel;
};

extern TContactsForm *ContactsForm;

} // namespace mirobel
