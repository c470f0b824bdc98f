#pragma once

// The file-open and file-save dialogs of the class library: kept objects whose file name, filter
// and filter index last from one use to the next. Execute() shows a dialog through the modal
// runner and, when it was confirmed, leaves the choice in FileName and FilterIndex.

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace platform::ui {

class FileDialog : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Open,
        Save
    };

    FileDialog(Kind kind, QWidget *parent);

    // "Description|pattern|Description|pattern", as the class library writes filters.
    QString Filter;
    // 1-based position of the chosen filter.
    int FilterIndex = 1;
    // Without the dot. A chosen name without an extension receives it (an existing file of the
    // name as typed is opened as it is); native dialogs do not add Qt's default suffix.
    QString DefaultExt;
    // The last name chosen; the next use starts from it.
    QString FileName;

    // Open takes names of files that do not exist; Save does not ask before replacing one.
    bool Execute();

    // The class library's filter in Qt's form: "Description (pattern)" a filter.
    static QStringList nameFilters(const QString &filter);

private:
    Kind m_kind;
    QWidget *m_parent;
};

} // namespace platform::ui
