/*
 * Tests runModal under a ModalScripter, which answers each modal dialog with the next queued step
 * and records each shown dialog's object name. Steps are used in order, one per runModal call. A
 * dialog left open by its step ends as Rejected, as does a dialog with no step left, which also
 * fails the test. Setting an empty ModalScript with setModalScript makes runModal run the real
 * modal loop.
 */
#include "platform/ui/modalrunner.h"

#include "tests/support/components.h"
#include "tests/support/modalscripter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace platform::ui;
using testsupport::findComponent;
using testsupport::ModalScripter;

namespace {

// A dialog that refuses OK while its edit is empty, as the validating dialogs do.
class NameDialog : public QDialog
{
public:
    // The object names let the scripter's shown() list and findComponent find the dialog and its
    // edit.
    NameDialog()
    {
        setObjectName("NameForm");
        auto *edit = new QLineEdit(this);
        edit->setObjectName("NameEdit");
        (new QVBoxLayout(this))->addWidget(edit);
    }
    // Overriding accept lets a scripted accept be refused, leaving the dialog open.
    void accept() override
    {
        if (!findChild<QLineEdit *>("NameEdit")->text().isEmpty())
            QDialog::accept();
    }
};

} // namespace

TEST(ModalRunner, ScriptFillsFieldsAndAccepts)
{
    ModalScripter scripter;
    scripter.then([](QDialog *dialog) {
        // The step runs while the dialog is shown.
        EXPECT_TRUE(dialog->isVisible());
        findComponent<QLineEdit>(dialog, "NameEdit")->setText("Alice");
        dialog->accept();
    });
    NameDialog dialog;
    EXPECT_EQ(runModal(&dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.findChild<QLineEdit *>("NameEdit")->text(), "Alice");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(scripter.shown(), QStringList{"NameForm"});
    // The single step was used up.
    EXPECT_EQ(scripter.pending(), 0u);
}

TEST(ModalRunner, RejectRefusedAcceptOpenDialogAndDoneValue)
{
    ModalScripter scripter;
    scripter.thenReject();
    // The refused accept leaves the dialog open, so runModal ends it as Rejected.
    scripter.thenAccept();           // refused: the edit is empty
    scripter.then([](QDialog *) {}); // left open: closed as by the close box
    scripter.then([](QDialog *dialog) { dialog->done(5); });
    NameDialog dialog;
    EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
    EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
    EXPECT_EQ(runModal(&dialog), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // done passes any result code through, not only Accepted or Rejected.
    EXPECT_EQ(runModal(&dialog), 5);
}

TEST(ModalRunner, DialogDeletingItselfOnCloseKeepsItsResult)
{
    ModalScripter scripter;
    scripter.thenAccept();
    // QPointer turns null once the dialog is deleted, which the end of the test relies on.
    QPointer<QDialog> dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    // WA_DeleteOnClose deletes the dialog through a deferred delete. Flushing those events
    // performs the deletion, so the null check means something, and the result was still returned
    // before it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST(ModalRunner, DialogWithoutStepFailsTheTestAndIsRejected)
{
    ModalScripter scripter;
    QDialog dialog;
    dialog.setObjectName("SurpriseForm");
    int result = -1;
    // Expects exactly one non-fatal failure with this message while still capturing runModal's
    // return value.
    EXPECT_NONFATAL_FAILURE(result = runModal(&dialog), "unexpected modal dialog \"SurpriseForm\"");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST(ModalRunner, WithoutScriptRunsTheRealModalLoop)
{
    // setModalScript returns the script it replaces; clearing it turns scripting off, and the
    // previous script is put back at the end.
    const ModalScript previous = setModalScript({});
    QDialog dialog;
    // A zero-delay shot runs only once the modal loop spins, when the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        dialog.accept();
    });
    EXPECT_EQ(runModal(&dialog), QDialog::Accepted);
    setModalScript(previous);
}
