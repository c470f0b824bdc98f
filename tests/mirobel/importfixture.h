#pragma once

// Table files of another data folder for the Add data and Clear tables tests: written with the
// program's own definitions and writer, or with definitions of their own (foreign files), and
// read back row by row.

#include "mirobel/tables.h"
#include "platform/data/clientdataset.h"

#include <QByteArray>
#include <QSignalSpy>
#include <QTest>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace mirobeltest {

using Define = void (*)(platform::data::ClientDataSet &);
using Values = std::initializer_list<std::pair<const char *, QVariant>>;

// Appends a row and posts it; a QByteArray value is written as the field's stored bytes.
inline void addRow(platform::data::ClientDataSet &table, Values values)
{
    table.append();
    for (const auto &[name, value] : values) {
        platform::data::Field *field = table.fieldByName(QLatin1String(name));
        if (value.typeId() == QMetaType::QByteArray)
            field->setAsBytes(value.toByteArray());
        else
            field->setValue(value);
    }
    table.post();
}

// Writes a table file of the given definition holding the rows `fill` appends.
inline void writeTable(const QString &path,
                       const std::function<void(platform::data::ClientDataSet &)> &define,
                       const std::function<void(platform::data::ClientDataSet &)> &fill = {})
{
    platform::data::ClientDataSet table;
    define(table);
    table.open();
    if (fill)
        fill(table);
    table.saveToFile(path);
}

// A field's value as the tests compare it: text kinds by their stored bytes, null invalid.
inline QVariant storedValue(const platform::data::Field &field)
{
    if (field.isNull())
        return {};
    switch (field.dataType()) {
    case platform::data::FieldType::String:
    case platform::data::FieldType::Memo:
    case platform::data::FieldType::FormattedMemo:
        return field.asBytes();
    default:
        return field.value();
    }
}

using Rows = std::vector<std::vector<QVariant>>;

// The rows of the table whatever its filter, in stored order when it has no index set, each as
// the values of `fields`; `keep` chooses rows.
inline Rows rowsOf(platform::data::ClientDataSet &table, const std::vector<const char *> &fields,
                   const std::function<bool(platform::data::ClientDataSet &)> &keep = {})
{
    const bool filtered = table.filtered();
    table.setFiltered(false);
    Rows rows;
    for (table.first(); !table.eof(); table.next()) {
        if (keep && !keep(table))
            continue;
        std::vector<QVariant> row;
        for (const char *name : fields)
            row.push_back(storedValue(*table.fieldByName(QLatin1String(name))));
        rows.push_back(row);
    }
    table.setFiltered(filtered);
    return rows;
}

// The rows of a table file, read with the program's definition.
inline Rows fileRows(const QString &path, Define define, const std::vector<const char *> &fields)
{
    platform::data::ClientDataSet table;
    define(table);
    table.loadFromFile(path);
    return rowsOf(table, fields);
}

// The update broadcasts `heard` received, waiting for `expected` of them and a little longer
// for any more; the count starts again.
inline int updatesHeard(QSignalSpy &heard, unsigned message, int expected)
{
    auto count = [&] {
        int n = 0;
        for (const QList<QVariant> &signal : heard)
            n += signal.first().toUInt() == message ? 1 : 0;
        return n;
    };
    // A timeout is no failure here: the count returned says how many came.
    static_cast<void>(QTest::qWaitFor([&] { return count() >= expected; }, 10000));
    QTest::qWait(200);
    const int n = count();
    heard.clear();
    return n;
}

} // namespace mirobeltest
