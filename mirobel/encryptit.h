#pragma once

// Encryptit: the scrambler of the stored mail password. A byte stream cipher with ciphertext
// feedback over a 16-bit state; the texts are 8-bit strings in the ANSI code page.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace mirobel::encryptit {

// The scrambler's fixed multiplier and addend. Changing them makes every stored password
// unreadable.
inline constexpr std::uint16_t Multiplier = 52845;
inline constexpr std::uint16_t Addend = 22719;

QByteArray Encrypt(const QByteArray &text, std::uint16_t key);
QByteArray Decrypt(const QByteArray &text, std::uint16_t key);

// The same over Unicode text, converted through the ANSI code page at the boundary.
QString Encrypt(const QString &text, std::uint16_t key);
QString Decrypt(const QString &text, std::uint16_t key);

} // namespace mirobel::encryptit
