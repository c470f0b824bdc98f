/*
 * Builds the table choice of a dialog and lays it out: a group box holding one check box per
 * table, an all box under it, a column of OK, Cancel and Help buttons, and an optional widget on
 * the left. The struct it returns keeps the pointers, so allClicked and chosen work only after
 * make has filled them.
 */
#include "mirobel/tableboxes.h"

#include "mirobel/component.h"

#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace mirobel {

TableBoxes TableBoxes::make(QDialog *dialog, const char *prefix,
                            const std::array<const char *, TableCount> &captions,
                            const char *allCaption, QWidget *left)
{
    // Box i takes tableNames[i] for its name and captions[i] for its text, so captions must come
    // in this same order.
    static constexpr std::array<const char *, TableCount> tableNames = {
        "Contacts", "Notes", "ToDo", "Schedule", "Calls", "Mail"};
    // The QByteArray temporary lives until the end of the full expression that reads its
    // constData, so each name stays valid for its makeComponent call.
    auto name = [prefix](const char *role) { return QByteArray(prefix) + role; };

    TableBoxes made;
    made.group =
        makeComponent<QGroupBox>(name("GroupBox").constData(), QStringLiteral("Tables"), dialog);
    auto *column = new QVBoxLayout(made.group);
    for (size_t i = 0; i < TableCount; ++i) {
        made.boxes[i] = makeComponent<QCheckBox>((name(tableNames[i]) + "CheckBox").constData(),
                                                 QString::fromUtf8(captions[i]), made.group);
        column->addWidget(made.boxes[i]);
    }
    // The all box and the buttons have the dialog as parent, not the group, so the all box sits
    // outside the Tables frame.
    made.all = makeComponent<QCheckBox>(name("AllCheckBox").constData(),
                                        QString::fromUtf8(allCaption), dialog);
    made.ok =
        makeComponent<QPushButton>(name("OKButton").constData(), QStringLiteral("OK"), dialog);
    made.cancel = makeComponent<QPushButton>(name("CancelButton").constData(),
                                             QStringLiteral("Cancel"), dialog);
    made.help =
        makeComponent<QPushButton>(name("HelpButton").constData(), QStringLiteral("Help"), dialog);
    made.ok->setDefault(true);
    // Help gets no connection here; only OK and Cancel end the dialog.
    QObject::connect(made.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(made.cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    auto *choice = new QVBoxLayout;
    choice->addWidget(made.group);
    choice->addWidget(made.all);
    choice->addStretch();
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {made.ok, made.cancel, made.help})
        buttons->addWidget(button);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(dialog);
    if (left)
        layout->addWidget(left, 0, Qt::AlignTop);
    // The stretch factor 1 gives the choice column the spare width, so the left widget and the
    // buttons keep their natural widths.
    layout->addLayout(choice, 1);
    layout->addLayout(buttons);
    return made;
}

void TableBoxes::allClicked() const
{
    const bool all = this->all->isChecked();
    // Only the enabled state changes; the check states stay as they are, so unchecking the all box
    // brings back the earlier picks.
    for (QCheckBox *box : boxes)
        box->setEnabled(!all);
}

bool TableBoxes::chosen(size_t index) const
{
    // A checked all box returns true before at runs; otherwise an index of TableCount or more
    // throws std::out_of_range.
    return all->isChecked() || boxes.at(index)->isChecked();
}

} // namespace mirobel
