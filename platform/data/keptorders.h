#pragma once

// The orders a table's indexes were built in, kept while another index is in force, so that
// going back to an index costs no sort. Each kept order follows the table's changes as they
// happen: a changed row takes its place (where its key did not change, its old place), a new
// row is taken in, a deleted one dropped, each at the cost of a binary search.

#include <functional>
#include <optional>
#include <vector>

namespace platform::data {

struct Row;

// An order of a table's rows: by a field's key (none: stored order), ascending or descending;
// rows with equal keys keep their stored order.
struct RowOrder
{
    int field = -1;
    bool descending = false;
    friend bool operator==(const RowOrder &, const RowOrder &) = default;
};

// Whether row a comes before row b in an order. Rows are never equal in an order: equal keys
// are told apart by stored order.
using RowLess = std::function<bool(const RowOrder &order, const Row *a, const Row *b)>;

// Binary searches in a sorted list of rows, with a fallback for a list that turns out not to
// be sorted as `less` says (a row's key changed behind the list's back).
int findRow(const std::vector<Row *> &list, const Row *row, const RowOrder &order,
            const RowLess &less);
// Inserts the row in its place; returns its position.
int insertRow(std::vector<Row *> &list, Row *row, const RowOrder &order, const RowLess &less);
// Inserts many rows, each in its place: sorted among themselves and merged in one pass, where
// inserting them one by one would shift the list once for each.
void insertRows(std::vector<Row *> &list, std::vector<Row *> rows, const RowOrder &order,
                const RowLess &less);
// Puts `updated` where `old` stood (the same row after an edit: same stored place, the key
// perhaps changed); `old` must still be readable. Returns the new position, -1 when `old` was
// not in the list.
int replaceRow(std::vector<Row *> &list, const Row *old, Row *updated, const RowOrder &order,
               const RowLess &less);

class KeptOrders
{
public:
    explicit KeptOrders(RowLess less) : m_less(std::move(less)) {}

    // Sets an order aside while another one is in force.
    void keep(const RowOrder &order, std::vector<Row *> rows);
    // The order as kept, taken back out; none when it was never built or was dropped.
    std::optional<std::vector<Row *>> take(const RowOrder &order);
    // Forgets every order (the rows were replaced) or those by one field (its keys changed
    // behind the orders' back).
    void clear() { m_orders.clear(); }
    void dropField(int field);
    bool has(const RowOrder &order) const;

    // The table's changes, passed on to every kept order. `old` is still readable during
    // replaced().
    void replaced(const Row *old, Row *updated);
    void inserted(Row *row);
    void inserted(const std::vector<Row *> &rows);
    void removed(const Row *row);

private:
    struct Kept
    {
        RowOrder order;
        std::vector<Row *> rows;
    };
    RowLess m_less;
    std::vector<Kept> m_orders;
};

} // namespace platform::data
