#pragma once

// The user's locale's collation, case-sensitive, for the data sets' string indexes: one
// comparison for searches and inserts, and sort keys for sorting whole tables fast.

#include <QStringView>

#include <cstdint>
#include <vector>

struct UCollator;

namespace platform::data {

class Collation
{
public:
    Collation(); // the user's locale; the C locale collates as US English
    ~Collation();
    // A copy for another thread: one collation is used by one thread at a time.
    Collation(const Collation &other);
    Collation &operator=(const Collation &) = delete;

    int compare(QStringView a, QStringView b) const;
    // Appends the text's sort key to the arena; keys compare bytewise as the texts collate.
    void appendSortKey(QStringView text, std::vector<uint8_t> &arena) const;

private:
    UCollator *m_collator = nullptr;
};

} // namespace platform::data
