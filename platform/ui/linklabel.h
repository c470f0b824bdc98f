#pragma once

// A label drawn as a web link (link colour, underlined, a pointing hand over it) that reports a
// click of the left button; what the click opens is the owner's business.

#include <QLabel>

namespace platform::ui {

class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace platform::ui
