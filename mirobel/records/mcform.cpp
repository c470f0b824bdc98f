/*
 * Builds the mail authorization dialog: setupUi lays out a key emblem, a prompt, the user and
 * password edits in a group box, and OK and Cancel buttons wired to accept and reject. The
 * constructor then calls FormCreate, which copies MainForm's stored MailUser and MailPass into the
 * edits. The edits are public, so the caller reads them once the dialog returns. FormCreate
 * dereferences the edits, so setupUi has to run before it.
 */
#include "mirobel/records/mcform.h"

#include "mirobel/component.h"
#include "mirobel/main.h"
#include "mirobel/records/maildialog.h"
#include "platform/ui/passwordstars.h"
#include "platform/ui/typinglimit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace mirobel {

// Starts null; nothing in this file assigns it.
TMailConnectForm *MailConnectForm = nullptr;

namespace {

constexpr int HelpContext = 13;
// Cap handed to limitTyping for the password edit only; the user name edit has no cap.
constexpr int MaxPasswordLength = 50;

// The dialog's emblem: a key.
QPixmap keyPicture()
{
    // 32 by 32 to match IdentImage's geometry; the transparent fill lets the dialog background
    // show around the drawing.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x80, 0x60, 0x10), 2));
    p.setBrush(QColor(0xe0, 0xb0, 0x30));
    // The bow is a filled ring 14 px across. After the brush is cleared, the ring gets a 4 px
    // hole, a shaft running diagonally to (28, 28) and two short cross strokes along the shaft.
    p.drawEllipse(QRectF(3, 3, 14, 14));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(8, 8, 4, 4));
    p.drawLine(QPointF(15, 15), QPointF(28, 28));
    p.drawLine(QPointF(23, 23), QPointF(19, 27));
    p.drawLine(QPointF(26, 26), QPointF(22, 30));
    return pixmap;
}

} // namespace

TMailConnectForm::TMailConnectForm(QWidget *owner) : QDialog(owner)
{
    // FormCreate writes into edits that setupUi creates, so this order must stay.
    setupUi();
    FormCreate();
}

void TMailConnectForm::setupUi()
{
    using records::dialogButton;
    records::setUpMailDialog(this, "MailConnectForm", "Authorization", QSize(314, 171),
                             HelpContext);
    Label1 =
        makeComponent<QLabel>("Label1", QStringLiteral("Enter user name and password. "), this);
    Label1->move(48, 16);
    IdentImage = makeComponent<QLabel>("IdentImage", this);
    IdentImage->setGeometry(8, 8, 32, 32);
    IdentImage->setPixmap(keyPicture());

    MCGroupBox = makeComponent<QGroupBox>("MCGroupBox", this);
    MCGroupBox->setGeometry(8, 48, 297, 78);
    CMUserEdit = makeComponent<QLineEdit>("CMUserEdit", MCGroupBox);
    CMUserEdit->setGeometry(72, 14, 217, 21);
    CMPasswordEdit = makeComponent<QLineEdit>("CMPasswordEdit", MCGroupBox);
    CMPasswordEdit->setGeometry(72, 44, 217, 21);
    // The limit is set before the star display, and both apply only to the password edit.
    platform::ui::limitTyping(CMPasswordEdit, MaxPasswordLength);
    platform::ui::showPasswordAsStars(CMPasswordEdit);
    CMUserLabel = makeComponent<QLabel>("CMUserLabel", QStringLiteral("&User"), MCGroupBox);
    CMUserLabel->move(8, 18);
    // The buddy makes the label's &U shortcut move focus to the user edit; the password label does
    // the same with &P.
    CMUserLabel->setBuddy(CMUserEdit);
    CNPasswordLabel =
        makeComponent<QLabel>("CNPasswordLabel", QStringLiteral("&Password"), MCGroupBox);
    CNPasswordLabel->move(8, 48);
    CNPasswordLabel->setBuddy(CMPasswordEdit);

    CMOKButton = dialogButton(this, "CMOKButton", "OK", QPoint(120, 136));
    // Default, so Enter in either edit accepts the dialog.
    CMOKButton->setDefault(true);
    CMCancelButton = dialogButton(this, "CMCancelButton", "Cancel", QPoint(200, 136));
    connect(CMOKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CMCancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Tab runs user, password, OK, Cancel, regardless of creation order.
    setTabOrder(CMUserEdit, CMPasswordEdit);
    setTabOrder(CMPasswordEdit, CMOKButton);
    setTabOrder(CMOKButton, CMCancelButton);
    CMUserEdit->setFocus();
}

void TMailConnectForm::FormCreate()
{
    // Needs MainForm to exist when the dialog is built; an empty stored value leaves its edit
    // empty.
    CMUserEdit->setText(MainForm->MailUser);
    CMPasswordEdit->setText(MainForm->MailPass);
}

} // namespace mirobel
