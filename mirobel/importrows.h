#pragma once

// The rows of Add data: every row of a table read from another data folder appended to the
// live table, field by field, and posted through the live table's events as a row typed by
// hand would be.

#include <optional>
#include <vector>

namespace platform::data {
class ClientDataSet;
}

namespace mirobel {

// What one table copies.
struct ImportFields
{
    // The fields written into each new row, in this order. The ID is numbered by the live table.
    std::vector<const char *> names;
    // The table keeps recurring groups (REPID): each distinct source group gets the ID of its
    // first row appended, so that it can never join a group the live table already holds.
    bool renumberGroups = false;
};

// Appends the source's rows in their stored order to `live`. Values pass by the field's kind;
// an empty value stays empty, and text, memo and rich-text fields keep their stored bytes. A row
// that fails before its post is cancelled before the error goes on; rows posted earlier stay.
// With `folder`, every row's FOLDER is that position. Returns the number of rows appended.
int appendRows(platform::data::ClientDataSet &source, platform::data::ClientDataSet &live,
               const ImportFields &fields, std::optional<int> folder = std::nullopt);

} // namespace mirobel
