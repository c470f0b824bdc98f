/*
 * Runs the mail window: a tool bar and folder panel on top, then a splitter with the message grid
 * above and the message's header labels and body editor below, all bound to MainForm's MailTable
 * through MailSource. Picking a folder filters the table to rows whose STATE equals the folder's
 * index, and only the Outcoming folder makes the grid and body editable. The constructor builds
 * the widgets, then connects handlers that need them, then loads the font, places the window, sets
 * the POP3 and SMTP hosts and shows the Outcoming folder. After every edit, selection, clipboard
 * or folder change, updateCommandState works out again which commands are enabled, using the undo
 * and redo flags this class keeps itself.
 */
#include "mirobel/records/mailchild.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/modalform.h"
#include "mirobel/records/maform.h"
#include "mirobel/records/mhform.h"
#include "mirobel/records/recordgrid.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/net/pop3client.h"
#include "platform/net/smtpclient.h"
#include "platform/os/wholefile.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/colorvalue.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel {

// The attachment dialog reads this window's folder list through this pointer, so it must point to
// a live window before that dialog is built.
TMailForm *MailForm = nullptr;

using namespace records;
using platform::data::Field;
using platform::ui::GridColumn;
using platform::ui::GridOption;
using platform::ui::SortMark;

namespace {

const QString ProgramTitle = QStringLiteral("Mirobel");

// The values are the folder list's indexes and also the STATE values in MailTable; the order of
// addItems in setupFoldersPanel must stay the same.
enum Folder
{
    Incoming = 0,
    Outcoming = 1,
    Sent = 2,
    Deleted = 3
};

// Only these three entries reach sortMark and sortByTitle; each one gives the ascending and
// descending index names that go with its first string.
const SortColumn MailSort[] = {
    {"MailTableFROM", "INDEX_FROM", "INDEX_FROMDESC"},
    {"MailTableTO", "INDEX_TO", "INDEX_TODESC"},
    {"MailTableSUBJECT", "INDEX_SUBJECT", "INDEX_SUBJECTDESC"},
};

using F = TMailForm;
// Each entry pairs a name given to makeComponent with its handler; a tool button and its menu item
// share one handler so that both act alike.
const Command<F> MailCommands[] = {
    MIROBEL_COMMAND(F, "MailNewButton", MailNewButtonClick),
    MIROBEL_COMMAND(F, "MailGridNewItem", MailNewButtonClick),
    MIROBEL_COMMAND(F, "MailDeleteButton", MailDeleteButtonClick),
    MIROBEL_COMMAND(F, "MailGridDeleteItem", MailDeleteButtonClick),
    MIROBEL_COMMAND(F, "MailClipButton", MailClipButtonClick),
    MIROBEL_COMMAND(F, "MailHeaderButton", MailHeaderButtonClick),
    MIROBEL_COMMAND(F, "MailConnectButton", MailConnectButtonClick),
    MIROBEL_COMMAND(F, "MailDisconnectButton", MailDisconnectButtonClick),
    MIROBEL_COMMAND(F, "MailSummaryButton", MailSummaryButtonClick),
    MIROBEL_COMMAND(F, "MailDeliverButton", MailDeliverButtonClick),
    MIROBEL_COMMAND(F, "MailSendButton", MailSendButtonClick),
    MIROBEL_COMMAND(F, "MailGetButton", MailGetButtonClick),
    MIROBEL_COMMAND(F, "MailMemoOpenButton", MailMemoOpenButtonClick),
    MIROBEL_COMMAND(F, "MailMemoSaveButton", MailMemoSaveButtonClick),
    MIROBEL_COMMAND(F, "MailMemoCutButton", MailMemoCutButtonClick),
    MIROBEL_COMMAND(F, "MailMemoCutItem", MailMemoCutButtonClick),
    MIROBEL_COMMAND(F, "MailMemoCopyButton", MailMemoCopyButtonClick),
    MIROBEL_COMMAND(F, "MailMemoCopyItem", MailMemoCopyButtonClick),
    MIROBEL_COMMAND(F, "MailMemoPasteButton", MailMemoPasteButtonClick),
    MIROBEL_COMMAND(F, "MailMemoPastetem", MailMemoPasteButtonClick),
    MIROBEL_COMMAND(F, "MailMemoUndoButton", MailMemoUndoButtonClick),
    MIROBEL_COMMAND(F, "MailMemoRedoButton", MailMemoRedoButtonClick),
    MIROBEL_COMMAND(F, "MailMemoFontButton", MailMemoFontButtonClick),
};

// Recipients are stored one a line; the grid and the label show them in one line, and what is
// typed between them ("," or ";" or a line end) separates them.
QString recipientsShown(const QString &stored)
{
    // Runs of CR and LF count as one break: "a@x\r\n  \r\nb@y" splits to ["a@x","  ","b@y"].
    static const QRegularExpression lineEnd(QStringLiteral("[\\r\\n]+"));
    QStringList recipients = stored.split(lineEnd, Qt::SkipEmptyParts);
    for (QString &recipient : recipients)
        recipient = recipient.trimmed();
    // Drops pieces that held only blanks before trimming, so the example above shows as "a@x,
    // b@y".
    recipients.removeAll(QString());
    return recipients.join(QStringLiteral(", "));
}

QString recipientsStored(const QString &typed)
{
    // Any single comma, semicolon, CR or LF ends a recipient: "a@x; b@y," is stored as
    // "a@x\r\nb@y", which recipientsShown turns back into "a@x, b@y".
    static const QRegularExpression separator(QStringLiteral("[,;\\r\\n]"));
    QStringList recipients;
    for (const QString &part : typed.split(separator, Qt::SkipEmptyParts))
        if (const QString recipient = part.trimmed(); !recipient.isEmpty())
            recipients << recipient;
    return recipients.join(QStringLiteral("\r\n"));
}

// The four 15 x 15 pictures of the connection and the transfer.
QPixmap statusPicture(QColor fill, QColor mark, bool arrows)
{
    QPixmap pixmap(15, 15);
    // A transparent start lets the panel's background show around the circle.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is a darker shade of the fill, so the grey and amber circles keep a visible
    // edge.
    p.setPen(QPen(fill.darker(150), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 13, 13));
    p.setPen(QPen(mark, 1.6));
    // Two strokes with a short head each, one at the right end of the upper line and one at the
    // left end of the lower; without arrows there is a single dash.
    if (arrows) {
        p.drawLine(QPointF(4, 5.5), QPointF(11, 5.5));
        p.drawLine(QPointF(9, 3.5), QPointF(11, 5.5));
        p.drawLine(QPointF(4, 9.5), QPointF(11, 9.5));
        p.drawLine(QPointF(4, 9.5), QPointF(6, 11.5));
    } else {
        p.drawLine(QPointF(4.5, 7.5), QPointF(10.5, 7.5));
    }
    return pixmap;
}

QLabel *statusImage(const char *name, const QPixmap &picture, const char *hint, QWidget *parent)
{
    auto *image = makeComponent<QLabel>(name, parent);
    image->setPixmap(picture);
    image->setToolTip(QLatin1String(hint));
    image->setStatusTip(QLatin1String(hint));
    // Only y and size count here: setupFoldersPanel moves each image to its x afterwards.
    image->setGeometry(0, 5, 15, 15);
    return image;
}

QToolButton *toolButton(const char *name, const char *hint, int glyph, QToolBar *bar)
{
    auto *button = makeComponent<QToolButton>(name, bar);
    // The glyph number indexes MainForm's shared image list.
    button->setIcon(MainForm->GlyphsImageList->icon(glyph));
    button->setToolTip(QLatin1String(hint));
    button->setStatusTip(QLatin1String(hint));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // tool buttons never take the focus from the grid or body
    bar->addWidget(button);
    return button;
}

QAction *menuItem(const char *name, const char *caption, const char *hint, int glyph, QMenu *menu)
{
    auto *item = makeComponent<QAction>(name, QLatin1String(caption), menu);
    item->setIcon(MainForm->GlyphsImageList->icon(glyph));
    // Menu items get only a status tip, no tool tip.
    item->setStatusTip(QLatin1String(hint));
    menu->addAction(item);
    return item;
}

QToolBar *flatToolBar(const char *name, QWidget *parent)
{
    auto *bar = makeComponent<QToolBar>(name, parent);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    return bar;
}

platform::ui::FileDialog *textFileDialog(const char *name, platform::ui::FileDialog::Kind kind,
                                         QWidget *parent)
{
    auto *dialog = makeComponent<platform::ui::FileDialog>(name, kind, parent);
    // Filter takes "description|pattern" pairs.
    dialog->Filter = QStringLiteral("Text documents|*.txt");
    dialog->DefaultExt = QStringLiteral("txt");
    return dialog;
}

platform::ui::GridOptions folderOptions(int folder)
{
    const platform::ui::GridOptions list = listOptions() | GridOption::ColumnResize;
    // Outgoing messages get their recipients and subject in the grid's cells.
    if (folder == Outcoming)
        return (list & ~platform::ui::GridOptions(GridOption::RowSelect)) | GridOption::Editing;
    return list;
}

} // namespace

TMailForm::TMailForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
    connectHandlers();
    MailStatusText.clear();

    LoadMailFont();
    placeRecordWindow(this, QSize(809, 531), MainForm->MWinState,
                      QRect(MainForm->MWinL, MainForm->MWinT, MainForm->MWinW, MainForm->MWinH));
    MailStatusText = QStringLiteral("Mail: disconnected");
    CurrentFolder = Outcoming;
    SenderConnected = false;
    MailReciever->setHost(MainForm->POPMailHost);
    // The stored port may be out of range: 70000 becomes 65535 and -1 becomes 0, before the
    // narrowing to quint16.
    MailReciever->setPort(quint16(std::clamp(MainForm->POPMailPort, 0, 65535)));
    MailSender->setHost(MainForm->SMTPMailHost);
    MailSender->setPort(quint16(std::clamp(MainForm->SMTPMailPort, 0, 65535)));
    m_attachFolder = MainForm->Path + QStringLiteral("/Attach");
    // setCurrentIndex does not emit activated, so the handler is called by hand to set the table
    // filter for STATE=1.
    MailModeComboBox->setCurrentIndex(Outcoming);
    MailModeComboBoxChange();
    UpdateMailControls();
    // The grid gets the stored height and the body the rest, never less than 1: a height of 531
    // and MailPos 200 give {200, 331}.
    MailSplitter->setSizes({MainForm->MailPos, std::max(1, height() - MainForm->MailPos)});
    // Minutes; a hand-edited value is kept within what a timer can wait.
    setClientTimeOut(std::clamp(MainForm->MailTimeOut, 1, 35000) * 60000);
    activateRecordWindow(this);
}

// --- Building ---

void TMailForm::setupUi()
{
    setObjectName("MailForm");
    setWindowTitle("Mail");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setupToolBars();
    setupFoldersPanel();
    // Holds the button bar and the folder panel side by side; the panel takes the spare width.
    MailCoolBar = makeComponent<QWidget>("MailCoolBar", this);
    auto *bands = new QHBoxLayout(MailCoolBar);
    bands->setContentsMargins(2, 1, 2, 1);
    bands->addWidget(MailButtonsToolBar);
    bands->addWidget(MailFoldersPanel, 1);
    MailButtonsToolBar->setParent(MailCoolBar);
    MailFoldersPanel->setParent(MailCoolBar);
    layout->addWidget(MailCoolBar);

    MailSplitter = makeComponent<QSplitter>("MailSplitter", Qt::Vertical, this);
    MailSplitter->setHandleWidth(3);
    MailSplitter->setChildrenCollapsible(false);
    layout->addWidget(MailSplitter, 1);
    // The grid is added first, so it is splitter index 0 and the message panels index 1; the
    // stretch factors set later rely on that order.
    setupGrid();
    setupMessagePanels();
    setupMenusAndDialogs();
    setupClients();
}

void TMailForm::setupToolBars()
{
    MailButtonsToolBar = flatToolBar("MailButtonsToolBar", this);
    // As wide as its ten buttons (277 pixels at the designed size), so none hides behind an
    // extension arrow.
    MailButtonsToolBar->setMinimumHeight(26);
    QToolBar *bar = MailButtonsToolBar;
    MailNewButton = toolButton("MailNewButton", "New message", 13, bar);
    MailDeleteButton = toolButton("MailDeleteButton", "Delete message", 14, bar);
    bar->addSeparator();
    MailClipButton = toolButton("MailClipButton", "Attachments", 25, bar);
    MailHeaderButton = toolButton("MailHeaderButton", "Header", 26, bar);
    bar->addSeparator();
    MailConnectButton = toolButton("MailConnectButton", "Connect", 27, bar);
    MailDisconnectButton = toolButton("MailDisconnectButton", "Disconnect", 28, bar);
    // The window starts disconnected; updateCommandState later sets these from the POP3 client's
    // state.
    MailDisconnectButton->setEnabled(false);
    bar->addSeparator();
    MailSummaryButton = toolButton("MailSummaryButton", "Mailbox contents", 29, bar);
    MailSummaryButton->setEnabled(false);
    MailDeliverButton = toolButton("MailDeliverButton", "Deliver all", 32, bar);
    MailSendButton = toolButton("MailSendButton", "Send all", 31, bar);
    MailGetButton = toolButton("MailGetButton", "Recieve all", 30, bar);
}

void TMailForm::setupFoldersPanel()
{
    MailFoldersPanel = makeComponent<QWidget>("MailFoldersPanel", this);
    // Its band is 518 pixels wide at the designed size; the window may be narrower.
    MailFoldersPanel->setMinimumSize(210, 26);
    QWidget *panel = MailFoldersPanel;
    const QColor green(0x30, 0xa0, 0x30), grey(0xb0, 0xb0, 0xb0), amber(0xe0, 0x90, 0x10);
    // The two connection pictures share x=4 and the two transfer pictures share x=23; one picture
    // of each pair is hidden, so the window starts showing "Disconnected" and "No operations".
    MailConImage =
        statusImage("MailConImage", statusPicture(green, Qt::white, true), "Connected", panel);
    MailDiscImage =
        statusImage("MailDiscImage", statusPicture(grey, Qt::white, false), "Disconnected", panel);
    MailInactImage = statusImage("MailInactImage", statusPicture(grey, Qt::white, false),
                                 "No operations", panel);
    MailActImage = statusImage("MailActImage", statusPicture(amber, Qt::white, true), "", panel);
    MailConImage->move(4, MailConImage->y());
    MailDiscImage->move(4, MailDiscImage->y());
    MailInactImage->move(23, MailInactImage->y());
    MailActImage->move(23, MailActImage->y());
    MailConImage->hide();
    MailActImage->hide();
    MailFolderLabel = makeComponent<QLabel>("MailFolderLabel", QStringLiteral("Folder"), panel);
    MailFolderLabel->setGeometry(46, 5, 40, 15);
    MailModeComboBox = makeComponent<QComboBox>("MailModeComboBox", panel);
    MailModeComboBox->addItems({"Incoming", "Outcoming", "Sent", "Deleted"});
    MailModeComboBox->setGeometry(88, 2, 118, 22);
    MailModeComboBox->setCurrentIndex(Outcoming);
}

void TMailForm::setupGrid()
{
    MailDBGrid = new platform::ui::DBGrid(MailSplitter);
    GridColumn from("FROM", "From", 198);
    // The sender is set from SMTPMailSender when a message is made, so it is never typed in the
    // grid.
    from.readOnly = true;
    GridColumn to("TO", "To", 261);
    // The grid shows "a, b" and turns what is typed back into one recipient a line.
    to.shownText = recipientsShown;
    to.storedText = recipientsStored;
    // These options match the folder the window opens on; UpdateMailControls sets them again on
    // every folder change.
    setUpRecordGrid(MailDBGrid, "MailDBGrid", MainForm->MailSource,
                    {from, to, GridColumn("SUBJECT", "Subject", 276)}, folderOptions(Outcoming),
                    false);
    // The grid's menu is shown by the handler connected in connectHandlers, not by the grid
    // itself.
    MailDBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    MailSplitter->addWidget(MailDBGrid);
    // The grid keeps its height when the window grows; the body takes the extra space.
    MailSplitter->setStretchFactor(0, 0);
}

void TMailForm::setupMessagePanels()
{
    auto *lower = new QWidget(MailSplitter);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    lowerLayout->setSpacing(0);

    MailSubscribePanel = makeComponent<QWidget>("MailSubscribePanel", lower);
    // Room for the three label rows of From, To and Subject.
    MailSubscribePanel->setFixedHeight(54);
    auto *lines = new QGridLayout(MailSubscribePanel);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setVerticalSpacing(1);
    // Puts a bold, right-aligned caption in column 0 and returns a selectable, still-empty label
    // in column 1; the LabelLinks in connectHandlers fill those labels.
    auto line = [&](int row, const char *caption, const char *name) {
        auto *title = new QLabel(QLatin1String(caption), MailSubscribePanel);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lines->addWidget(title, row, 0);
        auto *text = makeComponent<QLabel>(name, MailSubscribePanel);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(text, row, 1);
        return text;
    };
    MailFromDBText = line(0, "From:", "MailFromDBText");
    MailToDBText = line(1, "To:", "MailToDBText");
    MailSubjectDBText = line(2, "Subject:", "MailSubjectDBText");
    lines->setColumnStretch(1, 1);
    lowerLayout->addWidget(MailSubscribePanel);

    MailMemoPanel = makeComponent<QWidget>("MailMemoPanel", lower);
    auto *memoLayout = new QVBoxLayout(MailMemoPanel);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    memoLayout->setSpacing(0);
    MailMemoToolBar = flatToolBar("MailMemoToolBar", MailMemoPanel);
    QToolBar *bar = MailMemoToolBar;
    MailMemoOpenButton = toolButton("MailMemoOpenButton", "Open", 0, bar);
    MailMemoSaveButton = toolButton("MailMemoSaveButton", "Save as", 1, bar);
    bar->addSeparator();
    MailMemoCutButton = toolButton("MailMemoCutButton", "Cut", 3, bar);
    MailMemoCopyButton = toolButton("MailMemoCopyButton", "Copy", 4, bar);
    MailMemoPasteButton = toolButton("MailMemoPasteButton", "Paste", 5, bar);
    bar->addSeparator();
    MailMemoUndoButton = toolButton("MailMemoUndoButton", "Undo", 6, bar);
    MailMemoRedoButton = toolButton("MailMemoRedoButton", "Redo", 7, bar);
    bar->addSeparator();
    MailMemoFontButton = toolButton("MailMemoFontButton", "Font", 8, bar);
    // Nothing is selected and there is nothing to undo at start; updateCommandState turns these on
    // when that changes.
    for (QToolButton *off :
         {MailMemoCutButton, MailMemoCopyButton, MailMemoUndoButton, MailMemoRedoButton})
        off->setEnabled(false);
    MailDBMemo = makeComponent<QPlainTextEdit>("MailDBMemo", MailMemoPanel);
    MailDBMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    memoLayout->addWidget(MailMemoToolBar);
    memoLayout->addWidget(MailDBMemo, 1);
    lowerLayout->addWidget(MailMemoPanel, 1);

    MailSplitter->addWidget(lower);
    MailSplitter->setStretchFactor(1, 1);
}

void TMailForm::setupMenusAndDialogs()
{
    MailGridPopupMenu = makeComponent<QMenu>("MailGridPopupMenu", this);
    MailGridNewItem =
        menuItem("MailGridNewItem", "&New", "Create new message", 13, MailGridPopupMenu);
    MailGridDeleteItem =
        menuItem("MailGridDeleteItem", "&Delete", "Delete selected messag", 14, MailGridPopupMenu);
    MailMemoPopupMenu = makeComponent<QMenu>("MailMemoPopupMenu", this);
    MailMemoCutItem = menuItem("MailMemoCutItem", "Cu&t", "Delete selected item to clipboard", 3,
                               MailMemoPopupMenu);
    MailMemoCopyItem = menuItem("MailMemoCopyItem", "&Copy", "Copy selected item to clipboard", 4,
                                MailMemoPopupMenu);
    // The object name must stay the same as the one in MailCommands so that the item reaches the
    // paste handler.
    MailMemoPastetem =
        menuItem("MailMemoPastetem", "&Paste", "Paste contents of clipboard", 5, MailMemoPopupMenu);

    using Kind = platform::ui::FileDialog::Kind;
    MailOpenDialog = textFileDialog("MailOpenDialog", Kind::Open, this);
    MailSaveDialog = textFileDialog("MailSaveDialog", Kind::Save, this);
    MailFontDialog = makeComponent<platform::ui::FontDialog>("MailFontDialog", this);
}

void TMailForm::connectHandlers()
{
    using platform::ui::connectGuarded;
    // Runs in the constructor after setupUi, because every widget named in MailCommands must
    // already exist.
    bindCommands<F>(this, MailCommands);
    bindGridHandlers(MailDBGrid, this, &F::MailDBGridGetBtnParams, &F::MailDBGridTitleBtnClick,
                     &F::MailDBGridKeyDown);
    // The list's own choice only: code that sets the list calls the handler itself.
    connectGuarded(MailModeComboBox, &QComboBox::activated, this, &F::MailModeComboBoxChange);
    // The delete item is checked again each time the grid's menu opens, since the folder may have
    // become empty.
    connectGuarded(MailGridPopupMenu, &QMenu::aboutToShow, this, &F::MailGridPopupMenuPopup);
    connect(MailDBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        MailGridPopupMenu->popup(MailDBGrid->viewport()->mapToGlobal(at));
    });
    connect(MailDBMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { MailMemoPopupMenu->popup(MailDBMemo->mapToGlobal(at)); });
    connectGuarded(MailDBMemo, &QPlainTextEdit::textChanged, this, &F::MailDBMemoChange);
    // Mouse events reach the editor's viewport and key events reach the editor itself, so both
    // need the filter for the three handlers to see all of them.
    MailDBMemo->installEventFilter(this);
    MailDBMemo->viewport()->installEventFilter(this);

    setTabOrder(MailModeComboBox, MailDBGrid);
    setTabOrder(MailDBGrid, MailDBMemo);

    // Ties the body editor to BODY and the three labels to their fields of the current row; To is
    // shown through recipientsShown, so its lines appear as one comma list.
    new platform::ui::MemoLink(MailDBMemo, MainForm->MailSource, QStringLiteral("BODY"));
    new platform::ui::LabelLink(MailFromDBText, MainForm->MailSource, QStringLiteral("FROM"));
    new platform::ui::LabelLink(MailToDBText, MainForm->MailSource, QStringLiteral("TO"),
                                recipientsShown);
    new platform::ui::LabelLink(MailSubjectDBText, MainForm->MailSource, QStringLiteral("SUBJECT"));
    connectClients();
}

std::span<const Command<TMailForm>> TMailForm::commands()
{
    return MailCommands;
}

bool TMailForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: every event then goes on to QWidget::eventFilter, which returns
    // false, so the editor still handles it.
    if (watched == MailDBMemo || watched == MailDBMemo->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            platform::ui::guard([this] { MailDBMemoDblClick(); });
            break;
        case QEvent::KeyRelease:
            platform::ui::guard([this] { MailDBMemoKeyUp(); });
            break;
        case QEvent::MouseButtonRelease:
            platform::ui::guard([this] { MailDBMemoMouseUp(); });
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- State ---

bool TMailForm::folderHasRows() const
{
    // MailModeComboBoxChange filters the table to the shown folder, so this asks whether that
    // folder has any message.
    return !MainForm->MailTable->isEmpty();
}

void TMailForm::UpdateMailControls()
{
    const bool outcoming = MailModeComboBox->currentIndex() == Outcoming;
    // Sent, Deleted and Incoming all get the non-editing options.
    MailDBGrid->setOptions(folderOptions(outcoming ? Outcoming : Incoming));
    MailDBGrid->setReadOnly(!outcoming);
    MailDBMemo->setReadOnly(!outcoming);
    MailMemoToolBar->setVisible(outcoming);
    updateCommandState();
}

void TMailForm::updateCommandState()
{
    // Commands that need a current message, on this window and in MainForm's menu.
    const bool rows = folderHasRows();
    setCommandsEnabled({MailDeleteButton, MailClipButton, MailHeaderButton, MailGridDeleteItem,
                        MainForm->MMDeleteMailItem, MainForm->MMClipItem, MainForm->MMHeaderItem},
                       rows);
    const bool selection = MailDBMemo->textCursor().hasSelection();
    setCommandsEnabled({MailMemoCutButton, MailMemoCopyButton, MailMemoCutItem, MailMemoCopyItem},
                       selection);
    // MainForm keeps the clipboard flag; this window only reads it.
    setCommandsEnabled({MailMemoPasteButton, MailMemoPastetem}, MainForm->ClipboardHasText);
    // Undo and redo follow this class's own flags, set by the change, undo and redo handlers, not
    // the document's redo state.
    setCommandsEnabled({MailMemoUndoButton}, m_undoEnabled);
    setCommandsEnabled({MailMemoRedoButton}, m_redoEnabled);
    // The POP3 connection drives the connection commands.
    const bool connected = MailReciever->isConnected();
    setCommandsEnabled({MailConnectButton, MainForm->MMConnectItem}, !connected);
    setCommandsEnabled({MailDisconnectButton, MainForm->MMDisconnectItem, MailSummaryButton,
                        MainForm->MMMailSummaryItem},
                       connected);
}

void TMailForm::FormActivate()
{
    announceRecordWindow(RecordKind::Mail, MailStatusText);
}

SortMark TMailForm::MailDBGridGetBtnParams(Field *field)
{
    return sortMark(MailSort, field, MainForm->MIndex);
}

void TMailForm::MailDBGridTitleBtnClick(int, Field *field)
{
    // A title without a sortable field changes nothing here.
    sortByTitle(MailSort, field, MainForm->MIndex, MainForm->MailTable, OtherTitle::Ignore);
}

void TMailForm::MailDBGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    // A new message comes by Shift+Insert only while the Outcoming folder is shown.
    GridCommand newMessage;
    // Elsewhere newMessage stays empty, so the key does nothing.
    if (CurrentFolder == Outcoming)
        newMessage = MIROBEL_HANDLER(this, MailNewButtonClick);
    editableGridKeys(MailDBGrid, key, shift, MailDeleteButton,
                     MIROBEL_HANDLER(this, MailDeleteButtonClick), newMessage);
}

// --- Folders and messages ---

void TMailForm::MailModeComboBoxChange()
{
    platform::data::ClientDataSet *table = MainForm->MailTable;
    // A pending edit is posted before the filter changes which rows are in view.
    if (table->editing())
        table->post();
    // For example, choosing Sent (index 2) gives the filter "STATE=2".
    table->setFilter(QStringLiteral("STATE=%1").arg(MailModeComboBox->currentIndex()));
    // The key, delete and attachment handlers read CurrentFolder, so it must follow the list.
    CurrentFolder = MailModeComboBox->currentIndex();
    UpdateMailControls();
}

void TMailForm::showFolder(int folder)
{
    // Setting the index does not run the handler, so both steps are needed, as in the constructor.
    MailModeComboBox->setCurrentIndex(folder);
    MailModeComboBoxChange();
}

void TMailForm::MailNewButtonClick()
{
    appendOutgoing(QString(), QString());
}

void TMailForm::beginMessageTo(const QString &address, const QString &subject)
{
    // The window is brought forward before the new message is added and focused.
    activateRecordWindow(this);
    appendOutgoing(address, subject);
}

void TMailForm::appendOutgoing(const QString &to, const QString &subject)
{
    // Switches to the editable folder before appending, so the new row is made in the Outcoming
    // view with the grid focused.
    showFolder(Outcoming);
    MailDBGrid->setFocus();
    platform::data::ClientDataSet *table = MainForm->MailTable;
    table->append();
    // An empty address or subject leaves that field as the new row has it; the sender is always
    // filled in.
    if (!to.isEmpty())
        table->fieldByName("TO")->setAsString(to);
    table->fieldByName("FROM")->setAsString(MainForm->SMTPMailSender);
    if (!subject.isEmpty())
        table->fieldByName("SUBJECT")->setAsString(subject);
    // Posting at once stores the message even if the user leaves it without typing.
    table->post();
}

void TMailForm::MailDeleteButtonClick()
{
    platform::data::ClientDataSet *table = MainForm->MailTable;
    // An empty folder has nothing to delete: putting its empty view in edit state would insert
    // a blank message instead.
    if (!folderHasRows())
        return;
    // In the Deleted folder, a message is removed for good after a yes; in any other folder it
    // only gets STATE=3 and leaves the view.
    if (CurrentFolder == Deleted) {
        if (platform::ui::messageBox(QStringLiteral("Delete selected message?"), ProgramTitle,
                                     platform::ui::MB_YESNO | platform::ui::MB_ICONQUESTION) !=
            platform::ui::IDYES)
            return;
        MailDBGrid->refreshSelectedRows();
        const QList<platform::data::Bookmark> selected = MailDBGrid->selectedRows();
        table->disableControls();
        // The scope guard turns the controls back on even if a remove throws.
        const auto enable = qScopeGuard([table] { table->enableControls(); });
        // With none or one row selected, the current row is the one acted on.
        if (selected.size() < 2) {
            table->remove();
        } else {
            for (const platform::data::Bookmark &row : selected) {
                // Bookmarks that are no longer valid are skipped, not treated as errors.
                if (!table->bookmarkValid(row))
                    continue;
                table->gotoBookmark(row);
                table->remove();
            }
        }
    } else {
        MailDBGrid->refreshSelectedRows();
        const QList<platform::data::Bookmark> selected = MailDBGrid->selectedRows();
        table->disableControls();
        const auto enable = qScopeGuard([table] { table->enableControls(); });
        auto moveToDeleted = [table] {
            table->edit();
            table->fieldByName("STATE")->setAsInteger(Deleted);
        };
        if (selected.size() < 2) {
            moveToDeleted();
        } else {
            for (const platform::data::Bookmark &row : selected) {
                if (!table->bookmarkValid(row))
                    continue;
                table->gotoBookmark(row); // posts the row before
                moveToDeleted();
            }
        }
    }
    // Posts the last marked row; only once it is posted does it leave the filtered view.
    if (table->editing())
        table->post();
    // The grid's selection is cleared so that stale bookmarks are not used next time.
    MailDBGrid->clearSelectedRows();
    UpdateMailControls();
}

void TMailForm::MailClipButtonClick()
{
    showModalForm(mattachForm, this, [this](const TmattachForm *dialog) {
        // Only an outgoing message that exists takes the list: an empty view would insert one.
        if (CurrentFolder != Outcoming || !folderHasRows())
            return;
        QString text;
        // Each line gets its own CR LF: ["a","b"] gives "a\r\nb\r\n", and an empty list gives an
        // empty field.
        for (const QString &line : dialog->lines())
            text += line + QStringLiteral("\r\n");
        platform::data::ClientDataSet *table = MainForm->MailTable;
        table->edit();
        table->fieldByName("ATTACHMENT")->setAsString(text);
        table->post();
    });
}

void TMailForm::MailHeaderButtonClick()
{
    showModalForm(mheaderForm, this);
}

void TMailForm::MailGridPopupMenuPopup()
{
    setCommandsEnabled({MailGridDeleteItem}, folderHasRows());
    // New stays enabled in every folder, because appendOutgoing switches to Outcoming itself.
    MailGridNewItem->setEnabled(true);
}

// --- Body editor ---

void TMailForm::MailDBMemoChange()
{
    // Any edit makes redo unavailable; undo follows the document.
    m_undoEnabled = MailDBMemo->document()->isUndoAvailable();
    m_redoEnabled = false;
    updateCommandState();
}

void TMailForm::MailDBMemoDblClick()
{
    // A double click may select a word, so Cut and Copy are checked again; the key and mouse
    // handlers below do the same.
    updateCommandState();
}

void TMailForm::MailDBMemoKeyUp()
{
    updateCommandState();
}

void TMailForm::MailDBMemoMouseUp()
{
    updateCommandState();
}

void TMailForm::MailMemoOpenButtonClick()
{
    if (!MailOpenDialog->Execute())
        return;
    const QString path = MailOpenDialog->FileName;
    // The file is read first: one that cannot be read leaves the body and the table as they are.
    const platform::os::FileContents file =
        platform::os::readWholeFile(path, platform::richtext::MaxDocumentFileSize);
    // The error message carries the path and the reason the read failed.
    if (!file.ok())
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QString text = platform::richtext::decodePlainText(file.bytes);
    platform::data::ClientDataSet *table = MainForm->MailTable;
    table->edit(); // on an empty view a new outgoing message
    table->fieldByName("BODY")->setAsString(text);
    // Posts only if the table is still in edit state.
    if (table->editing())
        table->post();
}

void TMailForm::MailMemoSaveButtonClick()
{
    if (!MailSaveDialog->Execute())
        return;
    const QString path = MailSaveDialog->FileName;
    // Each line ends in CR LF, in the code page; an empty body is an empty file.
    QByteArray bytes = platform::richtext::documentTextBytes(MailDBMemo->document());
    // A CR LF follows the last line only when there is text: "a" then "b" on two lines saves as
    // "a\r\nb\r\n".
    if (!MailDBMemo->document()->isEmpty())
        bytes += "\r\n";
    // A read-only file is refused; the rest is written beside the target and renamed over it,
    // so a failed write leaves the old file whole.
    if (!platform::os::saveWholeFile(path, bytes).ok)
        platform::ui::messageBox(QStringLiteral("Unable to open document"), ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

void TMailForm::MailMemoCutButtonClick()
{
    MailDBMemo->cut();
    // Cut and paste change the selection and the text; copy may change the clipboard, so command
    // states are checked again.
    updateCommandState();
}

void TMailForm::MailMemoCopyButtonClick()
{
    MailDBMemo->copy();
    updateCommandState();
}

void TMailForm::MailMemoPasteButtonClick()
{
    MailDBMemo->paste();
    updateCommandState();
}

void TMailForm::MailMemoUndoButtonClick()
{
    MailDBMemo->undo();
    // Undo and redo alternate as one step: after an undo only Redo is enabled, and after a redo
    // only Undo.
    m_undoEnabled = false;
    m_redoEnabled = true;
    updateCommandState();
}

void TMailForm::MailMemoRedoButtonClick()
{
    // The editor's redo takes back the undo, as a second undo does in the system's edit.
    MailDBMemo->redo();
    m_undoEnabled = true;
    m_redoEnabled = false;
    updateCommandState();
}

// --- Font ---

void TMailForm::MailMemoFontButtonClick()
{
    MailFontDialog->Font = m_mailFont.font;
    // The window-text value maps to an invalid colour, which the dialog takes as the default; a
    // value that cannot be resolved against the palette maps to the default as well.
    MailFontDialog->Color =
        m_mailFont.color == platform::ui::clWindowText
            ? QColor()
            : platform::ui::colorOfValue(m_mailFont.color, palette()).value_or(QColor());
    MailFontDialog->Charset = m_mailFont.charset;
    if (MailFontDialog->Execute()) {
        m_mailFont.font = MailFontDialog->Font;
        m_mailFont.charset = MailFontDialog->Charset;
        const QColor chosen = MailFontDialog->Color;
        // An unchanged colour keeps its stored value, which may be a system colour; only a
        // different choice is stored as an RGB value.
        if (!chosen.isValid())
            m_mailFont.color = platform::ui::clWindowText;
        else if (platform::ui::colorOfValue(m_mailFont.color, palette()) != chosen)
            m_mailFont.color = platform::ui::rgbValue(chosen);
        applyMailFont();
    }
    // The font is saved even when the dialog is cancelled, so the stored settings match the
    // current ones.
    SaveMailFont();
}

void TMailForm::LoadMailFont()
{
    // The design defaults come first, so any setting missing from storage keeps its design value.
    m_mailFont = designMailFont();
    readMailFont(m_mailFont);
    applyMailFont();
}

void TMailForm::SaveMailFont()
{
    writeMailFont(m_mailFont);
}

void TMailForm::applyMailFont()
{
    MailDBMemo->setFont(m_mailFont.font);
    QPalette colours = MailDBMemo->palette();
    // The colour value is resolved against the window's palette; if it cannot be resolved, the
    // palette's normal text colour is used.
    colours.setColor(QPalette::Text, platform::ui::colorOfValue(m_mailFont.color, palette())
                                         .value_or(palette().color(QPalette::Text)));
    MailDBMemo->setPalette(colours);
}

} // namespace mirobel
