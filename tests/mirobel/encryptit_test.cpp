/*
 * Tests Encrypt and Decrypt over 16-bit keys. The checks cover fixed known answers, round trips
 * over every byte value with the length kept, different output for a neighbouring key, and QString
 * input converted through the ANSI code page.
 */
#include "mirobel/encryptit.h"
#include "mirobel/settings.h"
#include "platform/os/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mirobel::encryptit;

// Pins the multiplier, addend and the program's key: a password stored by one build must be
// readable by the next.
TEST(Encryptit, KnownAnswers)
{
    struct Case
    {
        QByteArray plain;
        std::uint16_t key;
        QByteArray scrambled;
    };
    // The second plaintext is built with an explicit length of 6 so its zero byte is kept. The
    // last case checks that empty input gives empty output.
    const Case cases[] = {
        {"secret", mirobel::TSettings::FixedScrambleKey, QByteArray::fromHex("58ff22de3789")},
        {QByteArray("P\xe4ss\0w", 6), 0x2B5D, QByteArray::fromHex("7b376a166c31")},
        {"abc", 0, QByteArray::fromHex("61f21b")},
        {"", 0x2B5D, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Encrypt(c.plain, c.key), c.scrambled) << c.plain.toHex().constData();
        EXPECT_EQ(Decrypt(c.scrambled, c.key), c.plain) << c.plain.toHex().constData();
    }
}

TEST(Encryptit, RoundTripOverEveryByteAndKeys)
{
    QByteArray all;
    // All 256 byte values in order, then reversed below, so each value is also tried at another
    // position.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QByteArray reversed = all;
    std::reverse(reversed.begin(), reversed.end());
    // The keys include 0 and 0xFFFF, the two ends of the 16-bit range.
    for (std::uint16_t key :
         {std::uint16_t(0), std::uint16_t(1), std::uint16_t(0x2B5D), std::uint16_t(0xFFFF)}) {
        for (const QByteArray &text : {all, reversed}) {
            const QByteArray scrambled = Encrypt(text, key);
            ASSERT_EQ(scrambled.size(), text.size());
            EXPECT_EQ(Decrypt(scrambled, key), text) << key;
        }
    }
}

TEST(Encryptit, AnotherKeyGivesOtherBytesOfTheSameLength)
{
    const QByteArray text = "mail password";
    const QByteArray a = Encrypt(text, 0x2B5D);
    const QByteArray b = Encrypt(text, 0x2B5E);
    ASSERT_EQ(b.size(), text.size());
    EXPECT_NE(a, b);
    // Decrypting with the neighbouring key must not give back the text.
    EXPECT_NE(Decrypt(a, 0x2B5E), text);
}

TEST(Encryptit, UnicodeFormsGoThroughTheCodePage)
{
    // The code page is set first because the QString form converts through it. Code page 1251
    // holds every character of the text, so the round trip can return it unchanged.
    platform::os::codepage::setAnsiCodePage(1251);
    const QString text = QString::fromUtf8("Пароль №1");
    EXPECT_EQ(Decrypt(Encrypt(text, 0x1234), 0x1234), text);
}
