/*
 * Wraps an ICU collator for the string indexes' ordering. The constructor opens the user's locale,
 * using US English for the C locale and the root collation when the locale fails, at tertiary
 * strength. The copy constructor clones the collator for use on another thread. compare() returns
 * -1, 0 or 1, and appendSortKey() appends byte keys to a shared arena. Without a collator, both
 * compare UTF-16 code units, so keys and comparisons always agree.
 */
#include "platform/data/collation.h"

#include <QLocale>

#include <unicode/ucol.h>

namespace platform::data {

Collation::Collation()
{
    QString name = QLocale().name();
    if (QLocale().language() == QLocale::C)
        name = QStringLiteral("en_US"); // code-point order would surprise the user
    UErrorCode status = U_ZERO_ERROR;
    m_collator = ucol_open(name.toLatin1().constData(), &status);
    if (U_FAILURE(status) || !m_collator) {
        status = U_ZERO_ERROR;
        // A locale ICU cannot open still collates: it falls back to the root rules rather than to
        // code-point order.
        m_collator = ucol_open("", &status); // the root collation
    }
    if (m_collator) {
        status = U_ZERO_ERROR;
        ucol_setStrength(m_collator, UCOL_TERTIARY); // case-sensitive
    }
}

Collation::Collation(const Collation &other)
{
    UErrorCode status = U_ZERO_ERROR;
    if (other.m_collator)
        m_collator = ucol_clone(other.m_collator, &status);
    // A failed clone leaves this copy on the code-unit path, which still agrees with its own sort
    // keys but not with the original's.
    if (U_FAILURE(status))
        m_collator = nullptr; // compares code points, as a collation that could not open does
}

Collation::~Collation()
{
    if (m_collator)
        ucol_close(m_collator);
}

int Collation::compare(QStringView a, QStringView b) const
{
    if (!m_collator)
        return a.compare(b);
    const UCollationResult r =
        ucol_strcoll(m_collator, reinterpret_cast<const UChar *>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar *>(b.utf16()), int32_t(b.size()));
    // ICU's three-way result is mapped to -1, 0 or 1, the same range QStringView::compare gives on
    // the fallback path.
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void Collation::appendSortKey(QStringView text, std::vector<uint8_t> &arena) const
{
    const size_t start = arena.size();
    if (!m_collator) {
        // Without a collator: the UTF-16 code units, big-endian, compare as the texts do.
        for (QChar c : text) {
            arena.push_back(uint8_t(c.unicode() >> 8));
            arena.push_back(uint8_t(c.unicode()));
        }
        return;
    }
    const auto *chars = reinterpret_cast<const UChar *>(text.utf16());
    // The first guess of three bytes per code unit plus 16 usually fits. When it does not, ICU
    // returns the full length needed and the call is repeated with exactly that room.
    int32_t room = int32_t(text.size()) * 3 + 16;
    arena.resize(start + size_t(room));
    int32_t length =
        ucol_getSortKey(m_collator, chars, int32_t(text.size()), arena.data() + start, room);
    if (length > room) {
        arena.resize(start + size_t(length));
        length =
            ucol_getSortKey(m_collator, chars, int32_t(text.size()), arena.data() + start, length);
    }
    // The reported length counts a terminating NUL; it is cut off so that keys appended one after
    // another hold only their own bytes. For example, a length of 7 leaves 6 new bytes in the
    // arena.
    arena.resize(start + size_t(length > 0 ? length - 1 : 0)); // without the closing NUL
}

} // namespace platform::data
