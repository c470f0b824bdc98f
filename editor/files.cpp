// Document files: New, Open, the recent list, the command line, Save, Save as and Send.
#include "editor/childwin.h"
#include "editor/main.h"
#include "platform/os/mailto.h"
#include "platform/os/wholefile.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richedit.h"
#include "platform/ui/guard.h"
#include "platform/ui/mdiarrange.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/modalrunner.h"
#include "platform/ui/mrumanager.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSaveFile>
#include <QTemporaryDir>

namespace editor {

using namespace platform::ui;

namespace {

void showError(const char *text)
{
    messageBox(QLatin1String(text), QStringLiteral("Penvora"), MB_OK | MB_ICONSTOP);
}

// The position of the filter the dialog was left on, from 1.
int filterIndex(const QFileDialog *dialog)
{
    return int(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
}

bool isTextExtension(const QString &path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("txt");
}

} // namespace

TMDIChild *TMainForm::createChild(const QString &name, bool load, bool &loaded)
{
    loaded = false;
    // A folder, like any name that is no file, is missing.
    if (load && !QFileInfo(name).isFile())
        return nullptr;
    auto *child = new TMDIChild(this);
    child->setCaption(name);
    const int before = int(MainMdiArea->subWindowList().size());
    QMdiSubWindow *window = MainMdiArea->addSubWindow(child);
    window->resize(571, 319);
    // Each new window a caption further down and right, as the desktop places them, starting
    // again at the top left when the next one would leave the area.
    const int step = platform::ui::cascadeStep(MainMdiArea);
    const QSize area = MainMdiArea->viewport()->size();
    const int room = std::min(area.width() - window->width(), area.height() - window->height());
    const int places = step > 0 ? std::max(1, room / step + 1) : 1;
    window->move(step * (before % places), step * (before % places));
    window->show();
    MainMdiArea->setActiveSubWindow(window);
    if (load) {
        try {
            child->ChildEdit->loadFromFile(name);
        } catch (const std::exception &) {
            // The window stays, empty, captioned with the name.
            child->ChildEdit->clear();
            child->ChildEdit->setModified(false);
            return child;
        }
    }
    loaded = true;
    return child;
}

bool TMainForm::CreateMDIChild(const QString &name, bool load)
{
    bool loaded = false;
    createChild(name, load, loaded);
    return loaded;
}

void TMainForm::NewToolButtonClick()
{
    const QString name = QStringLiteral("Untitled%1").arg(documentWindows().size() + 1);
    bool loaded = false;
    TMDIChild *child = createChild(name, false, loaded);
    child->FileName.clear();
    child->PlainText = false;
    child->ChildEditSelectionChange();
    child->ChildEdit->setModified(false);
    m_canPaste = child->ChildEdit->canPaste();
    enableDocumentCommands(true);
}

void TMainForm::documentOpened(TMDIChild *child, const QString &path, bool plain, bool addToRecent)
{
    // A relative name from the command line would name another file elsewhere.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    child->FileName = absolute;
    if (addToRecent)
        MRU->add(absolute);
    child->ChildEditSelectionChange();
    child->ChildEdit->setModified(false);
    child->ShowModified(false);
    child->PlainText = plain;
    m_canPaste = child->ChildEdit->canPaste();
    enableDocumentCommands(true);
}

void TMainForm::OpenToolButtonClick()
{
    OpenDialog->selectFile(QString());
    if (runModal(OpenDialog) != QDialog::Accepted)
        return;
    const QString path = OpenDialog->selectedFiles().value(0);
    if (path.isEmpty())
        return;
    bool loaded = false;
    TMDIChild *child = createChild(path, true, loaded);
    if (!loaded) {
        showError("Unable to open document");
        return;
    }
    // The chosen filter decides how Save writes the document, whatever its extension.
    documentOpened(child, path, filterIndex(OpenDialog) == 2, true);
}

void TMainForm::MRUClick(const QString &path)
{
    bool loaded = false;
    TMDIChild *child = createChild(path, true, loaded);
    if (!loaded) {
        showError("Unable to open document"); // the entry stays in the list
        return;
    }
    documentOpened(child, path, isTextExtension(path), false);
}

void TMainForm::OpenDocument(const QString &path)
{
    bool loaded = false;
    TMDIChild *child = createChild(path, true, loaded);
    if (!loaded) {
        showError("Unable to open document");
        return;
    }
    documentOpened(child, path, isTextExtension(path), true);
}

void TMainForm::SaveToolButtonClick()
{
    if (TMDIChild *child = activeChild())
        Save(child);
}

void TMainForm::FileSaveAsItemClick()
{
    if (TMDIChild *child = activeChild())
        SaveAs(child);
}

QByteArray TMainForm::documentBytes(TMDIChild *child, bool plain) const
{
    return plain ? platform::richtext::documentTextBytes(child->ChildEdit->document())
                 : child->ChildEdit->rtf();
}

bool TMainForm::writeDocument(TMDIChild *child, const QString &path, bool plain)
{
    // The new content goes to a temporary file beside the target, which replaces the target
    // only once it is whole: a failed save leaves the old file as it was.
    QSaveFile file(path);
    if (!platform::os::mayReplaceFile(path) || !file.open(QIODevice::WriteOnly)) {
        showError("Unable to save document");
        return false;
    }
    const QByteArray data = documentBytes(child, plain);
    if (file.write(data) != data.size() || !file.commit())
        throw platform::richtext::RichTextError(QStringLiteral("Cannot write file \"%1\". %2")
                                                    .arg(path, file.errorString())
                                                    .toStdString());
    return true;
}

bool TMainForm::Save(TMDIChild *child)
{
    if (child->FileName.isEmpty())
        return SaveAs(child);
    if (!writeDocument(child, child->FileName, child->PlainText))
        return false;
    child->ChildEdit->setModified(false);
    child->ChildEditChange();
    return true;
}

bool TMainForm::SaveAs(TMDIChild *child)
{
    // The dialog starts from the document's own file (none for a new one), so that Enter
    // cannot replace another document's file; its type sets the filter and the extension.
    const int preset = child->PlainText ? 2 : 1;
    SaveDialog->selectNameFilter(SaveDialog->nameFilters().value(preset - 1));
    SaveDialog->setDefaultSuffix(preset == 2 ? QStringLiteral("txt") : QStringLiteral("rtf"));
    if (child->FileName.isEmpty()) {
        SaveDialog->selectFile(QString());
    } else {
        SaveDialog->setDirectory(QFileInfo(child->FileName).absolutePath());
        SaveDialog->selectFile(child->FileName);
    }
    if (runModal(SaveDialog) != QDialog::Accepted)
        return false;
    QString path = SaveDialog->selectedFiles().value(0);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty() && !SaveDialog->defaultSuffix().isEmpty())
        path += QLatin1Char('.') + SaveDialog->defaultSuffix();
    const bool plain = filterIndex(SaveDialog) != 1;
    if (!writeDocument(child, path, plain))
        return false;
    child->PlainText = plain;
    child->ChildEdit->setModified(false);
    child->ChildEditChange();
    child->setCaption(path);
    child->FileName = path;
    MRU->add(path);
    return true;
}

void TMainForm::SaveDialogTypeChange()
{
    SaveDialog->setDefaultSuffix(filterIndex(SaveDialog) == 2 ? QStringLiteral("txt")
                                                              : QStringLiteral("rtf"));
}

void TMainForm::SendItemClick()
{
    TMDIChild *child = activeChild();
    if (!child)
        return;
    // Each copy lies in a folder of its own inside one private folder of this run, which goes
    // when the program ends: the mail program may read the file after xdg-email returns.
    if (!m_sendFolder) {
        // Qt gives an empty path for a TMPDIR that is no folder: never the root folder then.
        const QString temp = QDir::tempPath();
        if (!temp.isEmpty() && QFileInfo(temp).isDir())
            m_sendFolder =
                std::make_unique<QTemporaryDir>(temp + QStringLiteral("/penvora-XXXXXX"));
        if (!m_sendFolder || !m_sendFolder->isValid()) {
            m_sendFolder.reset();
            showError("Unable to save document");
            return;
        }
    }
    const QString folder = m_sendFolder->filePath(QString::number(++m_sends));
    // The name the recipient sees: the file's own name, or the caption's last part.
    const QString name = child->FileName.isEmpty()
                             ? QFileInfo(child->caption() + QStringLiteral(".rtf")).fileName()
                             : QFileInfo(child->FileName).fileName();
    const QString path = folder + QLatin1Char('/') + name;
    auto removeCopy = [folder] { QDir(folder).removeRecursively(); };
    QFile file(path);
    if (name.isEmpty() || !QDir().mkdir(folder) || !file.open(QIODevice::WriteOnly)) {
        removeCopy();
        showError("Unable to save document");
        return;
    }
    const QByteArray data = documentBytes(child, child->PlainText);
    const bool written = file.write(data) == data.size();
    file.close();
    if (!written) {
        removeCopy();
        showError("Unable to save document");
        return;
    }
    platform::os::mailto::sendAttachment(path, this, [removeCopy](bool sent) {
        if (sent)
            return;
        removeCopy();
        guard([] { showError("Unable to send document"); });
    });
}

} // namespace editor
