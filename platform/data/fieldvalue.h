#pragma once

// Conversions between stored cells and the values the program reads and writes. Shared by the
// field objects, the data set's searches and the grid model.

#include "platform/data/rowstore.h"

#include <QVariant>

namespace platform::data {

// The typed value of a cell (invalid QVariant for null).
QVariant variantOf(const FieldDef &def, const CellView &cell);
// The text form (Field::asString) of a cell; booleans use the given "True;False" texts.
QString textOf(const FieldDef &def, const CellView &cell, const QString &booleanTexts = {});
// A cell from a value; a text is parsed by the field's type. Throws DatabaseError naming the
// value when it does not convert. Strings are cut to the field's width.
Cell cellFromVariant(const FieldDef &def, const QVariant &value, const QString &booleanTexts = {});
Cell cellFromText(const FieldDef &def, const QString &text, const QString &booleanTexts = {});
// "TRUE" or "FALSE" in any case, as filter texts and the XML form write booleans.
bool parseBooleanLiteral(const QString &text, qint64 *value);
// Milliseconds since 0001-01-01 of a timestamp field, both ways.
QDateTime dateTimeOfTimeStamp(double msecs);
double timeStampOf(const QDateTime &value);

} // namespace platform::data
