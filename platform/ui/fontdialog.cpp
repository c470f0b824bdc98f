/*
 * Builds a font dialog from a family box, a size box, four style check boxes and colour and script
 * lists, with a sample label that redraws on each change. Execute() copies Font, Color and Charset
 * into the controls and runs the dialog modally. Only on acceptance does it read the controls
 * back, so a cancelled dialog leaves the three fields unchanged. The colour and script lists are
 * rebuilt on each run, so a value outside them gets an entry of its own.
 */
#include "platform/ui/fontdialog.h"

#include "platform/ui/modalrunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platform::ui {

namespace {

// The scripts of the character sets a document may name.
const std::pair<const char *, int> Charsets[] = {
    {"Western", 0},    {"Default", 1},  {"Symbol", 2},       {"Central European", 238},
    {"Cyrillic", 204}, {"Greek", 161},  {"Turkish", 162},    {"Hebrew", 177},
    {"Arabic", 178},   {"Baltic", 186}, {"Vietnamese", 163}, {"Thai", 222},
};

// An invalid colour gives a transparent 12×12 square.
QIcon swatch(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    return QIcon(pixmap);
}

} // namespace

const QList<std::pair<QString, QColor>> &FontDialog::standardColors()
{
    // A function-local static: the list is built once, on first use, and shared by every dialog.
    static const QList<std::pair<QString, QColor>> colors = {
        {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},       {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},     {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)},
    };
    return colors;
}

FontDialog::FontDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));

    m_name = new QFontComboBox(this);
    m_name->setObjectName(QStringLiteral("FontName"));
    m_name->setEditable(true);
    m_size = new QSpinBox(this);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setRange(1, 1638);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("&Font:"), m_name);
    form->addRow(QStringLiteral("&Size:"), m_size);

    auto *effects = new QGroupBox(QStringLiteral("Effects"), this);
    auto *effectsLayout = new QVBoxLayout(effects);
    // Each style box is created in the effects group and redraws the sample when toggled.
    auto check = [&](const char *name, const char *caption) {
        auto *box = new QCheckBox(QLatin1String(caption), effects);
        box->setObjectName(QLatin1String(name));
        effectsLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &FontDialog::updateSample);
        return box;
    };
    m_bold = check("FontBold", "&Bold");
    m_italic = check("FontItalic", "&Italic");
    m_underline = check("FontUnderline", "&Underline");
    m_strikeOut = check("FontStrikeOut", "Stri&keout");

    m_colors = new QComboBox(this);
    m_colors->setObjectName(QStringLiteral("FontColor"));
    m_charsets = new QComboBox(this);
    m_charsets->setObjectName(QStringLiteral("FontCharset"));
    auto *more = new QFormLayout;
    more->addRow(QStringLiteral("&Color:"), m_colors);
    more->addRow(QStringLiteral("Sc&ript:"), m_charsets);

    m_sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    m_sample->setObjectName(QStringLiteral("FontSample"));
    m_sample->setMinimumHeight(48);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameShape(QFrame::Panel);
    m_sample->setFrameShadow(QFrame::Sunken);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(effects);
    layout->addLayout(more);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    // Connected last, after every control exists, since updateSample reads them all.
    connect(m_name, &QComboBox::currentTextChanged, this, &FontDialog::updateSample);
    connect(m_size, &QSpinBox::valueChanged, this, &FontDialog::updateSample);
    connect(m_colors, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);
}

bool FontDialog::Execute()
{
    fill();
    if (runModal(this) != QDialog::Accepted)
        return false;
    takeChoice();
    return true;
}

void FontDialog::fill()
{
    m_name->setEditText(Font.family());
    // A font given in pixels has pointSize() -1, so the box starts at 10.
    m_size->setValue(Font.pointSize() > 0 ? Font.pointSize() : 10);
    m_bold->setChecked(Font.bold());
    m_italic->setChecked(Font.italic());
    m_underline->setChecked(Font.underline());
    m_strikeOut->setChecked(Font.strikeOut());

    m_colors->clear();
    // Automatic carries an invalid QColor, the value that stands for the automatic colour.
    m_colors->addItem(QStringLiteral("Automatic"), QColor());
    for (const auto &[name, color] : standardColors())
        m_colors->addItem(swatch(color), name, color);
    // A colour outside the standard sixteen is appended as Custom and selected, so it survives an
    // OK with no change.
    int colorIndex = m_colors->findData(Color);
    if (colorIndex < 0) {
        m_colors->addItem(swatch(Color), QStringLiteral("Custom"), Color);
        colorIndex = m_colors->count() - 1;
    }
    m_colors->setCurrentIndex(colorIndex);

    m_charsets->clear();
    for (const auto &[name, number] : Charsets)
        m_charsets->addItem(QLatin1String(name), number);
    // Likewise, a character set not in the table gets an entry "Character set N" and is kept on
    // OK.
    int charsetIndex = m_charsets->findData(Charset);
    if (charsetIndex < 0) {
        m_charsets->addItem(QStringLiteral("Character set %1").arg(Charset), Charset);
        charsetIndex = m_charsets->count() - 1;
    }
    m_charsets->setCurrentIndex(charsetIndex);
    // Called explicitly: setting a control to the value it already holds emits no signal, so the
    // sample could otherwise keep the last run's look.
    updateSample();
}

void FontDialog::takeChoice()
{
    // A new QFont is built from the controls, so any property of the old Font that the dialog does
    // not show is not kept.
    QFont font(m_name->currentText().trimmed());
    font.setPointSize(m_size->value());
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    Font = font;
    Color = m_colors->currentData().value<QColor>();
    // Charset is read from the item data, never parsed from the item text.
    Charset = m_charsets->currentData().toInt();
}

void FontDialog::updateSample()
{
    QFont font(m_name->currentText());
    font.setPointSize(m_size->value());
    font.setBold(m_bold->isChecked());
    font.setItalic(m_italic->isChecked());
    font.setUnderline(m_underline->isChecked());
    font.setStrikeOut(m_strikeOut->isChecked());
    m_sample->setFont(font);
    QPalette palette = m_sample->palette();
    const QColor color = m_colors->currentData().value<QColor>();
    // The automatic colour draws the sample in the dialog's own text colour.
    palette.setColor(QPalette::WindowText,
                     color.isValid() ? color : this->palette().color(QPalette::WindowText));
    m_sample->setPalette(palette);
}

} // namespace platform::ui
