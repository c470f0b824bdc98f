#pragma once

// Failing comparisons of Qt values print the values: text in quotes, byte arrays with their
// unprintable bytes escaped, variants with their type, dates and times in ISO form. gtest
// finds these by argument-dependent lookup wherever they are declared before the comparison;
// the harness puts this header in front of every test source (-include), so no test can miss
// them.

#include <QtCore/qcontainerfwd.h>

#include <iosfwd>

class QByteArray;
class QDate;
class QDateTime;
class QString;
class QTime;
class QVariant;

void PrintTo(const QString &text, std::ostream *os);
void PrintTo(const QStringList &list, std::ostream *os);
void PrintTo(const QByteArray &bytes, std::ostream *os);
void PrintTo(const QVariant &value, std::ostream *os);
void PrintTo(const QDate &date, std::ostream *os);
void PrintTo(const QTime &time, std::ostream *os);
void PrintTo(const QDateTime &dateTime, std::ostream *os);
