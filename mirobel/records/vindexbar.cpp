/*
 * Implements the vertical letter index bar: an up arrow, a clipped panel of letter buttons, and a
 * down arrow. SetIndexes rebuilds the buttons, and SetVSize fits the height to whole rows. A
 * letter click highlights its slot and reports a changed letter through OnIndexChange. The arrows
 * rotate captions through the slots: the event filter starts RepeatTimer when an arrow is pressed,
 * each tick rotates again in RepeatDown's direction, and the release stops it. SelectedSlot
 * follows its letter through every rotation.
 */
#include "mirobel/records/vindexbar.h"

#include <QIcon>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// The arrow glyphs live in the program units' resources, which a static link does not
// register by itself. Registered once, at the first bar.
static void initIndexBarResources()
{
    // The static local's initializer runs once per process. The call lives in this global-scope
    // function because Qt's Q_INIT_RESOURCE cannot be used inside a namespace.
    static const bool registered = [] {
        Q_INIT_RESOURCE(indexbar);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace mirobel {

namespace {

constexpr int BarWidth = 26;
constexpr int PanelDefaultHeight = 41; // the class library panel's height until fitted
constexpr int RowHeight = 20;
constexpr int ButtonLeft = 3;
constexpr int ButtonSize = 20;
constexpr int ArrowHeight = 16;
// The panel starts just under the up arrow, which runs from 3 to 19.
constexpr int LetterPanelTop = 20;
constexpr int FontSize = 8;
constexpr int RepeatInterval = 100; // milliseconds
// SetVSize treats heights below this as this, which leaves zero letter rows.
constexpr int MinimumHeight = 44;

// What the arrows and the letter buttons share: flat, font size 8, and never a tab stop, as
// speed buttons are not.
void setUpSpeedButton(QToolButton *button)
{
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPointSize(FontSize);
    button->setFont(font);
}

} // namespace

TVertIndexBar::TVertIndexBar(QWidget *AOwner) : BevelPanel(AOwner)
{
    initIndexBarResources();

    RepeatTimer = new QTimer(this);
    RepeatTimer->setObjectName("RepeatTimer");
    RepeatTimer->setInterval(RepeatInterval);
    connect(RepeatTimer, &QTimer::timeout, this, [this] { TimerDing(RepeatTimer); });

    // With FIndex as QChar(0), the first click on any letter counts as a change and is reported.
    FIndex = QChar(0);
    SelectedSlot = -1;
    FSelectColor = Qt::blue;
    FNormalColor = Qt::black;

    resize(BarWidth, PanelDefaultHeight);

    LetterPanel = new platform::ui::BevelPanel(this);
    LetterPanel->setObjectName("LetterPanel");
    LetterPanel->setGeometry(0, LetterPanelTop, BarWidth, PanelDefaultHeight);
    LetterPanel->setBevelInner(platform::ui::Bevel::Raised);
    LetterPanel->setBevelOuter(platform::ui::Bevel::Lowered);

    UpButton = CreateArrow(3, ":/bitmaps/1001.png", "UpButton");
    UpButton->setToolTip(FUpHint);
    // A full click also rotates once, on top of the timer ticks while the arrow is held.
    connect(UpButton, &QToolButton::clicked, this, [this] { UpButtonsPress(UpButton); });

    // The down arrow sits 2 px below the panel: 20 + 41 + 2 = 63 at first. SetVSize moves it.
    DownButton = CreateArrow(LetterPanel->height() + 22, ":/bitmaps/1002.png", "DownButton");
    DownButton->setToolTip(FDownHint);
    connect(DownButton, &QToolButton::clicked, this, [this] { DownButtonsPress(DownButton); });
}

TVertIndexBar::~TVertIndexBar() = default;

QToolButton *TVertIndexBar::CreateArrow(int Top, const QString &Glyph, const QString &Name)
{
    auto *arrow = new QToolButton(this);
    arrow->setObjectName(Name);
    setUpSpeedButton(arrow);
    arrow->setGeometry(ButtonLeft, Top, ButtonSize, ArrowHeight);
    arrow->setIcon(QIcon(Glyph));
    arrow->setIconSize(QSize(ButtonSize, ButtonSize));
    // Lets eventFilter see presses and releases on the arrow to drive the repeat timer.
    arrow->installEventFilter(this);
    return arrow;
}

void TVertIndexBar::SetIndexes(const QString &Value)
{
    // Letters past MaxLetters are cut. LetterCount must be set before the buttons are rebuilt and
    // before the highlight check.
    FIndexes = Value.left(MaxLetters);
    LetterCount = int(FIndexes.size());

    // Slots are filled from 0 without gaps, so the first null slot ends the old buttons.
    for (QToolButton *&button : LetterButtons) {
        if (!button)
            break;
        delete button;
        button = nullptr;
    }

    for (int i = 0; i < LetterCount; ++i) {
        auto *button = new QToolButton(LetterPanel);
        button->setObjectName(QString("LetterButton%1").arg(i));
        setUpSpeedButton(button);
        // Row i sits at i * 20 + 3 inside the panel; for example, row 2 is at 43.
        button->setGeometry(ButtonLeft, i * RowHeight + 3, ButtonSize, ButtonSize);
        button->setText(FIndexes.at(i));
        connect(button, &QToolButton::clicked, this, [this, button] { ButtonsPress(button); });
        LetterButtons[i] = button;
        PaintLetter(i, FNormalColor);
        button->show();
    }

    // A highlight must stay on a button that exists; one that still does keeps showing.
    if (SelectedSlot >= LetterCount)
        SelectedSlot = -1;
    if (SelectedSlot != -1)
        PaintLetter(SelectedSlot, FSelectColor);
}

void TVertIndexBar::SetUpHint(const QString &Value)
{
    FUpHint = Value;
    UpButton->setToolTip(Value);
}

void TVertIndexBar::SetDownHint(const QString &Value)
{
    FDownHint = Value;
    DownButton->setToolTip(Value);
}

void TVertIndexBar::SetVSize(int Value)
{
    if (Value < MinimumHeight || LetterCount == 0)
        Value = MinimumHeight;
    // Example: Value 130 with 5 letters gives (130 - 44) / 20 = 4 rows, a height of 125, a panel
    // of 84 and the down arrow at 106. Without letters the height is 45.
    const int rows = std::min((Value - MinimumHeight) / RowHeight, LetterCount);
    resize(width(), rows * RowHeight + 45);
    FVerticalSize = height();
    LetterPanel->resize(LetterPanel->width(), rows * RowHeight + 4);
    DownButton->move(DownButton->x(), LetterPanel->height() + 22);
}

void TVertIndexBar::PaintLetter(int Slot, const QColor &Color)
{
    QToolButton *button = LetterButtons[Slot];
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Color);
    palette.setColor(QPalette::WindowText, Color);
    button->setPalette(palette);
}

void TVertIndexBar::ButtonsPress(QObject *Sender)
{
    // Only live slots are searched, so a sender that is not among them changes nothing.
    const auto pressed =
        std::find(LetterButtons.begin(), LetterButtons.begin() + LetterCount, Sender);
    if (pressed == LetterButtons.begin() + LetterCount)
        return;

    for (int slot = 0; slot < LetterCount; ++slot)
        PaintLetter(slot, FNormalColor);
    SelectedSlot = int(pressed - LetterButtons.begin());
    PaintLetter(SelectedSlot, FSelectColor);

    // The letter is read from the caption, not from FIndexes, because rotation moves captions.
    // Clicking the same letter again re-highlights it without reporting.
    const QChar letter = (*pressed)->text().at(0);
    if (letter != FIndex) {
        FIndex = letter;
        IndexChange();
    }
}

void TVertIndexBar::Rotate(int Step)
{
    // Without letters there is nothing to rotate.
    if (LetterCount == 0)
        return;
    // The captions are saved first, because writing in place would read text that has already
    // moved.
    QStringList captions;
    for (int slot = 0; slot < LetterCount; ++slot)
        captions << LetterButtons[slot]->text();
    for (int slot = 0; slot < LetterCount; ++slot)
        LetterButtons[(slot + Step + LetterCount) % LetterCount]->setText(captions.at(slot));

    if (SelectedSlot != -1) {
        PaintLetter(SelectedSlot, FNormalColor);
        SelectedSlot = (SelectedSlot + Step + LetterCount) % LetterCount;
        PaintLetter(SelectedSlot, FSelectColor);
    }
}

void TVertIndexBar::UpButtonsPress(QObject *)
{
    Rotate(1);
}

void TVertIndexBar::DownButtonsPress(QObject *)
{
    Rotate(-1);
}

// The mouse details are unused. The first repeat comes one interval (100 ms) after the press.
void TVertIndexBar::StartTimerUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RepeatDown = false;
    RepeatTimer->start();
}

void TVertIndexBar::StartTimerDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RepeatDown = true;
    RepeatTimer->start();
}

void TVertIndexBar::StopTimer(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    RepeatTimer->stop();
}

void TVertIndexBar::TimerDing(QObject *Sender)
{
    if (RepeatDown)
        DownButtonsPress(Sender);
    else
        UpButtonsPress(Sender);
}

void TVertIndexBar::IndexChange()
{
    // The handler may be unset, in which case the change goes unreported.
    if (OnIndexChange)
        OnIndexChange(this);
}

bool TVertIndexBar::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only the two arrows are handled here; every other object goes to the base filter.
    if (Watched != UpButton && Watched != DownButton)
        return BevelPanel::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    // A quick second press arrives as a double-click, so it must start the repeat as well.
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint at = mouse->position().toPoint();
        if (Watched == UpButton)
            StartTimerUp(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y());
        else
            StartTimerDown(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(Event);
        const QPoint at = mouse->position().toPoint();
        StopTimer(Watched, mouse->button(), mouse->modifiers(), at.x(), at.y());
        break;
    }
    default:
        break;
    }
    // Returning false lets the button still process the event and emit clicked.
    return false;
}

} // namespace mirobel
