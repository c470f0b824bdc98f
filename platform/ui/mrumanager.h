#pragma once

// A list of recently used files in the component pack's manner: at most capacity paths, the
// most recent first, shown at the end of a menu after a separator as "&1 path", "&2 path", ...
// Adding a path puts it on top; a path already listed (compared case-sensitively, as the file
// system does) moves to the top instead; the oldest falls out past the capacity. Choosing an
// entry reports its path and changes nothing. Storing the list is the program's business.

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;

namespace platform::ui {

class MRUManager : public QObject
{
    Q_OBJECT
public:
    explicit MRUManager(QObject *parent = nullptr);

    int capacity() const { return m_capacity; }
    void setCapacity(int capacity);
    // The menu whose end shows the entries.
    void setRecentMenu(QMenu *menu);
    QMenu *recentMenu() const { return m_menu; }

    const QStringList &strings() const { return m_strings; }
    void add(const QString &path);
    void clear();

    // The menu items of the entries, in the list's order.
    const QList<QAction *> &items() const { return m_items; }

signals:
    void OnClick(const QString &path);

private:
    void rebuildMenu();

    int m_capacity = 4;
    QStringList m_strings;
    QPointer<QMenu> m_menu;
    QAction *m_separator = nullptr;
    QList<QAction *> m_items;
};

// The caption of an entry: '&', the number, a space and the path with its own '&' doubled, so
// that a path does not show a false accelerator.
QString mruCaption(int number, const QString &path);

} // namespace platform::ui
