/*
 * Wraps the font box so the selected family is read and set as plain text, and each index change
 * is reported through OnChange.
 */
#include "platform/ui/fontcombobox.h"

namespace platform::ui {

FontComboBox::FontComboBox(QWidget *parent) : QFontComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, &FontComboBox::OnChange);
}

QString FontComboBox::fontName() const
{
    return currentIndex() < 0 ? QString() : currentText();
}

void FontComboBox::setFontName(const QString &name)
{
    setCurrentIndex(findText(name, Qt::MatchFixedString));
}

} // namespace platform::ui
