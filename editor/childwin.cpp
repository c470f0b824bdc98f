/*
 * Runs one document window of the editor: a ruler above a rich edit, plus a right-click edit menu
 * built from a table. Moving the caret or selection copies the paragraph's indents into the ruler
 * and the text's style, font, size and alignment into the main form's tool bar and status bar;
 * dragging a ruler marker or margin writes the changed indents back to the paragraph. Closing asks
 * to save a modified text unless closeAsked started the close, then reports to the main form
 * through documentClosing. Undo, redo and font go through the main form's handlers.
 */
#include "editor/childwin.h"

#include "editor/main.h"
#include "platform/os/shell.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/ruler.h"
#include "platform/richtext/rulermapping.h"
#include "platform/ui/fontcombobox.h"
#include "platform/ui/guard.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/panelstatusbar.h"
#include "platform/ui/spinedit.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

using namespace platform::richtext;
using namespace platform::ui;

// A new window has no file name until one is given.
TMDIChild::TMDIChild(TMainForm *main, QWidget *parent) : QWidget(parent), m_main(main)
{
    setupUi();
    FileName.clear();
}

void TMDIChild::setupUi()
{
    setObjectName("MDIChild");
    setHelpContext(this, 61);

    Ruler = new TanlRuler(this);
    Ruler->setObjectName("Ruler");
    ChildEdit = new RichEdit(this);
    ChildEdit->setObjectName("ChildEdit");
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    ChildEdit->document()->setDefaultFont(font);
    ChildEdit->setHideSelection(false);
    // The context menu is EditPMenu, opened at the click point by the handler connected below.
    ChildEdit->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Ruler);
    layout->addWidget(ChildEdit, 1);

    EditPMenu = new QMenu(this);
    EditPMenu->setObjectName("EditPMenu");
    // One row per menu entry: the member that receives the action, its texts, and its handler; a
    // row of nulls stands for a separator.
    struct Item
    {
        QAction *TMDIChild::*member;
        const char *name, *caption, *shortcut, *hint;
        void (TMDIChild::*handler)();
    };
    const Item items[] = {
        {&TMDIChild::CutItm, "CutItm", "Cu&t", "Ctrl+X", "Delete selected item to clipboard",
         &TMDIChild::CutItmClick},
        {&TMDIChild::Copytm, "Copytm", "&Copy", "Ctrl+C", "Copy selected item to clipboard",
         &TMDIChild::CopytmClick},
        {&TMDIChild::PasteItm, "PasteItm", "&Paste", "Ctrl+V", "Paste contents of clipboard",
         &TMDIChild::PasteItmClick},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {&TMDIChild::UndoItm, "UndoItm", "&Undo", "Ctrl+Z", "Undo the last action",
         &TMDIChild::UndoItmClick},
        {&TMDIChild::RedoItm, "RedoItm", "&Redo", "Ctrl+Y", "Redo the last action",
         &TMDIChild::RedoItmClick},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {&TMDIChild::FontItm, "FontItm", "Font..", "", "Select font for selected item",
         &TMDIChild::FontItmClick},
    };
    // Entries are added in table order, so separators fall between cut-copy-paste, undo-redo and
    // font.
    for (const Item &item : items) {
        if (!item.member) {
            EditPMenu->addSeparator();
            continue;
        }
        auto *action = new QAction(QString::fromUtf8(item.caption), EditPMenu);
        action->setObjectName(QLatin1String(item.name));
        // An empty shortcut, as Font has, leaves the action without keys; the test reads only the
        // first character.
        if (*item.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(item.shortcut)));
        // Shown in the menu only: the main menu has the keys.
        action->setShortcutContext(Qt::WidgetShortcut);
        action->setStatusTip(QString::fromUtf8(item.hint));
        EditPMenu->addAction(action);
        connectGuarded(action, &QAction::triggered, this, item.handler);
        // The action is stored through the member pointer so EditPMenuPopup can enable and disable
        // it by name.
        this->*item.member = action;
    }
    // Enabled states are worked out afresh just before each showing rather than kept up to date.
    connectGuarded(EditPMenu, &QMenu::aboutToShow, this, &TMDIChild::EditPMenuPopup);
    // The request gives the point in ChildEdit's coordinates; popup needs screen coordinates.
    connect(ChildEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { EditPMenu->popup(ChildEdit->mapToGlobal(at)); });

    connectGuarded(ChildEdit, &QTextEdit::textChanged, this, &TMDIChild::ChildEditChange);
    connectGuarded(ChildEdit, &RichEdit::selectionChange, this,
                   &TMDIChild::ChildEditSelectionChange);
    connectGuarded(ChildEdit, &RichEdit::urlClick, this, &TMDIChild::ChildEditURLClick);
    connectGuarded(Ruler, &TanlRuler::indentChange, this, &TMDIChild::RulerIndentChange);
    connectGuarded(Ruler, &TanlRuler::marginChange, this, &TMDIChild::RulerMarginChange);
}

// Null when the window sits outside a QMdiSubWindow; closeAsked then closes this widget itself.
QMdiSubWindow *TMDIChild::frame() const
{
    return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// --- Window events ---

void TMDIChild::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events, which come from the window system, skip FormShow; only a show the
    // program asks for runs it.
    if (!event->spontaneous())
        guard([this] { FormShow(); });
}

void TMDIChild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    guard([this] { FormResize(); });
}

void TMDIChild::closeEvent(QCloseEvent *event)
{
    // A close started by closeAsked skips the save question; any other close asks, and a refusal
    // ignores the event so the window stays and the main form hears nothing.
    if (!m_asked) {
        bool mayClose = false;
        guard([&] { mayClose = FormCloseQuery(); });
        if (!mayClose) {
            event->ignore();
            return;
        }
    }
    // Only an accepted close marks the window closing and tells the main form.
    m_closing = true;
    event->accept();
    m_main->documentClosing(this);
}

void TMDIChild::closeAsked()
{
    // Set before closing so closeEvent skips FormCloseQuery.
    m_asked = true;
    if (QMdiSubWindow *window = frame())
        window->close();
    else
        close();
}

void TMDIChild::FormShow()
{
    // Margins first, then the caret position, then the modified marker and menu states, so a shown
    // window starts with its status panels filled.
    SetTextMargins();
    UpdateStatus();
    ChildEditChange();
}

void TMDIChild::FormActivate()
{
    m_main->updateMenuActionState();
}

void TMDIChild::FormResize()
{
    SetTextMargins();
    ChildEditSelectionChange();
}

// An unmodified text closes with no question. Yes closes only if the main form's Save returns
// true, No closes and drops the changes, Cancel keeps the window.
bool TMDIChild::FormCloseQuery()
{
    if (!ChildEdit->modified())
        return true;
    const int answer =
        messageBox(QStringLiteral("Save changes to ") + caption() + QStringLiteral("?"),
                   QStringLiteral("Penvora"), MB_YESNOCANCEL | MB_ICONQUESTION, m_main);
    if (answer == IDCANCEL)
        return false;
    // A save that was cancelled or failed keeps the text: the window stays as on Cancel.
    if (answer == IDYES)
        return m_main->Save(this);
    return true;
}

// --- The rich edit ---

void TMDIChild::ChildEditChange()
{
    ShowModified(ChildEdit->modified());
    m_main->updateMenuActionState();
}

void TMDIChild::ChildEditSelectionChange()
{
    // The Clear, Cut and Copy commands follow in UpdateStatus, which also runs on a failure.
    Updating = true;
    // A failure here leaves the rest of the tool bar as it was.
    try {
        // The ruler's markers are the paragraph's indents mapped onto the ruler's current width,
        // so a new width moves them; FormResize calls this for that.
        ParaAttributes paragraph = ChildEdit->paragraph();
        const ParagraphIndents indents{paragraph.firstIndent(), paragraph.leftIndent(),
                                       paragraph.rightIndent()};
        const RulerMarkers markers =
            markersForParagraph(RulerMapping::Editor, indents, Ruler->width());
        Ruler->setFirstIndent(markers.first);
        Ruler->setLeftIndent(markers.left);
        Ruler->setRightIndent(markers.right);

        // With a selection, its attributes; with none, those of the word at the caret.
        TextAttributes attributes =
            ChildEdit->selLength() > 0 ? ChildEdit->selAttributes() : ChildEdit->wordAttributes();
        const int style = attributes.style();
        // Each button is checked when its bit is set in the style mask; Bullet numbering checks
        // the marker button.
        m_main->BoldToolButton->setChecked(style & TextAttributes::Bold);
        m_main->ItaToolButton->setChecked(style & TextAttributes::Italic);
        m_main->UnderToolButton->setChecked(style & TextAttributes::Underline);
        m_main->MarkerToolButton->setChecked(paragraph.numbering() ==
                                             ParaAttributes::Numbering::Bullet);
        const SubscriptStyle script = attributes.subscriptStyle();
        // One subscript style is read, so at most one of the two buttons ends up checked.
        m_main->SuperSToolButton->setChecked(script == SubscriptStyle::Superscript);
        m_main->SubSToolButton->setChecked(script == SubscriptStyle::Subscript);
        m_main->FontComboBox->setFontName(attributes.name());
        m_main->FontSizeEdit->setValue(attributes.size());
        m_main->setAlignmentButton(paragraph.alignment());
    } catch (const std::exception &) {
    }
    UpdateStatus();
    Updating = false;
}

std::pair<int, int> TMDIChild::caretPosition() const
{
    const QTextDocument *doc = ChildEdit->document();
    const int pos = ChildEdit->textCursor().selectionEnd();
    const QTextBlock block = doc->findBlock(pos);
    // Displayed lines, as the rich edit counts them: a wrapped paragraph is several.
    int line = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && b != block; b = b.next()) {
        const QTextLayout *layout = b.layout();
        line += std::max(1, layout ? layout->lineCount() : 1);
    }
    // Start of the displayed line holding the caret, from that line's offset inside its block;
    // without a layout the block's start is used.
    int lineStart = block.position();
    if (const QTextLayout *layout = block.layout()) {
        const QTextLine inBlock = layout->lineForTextPosition(pos - block.position());
        if (inBlock.isValid()) {
            line += inBlock.lineNumber();
            lineStart += inBlock.textStart();
        }
    }
    return {line + 1, pos - lineStart + 1};
}

void TMDIChild::UpdateStatus()
{
    const auto [line, column] = caretPosition();
    // Panel 0 holds the caret position, panel 1 the modified marker written by ShowModified.
    m_main->StatusBar->setPanelText(0, QStringLiteral("Line:%1 Col:%2").arg(line).arg(column));
    m_main->updateMenuActionState();
}

void TMDIChild::SetTextMargins()
{
    // Left margin 9 with the selection bar, else 6; right margin always 6.
    ChildEdit->setTextMargins(QMargins(ChildEdit->selectionBar() ? 9 : 6, 0, 6, 0));
}

void TMDIChild::ShowModified(bool modified)
{
    m_main->StatusBar->setPanelText(1, modified ? QStringLiteral("Modified") : QString());
}

void TMDIChild::ChildEditURLClick(const QString &url, Qt::MouseButton button)
{
    // Only web and mail addresses reach the desktop; a file or a program never does.
    if (button == Qt::LeftButton)
        platform::os::shell::openAddress(url);
}

// --- Popup menu ---

void TMDIChild::EditPMenuPopup()
{
    // Cut and Copy need a selection; Paste follows the main form's paste button; Undo and Redo
    // follow the edit's own history; Font is always on.
    const bool selected = ChildEdit->textCursor().hasSelection();
    CutItm->setEnabled(selected);
    Copytm->setEnabled(selected);
    PasteItm->setEnabled(m_main->PasteToolButton->isEnabled());
    UndoItm->setEnabled(ChildEdit->canUndo());
    RedoItm->setEnabled(ChildEdit->canRedo());
    FontItm->setEnabled(true);
}

void TMDIChild::CutItmClick()
{
    ChildEdit->cut();
}

void TMDIChild::CopytmClick()
{
    ChildEdit->copy();
}

void TMDIChild::PasteItmClick()
{
    ChildEdit->paste();
}

// Undo and redo go through the main form's handlers, while cut, copy and paste call the edit
// directly.
void TMDIChild::UndoItmClick()
{
    m_main->UndoToolButtonClick();
}

void TMDIChild::RedoItmClick()
{
    m_main->RedoToolButtonClick();
}

void TMDIChild::FontItmClick()
{
    m_main->ForFontItemClick();
}

// --- Ruler to paragraph ---

void TMDIChild::RulerIndentChange(int marker)
{
    applyRuler(false, marker);
}

void TMDIChild::RulerMarginChange(int margin)
{
    applyRuler(true, margin);
}

// Works out new indents from the paragraph's current ones, the ruler's marker positions and its
// width, then writes back only those the dragged item moves. margin says which signal arrived and
// number which item: margin 0, or marker 0 or 3, sets first and left indent; marker 1 only the
// left; margin 1 or marker 2 only the right. Any other number changes nothing.
void TMDIChild::applyRuler(bool margin, int number)
{
    ParaAttributes paragraph = ChildEdit->paragraph();
    const ParagraphIndents current{paragraph.firstIndent(), paragraph.leftIndent(),
                                   paragraph.rightIndent()};
    const RulerMarkers markers{Ruler->firstIndent(), Ruler->leftIndent(), Ruler->rightIndent()};
    const int width = Ruler->width();
    const ParagraphIndents next =
        margin ? indentsAfterMarginRelease(RulerMapping::Editor, current, markers, width, number)
               : indentsAfterMarkerRelease(RulerMapping::Editor, current, markers, width, number);
    const bool firstAndLeft = margin ? number == 0 : number == 0 || number == 3;
    const bool leftOnly = !margin && number == 1;
    const bool right = margin ? number == 1 : number == 2;
    if (firstAndLeft)
        paragraph.setFirstIndent(next.first);
    if (firstAndLeft || leftOnly)
        paragraph.setLeftIndent(next.left);
    if (right)
        paragraph.setRightIndent(next.right);
}

} // namespace editor
