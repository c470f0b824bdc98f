#pragma once

// The font-name box of a formatting tool bar: the installed font families to choose from. A
// name that is not installed shows an empty box, as the component pack's box does. OnChange
// reports every change of the shown name, also one made by the program.

#include <QFontComboBox>

namespace platform::ui {

class FontComboBox : public QFontComboBox
{
    Q_OBJECT
public:
    explicit FontComboBox(QWidget *parent = nullptr);

    QString fontName() const;
    void setFontName(const QString &name);

signals:
    void OnChange();
};

} // namespace platform::ui
