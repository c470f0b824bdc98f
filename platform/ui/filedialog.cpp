/*
 * Adapts kept file-dialog settings to a QFileDialog. Filters are converted from the pipe-separated
 * form, and the dialog starts at the last FileName and filter. A confirmed choice updates FileName
 * and FilterIndex and adds the default extension.
 */
#include "platform/ui/filedialog.h"

#include "platform/ui/modalrunner.h"

#include <QFileDialog>
#include <QFileInfo>

namespace platform::ui {

FileDialog::FileDialog(Kind kind, QWidget *parent) : QObject(parent), m_kind(kind), m_parent(parent)
{}

QStringList FileDialog::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read two by two, and a trailing description without a pattern is dropped. Example:
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters;
}

bool FileDialog::Execute()
{
    const bool save = m_kind == Kind::Save;
    QFileDialog dialog(m_parent);
    dialog.setObjectName(objectName());
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = nameFilters(Filter);
    dialog.setNameFilters(filters);
    // An index outside 1..count is ignored.
    if (FilterIndex >= 1 && FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty()) {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    }
    if (runModal(&dialog) != QDialog::Accepted)
        return false;
    QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
    // A selected filter not in the list leaves FilterIndex as it was.
    const int filterIndex = int(filters.indexOf(dialog.selectedNameFilter()));
    if (filterIndex >= 0)
        FilterIndex = filterIndex + 1;
    const QFileInfo info(chosen);
    // Example: DefaultExt "txt" turns "notes" into "notes.txt" on save; on open, only when no file
    // "notes" exists.
    if (!DefaultExt.isEmpty() && info.suffix().isEmpty() && !info.fileName().isEmpty() &&
        (save || !info.exists()))
        chosen += QLatin1Char('.') + DefaultExt;
    FileName = chosen;
    return true;
}

} // namespace platform::ui
