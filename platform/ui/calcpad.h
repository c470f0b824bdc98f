#pragma once

// A desktop calculator pad: a display over a grid of keys in five coloured groups (number,
// operator, memory, function and edit keys), worked with the mouse or, while it has focus, the
// keyboard. Keys are named Key0..Key9, KeyPoint, KeyPlus, KeyMinus, KeyMultiply, KeyDivide,
// KeyEquals, KeySqrt, KeyPercent, KeyReciprocal, KeySign, KeyBack, KeyCE, KeyC, KeyMC, KeyMR,
// KeyMS and KeyMPlus; the display is "Display" and the label above it "Label".

#include "platform/ui/calcengine.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace platform::ui {

class CalculatorPad : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor displayColor READ displayColor WRITE setDisplayColor)
    Q_PROPERTY(QColor displayTextColor READ displayTextColor WRITE setDisplayTextColor)
    Q_PROPERTY(QColor numberColor READ numberColor WRITE setNumberColor)
    Q_PROPERTY(QColor operatorColor READ operatorColor WRITE setOperatorColor)
    Q_PROPERTY(QColor memoryColor READ memoryColor WRITE setMemoryColor)
    Q_PROPERTY(QColor functionColor READ functionColor WRITE setFunctionColor)
    Q_PROPERTY(QColor editColor READ editColor WRITE setEditColor)
    Q_PROPERTY(QColor disabledColor READ disabledColor WRITE setDisabledColor)
    Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
    Q_PROPERTY(bool labelVisible READ labelVisible WRITE setLabelVisible)
public:
    enum class KeyGroup
    {
        Number,   // digits and the decimal point
        Operator, // / * - + =
        Memory,   // MC MR MS M+
        Function, // sqrt % 1/x +/-
        Edit      // Back CE C
    };

    explicit CalculatorPad(QWidget *parent = nullptr);

    // What the display shows: a number in the user's decimal separator, or an error text.
    QString displayText() const;
    // The number on the display; 0 while it shows an error.
    double value() const { return m_engine.value(); }
    // As the C key: the display and any pending operation are cleared, the memory is kept.
    void clear();
    // Presses one key, as a click on it would.
    void press(CalculatorEngine::Key key);

    QColor keyColor(KeyGroup group) const { return m_groupColors[static_cast<int>(group)]; }
    void setKeyColor(KeyGroup group, const QColor &color);

    QColor displayColor() const { return m_displayColor; }
    void setDisplayColor(const QColor &color);
    QColor displayTextColor() const { return m_displayTextColor; }
    void setDisplayTextColor(const QColor &color);
    QColor numberColor() const { return keyColor(KeyGroup::Number); }
    void setNumberColor(const QColor &color) { setKeyColor(KeyGroup::Number, color); }
    QColor operatorColor() const { return keyColor(KeyGroup::Operator); }
    void setOperatorColor(const QColor &color) { setKeyColor(KeyGroup::Operator, color); }
    QColor memoryColor() const { return keyColor(KeyGroup::Memory); }
    void setMemoryColor(const QColor &color) { setKeyColor(KeyGroup::Memory, color); }
    QColor functionColor() const { return keyColor(KeyGroup::Function); }
    void setFunctionColor(const QColor &color) { setKeyColor(KeyGroup::Function, color); }
    QColor editColor() const { return keyColor(KeyGroup::Edit); }
    void setEditColor(const QColor &color) { setKeyColor(KeyGroup::Edit, color); }
    // The text colour of keys that are disabled (MC and MR while the memory is empty).
    QColor disabledColor() const { return m_disabledColor; }
    void setDisabledColor(const QColor &color);

    QString labelText() const;
    void setLabelText(const QString &text);
    bool labelVisible() const;
    void setLabelVisible(bool visible);

    // The calculator window's client area.
    QSize sizeHint() const override { return {306, 191}; }

signals:
    // The display shows another text.
    void displayChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct KeyButton
    {
        QPushButton *button;
        CalculatorEngine::Key key;
        KeyGroup group;
    };

    void addKeys();
    void colourKey(const KeyButton &key);
    void updateDisplay();
    // The key a keyboard event stands for, or null.
    QPushButton *keyFor(const QKeyEvent *event) const;
    QPushButton *button(CalculatorEngine::Key key) const;

    CalculatorEngine m_engine;
    QLabel *m_label = nullptr;
    QLabel *m_display = nullptr;
    QList<KeyButton> m_keys;
    std::array<QColor, 5> m_groupColors;
    QColor m_displayColor;
    QColor m_displayTextColor;
    QColor m_disabledColor;
    QString m_shownText;
};

} // namespace platform::ui
