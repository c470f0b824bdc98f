/*
 * Scrambles and unscrambles bytes with a 16-bit state that each scrambled byte feeds forward. The
 * QString forms convert the text to the ANSI code page, run the byte form and convert the result
 * back.
 */
#include "mirobel/encryptit.h"

#include "platform/os/codepage.h"

namespace mirobel::encryptit {

namespace {

enum class Direction
{
    Scramble,
    Unscramble
};

QByteArray run(const QByteArray &text, std::uint16_t key, Direction direction)
{
    // The output is as long as the input; empty text gives empty output.
    QByteArray result(text.size(), Qt::Uninitialized);
    std::uint32_t state = key;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto in = static_cast<std::uint8_t>(text[i]);
        // Each byte is XORed with the high byte of the state.
        const auto out = static_cast<std::uint8_t>(in ^ (state >> 8));
        result[i] = static_cast<char>(out);
        // The feedback is always the scrambled byte, so both directions walk the same states.
        const std::uint32_t c = direction == Direction::Scramble ? out : in;
        // With a state of 0 and a scrambled byte of 0, the next state is 22719. The largest
        // product, 65790 × 52845 plus the addend, stays below 2^32, so the mask alone brings the
        // state back to 16 bits.
        state = ((state + c) * Multiplier + Addend) & 0xFFFFu;
    }
    return result;
}

} // namespace

QByteArray Encrypt(const QByteArray &text, std::uint16_t key)
{
    return run(text, key, Direction::Scramble);
}

QByteArray Decrypt(const QByteArray &text, std::uint16_t key)
{
    return run(text, key, Direction::Unscramble);
}

QString Encrypt(const QString &text, std::uint16_t key)
{
    return platform::os::codepage::toUnicode(
        Encrypt(platform::os::codepage::fromUnicode(text), key));
}

QString Decrypt(const QString &text, std::uint16_t key)
{
    return platform::os::codepage::toUnicode(
        Decrypt(platform::os::codepage::fromUnicode(text), key));
}

} // namespace mirobel::encryptit
