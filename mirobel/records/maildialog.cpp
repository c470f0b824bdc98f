/*
 * Gives the mail dialogs a shared frame and shared buttons. setUpMailDialog sets a dialog's name,
 * caption, window flags, background, font, fixed size and help context, and has it centred when
 * shown. dialogButton adds a fixed-size push button, and showDialogHelp opens the help context
 * that setUpMailDialog stored.
 */
#include "mirobel/records/maildialog.h"

#include "mirobel/component.h"
#include "platform/os/help.h"
#include "platform/ui/helpkey.h"
#include "platform/ui/screencentre.h"

#include <QDialog>
#include <QPushButton>

namespace mirobel::records {

void setUpMailDialog(QDialog *dialog, const char *name, const char *caption, QSize client,
                     int helpContext, int fontPixels)
{
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(QLatin1String(caption));
    // CustomizeWindowHint keeps only the hints listed, so the frame shows a title and a close box
    // and nothing else.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setBackgroundRole(QPalette::Button);
    dialog->setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(fontPixels);
    dialog->setFont(font);
    dialog->setFixedSize(client);
    platform::ui::setHelpContext(dialog, helpContext);
    platform::ui::centreWhenShown(dialog);
}

QPushButton *dialogButton(QDialog *dialog, const char *name, const char *caption, QPoint at)
{
    auto *button = makeComponent<QPushButton>(name, QLatin1String(caption), dialog);
    button->setGeometry(QRect(at, QSize(75, 25)));
    // Without auto-default, a button does not become the dialog's default merely by taking focus,
    // so Enter does not press it.
    button->setAutoDefault(false);
    return button;
}

void showDialogHelp(const QDialog *dialog)
{
    platform::os::help::showContext(platform::ui::helpContextOf(dialog));
}

} // namespace mirobel::records
