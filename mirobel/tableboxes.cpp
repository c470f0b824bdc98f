#include "mirobel/tableboxes.h"

#include "mirobel/component.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace mirobel {

TableBoxes TableBoxes::make(QWidget *owner, const Names &names)
{
    TableBoxes made;
    made.group = makeComponent<QGroupBox>(names.group, QStringLiteral("Tables"), owner);
    auto *column = new QVBoxLayout(made.group);
    for (size_t i = 0; i < TableCount; ++i) {
        made.boxes[i] = makeComponent<QCheckBox>(names.boxes[i],
                                                 QString::fromUtf8(names.captions[i]), made.group);
        column->addWidget(made.boxes[i]);
    }
    made.all = makeComponent<QCheckBox>(names.all, QString::fromUtf8(names.allCaption), owner);
    return made;
}

void TableBoxes::allClicked() const
{
    const bool all = this->all->isChecked();
    for (QCheckBox *box : boxes)
        box->setEnabled(!all);
}

bool TableBoxes::chosen(size_t index) const
{
    return all->isChecked() || boxes.at(index)->isChecked();
}

} // namespace mirobel
