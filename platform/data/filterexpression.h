#pragma once

// Filter texts of a data set: comparisons of a field with a constant ("FOLDER=3",
// "DATE='05.01.2000'", "NUMBER='O''Brien'"), IS [NOT] NULL, joined by AND, OR, NOT and
// parentheses. Field names match case-insensitively; dates are given day, month, year.

#include "platform/data/rowstore.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace platform::data {

class FilterExpression
{
public:
    ~FilterExpression();
    // Throws DatabaseError naming what is wrong with the text.
    static std::unique_ptr<FilterExpression> parse(const QString &text,
                                                   const QList<FieldDef> &fields);
    // A filter keeping the rows whose field equals the value (a null value: null rows).
    static std::unique_ptr<FilterExpression> equality(int field, const Cell &value);

    bool matches(const RowLayout &layout, const Row *row) const;

    struct Node;

private:
    FilterExpression();
    std::unique_ptr<Node> m_root;
};

} // namespace platform::data
