#pragma once

// TVertIndexBar: the narrow letter bar along the left edge of the Contacts and Notes windows. An
// up arrow on top, a column of one-letter buttons and a down arrow under it; a click on a letter
// selects and reports it, the arrows rotate the letters through the buttons (repeating while
// held), so a bar too short for all its letters can still reach every one.

#include "platform/ui/bevelpanel.h"

#include <QChar>
#include <QColor>
#include <QString>

#include <array>
#include <functional>

class QTimer;
class QToolButton;

namespace mirobel {

class TVertIndexBar : public platform::ui::BevelPanel
{
    Q_OBJECT
public:
    // A bar holds at most this many letters, one button slot each.
    static constexpr int MaxLetters = 70;

    // The owning window's handler for a newly selected letter, called with the bar as sender.
    // One handler at a time, bound by assignment as the windows bind their other events; it runs
    // inside the letter button's click, so it must keep its own exceptions in.
    using TIndexChangeEvent = std::function<void(QObject *Sender)>;
    TIndexChangeEvent OnIndexChange;

    explicit TVertIndexBar(QWidget *AOwner = nullptr);
    ~TVertIndexBar() override;

    // The letters, one button each from the top. Letters beyond the 70th are dropped.
    const QString &Indexes() const { return FIndexes; }
    void SetIndexes(const QString &Value);

    // Font colours of the selected letter and of the others; a new colour shows from the next
    // click or rotation on.
    QColor SelectColor() const { return FSelectColor; }
    void SetSelectColor(const QColor &Value) { FSelectColor = Value; }
    QColor NormalColor() const { return FNormalColor; }
    void SetNormalColor(const QColor &Value) { FNormalColor = Value; }

    // Hints (tool tips) of the two arrows.
    const QString &UpHint() const { return FUpHint; }
    void SetUpHint(const QString &Value);
    const QString &DownHint() const { return FDownHint; }
    void SetDownHint(const QString &Value);

    // The letter last selected by a click; QChar(0) until the first click.
    QChar Index() const { return FIndex; }

    // The bar's height as fitted by the last SetVSize: always a whole number of letter rows.
    int VerticalSize() const { return FVerticalSize; }
    void SetVSize(int Value);

    // Click of a letter button.
    void ButtonsPress(QObject *Sender);
    // Click of the up or down arrow, and each tick of the repeat while an arrow is held.
    void UpButtonsPress(QObject *Sender);
    void DownButtonsPress(QObject *Sender);
    // Mouse button pressed on the up or down arrow, released on either.
    void StartTimerUp(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                      int Y);
    void StartTimerDown(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                        int Y);
    void StopTimer(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X,
                   int Y);
    // Tick of the repeat timer: one more rotation in the held arrow's direction.
    void TimerDing(QObject *Sender);

protected:
    void IndexChange();
    // Passes the arrows' mouse presses and releases to the repeat handlers.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QToolButton *CreateArrow(int Top, const QString &Glyph, const QString &Name);
    // Moves every caption Step rows down (negative: up), the highlight along with its letter.
    void Rotate(int Step);
    void PaintLetter(int Slot, const QColor &Color);

    // Slot i holds the button of row i (0 at the top); slots from LetterCount on are null.
    std::array<QToolButton *, MaxLetters> LetterButtons{};
    QToolButton *UpButton = nullptr;
    QToolButton *DownButton = nullptr;
    // Holds the letter buttons and clips them to its height.
    platform::ui::BevelPanel *LetterPanel = nullptr;
    QTimer *RepeatTimer = nullptr;
    // Direction of the repeat: false up, true down.
    bool RepeatDown = false;
    int LetterCount = 0;
    // The slot whose letter is highlighted; -1 for none. Always below LetterCount.
    int SelectedSlot = -1;
    int FVerticalSize = 0;
    QChar FIndex;
    QColor FSelectColor;
    QColor FNormalColor;
    QString FIndexes;
    QString FUpHint;
    QString FDownHint;
};

} // namespace mirobel
