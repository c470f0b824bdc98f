#pragma once

// The editor's frame window: the document windows in a multiple-document area, the menus, the
// main and formatting tool bars, the status line, the tray icon, the recent-file list and the
// editor's settings. Every command acts on the document window in front (currentSubWindow);
// one function, updateMenuActionState, decides which commands are enabled.

#include "platform/richtext/richedit.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

class QAction;
class QActionGroup;
class QFileDialog;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTemporaryDir;
class QToolBar;
class QToolButton;

namespace platform::ui {
class ClipboardMonitor;
class FontComboBox;
class FontDialog;
class MenuShortcuts;
class MRUManager;
class PanelStatusBar;
class PrinterSetupDialog;
class SpinEdit;
class TrayIcon;
} // namespace platform::ui

namespace editor {

class TMDIChild;

// The editor's settings key and the main program's key it reads one value of.
inline constexpr const char *EditorKey = "\\Software\\Corvane Software\\Mirobel\\Penvora";
inline constexpr const char *RecentFilesKey = "RecentFiles";
inline constexpr const char *MainProgramKey = "\\Software\\Corvane Software\\Mirobel";

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // commandLine: the documents to open once the window is up, as the program was given them.
    explicit TMainForm(const QStringList &commandLine = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- Components ---
    QMdiArea *MainMdiArea;
    QToolBar *MainToolBar;
    QToolBar *FmtToolBar;
    platform::ui::PanelStatusBar *StatusBar;
    QMenu *File1, *Edit1, *Insert1, *Format1, *Window1, *Help1;
    QAction *NewItem, *OpenItem, *FileCloseItem, *SaveItem, *FileSaveAsItem, *PrintItem, *PSItem,
        *SendItem, *ExitItem;
    QAction *UndoItem, *RedoItem, *CutItem, *CopyItem, *PasteItem, *PastespecialItem, *ClearItem,
        *SelectAllItem, *FindItem, *FindNextItem, *ReplaceItem, *ObjectPropertiesItem;
    QAction *InsObjItem, *InsPicItem, *ForFontItem, *ForParItem, *HelpItem, *AboutItem;
    QToolButton *NewToolButton, *OpenToolButton, *SaveToolButton, *PrintToolButton, *FindToolButton,
        *ReplaceToolButton, *CutToolButton, *CopyToolButton, *PasteToolButton, *UndoToolButton,
        *RedoToolButton, *CascadeWToolButton, *TileHWToolButton, *TileVWToolButton;
    platform::ui::FontComboBox *FontComboBox;
    platform::ui::SpinEdit *FontSizeEdit;
    QToolButton *BoldToolButton, *ItaToolButton, *UnderToolButton, *ForeColorToolButton,
        *BkColorToolButton, *AlLeftToolButton, *AlCenterToolButton, *AlRightToolButton,
        *MarkerToolButton, *SuperSToolButton, *SubSToolButton;
    QFileDialog *OpenDialog, *SaveDialog, *OpenPictureDialog;
    platform::ui::FontDialog *FontDialog;
    platform::ui::PrinterSetupDialog *PSDialog;
    QMenu *ColorMenu, *BackgroundMenu;
    QActionGroup *ColorGroup, *BackgroundGroup;
    platform::ui::TrayIcon *PNVTrayIcon;
    QMenu *TrayPopupMenu;
    QAction *TrayOpenItem, *TrayExitItem;
    platform::ui::MRUManager *MRU;
    QObject *ActionList1;
    QAction *WindowCascade1, *WindowTileHorizontal1, *WindowTileVertical1, *WindowMinimizeAll1,
        *WindowArrangeAll1;

    // --- Fields ---
    bool FirstActivation = true;
    platform::ui::ClipboardMonitor *ClipboardMonitor = nullptr;
    int WinState = 0;
    int WinL = 20, WinT = 20, WinW = 600, WinH = 400;
    bool MinimizeToTray = false;

    // --- The document windows ---
    // The one in front, or null; the one commands act on.
    TMDIChild *activeChild() const;
    // Open document windows, in the order they were made (closing ones left out).
    QList<TMDIChild *> documentWindows() const;
    // Decides the enabled state of every command from the document in front.
    void updateMenuActionState();
    // The document commands as New and Open switch them on and the last close off.
    void enableDocumentCommands(bool on);
    bool documentCommandsEnabled() const { return m_documentCommands; }
    // A document window is about to close.
    void documentClosing(TMDIChild *child);

    // --- Handlers (Part of the system's names) ---
    void AppHint();
    void AppMinimize();
    void UpdatePasteItems();
    void FormActivate();
    void FormDestroy();
    void LoadEditorSettings();
    void SaveEditorSettings();
    void PNVTrayIconDblClick();
    void TrayExitItemClick();
    void ExitItemClick();
    void FileCloseItemClick();
    void PrintToolButtonClick();
    void PSItemClick();
    void FindToolButtonClick();
    void FindNextItemClick();
    void ReplaceToolButtonClick();
    void ReplaceItemClick();
    void CutToolButtonClick();
    void CopyToolButtonClick();
    void PasteToolButtonClick();
    void UndoToolButtonClick();
    void RedoToolButtonClick();
    void ObjectPropertiesItemClick();
    void InsObjItemClick();
    void InsPicItemClick();
    void HelpItemClick();
    void AboutItemClick();

    // Document files.
    bool CreateMDIChild(const QString &name, bool load);
    void NewToolButtonClick();
    void OpenToolButtonClick();
    void MRUClick(const QString &path);
    void OpenDocument(const QString &path);
    void SaveToolButtonClick();
    void FileSaveAsItemClick();
    void SaveDialogTypeChange();
    void SendItemClick();
    // Save and Save as of one document; true when it was written.
    bool Save(TMDIChild *child);
    bool SaveAs(TMDIChild *child);

    // Formatting.
    platform::richtext::TextAttributes CurrentAttributes();
    void FontComboBoxChange();
    void FontSizeEditChange();
    void BoldToolButtonClick();
    void ItaToolButtonClick();
    void UnderToolButtonClick();
    void AlLeftToolButtonClick();
    void AlCenterToolButtonClick();
    void AlRightToolButtonClick();
    void MarkerToolButtonClick();
    void SuperSToolButtonClick();
    void SubSToolButtonClick();
    void ColorMenuPopup();
    void BackgroundMenuPopup();
    void ColorItemClick(QAction *item);
    void BackgroundItemClick(QAction *item);
    void ClearItemClick();
    void SelectAllItemClick();
    void PastespecialItemClick();
    void ForFontItemClick();
    void ForParItemClick();

    // The colour of a colour-list tag (16: automatic, an invalid colour).
    static QColor tagColor(int tag);

signals:
    // The window has closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void setupCommands();
    void setupFormatBar();
    void setupColorMenus();
    void setupDialogs();
    void setupTray();
    void applyPlacement();
    void updateWindowList();
    void openCommandLine();
    // The document as plain text or Rich Text.
    QByteArray documentBytes(TMDIChild *child, bool plain) const;
    // Writes the document to the path; false (after the box) when it cannot be created.
    bool writeDocument(TMDIChild *child, const QString &path, bool plain);
    // The steps after a successful open.
    void documentOpened(TMDIChild *child, const QString &path, bool plain, bool addToRecent);
    // A document window is setting the tool bar from its selection.
    bool updating() const;
    // The window made by the last CreateMDIChild.
    TMDIChild *createChild(const QString &name, bool load, bool &loaded);
    // The subscript style of the Superscript and Subscript buttons, to the text.
    void applyScriptButtons();
    // Sets an alignment button from code.
    void setAlignmentButton(platform::richtext::Alignment alignment);

    friend class TMDIChild;

    QStringList m_commandLine;
    platform::ui::MenuShortcuts *m_menuShortcuts = nullptr;
    bool m_documentCommands = false;
    bool m_destroyed = false;
    // The clipboard holds something a rich edit can paste (taken at its changes and when a
    // document window is made).
    bool m_canPaste = false;
    bool m_closing = false;
    std::unique_ptr<QTemporaryDir> m_sendFolder;
    int m_sends = 0;
    QList<QAction *> m_windowItems;
};

extern TMainForm *MainForm;

} // namespace editor
