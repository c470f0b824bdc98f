/*
 * Keeps sorted lists of row pointers and keeps them sorted as rows are edited, inserted and
 * removed, using a caller-supplied less-than that takes the order. The free functions work on one
 * list: findRow and insertRow by binary search, insertRows by sort and merge, and replaceRow by
 * finding the old row, then either overwriting it or removing and reinserting. KeptOrders holds at
 * most one list per RowOrder and passes each table change to every list it holds. take hands a
 * list back and removes it, so that list gets no further changes.
 */
#include "platform/data/keptorders.h"

#include <algorithm>

namespace platform::data {

int findRow(const std::vector<Row *> &list, const Row *row, const RowOrder &order,
            const RowLess &less)
{
    // lower_bound finds the first row not before `row`; since no two rows are equal in an order, a
    // sorted list holds `row` exactly there.
    const auto it = std::lower_bound(list.begin(), list.end(), row,
                                     [&](const Row *a, const Row *b) { return less(order, a, b); });
    if (it != list.end() && *it == row)
        return int(it - list.begin());
    // Linear scan for a list whose keys changed after it was sorted; -1 when the row is absent.
    const auto found = std::find(list.begin(), list.end(), row);
    return found == list.end() ? -1 : int(found - list.begin());
}

int insertRow(std::vector<Row *> &list, Row *row, const RowOrder &order, const RowLess &less)
{
    // upper_bound gives the first row that comes after `row`, which is where it belongs.
    const auto it = std::upper_bound(list.begin(), list.end(), row,
                                     [&](const Row *a, const Row *b) { return less(order, a, b); });
    const auto position = it - list.begin(); // before the insert moves the storage
    list.insert(it, row);
    return int(position);
}

void insertRows(std::vector<Row *> &list, std::vector<Row *> rows, const RowOrder &order,
                const RowLess &less)
{
    const auto before = [&](const Row *a, const Row *b) { return less(order, a, b); };
    // Sorting the new rows lets a single std::merge build the result in linear time; on ties merge
    // takes from `list` first.
    std::sort(rows.begin(), rows.end(), before);
    std::vector<Row *> merged;
    merged.reserve(list.size() + rows.size());
    std::merge(list.begin(), list.end(), rows.begin(), rows.end(), std::back_inserter(merged),
               before);
    // After the swap `list` owns the merged storage and the old storage goes away with `merged`.
    list.swap(merged);
}

int replaceRow(std::vector<Row *> &list, const Row *old, Row *updated, const RowOrder &order,
               const RowLess &less)
{
    const int position = findRow(list, old, order, less);
    if (position < 0)
        return -1;
    // The same key (the row keeps its stored place, so only the key can move it): in place.
    if (!less(order, old, updated) && !less(order, updated, old)) {
        list[size_t(position)] = updated;
        return position;
    }
    // Otherwise the row leaves its position and is inserted again by binary search under its new
    // key. findRow above compares by `old`'s key, so `old` must still be readable.
    list.erase(list.begin() + position);
    return insertRow(list, updated, order, less);
}

// At most one list per order: keeping an order a second time replaces its rows.
void KeptOrders::keep(const RowOrder &order, std::vector<Row *> rows)
{
    for (Kept &kept : m_orders) {
        if (kept.order == order) {
            kept.rows = std::move(rows);
            return;
        }
    }
    m_orders.push_back({order, std::move(rows)});
}

std::optional<std::vector<Row *>> KeptOrders::take(const RowOrder &order)
{
    const auto it = std::find_if(m_orders.begin(), m_orders.end(),
                                 [&](const Kept &kept) { return kept.order == order; });
    if (it == m_orders.end())
        return std::nullopt;
    // The rows are moved out before the erase so the caller gets them; afterwards has() is false
    // for the order and changes no longer reach it.
    std::vector<Row *> rows = std::move(it->rows);
    m_orders.erase(it);
    return rows;
}

bool KeptOrders::has(const RowOrder &order) const
{
    return std::any_of(m_orders.begin(), m_orders.end(),
                       [&](const Kept &kept) { return kept.order == order; });
}

void KeptOrders::dropField(int field)
{
    // Drops every order on the field, ascending and descending alike.
    std::erase_if(m_orders, [field](const Kept &kept) { return kept.order.field == field; });
}

void KeptOrders::replaced(const Row *old, Row *updated)
{
    // replaceRow's result is ignored, so a list that lacks `old` is left as it is.
    for (Kept &kept : m_orders)
        replaceRow(kept.rows, old, updated, kept.order, m_less);
}

void KeptOrders::inserted(Row *row)
{
    // Each kept order places the row by its own binary search.
    for (Kept &kept : m_orders)
        insertRow(kept.rows, row, kept.order, m_less);
}

void KeptOrders::inserted(const std::vector<Row *> &rows)
{
    for (Kept &kept : m_orders)
        insertRows(kept.rows, rows, kept.order, m_less);
}

void KeptOrders::removed(const Row *row)
{
    for (Kept &kept : m_orders) {
        // A list that lacks the row is left unchanged.
        const int position = findRow(kept.rows, row, kept.order, m_less);
        if (position >= 0)
            kept.rows.erase(kept.rows.begin() + position);
    }
}

} // namespace platform::data
