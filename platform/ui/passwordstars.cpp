#include "platform/ui/passwordstars.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace platform::ui {

namespace {

// The application's style in everything but the password character.
class StarPasswordStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void showPasswordAsStars(QLineEdit *edit)
{
    // The widget does not own a style it is given: the edit's child, it goes with the edit.
    auto *style = new StarPasswordStyle;
    style->setParent(edit);
    edit->setStyle(style);
    edit->setEchoMode(QLineEdit::Password);
}

} // namespace platform::ui
