#pragma once

// The arithmetic of a desktop calculator with immediate execution: each operator evaluates the
// pending operation left to right, "=" repeats the last operation when pressed again, and a
// memory register keeps one value between calculations. No widgets: the pad shows what this holds.

#include <QString>

namespace platform::ui {

class CalculatorEngine
{
public:
    enum class Key
    {
        Digit0,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Point,
        Add,
        Subtract,
        Multiply,
        Divide,
        Equals,
        Sqrt,
        Percent,
        Reciprocal,
        ChangeSign,
        Back,
        ClearEntry,
        Clear,
        MemoryClear,
        MemoryRecall,
        MemoryStore,
        MemoryAdd
    };

    // Longest number that can be typed, and the precision results are shown in.
    static constexpr int maxDigits = 15;

    void press(Key key);

    // The display: the number being typed as typed, a result in up to 15 significant digits
    // without trailing zeros, or an error text; decimalPoint replaces the point.
    QString displayText(const QString &decimalPoint) const;
    // The number on the display (0 while an error is shown).
    double value() const { return m_error.isEmpty() ? m_value : 0.0; }
    bool hasError() const { return !m_error.isEmpty(); }
    // The memory register is empty while it holds zero.
    bool hasMemory() const { return m_memory != 0.0; }
    double memory() const { return m_memory; }

    // Back to a cleared display with no pending operation; the memory stays.
    void clear();

private:
    enum class Op
    {
        None,
        Add,
        Subtract,
        Multiply,
        Divide
    };

    void typeDigit(QChar digit);
    void typePoint();
    void pressOperator(Op op);
    void pressEquals();
    void changeSign();
    void back();
    // Shows a computed value: typing ends, and the value is the operand of the pending operation.
    void showResult(double result);
    void fail(const QString &text);
    // a op b, or nothing after showing the error.
    bool apply(double a, Op op, double b, double &result);

    QString m_entry;      // the number being typed, '.' as its point; empty when not typing
    double m_value = 0.0; // the number on the display
    double m_left = 0.0;  // the left operand of the pending operation
    Op m_pending = Op::None;
    bool m_haveOperand = false; // a right operand was typed or computed since the last operator
    Op m_lastOp = Op::None;     // what "=" repeats
    double m_lastOperand = 0.0;
    double m_memory = 0.0;
    QString m_error;
};

} // namespace platform::ui
