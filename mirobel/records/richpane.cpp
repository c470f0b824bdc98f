/*
 * Builds the rich-text pane that four record windows share: an editor, its ruler, a tool bar and a
 * popup menu, with the editor bound to the window's note field through a RichEditLink. The PaneRow
 * tables give each window its component names, hints, field and messages. The commands (open,
 * save, print, clipboard, undo and redo, font, alignment, bullets, indents) act on the editor, and
 * every formatting change goes through changeFormat. changeFormat compares the formats before and
 * after the change and tells the link only when they really differ. The event handlers keep the
 * buttons, the menu items and the ruler's markers in step with the selection. connectPaneEvents
 * routes the editor's, ruler's and menu's signals to the window's handlers.
 */
#include "mirobel/records/richpane.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/recordwindow.h"
#include "platform/data/clientdataset.h"
#include "platform/data/datasource.h"
#include "platform/os/shell.h"
#include "platform/os/wholefile.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/ruler.h"
#include "platform/richtext/rulermapping.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/printer.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextList>
#include <QTextOption>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace mirobel::records {

using platform::richtext::Alignment;
using platform::richtext::ParaAttributes;
using platform::richtext::ParagraphIndents;
using platform::richtext::RichEdit;
using platform::richtext::RichTextError;
using platform::richtext::RulerMapping;
using platform::richtext::RulerMarkers;
using platform::richtext::TanlRuler;

// Each component's name is a prefix of its row joined to a fixed suffix by named(), except the
// font item, whose name is taken whole; callNote is true only for the Calls pane.
const PaneRow ContactsPaneRow = {
    .editor = "ContactsNotesDBMemo",
    .ruler = "ContactsRuler",
    .toolBar = "ContactsNotesToolBar",
    .buttons = "ContactsNotes",
    .popupMenu = "ContactsNotesPopupMenu",
    .items = "ContactsNotes",
    .fontItem = "ContactsNotesFontItem",
    .field = "NOTES",
    .copyHint = "Copy selected item to clipboard",
    .leftAlignHint = "Left align",
    .rightAlignHint = "Right align",
    .saveError = "Unable to save document",
    .callNote = false,
};
const PaneRow NotesPaneRow = {
    .editor = "NotesNoteDBMemo",
    .ruler = "NotesRuler",
    .toolBar = "NotesMemoToolBar",
    .buttons = "NotesNote",
    .popupMenu = "NotesNotePopupMenu",
    .items = "NotesNote",
    .fontItem = "NotesFontPasteItem",
    .field = "NOTE",
    .copyHint = "Copy selected item to clipboard",
    .leftAlignHint = "Left align",
    .rightAlignHint = "Right align",
    .saveError = "Unable to open document",
    .callNote = false,
};
const PaneRow CalendarPaneRow = {
    .editor = "CalendarNotesDBMemo",
    .ruler = "CalendarRuler",
    .toolBar = "CalendarMemoToolBar",
    .buttons = "CalendarNotes",
    .popupMenu = "CalendarNotesPopupMenu",
    .items = "CalendarNotes",
    .fontItem = "CalendarNotesFontItem",
    .field = "NOTES",
    .copyHint = "Copy selected item to clipoard",
    .leftAlignHint = "Align left",
    .rightAlignHint = "Align right",
    .saveError = "Unable to save document",
    .callNote = false,
};
const PaneRow CallsPaneRow = {
    .editor = "CallsDialerNoteMemo",
    .ruler = "CallsRuler",
    .toolBar = "CallsToolBar",
    .buttons = "DialerNotes",
    .popupMenu = "CallsNotesPopupMenu",
    .items = "CallsNotes",
    .fontItem = "CallsNotesFontItem",
    .field = "NOTE",
    .copyHint = "Copy selected item to clipboard",
    .leftAlignHint = "Left align",
    .rightAlignHint = "Right align",
    .saveError = "Unable to open document",
    .callNote = true,
};

namespace {

const QString ProgramTitle = QStringLiteral("Mirobel");

// Joins the two parts, for example "NotesNote" and "CutButton" into "NotesNoteCutButton".
QByteArray named(const char *prefix, const char *suffix)
{
    return QByteArray(prefix) + suffix;
}

// The whole file, read before anything is changed.
QByteArray readDocument(const QString &path)
{
    // The size is capped at MaxDocumentFileSize; a failed read throws with the path and the
    // reason, before the row or the editor is touched.
    const platform::os::FileContents file =
        platform::os::readWholeFile(path, platform::richtext::MaxDocumentFileSize);
    if (!file.ok())
        throw RichTextError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(path, file.errorString())
                                .toStdString());
    return file.bytes;
}

bool endsWithTxt(const QString &path)
{
    return path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// The formats of the paragraphs under the selection and of their text: a formatting command
// changed something exactly when they differ afterwards (Qt reports a change even when it did
// not).
QList<QTextFormat> formatsUnderSelection(const RichEdit *editor)
{
    // Walks the paragraphs from the one holding the selection's start to the one holding its end,
    // both included, collecting the paragraph format, the list format and each fragment's
    // character format.
    QList<QTextFormat> formats;
    const QTextCursor selection = editor->textCursor();
    const QTextDocument *document = editor->document();
    const QTextBlock last = document->findBlock(selection.selectionEnd());
    for (QTextBlock block = document->findBlock(selection.selectionStart()); block.isValid();
         block = block.next()) {
        formats << block.blockFormat();
        // A paragraph with no list still adds an empty format, so the slots stay aligned and a
        // paragraph that gains or loses its bullets makes the lists differ.
        formats << (block.textList() ? QTextFormat(block.textList()->format()) : QTextFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats << it.fragment().charFormat();
        // Stopping at the end's paragraph limits the walk to the selection; isValid ends it at the
        // end of the document.
        if (block == last)
            break;
    }
    return formats;
}

// The paragraph's first, left and right indents, in the order the ruler mapping takes them.
ParagraphIndents indentsOf(ParaAttributes paragraph)
{
    return {paragraph.firstIndent(), paragraph.leftIndent(), paragraph.rightIndent()};
}

RulerMarkers markersOf(const TanlRuler *ruler)
{
    return {ruler->firstIndent(), ruler->leftIndent(), ruler->rightIndent()};
}

} // namespace

RichPane::RichPane(const PaneRow &row, platform::data::DataSource *source, QWidget *form,
                   QWidget *panel)
    : QObject(form), m_row(row), m_form(form)
{
    // The pane is named after its editor, for example "NotesNoteDBMemoPane".
    setObjectName(QLatin1String(named(row.editor, "Pane")));
    editor = makeComponent<RichEdit>(row.editor, form);
    // Only the Calls pane hides its selection when it loses the focus, and there Tab moves the
    // focus instead of typing a tab.
    if (row.callNote) {
        editor->setHideSelection(true);
        editor->setTabChangesFocus(true);
    }
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    // Paragraphs run left to right unless they say otherwise, as in Rich Text: no paragraph's
    // text is scanned for its direction each time the layout moves the paragraphs below an edit.
    QTextOption option = editor->document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    editor->document()->setDefaultTextOption(option);
    // The filter lets the pane place the markers again whenever the ruler is resized.
    ruler = makeComponent<TanlRuler>(row.ruler, form);
    ruler->installEventFilter(this);
    makeToolBar();
    makePopupMenu();
    // The menu must exist before this connection. The requested point is in the viewport's
    // coordinates, so it is mapped from the viewport to the screen.
    connect(editor, &QWidget::customContextMenuRequested, popupMenu, [this](const QPoint &point) {
        popupMenu->popup(editor->viewport()->mapToGlobal(point));
    });
    // The link comes last, once the editor is fully set up, and shows the current row's content
    // when it is made.
    m_link = std::make_unique<RichEditLink>(editor, source, QLatin1String(row.field));
    // Without a panel, the window places the tool bar, the ruler and the editor itself.
    if (panel)
        placeIn(panel);
}

RichPane::~RichPane() = default;

void RichPane::makeToolBar()
{
    const platform::ui::ImageList *glyphs = MainForm->GlyphsImageList;
    toolBar = makeComponent<QToolBar>(m_row.toolBar, m_form);
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setIconSize(glyphs->imageSize());
    // Right-clicking the tool bar shows no menu, and the event is not passed on to the window.
    toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Each button takes its name from the row's prefix, uses the same hint as tool tip and status
    // tip, and is added in the order made.
    auto button = [&](const char *suffix, int image, const QString &hint, bool check,
                      bool enabled) {
        auto *b = makeComponent<QToolButton>(named(m_row.buttons, suffix).constData(), toolBar);
        b->setIcon(glyphs->icon(image));
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setAutoRaise(true);
        b->setCheckable(check);
        b->setEnabled(enabled);
        toolBar->addWidget(b);
        return b;
    };
    loadButton = button("LoadButton", 0, QStringLiteral("Open"), false, true);
    saveButton = button("SaveButton", 1, QStringLiteral("Save as"), false, true);
    printButton = button("PrintButton", 2, QStringLiteral("Print"), false, true);
    toolBar->addSeparator();
    // Cut, copy, undo, redo and font start disabled; the selection and text handlers enable them
    // once there is something to act on.
    cutButton = button("CutButton", 3, QStringLiteral("Cut"), false, false);
    copyButton = button("CopyButton", 4, QStringLiteral("Copy"), false, false);
    pasteButton = button("PasteButton", 5, QStringLiteral("Paste"), false, true);
    toolBar->addSeparator();
    undoButton = button("UndoButton", 6, QStringLiteral("Undo"), false, false);
    redoButton = button("RedoButton", 7, QStringLiteral("Redo"), false, false);
    toolBar->addSeparator();
    fontButton = button("FontButton", 8, QStringLiteral("Font"), false, false);
    toolBar->addSeparator();
    // The three alignment buttons and the bullets button are checkable, and selectionChange sets
    // them from the current paragraph.
    leftAlign = button("LeftAlign", 9, QLatin1String(m_row.leftAlignHint), true, true);
    centerAlign = button("CenterAlign", 11, QStringLiteral("Center"), true, true);
    rightAlign = button("RightAlign", 10, QLatin1String(m_row.rightAlignHint), true, true);
    bulletsButton = button("BulletsButton", 12, QStringLiteral("Bullets"), true, true);
}

void RichPane::makePopupMenu()
{
    const platform::ui::ImageList *glyphs = MainForm->GlyphsImageList;
    popupMenu = makeComponent<QMenu>(m_row.popupMenu, m_form);
    auto item = [&](const QByteArray &name, const char *caption, const QString &hint, int image) {
        auto *action = makeComponent<QAction>(name.constData(), QLatin1String(caption), popupMenu);
        action->setStatusTip(hint);
        action->setIcon(glyphs->icon(image));
        popupMenu->addAction(action);
        return action;
    };
    cutItem = item(named(m_row.items, "CutItem"), "Cu&t",
                   QStringLiteral("Delete selected item to clipboard"), 3);
    copyItem = item(named(m_row.items, "CopyItem"), "&Copy", QLatin1String(m_row.copyHint), 4);
    pasteItem = item(named(m_row.items, "PasteItem"), "&Paste",
                     QStringLiteral("Paste contents of clipboard"), 5);
    // The separator is named too, so it can be found like the items.
    popupMenu->addSeparator()->setObjectName(QLatin1String(named(m_row.items, "Sep")));
    fontItem = item(m_row.fontItem, "&Font...", QStringLiteral("Select font for selected item"), 8);
}

void RichPane::placeIn(QWidget *panel)
{
    // The tool bar and the ruler keep their own heights, and the editor, with stretch 1, takes the
    // rest of the panel.
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QWidget *part : {static_cast<QWidget *>(toolBar), static_cast<QWidget *>(ruler)})
        layout->addWidget(part);
    layout->addWidget(editor, 1);
}

platform::data::DataSource *RichPane::dataSource() const
{
    return m_link->dataSource();
}

void RichPane::setDataSource(platform::data::DataSource *source)
{
    if (source == dataSource())
        return;
    // Changes still held by the editor go into the old source's row before its link is dropped.
    m_link->writePending();
    // The old link goes first: it would take the new row's loading for a change of the user
    // and put its own table in edit.
    m_link.reset();
    m_link = std::make_unique<RichEditLink>(editor, source, QLatin1String(m_row.field));
}

bool RichPane::editable() const
{
    return !editor->isReadOnly();
}

// --- Commands ---

void RichPane::open()
{
    if (!editable() || !MainForm->MainOpenDialog->Execute())
        return;
    const QString path = MainForm->MainOpenDialog->FileName;
    // May throw; nothing has been changed by then.
    const QByteArray content = readDocument(path);
    platform::data::ClientDataSet *table = dataSource()->dataSet();
    // Decides how a failed load is undone: a row that was already in edit is reloaded, and a row
    // put into edit here is cancelled.
    const bool wasEditing = table->editing();
    // What the user typed is in the row before the document takes its place.
    m_link->writePending();
    // Fails when the field is read-only or its data set is inactive; the editor keeps what it
    // shows.
    if (!m_link->edit())
        return;
    // The document is the user's change: the link writes it at the post.
    editor->setPlainTextMode(endsWithTxt(path));
    // guard reports whether the load ran without an error.
    const bool loaded = platform::ui::guard([&] { loadDocument(editor, content); });
    editor->setPlainTextMode(false);
    if (!loaded) { // the row as it was, in the editor too
        // What the user had typed was written at the step above, so reloading shows the row with
        // it.
        if (wasEditing)
            m_link->reload();
        else
            table->cancel();
        return;
    }
    // Posting makes the link write the loaded document into the field.
    if (table->editing())
        table->post();
}

void RichPane::saveAs()
{
    platform::ui::FileDialog *dialog = MainForm->MainSaveDialog;
    if (!dialog->Execute())
        return;
    const QString path = dialog->FileName;
    // Plain text is written unless the first filter is chosen and the name does not end in .txt:
    // filter 1 with "a.rtf" gives Rich Text, filter 1 with "a.TXT" gives plain text, and filter 2
    // gives plain text.
    const bool plain = dialog->FilterIndex != 1 || endsWithTxt(path);
    const QByteArray data =
        plain ? platform::richtext::documentTextBytes(editor->document()) : editor->rtf();
    // A read-only file is refused; the rest is written beside the target and renamed over it,
    // so a failed write leaves the old file whole.
    if (!platform::os::saveWholeFile(path, data).ok)
        platform::ui::messageBox(QLatin1String(m_row.saveError), ProgramTitle,
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

void RichPane::print()
{
    QPrinter &printer = platform::ui::Printer();
    // The shared printer is checked before the editor's content is printed on it.
    platform::ui::checkPrinter(printer);
    editor->printContent(&printer);
}

void RichPane::setClipboardCommands()
{
    // Cut and copy are enabled only while text is selected; paste is left as it is.
    setCommandsEnabled({cutButton, copyButton}, editor->selLength() > 0);
}

void RichPane::cut()
{
    // On a read-only editor nothing is cut, but the buttons are still brought up to date.
    if (editable())
        editor->cut();
    setClipboardCommands();
}

void RichPane::copy()
{
    editor->copy();
    setClipboardCommands();
}

void RichPane::paste()
{
    if (editable())
        editor->paste();
    setClipboardCommands();
}

// Qt's undo has many levels: Redo takes back what Undo did, and the buttons say one step.
void RichPane::undo()
{
    if (!editable())
        return;
    editor->undo();
    // After an undo, only redo is offered, and after a redo only undo, so the buttons stand for a
    // single step.
    setCommandsEnabled({undoButton}, false);
    setCommandsEnabled({redoButton}, true);
}

void RichPane::redo()
{
    if (!editable())
        return;
    editor->redo();
    setCommandsEnabled({undoButton}, true);
    setCommandsEnabled({redoButton}, false);
}

void RichPane::changeFormat(const std::function<void()> &change)
{
    if (!editable())
        return;
    const QList<QTextFormat> before = formatsUnderSelection(editor);
    {
        // The change's textChanged is not taken as typing, so the link puts nothing in edit by
        // itself.
        const RichEditLink::OwnChange own(m_link.get());
        change();
    }
    // Only a real difference puts the row in edit, through formatChanged, which adds no row to an
    // empty view for formats alone.
    if (formatsUnderSelection(editor) != before)
        m_link->formatChanged();
}

void RichPane::chooseFont()
{
    // The font applies to the selection, so with nothing selected the dialog is not shown.
    if (editor->selLength() == 0 || !editable())
        return;
    platform::ui::FontDialog *dialog = MainForm->MainFontDialog;
    if (!dialog->Execute())
        return;
    changeFormat(
        [&] { editor->selAttributes().assign(dialog->Font, dialog->Color, dialog->Charset); });
}

void RichPane::align(QToolButton *button)
{
    // The three buttons may all be up: a pressed one releases the others.
    if (button->isChecked())
        for (QToolButton *other : {leftAlign, centerAlign, rightAlign})
            if (other != button)
                other->setChecked(false);
    // The left and right buttons map to their alignments, and any other button means Center.
    const Alignment alignment = button == leftAlign    ? Alignment::Left
                                : button == rightAlign ? Alignment::Right
                                                       : Alignment::Center;
    changeFormat([&] { editor->paragraph().setAlignment(alignment); });
}

void RichPane::bullets()
{
    // The button's checked state after the click decides whether bullets are set or removed.
    const auto numbering = bulletsButton->isChecked() ? ParaAttributes::Numbering::Bullet
                                                      : ParaAttributes::Numbering::None;
    changeFormat([&] { editor->paragraph().setNumbering(numbering); });
}

// --- Events ---

void RichPane::textChange()
{
    // Undo follows the editor's own state; a new change leaves nothing to redo.
    setCommandsEnabled({undoButton}, editor->canUndo());
    setCommandsEnabled({redoButton}, false);
}

void RichPane::selectionChange()
{
    // Cut, copy and font are enabled only while text is selected.
    setCommandsEnabled({cutButton, copyButton, fontButton}, editor->selLength() > 0);
    const ParaAttributes paragraph = editor->paragraph();
    bulletsButton->setChecked(paragraph.numbering() != ParaAttributes::Numbering::None);
    // The ruler's markers follow the paragraph under the cursor.
    placeMarkers();
    QToolButton *pressed = nullptr;
    switch (paragraph.alignment()) {
    case Alignment::Left:
        pressed = leftAlign;
        break;
    case Alignment::Right:
        pressed = rightAlign;
        break;
    case Alignment::Center:
        pressed = centerAlign;
        break;
    // A justified paragraph leaves the three buttons as they were.
    case Alignment::Justify: // no button stands for it: the others stay as they are
        return;
    }
    // Exactly one of the three buttons ends up pressed.
    for (QToolButton *button : {leftAlign, centerAlign, rightAlign})
        button->setChecked(button == pressed);
}

void RichPane::placeMarkers()
{
    // The paragraph's indents are mapped to marker positions for the ruler's current width.
    const RulerMarkers markers =
        markersForParagraph(RulerMapping::Pane, indentsOf(editor->paragraph()), ruler->width());
    ruler->setFirstIndent(markers.first);
    ruler->setLeftIndent(markers.left);
    ruler->setRightIndent(markers.right);
}

bool RichPane::eventFilter(QObject *watched, QEvent *event)
{
    // The right marker is measured from the ruler's right edge.
    if (watched == ruler && event->type() == QEvent::Resize)
        placeMarkers();
    return false;
}

void RichPane::urlClick(const QString &url, Qt::MouseButton button)
{
    // Only a left click opens the address; other buttons are ignored.
    if (button == Qt::LeftButton)
        platform::os::shell::openAddress(url);
}

void RichPane::indentChange(int marker)
{
    // The released marker's index decides which indents change; the new values come from the
    // paragraph's indents, the markers' positions and the ruler's width.
    setIndents(platform::richtext::indentsAfterMarkerRelease(
        RulerMapping::Pane, indentsOf(editor->paragraph()), markersOf(ruler), ruler->width(),
        marker));
}

void RichPane::marginChange(int margin)
{
    setIndents(platform::richtext::indentsAfterMarginRelease(
        RulerMapping::Pane, indentsOf(editor->paragraph()), markersOf(ruler), ruler->width(),
        margin));
}

void RichPane::setIndents(const ParagraphIndents &next)
{
    // Only the indents that differ are set, so the others in the paragraph stay untouched.
    const ParagraphIndents current = indentsOf(editor->paragraph());
    changeFormat([&] {
        ParaAttributes paragraph = editor->paragraph();
        if (next.first != current.first)
            paragraph.setFirstIndent(next.first);
        if (next.left != current.left)
            paragraph.setLeftIndent(next.left);
        if (next.right != current.right)
            paragraph.setRightIndent(next.right);
    });
}

void RichPane::popupMenuPopup()
{
    // Updated just before the menu shows; the paste item is left enabled.
    setCommandsEnabled({cutItem, copyItem, fontItem}, editor->selLength() > 0);
}

void connectPaneEvents(RichPane *pane, QObject *form, PaneEvents events)
{
    using platform::ui::connectGuarded;
    // Each handler is moved into a guarded connection with the form as its context, so an error
    // inside it is reported instead of escaping the signal.
    connectGuarded(pane->editor, &QTextEdit::textChanged, form, std::move(events.change));
    connectGuarded(pane->editor, &RichEdit::selectionChange, form,
                   std::move(events.selectionChange));
    connectGuarded(pane->editor, &RichEdit::urlClick, form, std::move(events.urlClick));
    connectGuarded(pane->ruler, &TanlRuler::indentChange, form, std::move(events.indentChange));
    connectGuarded(pane->ruler, &TanlRuler::marginChange, form, std::move(events.marginChange));
    connectGuarded(pane->popupMenu, &QMenu::aboutToShow, form, std::move(events.popup));
}

} // namespace mirobel::records
