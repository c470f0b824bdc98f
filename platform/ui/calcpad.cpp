/*
 * Builds the calculator widget: a label and a display across the top two rows of a six-column
 * grid, and one button for each entry of keySpecs below them. Every click, and every key mapped by
 * keyFor, reaches press. press forwards the key to the CalculatorEngine and then calls
 * updateDisplay. updateDisplay enables MC and MR from the engine's memory and emits displayChanged
 * only when the text changes. Key colours are kept per group in m_groupColors, and colourKey
 * applies them again whenever a group colour or the disabled colour changes. Because typed keys
 * are turned into button clicks, keyboard and mouse share one path.
 */
#include "platform/ui/calcpad.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace platform::ui {

namespace {

using Key = CalculatorEngine::Key;
using Group = CalculatorPad::KeyGroup;

// One key of the pad: its name, caption, group and cell in the grid (the label and the display
// take the first two rows).
struct KeySpec
{
    Key key;
    const char *name;
    const char *caption;
    Group group;
    int row;
    int column;
    // The three edit keys span two columns each, which fills the six-column row.
    int columnSpan;
};

// The point's caption is the user's decimal separator, set when the key is made.
constexpr KeySpec keySpecs[] = {
    {Key::Back, "KeyBack", "Back", Group::Edit, 2, 0, 2},
    {Key::ClearEntry, "KeyCE", "CE", Group::Edit, 2, 2, 2},
    {Key::Clear, "KeyC", "C", Group::Edit, 2, 4, 2},
    {Key::MemoryClear, "KeyMC", "MC", Group::Memory, 3, 0, 1},
    {Key::Digit7, "Key7", "7", Group::Number, 3, 1, 1},
    {Key::Digit8, "Key8", "8", Group::Number, 3, 2, 1},
    {Key::Digit9, "Key9", "9", Group::Number, 3, 3, 1},
    {Key::Divide, "KeyDivide", "/", Group::Operator, 3, 4, 1},
    {Key::Sqrt, "KeySqrt", "sqrt", Group::Function, 3, 5, 1},
    {Key::MemoryRecall, "KeyMR", "MR", Group::Memory, 4, 0, 1},
    {Key::Digit4, "Key4", "4", Group::Number, 4, 1, 1},
    {Key::Digit5, "Key5", "5", Group::Number, 4, 2, 1},
    {Key::Digit6, "Key6", "6", Group::Number, 4, 3, 1},
    {Key::Multiply, "KeyMultiply", "*", Group::Operator, 4, 4, 1},
    {Key::Percent, "KeyPercent", "%", Group::Function, 4, 5, 1},
    {Key::MemoryStore, "KeyMS", "MS", Group::Memory, 5, 0, 1},
    {Key::Digit1, "Key1", "1", Group::Number, 5, 1, 1},
    {Key::Digit2, "Key2", "2", Group::Number, 5, 2, 1},
    {Key::Digit3, "Key3", "3", Group::Number, 5, 3, 1},
    {Key::Subtract, "KeyMinus", "-", Group::Operator, 5, 4, 1},
    {Key::Reciprocal, "KeyReciprocal", "1/x", Group::Function, 5, 5, 1},
    {Key::MemoryAdd, "KeyMPlus", "M+", Group::Memory, 6, 0, 1},
    {Key::Digit0, "Key0", "0", Group::Number, 6, 1, 1},
    {Key::ChangeSign, "KeySign", "+/-", Group::Function, 6, 2, 1},
    {Key::Point, "KeyPoint", ".", Group::Number, 6, 3, 1},
    {Key::Add, "KeyPlus", "+", Group::Operator, 6, 4, 1},
    {Key::Equals, "KeyEquals", "=", Group::Operator, 6, 5, 1},
};

// Six columns hold columns 0 to 5 of keySpecs, and keys fill rows 2 to 6. The stretch loops in the
// constructor use these bounds.
constexpr int columnCount = 6;
constexpr int firstKeyRow = 2;
constexpr int lastKeyRow = 6;

// The locale is read on each call, so the separator follows the current default locale.
QString decimalPoint()
{
    return QLocale().decimalPoint();
}

} // namespace

CalculatorPad::CalculatorPad(QWidget *parent)
    : QWidget(parent), m_displayColor(palette().color(QPalette::Base)),
      m_displayTextColor(palette().color(QPalette::Text)), m_disabledColor(QColor(128, 128, 128))
{
    // Colours are indexed by the group's enum value. Memory and operator keys share red.
    m_groupColors[static_cast<int>(Group::Number)] = QColor(0, 0, 255);
    m_groupColors[static_cast<int>(Group::Operator)] = QColor(255, 0, 0);
    m_groupColors[static_cast<int>(Group::Memory)] = QColor(255, 0, 0);
    m_groupColors[static_cast<int>(Group::Function)] = QColor(0, 0, 128);
    m_groupColors[static_cast<int>(Group::Edit)] = QColor(128, 0, 0);
    // StrongFocus lets the pad take focus by tab and by click, so keyPressEvent gets the keyboard.
    setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label"));
    layout->addWidget(m_label, 0, 0, 1, columnCount);

    m_display = new QLabel(this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_display->setAutoFillBackground(true);
    m_display->setMargin(2);
    // Long error texts must not widen the pad.
    m_display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    QFont displayFont = m_display->font();
    displayFont.setPointSizeF(displayFont.pointSizeF() * 1.25);
    m_display->setFont(displayFont);
    // The extra 8 pixels leave room for the sunken frame and the 2-pixel margin around the text.
    m_display->setMinimumHeight(m_display->fontMetrics().height() + 8);
    layout->addWidget(m_display, 1, 0, 1, columnCount);

    // addKeys finds the grid through this->layout(), so it must run after the QGridLayout is
    // installed on the pad.
    addKeys();
    for (int row = firstKeyRow; row <= lastKeyRow; ++row)
        layout->setRowStretch(row, 1);
    for (int column = 0; column < columnCount; ++column)
        layout->setColumnStretch(column, 1);

    // The display fills its own background, so its Window role colour is what shows behind the
    // text.
    setDisplayColor(m_displayColor);
    setDisplayTextColor(m_displayTextColor);
    // The first update shows "0" and disables MC and MR, since the memory starts at zero.
    updateDisplay();
}

void CalculatorPad::addKeys()
{
    auto *layout = static_cast<QGridLayout *>(this->layout());
    for (const KeySpec &keyDef : keySpecs) {
        auto *button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(keyDef.name));
        // In a locale that uses a comma, for example, the point key reads ",".
        button->setText(keyDef.key == Key::Point ? decimalPoint()
                                                 : QString::fromLatin1(keyDef.caption));
        // The keys go where the keyboard goes: to the pad, so Enter is "=" and never a click on
        // whichever key was last used.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        // The grid shares the pad's size out evenly, whatever the captions ask for.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        // The ignored size policy could shrink a key to nothing; the minimum keeps it clickable.
        button->setMinimumSize(16, 12);
        layout->addWidget(button, keyDef.row, keyDef.column, 1, keyDef.columnSpan);
        const Key key = keyDef.key;
        // The key is captured by value. Taking focus on a click sends later typing to this pad.
        connect(button, &QPushButton::clicked, this, [this, key] {
            setFocus(Qt::MouseFocusReason);
            press(key);
        });
        // m_keys keeps the order of keySpecs, which is the order button() searches.
        m_keys.append({button, keyDef.key, keyDef.group});
        colourKey(m_keys.last());
    }
}

QString CalculatorPad::displayText() const
{
    return m_display->text();
}

void CalculatorPad::clear()
{
    // Clearing by the Clear key refreshes the display and signals the change as any key press
    // does; the memory stays.
    press(Key::Clear);
}

void CalculatorPad::press(CalculatorEngine::Key key)
{
    m_engine.press(key);
    updateDisplay();
}

void CalculatorPad::updateDisplay()
{
    const bool memory = m_engine.hasMemory();
    // While the memory holds zero, MC and MR are disabled, and because typed keys only click
    // buttons, Ctrl+L and Ctrl+R do nothing then as well.
    button(Key::MemoryClear)->setEnabled(memory);
    button(Key::MemoryRecall)->setEnabled(memory);

    const QString text = m_engine.displayText(decimalPoint());
    // An unchanged text, as when + is pressed after a result, emits no displayChanged.
    if (text == m_shownText)
        return;
    m_shownText = text;
    m_display->setText(text);
    emit displayChanged(text);
}

void CalculatorPad::colourKey(const KeyButton &key)
{
    QPalette own = key.button->palette();
    const QColor color = keyColor(key.group);
    // Active and inactive share one colour, so keys keep their colour when the window loses focus;
    // disabled keys take m_disabledColor.
    own.setColor(QPalette::Active, QPalette::ButtonText, color);
    own.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    own.setColor(QPalette::Disabled, QPalette::ButtonText, m_disabledColor);
    key.button->setPalette(own);
}

void CalculatorPad::setKeyColor(KeyGroup group, const QColor &color)
{
    m_groupColors[static_cast<int>(group)] = color;
    // Only the keys of the changed group are coloured again.
    for (const KeyButton &key : std::as_const(m_keys))
        if (key.group == group)
            colourKey(key);
}

void CalculatorPad::setDisabledColor(const QColor &color)
{
    m_disabledColor = color;
    for (const KeyButton &key : std::as_const(m_keys))
        colourKey(key);
}

void CalculatorPad::setDisplayColor(const QColor &color)
{
    m_displayColor = color;
    QPalette own = m_display->palette();
    // A QLabel draws its background and text with the Window and WindowText roles, so these are
    // the roles set.
    own.setColor(QPalette::Window, color);
    m_display->setPalette(own);
}

void CalculatorPad::setDisplayTextColor(const QColor &color)
{
    m_displayTextColor = color;
    QPalette own = m_display->palette();
    own.setColor(QPalette::WindowText, color);
    m_display->setPalette(own);
}

QString CalculatorPad::labelText() const
{
    return m_label->text();
}

void CalculatorPad::setLabelText(const QString &text)
{
    m_label->setText(text);
}

bool CalculatorPad::labelVisible() const
{
    // isHidden reflects the label's own setting even while the pad itself is not shown.
    return !m_label->isHidden();
}

void CalculatorPad::setLabelVisible(bool visible)
{
    m_label->setVisible(visible);
}

QPushButton *CalculatorPad::button(CalculatorEngine::Key key) const
{
    // A linear search through the 27 keys, which cover every Key value.
    for (const KeyButton &entry : m_keys)
        if (entry.key == key)
            return entry.button;
    return nullptr;
}

QPushButton *CalculatorPad::keyFor(const QKeyEvent *event) const
{
    // Keypad and Shift are masked out, so keypad digits and shifted symbols such as Shift+8 for
    // '*' still match.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    // Control, alone apart from the masked modifiers, selects the memory keys: L clears, R
    // recalls, M stores, P adds.
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_L:
            return button(Key::MemoryClear);
        case Qt::Key_R:
            return button(Key::MemoryRecall);
        case Qt::Key_M:
            return button(Key::MemoryStore);
        case Qt::Key_P:
            return button(Key::MemoryAdd);
        default:
            return nullptr;
        }
    }
    // Any other modifier, such as Alt, maps to no key, and the event goes to the base class.
    if (modifiers != Qt::NoModifier)
        return nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return button(Key::Equals);
    case Qt::Key_Backspace:
        return button(Key::Back);
    case Qt::Key_Escape:
        return button(Key::Clear);
    case Qt::Key_Delete:
        return button(Key::ClearEntry);
    case Qt::Key_F9:
        return button(Key::ChangeSign);
    default:
        break;
    }
    const QString text = event->text();
    // Empty text, such as a dead key's, and text of several characters map to no key.
    if (text.size() != 1)
        return nullptr;
    const QChar c = text.front();
    if (c >= u'0' && c <= u'9')
        return button(static_cast<Key>(static_cast<int>(Key::Digit0) + (c.unicode() - u'0')));
    // Both '.' and ',' work as the point, as does the locale's own separator when it is neither.
    if (c == u'.' || c == u',' || text == decimalPoint())
        return button(Key::Point);
    switch (c.unicode()) {
    case u'+':
        return button(Key::Add);
    case u'-':
        return button(Key::Subtract);
    case u'*':
        return button(Key::Multiply);
    case u'/':
        return button(Key::Divide);
    case u'=':
        return button(Key::Equals);
    case u'%':
        return button(Key::Percent);
    case u'@':
        return button(Key::Sqrt);
    case u'r':
    case u'R':
        return button(Key::Reciprocal);
    default:
        return nullptr;
    }
}

void CalculatorPad::keyPressEvent(QKeyEvent *event)
{
    // A key typed works as a click on its key, so a disabled key stays without effect.
    if (QPushButton *key = keyFor(event)) {
        // click() emits clicked, which runs the same handler as a mouse click: focus, then press.
        key->click();
        event->accept();
        return;
    }
    // Keys with no button are handed to QWidget for its default handling.
    QWidget::keyPressEvent(event);
}

} // namespace platform::ui
