#pragma once

// A panel in the class library's manner: an outer and an inner bevel of one pixel each, and a
// background that is either its own colour or its parent's.

#include <QColor>
#include <QWidget>

namespace platform::ui {

enum class Bevel
{
    None,
    Lowered,
    Raised
};

class BevelPanel : public QWidget
{
    Q_OBJECT
public:
    // Starts as the class library's panel does: outer bevel raised, inner none, the parent's
    // colour.
    explicit BevelPanel(QWidget *parent = nullptr);

    Bevel bevelInner() const { return m_bevelInner; }
    void setBevelInner(Bevel bevel);
    Bevel bevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(Bevel bevel);

    // The background: the panel's own colour, or while parentColor is set the parent's.
    QColor color() const;
    // Gives the panel a colour of its own, which clears parentColor as in the class library.
    void setColor(const QColor &color);
    bool parentColor() const { return m_parentColor; }
    // While set, the panel paints no background of its own and the parent shows through.
    void setParentColor(bool parentColor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Bevel m_bevelInner = Bevel::None;
    Bevel m_bevelOuter = Bevel::Raised;
    bool m_parentColor = true;
};

} // namespace platform::ui
