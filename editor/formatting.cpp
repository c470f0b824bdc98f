// The formatting tool bar, the colour lists and the formatting commands of the main window,
// each acting on the document in front.
#include "editor/childwin.h"
#include "editor/fpfrm.h"
#include "editor/main.h"
#include "platform/richtext/objectdialogs.h"
#include "platform/ui/fontcombobox.h"
#include "platform/ui/fontdialog.h"
#include "platform/ui/guard.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/spinedit.h"
#include "platform/ui/themeicon.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>

namespace editor {

using namespace platform::richtext;
using namespace platform::ui;

namespace {

// One entry of the colour menus: the caption shown in the menu and its colour. The Auto entry's
// colour is never read, because tagColor returns an invalid colour for its tag.
struct ListColor
{
    const char *caption;
    QRgb rgb;
};

// The colour lists, by tag; the last is the automatic colour.
constexpr ListColor ListColors[] = {
    {"Black", qRgb(0, 0, 0)},
    {"Maroon", qRgb(128, 0, 0)},
    {"Green", qRgb(0, 128, 0)},
    {"Olive", qRgb(128, 128, 0)},
    {"Navy", qRgb(0, 0, 128)},
    {"Purple", qRgb(128, 0, 128)},
    {"Teal", qRgb(0, 128, 128)},
    {"Grey", qRgb(128, 128, 128)},
    {"Silver", qRgb(192, 192, 192)},
    {"Red", qRgb(255, 0, 0)},
    {"Lime", qRgb(0, 255, 0)},
    {"Yellow", qRgb(255, 255, 0)},
    {"Blue", qRgb(0, 0, 255)},
    {"Fuchsia", qRgb(255, 0, 255)},
    {"Aqua", qRgb(0, 255, 255)},
    {"White", qRgb(255, 255, 255)},
    {"Auto", 0},
};
// This is the index of the Auto entry. Tags 0 to 15 are the listed colours, and menus run through
// all 17 tags up to and including this one.
constexpr int AutoTag = 16;

QIcon swatch(QRgb rgb)
{
    // The drawn rectangle runs from pixel 0 to pixel 11 inclusive, so the grey outline sits on the
    // outermost pixels of the 12 by 12 square.
    QPixmap pixmap(12, 12);
    pixmap.fill(QColor(rgb));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(0, 0, 11, 11);
    return QIcon(pixmap);
}

// A tool-bar glyph: the theme's icon of the name, else letters in a style or colour of their
// own.
QIcon textGlyph(const char *themeName, const QString &text,
                const std::function<void(QFont &, QPainter &)> &style)
{
    // The fallback captures text and style by value, so it stays usable after this function has
    // returned.
    return platform::ui::themeIcon(QLatin1String(themeName), [text, style] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = painter.font();
        font.setPixelSize(13);
        painter.setPen(Qt::black);
        // The style runs after the 13-pixel size and the black pen are set, so it can override
        // either. The colour glyph, for example, sets a red pen. The font is applied after the
        // style, so the style's changes to it take effect.
        style(font, painter);
        painter.setFont(font);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
        painter.end();
        return QIcon(pixmap);
    });
}

// The theme's alignment icon, else lines of a paragraph as the alignment glyphs show them.
QIcon alignGlyph(Qt::Alignment alignment)
{
    const char *name = alignment == Qt::AlignLeft    ? "format-justify-left"
                       : alignment == Qt::AlignRight ? "format-justify-right"
                                                     : "format-justify-center";
    return platform::ui::themeIcon(QLatin1String(name), [alignment] {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(Qt::black);
        // Five lines lie 3 pixels apart at y 2, 5, 8, 11 and 14. Their lengths alternate, as in a
        // ragged paragraph.
        const int widths[] = {14, 9, 12, 7, 14};
        for (int i = 0; i < 5; ++i) {
            const int w = widths[i];
            // Left lines start at x 1. Right lines end at x 14, so a 7-wide line starts at 8.
            // Centred lines start at (16 - w) / 2, so a 9-wide line starts at 3.
            const int x = alignment == Qt::AlignLeft    ? 1
                          : alignment == Qt::AlignRight ? 15 - w
                                                        : (16 - w) / 2;
            // drawLine includes both end points, so ending at x + w - 1 makes each line exactly w
            // pixels long.
            painter.drawLine(x, 2 + i * 3, x + w - 1, 2 + i * 3);
        }
        painter.end();
        return QIcon(pixmap);
    });
}

} // namespace

// Tags 0 to 15 give their listed colour. AutoTag, and any tag outside the list, give an invalid
// QColor, which the colour menus use to mean the automatic colour.
QColor TMainForm::tagColor(int tag)
{
    if (tag < 0 || tag >= AutoTag)
        return QColor();
    return QColor(ListColors[tag].rgb);
}

void TMainForm::setupFormatBar()
{
    // The break puts the formatting bar on its own row below the existing top tool bars.
    addToolBarBreak(Qt::TopToolBarArea);
    FmtToolBar = new QToolBar(this);
    FmtToolBar->setObjectName("FmtToolBar");
    FmtToolBar->setMovable(false);
    FmtToolBar->setFloatable(false);
    FmtToolBar->setIconSize(QSize(16, 16));
    FmtToolBar->setMinimumHeight(26);
    FmtToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, FmtToolBar);

    FontComboBox = new platform::ui::FontComboBox(FmtToolBar);
    FontComboBox->setObjectName("FontComboBox");
    FontComboBox->setFixedWidth(169);
    FontComboBox->setToolTip("Font");
    FmtToolBar->addWidget(FontComboBox);
    connectGuarded(FontComboBox, &FontComboBox::OnChange, this, &TMainForm::FontComboBoxChange);
    FontSizeEdit = new SpinEdit(FmtToolBar);
    FontSizeEdit->setObjectName("FontSizeEdit");
    FontSizeEdit->setFixedWidth(40);
    // The handler ignores 0, so a value of 0 here leaves the size unchanged.
    FontSizeEdit->setRange(0, 1638);
    FontSizeEdit->setToolTip("Font size");
    FmtToolBar->addWidget(FontSizeEdit);
    connectGuarded(FontSizeEdit, &SpinEdit::valueChanged, this, &TMainForm::FontSizeEditChange);
    FmtToolBar->addSeparator();

    // Handlers run on clicks only: the program's own settings of the buttons raise nothing.
    auto toolButton = [this](const char *name, const char *hint, const QIcon &icon,
                             void (TMainForm::*handler)(), bool checkable = true) {
        auto *b = new QToolButton(FmtToolBar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(QLatin1String(hint));
        b->setStatusTip(QLatin1String(hint));
        b->setIcon(icon);
        b->setCheckable(checkable);
        b->setAutoRaise(true);
        FmtToolBar->addWidget(b);
        if (handler)
            connectGuarded(b, &QToolButton::clicked, this, handler);
        return b;
    };
    using F = TMainForm;
    BoldToolButton = toolButton(
        "BoldToolButton", "Bold",
        textGlyph("format-text-bold", "B", [](QFont &f, QPainter &) { f.setBold(true); }),
        &F::BoldToolButtonClick);
    ItaToolButton = toolButton(
        "ItaToolButton", "Italic",
        textGlyph("format-text-italic", "I", [](QFont &f, QPainter &) { f.setItalic(true); }),
        &F::ItaToolButtonClick);
    UnderToolButton = toolButton(
        "UnderToolButton", "Underline",
        textGlyph("format-text-underline", "U", [](QFont &f, QPainter &) { f.setUnderline(true); }),
        &F::UnderToolButtonClick);
    // The colour buttons are not checkable. Their menus are attached in setupColorMenus, which
    // must therefore run after this function.
    ForeColorToolButton = toolButton(
        "ForeColorToolButton", "Color",
        textGlyph("", "A", [](QFont &f, QPainter &p) { f.setBold(true), p.setPen(Qt::red); }),
        nullptr, false);
    BkColorToolButton = toolButton(
        "BkColorToolButton", "Background",
        textGlyph("", "\u25A0", [](QFont &, QPainter &p) { p.setPen(QColor(255, 255, 0)); }),
        nullptr, false);
    FmtToolBar->addSeparator();
    AlLeftToolButton = toolButton("AlLeftToolButton", "Align left", alignGlyph(Qt::AlignLeft),
                                  &F::AlLeftToolButtonClick);
    AlCenterToolButton = toolButton("AlCenterToolButton", "Center", alignGlyph(Qt::AlignHCenter),
                                    &F::AlCenterToolButtonClick);
    AlRightToolButton = toolButton("AlRightToolButton", "Align right", alignGlyph(Qt::AlignRight),
                                   &F::AlRightToolButtonClick);
    // In the exclusive group, checking one alignment button, even from code, clears the other two.
    // Clicking a checked button does not clear it.
    auto *alignment = new QButtonGroup(this);
    alignment->setObjectName("AlignmentGroup");
    alignment->setExclusive(true);
    alignment->addButton(AlLeftToolButton, 0);
    alignment->addButton(AlCenterToolButton, 2);
    alignment->addButton(AlRightToolButton, 1);
    MarkerToolButton =
        toolButton("MarkerToolButton", "Bullets",
                   textGlyph("", "\u2022", [](QFont &f, QPainter &) { f.setBold(true); }),
                   &F::MarkerToolButtonClick);
    FmtToolBar->addSeparator();
    // Both may be up, which an exclusive group does not allow: the handlers release the other.
    SuperSToolButton =
        toolButton("SuperSToolButton", "Superscript",
                   textGlyph("format-text-superscript", "x\u00B2", [](QFont &, QPainter &) {}),
                   &F::SuperSToolButtonClick);
    SubSToolButton =
        toolButton("SubSToolButton", "Subscript",
                   textGlyph("format-text-subscript", "x\u2082", [](QFont &, QPainter &) {}),
                   &F::SubSToolButtonClick);
}

void TMainForm::setupColorMenus()
{
    // Each menu holds all 17 tags as checkable entries in one exclusive group. The tag is kept in
    // the entry's data, and names look like ColorMenuItem3. Auto starts checked and has no swatch.
    // The group is written back through the reference, so ColorGroup and BackgroundGroup are set
    // when this returns.
    auto colorMenu = [this](const char *name, const char *groupName, QActionGroup *&group,
                            void (TMainForm::*popup)(), void (TMainForm::*click)(QAction *)) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(name));
        group = new QActionGroup(menu);
        group->setObjectName(QLatin1String(groupName));
        group->setExclusive(true);
        for (int tag = 0; tag <= AutoTag; ++tag) {
            const ListColor &c = ListColors[tag];
            QAction *entry = menu->addAction(QLatin1String(c.caption));
            entry->setObjectName(QStringLiteral("%1Item%2").arg(QLatin1String(name)).arg(tag));
            entry->setData(tag);
            entry->setCheckable(true);
            if (tag != AutoTag)
                entry->setIcon(swatch(c.rgb));
            entry->setChecked(tag == AutoTag);
            group->addAction(entry);
            // Each entry's lambda captures that entry, so the shared click handler learns which
            // colour was picked.
            connectGuarded(entry, &QAction::triggered, this,
                           [this, click, entry] { (this->*click)(entry); });
        }
        // Just before the menu shows, the popup handler moves the check to the colour at the
        // cursor.
        connectGuarded(menu, &QMenu::aboutToShow, this, popup);
        return menu;
    };
    ColorMenu = colorMenu("ColorMenu", "ColorGroup", ColorGroup, &TMainForm::ColorMenuPopup,
                          &TMainForm::ColorItemClick);
    BackgroundMenu = colorMenu("BackgroundMenu", "BackgroundGroup", BackgroundGroup,
                               &TMainForm::BackgroundMenuPopup, &TMainForm::BackgroundItemClick);
    // InstantPopup opens the menu on any press of the button, since these buttons have no click
    // action of their own.
    ForeColorToolButton->setMenu(ColorMenu);
    ForeColorToolButton->setPopupMode(QToolButton::InstantPopup);
    BkColorToolButton->setMenu(BackgroundMenu);
    BkColorToolButton->setPopupMode(QToolButton::InstantPopup);
}

// This is true while any document window, active or not, has Updating set. The formatting handlers
// then return without touching the text.
bool TMainForm::updating() const
{
    for (const TMDIChild *child : documentWindows())
        if (child->Updating)
            return true;
    return false;
}

// Checking one button clears the others through the exclusive group. The clicked signal is not
// raised, so no alignment handler runs.
void TMainForm::setAlignmentButton(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        AlLeftToolButton->setChecked(true);
        break;
    case Alignment::Right:
        AlRightToolButton->setChecked(true);
        break;
    case Alignment::Center:
        AlCenterToolButton->setChecked(true);
        break;
    case Alignment::Justify: // the three stay as they were
        break;
    }
}

// With a selection, this returns the selection's attributes; with none (length 0), it returns
// those of the word at the cursor. It throws when no document is open, which is why the callers
// check activeChild first.
TextAttributes TMainForm::CurrentAttributes()
{
    TMDIChild *child = activeChild();
    if (!child)
        throw std::runtime_error("No document is open");
    RichEdit *edit = child->ChildEdit;
    return edit->selLength() > 0 ? edit->selAttributes() : edit->wordAttributes();
}

void TMainForm::FontComboBoxChange()
{
    if (updating() || !activeChild())
        return;
    const QString name = FontComboBox->fontName();
    // An empty font name is ignored, so clearing the combo box does not change the text.
    if (!name.isEmpty())
        CurrentAttributes().setName(name);
}

void TMainForm::FontSizeEditChange()
{
    if (updating() || !activeChild())
        return;
    // Size 0, the bottom of the edit's range, is skipped.
    if (FontSizeEdit->value() > 0)
        CurrentAttributes().setSize(FontSizeEdit->value());
}

namespace {

// The given bit is set with OR or cleared with AND NOT, so every other style bit stays as it was.
void setStyleBit(TextAttributes attributes, int bit, bool on)
{
    const int style = attributes.style();
    attributes.setStyle(on ? style | bit : style & ~bit);
}

} // namespace

// The clicked signal comes after the toggle, so isChecked already reports the state the user just
// chose.
void TMainForm::BoldToolButtonClick()
{
    if (!updating() && activeChild())
        setStyleBit(CurrentAttributes(), TextAttributes::Bold, BoldToolButton->isChecked());
}

void TMainForm::ItaToolButtonClick()
{
    if (!updating() && activeChild())
        setStyleBit(CurrentAttributes(), TextAttributes::Italic, ItaToolButton->isChecked());
}

void TMainForm::UnderToolButtonClick()
{
    if (!updating() && activeChild())
        setStyleBit(CurrentAttributes(), TextAttributes::Underline, UnderToolButton->isChecked());
}

void TMainForm::AlLeftToolButtonClick()
{
    if (TMDIChild *child = activeChild(); child && !updating())
        child->ChildEdit->paragraph().setAlignment(Alignment::Left);
}

void TMainForm::AlCenterToolButtonClick()
{
    if (TMDIChild *child = activeChild(); child && !updating())
        child->ChildEdit->paragraph().setAlignment(Alignment::Center);
}

void TMainForm::AlRightToolButtonClick()
{
    if (TMDIChild *child = activeChild(); child && !updating())
        child->ChildEdit->paragraph().setAlignment(Alignment::Right);
}

// A checked button sets bullets, and an unchecked one removes numbering.
void TMainForm::MarkerToolButtonClick()
{
    if (TMDIChild *child = activeChild(); child && !updating())
        child->ChildEdit->paragraph().setNumbering(MarkerToolButton->isChecked()
                                                       ? ParaAttributes::Numbering::Bullet
                                                       : ParaAttributes::Numbering::None);
}

// If both buttons were up, superscript would win. The click handlers release the other button
// first, so at most one is checked here.
void TMainForm::applyScriptButtons()
{
    const SubscriptStyle style = SuperSToolButton->isChecked() ? SubscriptStyle::Superscript
                                 : SubSToolButton->isChecked() ? SubscriptStyle::Subscript
                                                               : SubscriptStyle::None;
    CurrentAttributes().setSubscriptStyle(style);
}

void TMainForm::SuperSToolButtonClick()
{
    if (updating() || !activeChild())
        return;
    // setChecked raises no clicked signal, so releasing the other button does not run its handler.
    // For example, with Subscript up, clicking Superscript releases Subscript and applies
    // superscript; clicking Superscript again applies no script.
    if (SuperSToolButton->isChecked())
        SubSToolButton->setChecked(false);
    applyScriptButtons();
}

void TMainForm::SubSToolButtonClick()
{
    if (updating() || !activeChild())
        return;
    if (SubSToolButton->isChecked())
        SuperSToolButton->setChecked(false);
    applyScriptButtons();
}

namespace {

// Checks the entry of the colour; a colour not in the list leaves the check where it was.
void checkColor(QActionGroup *group, const QColor &color)
{
    for (QAction *entry : group->actions()) {
        const QColor listed = TMainForm::tagColor(entry->data().toInt());
        // An entry matches when both colours are invalid, as with Auto, or when both are valid and
        // equal. For example, an invalid colour checks Auto, and qRgb(255, 0, 0) checks Red.
        if (listed.isValid() == color.isValid() && (!color.isValid() || listed == color)) {
            entry->setChecked(true);
            return;
        }
    }
}

} // namespace

void TMainForm::ColorMenuPopup()
{
    if (activeChild())
        checkColor(ColorGroup, CurrentAttributes().color());
}

void TMainForm::BackgroundMenuPopup()
{
    if (activeChild())
        checkColor(BackgroundGroup, CurrentAttributes().backColor());
}

void TMainForm::ColorItemClick(QAction *item)
{
    // The clicked entry is checked explicitly before the colour is applied, so the menu shows it
    // as chosen.
    item->setChecked(true);
    if (activeChild())
        CurrentAttributes().setColor(tagColor(item->data().toInt()));
}

void TMainForm::BackgroundItemClick(QAction *item)
{
    item->setChecked(true);
    if (activeChild())
        CurrentAttributes().setBackColor(tagColor(item->data().toInt()));
}

void TMainForm::ClearItemClick()
{
    if (TMDIChild *child = activeChild()) {
        // The cursor is a copy: its removal acts on the document, and setTextCursor returns the
        // collapsed cursor to the editor. With no selection, nothing is removed.
        QTextCursor cursor = child->ChildEdit->textCursor();
        cursor.removeSelectedText();
        child->ChildEdit->setTextCursor(cursor);
    }
}

void TMainForm::SelectAllItemClick()
{
    if (TMDIChild *child = activeChild())
        child->ChildEdit->selectAll();
}

void TMainForm::PastespecialItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // Any failure of the dialog or the paste is ignored.
    try {
        PasteSpecialDialog dialog(child->ChildEdit, this);
        // The dialog runs only when it has formats to offer. Cancelling it pastes nothing.
        if (dialog.hasFormats() && runModal(&dialog) == QDialog::Accepted)
            child->ChildEdit->pasteAs(dialog.chosenFormat());
    } catch (const std::exception &) {
    }
}

void TMainForm::ForFontItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // The dialog starts from the selection's attributes, but its result goes through
    // CurrentAttributes. With no selection, the result therefore applies to the word at the
    // cursor.
    TextAttributes selection = child->ChildEdit->selAttributes();
    FontDialog->Font = selection.font();
    FontDialog->Color = selection.color();
    FontDialog->Charset = selection.charset();
    if (!FontDialog->Execute())
        return;
    CurrentAttributes().assign(FontDialog->Font, FontDialog->Color, FontDialog->Charset);
}

void TMainForm::ForParItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    ParaAttributes paragraph = child->ChildEdit->paragraph();
    // The dialog works on a copy of the paragraph's attributes. Nothing changes unless OK is
    // pressed, and applyTo then writes the values back.
    TFPForm dialog(paragraph, this);
    if (runModal(&dialog) != QDialog::Accepted)
        return;
    dialog.applyTo(paragraph);
    // After the change, the tool-bar alignment buttons are updated to match the dialog. When no
    // radio button is checked, as with justified text, they stay as they were.
    if (dialog.RBALeft->isChecked())
        setAlignmentButton(Alignment::Left);
    else if (dialog.RBARight->isChecked())
        setAlignmentButton(Alignment::Right);
    else if (dialog.RBACenter->isChecked())
        setAlignmentButton(Alignment::Center);
}

} // namespace editor
