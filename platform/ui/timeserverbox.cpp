/*
 * Builds the clock settings' Connection group: an editable host list filled from the preset
 * servers, plus port and time-out spin boxes with their limits from the caller. Each field has a
 * label whose mnemonic focuses it, all on one grid. Every widget is a child of the group, which is
 * a child of parent.
 */
#include "platform/ui/timeserverbox.h"

#include "platform/net/timeservers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace platform::ui {

TimeServerBox makeTimeServerBox(QWidget *parent, int highestPort, int longestTimeOut)
{
    TimeServerBox box;
    box.group = new QGroupBox("Connection", parent);
    box.host = new QComboBox(box.group);
    box.host->setObjectName("SyncHostComboBox");
    box.host->setEditable(true);
    // Typed hosts are not added to the list.
    box.host->setInsertPolicy(QComboBox::NoInsert);
    for (const char *host : net::TimeServerPresets)
        box.host->addItem(QString::fromLatin1(host));
    box.port = new QSpinBox(box.group);
    box.port->setObjectName("SyncPortEdit");
    box.port->setRange(0, highestPort);
    box.timeOut = new QSpinBox(box.group);
    box.timeOut->setObjectName("SyncTOutEdit");
    box.timeOut->setRange(1, longestTimeOut);

    // Each label's mnemonic moves the focus to its buddy field.
    auto label = [&box](const char *caption, QWidget *buddy) {
        auto *l = new QLabel(QString::fromLatin1(caption), box.group);
        l->setBuddy(buddy);
        return l;
    };
    auto *fields = new QGridLayout(box.group);
    fields->setContentsMargins(6, 6, 6, 6);
    fields->setSpacing(4);
    // The host above its list, which takes the group's whole width.
    fields->addWidget(label("&Host", box.host), 0, 0, 1, 4);
    fields->addWidget(box.host, 1, 0, 1, 4);
    fields->addWidget(label("&Port", box.port), 2, 0);
    fields->addWidget(box.port, 2, 1);
    fields->addWidget(label("&TimeOut", box.timeOut), 3, 0);
    fields->addWidget(box.timeOut, 3, 1);
    fields->addWidget(new QLabel("min.", box.group), 3, 2);
    // Only the last column stretches, so the spin boxes and the "min." label keep their own widths
    // on the left.
    fields->setColumnStretch(3, 1);
    box.host->setMinimumContentsLength(13); // "time.nist.gov" whole
    return box;
}

} // namespace platform::ui
