#pragma once

// A document window: the indent ruler over the rich edit that holds one document, its status
// line and modified mark, its popup menu, the mapping between the ruler and the paragraph's
// indents, link clicks and the question before a modified document closes.

#include <QString>
#include <QWidget>

class QAction;
class QMdiSubWindow;
class QMenu;

namespace platform::richtext {
class RichEdit;
class TanlRuler;
} // namespace platform::richtext

namespace editor {

class TMainForm;

class TMDIChild : public QWidget
{
    Q_OBJECT
public:
    explicit TMDIChild(TMainForm *main, QWidget *parent = nullptr);

    // --- Components ---
    platform::richtext::TanlRuler *Ruler;
    platform::richtext::RichEdit *ChildEdit;
    QMenu *EditPMenu;
    QAction *CutItm, *Copytm, *PasteItm, *UndoItm, *RedoItm, *FontItm;

    // --- Fields ---
    QString FileName;
    bool PlainText = false;
    bool Updating = false;

    // The frame of the window in the main window's area.
    QMdiSubWindow *frame() const;
    QString caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    // Closing: the question has been answered and the window goes.
    bool isClosing() const { return m_closing; }

    // --- Handlers ---
    void FormShow();
    void FormActivate();
    void FormResize();
    // The close question; false keeps the window open. A save that is cancelled or fails
    // keeps it open too.
    bool FormCloseQuery();
    void ChildEditChange();
    void ChildEditSelectionChange();
    void UpdateStatus();
    void SetTextMargins();
    void ShowModified(bool modified);
    void ChildEditURLClick(const QString &url, Qt::MouseButton button);
    void EditPMenuPopup();
    void CutItmClick();
    void CopytmClick();
    void PasteItmClick();
    void UndoItmClick();
    void RedoItmClick();
    void FontItmClick();
    void RulerIndentChange(int marker);
    void RulerMarginChange(int margin);

    // Closes without asking (the main window's closing asked already).
    void closeAsked();

    // The caret's line (displayed lines, from 1) and column (from 1).
    std::pair<int, int> caretPosition() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setupUi();
    // Sets the paragraph from the ruler's markers after a release.
    void applyRuler(bool margin, int number);

    TMainForm *m_main;
    bool m_closing = false;
    bool m_asked = false;
};

} // namespace editor
