#pragma once

// The indent ruler above a rich edit: first-line, left and right markers at whole-pixel
// positions from the ruler's left edge, and a handle under the left marker that moves the
// first-line and left markers together. Positions set by the program raise no event; a
// position that is negative, not less than the width minus 4, or that would cross the other
// markers is refused and the marker stays. Releasing a dragged marker reports indentChange with
// its number, releasing a dragged margin reports marginChange with 0 (left) or 1 (right).

#include <QWidget>

namespace platform::richtext {

class TanlRuler : public QWidget
{
    Q_OBJECT

public:
    enum Marker
    {
        FirstMarker = 0,
        LeftMarker = 1,
        RightMarker = 2,
        BothMarker = 3
    };
    enum Margin
    {
        LeftMargin = 0,
        RightMargin = 1
    };

    explicit TanlRuler(QWidget *parent = nullptr);

    int firstIndent() const { return m_first; }
    int leftIndent() const { return m_left; }
    int rightIndent() const { return m_right; }
    // Each returns whether the position was taken.
    bool setFirstIndent(int position);
    bool setLeftIndent(int position);
    bool setRightIndent(int position);

    // The margins: the left one ends and the right one begins at these pixels.
    int leftMargin() const { return m_leftMargin; }
    int rightMargin() const { return m_rightMargin; }
    void setLeftMargin(int position);
    void setRightMargin(int position);

    QSize sizeHint() const override;

signals:
    void indentChange(int marker);
    void marginChange(int margin);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag
    {
        None,
        First,
        Left,
        Right,
        Both,
        LeftMarginEdge,
        RightMarginEdge
    };

    bool acceptsFirstOrLeft(int position) const;
    bool acceptsRight(int position) const;
    bool inRange(int position) const { return position >= 0 && position < width() - 4; }
    Drag hit(const QPoint &point) const;

    int m_first = 0;
    int m_left = 0;
    int m_right = 250;
    int m_leftMargin = 0;
    int m_rightMargin = 0; // 0: the right edge
    Drag m_drag = Drag::None;
    int m_dragOrigin = 0;
    bool m_moved = false;
};

} // namespace platform::richtext
