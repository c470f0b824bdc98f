#pragma once

// The mailbox contents: sender, subject and size of each message waiting on the server, in the
// server's order, under a title row. The caller fetches the summaries first and hands them over.

#include <QDialog>
#include <QList>
#include <QString>

class QPushButton;
class QTableWidget;

namespace mirobel {

struct MailSummary
{
    QString from;
    QString subject;
    qint64 size = 0; // bytes
};

class TmSummaryForm : public QDialog
{
    Q_OBJECT
public:
    TmSummaryForm(QWidget *owner, const QList<MailSummary> &summaries);

    QTableWidget *msGrid;
    QPushButton *msOKButton, *msHelpButton;

    // Row 0 the titles; then one row a message, or one empty row for none.
    void FormCreate(const QList<MailSummary> &summaries);
    void msHelpButtonClick();

private:
    void setupUi();
};

extern TmSummaryForm *mSummaryForm;

} // namespace mirobel
