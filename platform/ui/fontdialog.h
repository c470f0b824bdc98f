#pragma once

// The font dialog of the class library: a font's name, size and style, its colour and its
// character set (script), which Qt's own dialog does not offer. A kept object: the program sets
// the font, colour and character set, Execute() shows it through the modal runner and, when
// confirmed, the three hold the choice. An invalid colour is the automatic one.

#include <QColor>
#include <QDialog>
#include <QFont>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace platform::ui {

class FontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FontDialog(QWidget *parent = nullptr);

    // What the dialog starts from and, once confirmed, what was chosen.
    QFont Font;
    QColor Color;
    int Charset = 1;

    // Shows the dialog; true when it was confirmed.
    bool Execute();

    // The colours the list offers (the sixteen of the class library), by name.
    static const QList<std::pair<QString, QColor>> &standardColors();

private:
    void fill();
    void takeChoice();
    void updateSample();

    QFontComboBox *m_name;
    QSpinBox *m_size;
    QCheckBox *m_bold, *m_italic, *m_underline, *m_strikeOut;
    QComboBox *m_colors;
    QComboBox *m_charsets;
    QLabel *m_sample;
};

} // namespace platform::ui
