/*
 * Implements the calculator's state machine. press sends each key to typing, to an operator, to
 * equals or to a one-operand function. The typed text is kept in m_entry and its value in m_value.
 * pressOperator folds the pending operation left to right. Every computed value passes through
 * showResult, which turns infinities and NaN into the Overflow error. fail records the error text
 * and drops the pending and repeated operations, so after that only the clear keys do anything.
 */
#include "platform/ui/calcengine.h"

#include <cmath>

namespace platform::ui {

namespace {

const char *const divideByZeroText = "Cannot divide by zero";
const char *const invalidInputText = "Invalid input";
const char *const overflowText = "Overflow";

// Counts digits only, so "-1.5" counts 2: the sign and the point do not use up the 15-digit limit.
int digitCount(const QString &entry)
{
    int count = 0;
    for (QChar c : entry)
        count += c.isDigit() ? 1 : 0;
    return count;
}

} // namespace

void CalculatorEngine::press(Key key)
{
    if (hasError()) {
        // Only the clear keys leave an error; what was pending is gone with it.
        if (key == Key::Clear || key == Key::ClearEntry)
            clear();
        return;
    }
    switch (key) {
    case Key::Digit0:
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    case Key::Digit4:
    case Key::Digit5:
    case Key::Digit6:
    case Key::Digit7:
    case Key::Digit8:
    case Key::Digit9:
        // The digit comes from the key's offset from Digit0, which needs Digit0 to Digit9 to stay
        // consecutive in Key: Digit7 gives '7'.
        typeDigit(QChar(u'0' + (static_cast<int>(key) - static_cast<int>(Key::Digit0))));
        break;
    case Key::Point:
        typePoint();
        break;
    case Key::Add:
        pressOperator(Op::Add);
        break;
    case Key::Subtract:
        pressOperator(Op::Subtract);
        break;
    case Key::Multiply:
        pressOperator(Op::Multiply);
        break;
    case Key::Divide:
        pressOperator(Op::Divide);
        break;
    case Key::Equals:
        pressEquals();
        break;
    case Key::Sqrt:
        if (m_value < 0)
            fail(QString::fromLatin1(invalidInputText));
        else
            showResult(std::sqrt(m_value));
        break;
    case Key::Percent:
        // a + b% and a - b% take b per cent of a; with * and / (or alone) b% is b / 100.
        if (m_pending == Op::Add || m_pending == Op::Subtract)
            showResult(m_left * m_value / 100.0);
        else
            showResult(m_value / 100.0);
        break;
    case Key::Reciprocal:
        if (m_value == 0.0)
            fail(QString::fromLatin1(divideByZeroText));
        else
            showResult(1.0 / m_value);
        break;
    case Key::ChangeSign:
        changeSign();
        break;
    case Key::Back:
        back();
        break;
    case Key::ClearEntry:
        m_entry.clear();
        m_value = 0.0;
        break;
    case Key::Clear:
        clear();
        break;
    case Key::MemoryClear:
        m_memory = 0.0;
        break;
    case Key::MemoryRecall:
        showResult(m_memory);
        break;
    case Key::MemoryStore:
        // Clearing the entry makes the next digit start a new number rather than extend the stored
        // one.
        m_memory = m_value;
        m_entry.clear();
        break;
    case Key::MemoryAdd:
        // The sum is tested before it is stored, so an overflowing M+ leaves the memory as it was.
        if (!std::isfinite(m_memory + m_value)) {
            fail(QString::fromLatin1(overflowText));
            break;
        }
        m_memory += m_value;
        m_entry.clear();
        break;
    }
}

QString CalculatorEngine::displayText(const QString &decimalPoint) const
{
    if (hasError())
        return m_error;
    QString text = m_entry;
    if (text.isEmpty()) {
        // Adding zero turns a negative zero into the plain one.
        text = QString::number(m_value + 0.0, 'g', maxDigits);
    }
    // The entry always holds '.', and only the shown text takes the locale's separator.
    return text.replace(u'.', decimalPoint);
}

void CalculatorEngine::clear()
{
    m_entry.clear();
    m_value = 0.0;
    m_left = 0.0;
    m_pending = Op::None;
    m_haveOperand = false;
    m_lastOp = Op::None;
    m_lastOperand = 0.0;
    m_error.clear();
}

void CalculatorEngine::typeDigit(QChar digit)
{
    // An empty entry, as after a result, starts again from "0", so typing 5 gives "5", and after
    // "-0" it gives "-5".
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    if (m_entry == u"0" || m_entry == u"-0")
        m_entry.chop(1); // a leading zero gives way to the digit
    else if (digitCount(m_entry) >= maxDigits)
        return;
    m_entry += digit;
    m_value = m_entry.toDouble();
    m_haveOperand = true;
}

void CalculatorEngine::typePoint()
{
    if (m_entry.isEmpty())
        m_entry = QStringLiteral("0");
    if (m_entry.contains(u'.'))
        return;
    m_entry += u'.';
    m_value = m_entry.toDouble();
    m_haveOperand = true;
}

void CalculatorEngine::pressOperator(Op op)
{
    m_entry.clear();
    // With nothing pending, the displayed number becomes the left operand.
    if (m_pending == Op::None) {
        m_left = m_value;
    } else if (m_haveOperand) {
        double result = 0.0;
        if (!apply(m_left, m_pending, m_value, result))
            return;
        showResult(result);
        if (hasError())
            return;
        m_left = m_value;
    }
    // A second operator in a row only replaces the first.
    m_pending = op;
    // Clearing the flag makes a second operator in a row only replace the first, with no
    // evaluation.
    m_haveOperand = false;
}

void CalculatorEngine::pressEquals()
{
    double result = 0.0;
    if (m_pending != Op::None) {
        // "a + =" takes the display, which shows a, as the right operand.
        m_lastOp = m_pending;
        m_lastOperand = m_value;
        m_pending = Op::None;
        if (apply(m_left, m_lastOp, m_lastOperand, result))
            showResult(result);
    } else if (m_lastOp != Op::None) {
        // A repeated = uses the displayed value as the left operand, so a newly typed number
        // replaces the previous result.
        if (apply(m_value, m_lastOp, m_lastOperand, result))
            showResult(result);
    } else {
        // With nothing to do, = just ends typing, so "5." is shown again as "5".
        m_entry.clear();
    }
}

void CalculatorEngine::changeSign()
{
    if (m_entry.isEmpty()) {
        // When no number is being typed, negation acts on the shown result and yields a new
        // result.
        showResult(-m_value);
        return;
    }
    // While typing the sign belongs to the entry, which goes on being typed.
    if (m_entry.startsWith(u'-'))
        m_entry.remove(0, 1);
    else if (m_entry != u"0")
        m_entry.prepend(u'-');
    m_value = m_entry.toDouble();
}

void CalculatorEngine::back()
{
    if (m_entry.isEmpty())
        return; // a result is not edited
    m_entry.chop(1);
    // Backspacing "-5" leaves "-", which becomes "0".
    if (m_entry.isEmpty() || m_entry == u"-")
        m_entry = QStringLiteral("0");
    m_value = m_entry.toDouble();
}

void CalculatorEngine::showResult(double result)
{
    // sqrt of a negative number and division by zero are caught earlier; anything else non-finite
    // is reported as overflow.
    if (!std::isfinite(result)) {
        fail(QString::fromLatin1(overflowText));
        return;
    }
    m_entry.clear();
    m_value = result;
    m_haveOperand = true;
}

void CalculatorEngine::fail(const QString &text)
{
    // m_value and m_left keep their numbers, but value() reports 0 while the error lasts, and
    // clear resets them.
    m_error = text;
    m_entry.clear();
    m_pending = Op::None;
    m_lastOp = Op::None;
}

bool CalculatorEngine::apply(double a, Op op, double b, double &result)
{
    switch (op) {
    case Op::Add:
        result = a + b;
        return true;
    case Op::Subtract:
        result = a - b;
        return true;
    case Op::Multiply:
        result = a * b;
        return true;
    case Op::Divide:
        if (b == 0.0) {
            fail(QString::fromLatin1(divideByZeroText));
            return false;
        }
        result = a / b;
        return true;
    case Op::None:
        break;
    }
    // With no operation, the result is the right operand.
    result = b;
    return true;
}

} // namespace platform::ui
