#pragma once

// The date edit bound to a date field of a data source's current row. It shows the field (empty
// for a null date) and writes the user's date back: a date picked in the pop-up at once, a typed
// one when the typing ends. An emptied text clears the field; a text that reads as no date
// shows the field's value again.

#include "platform/ui/dateedit.h"

#include <memory>

namespace platform::data {
class DataSource;
}

namespace platform::ui {

class DBDateEdit : public DateEdit
{
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget *parent = nullptr);
    ~DBDateEdit() override;

    void setDataSource(data::DataSource *source, const QString &fieldName);

private:
    class Link;
    Link *m_link = nullptr;
};

} // namespace platform::ui
