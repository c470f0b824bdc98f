#include "mirobel/records/contreport.h"

#include "mirobel/main.h"
#include "platform/data/clientdataset.h"
#include "platform/ui/report.h"

namespace mirobel {

TReportForm *ReportForm = nullptr;

using platform::ui::ItemAlignment;
using platform::ui::Report;
using platform::ui::ReportItem;

namespace {

// Captions end here; values start here (millimetres from the page's left edge).
constexpr double CaptionRight = 57.9;
constexpr double ValueLeft = 61.4;
// "Pager" starts here, on the row of the pager's phone.
constexpr double PagerLeft = 25.4;

struct CardRow
{
    double top;
    const char *caption; // none: a further line of the address above
    const char *captionName;
    const char *field;
};

// The pager's e-mail stands under the pager rows and the contact's own after a gap; each
// address is postal index, country, city and street, one a line.
const CardRow CardRows[] = {
    {21.2, "Name", "NameQRLabel", "NAME"},
    {29.6, "Birth date", "BirthDateQRLabel", "BIRTHDAY"},
    {38.1, "Company", "CompanyQRLabel", "COMPANY"},
    {46.6, "Home phone 1", "HPhone1QRLabel", "H_PHONE1"},
    {55.0, "Home phone 2", "HPhone2QRLabel", "H_PHONE2"},
    {63.5, "Business phone 1", "CPhone1QRLabel", "C_PHONE1"},
    {72.0, "Business phone 2", "CPhone2QRLabel", "C_PHONE2"},
    {82.5, "Phone", "PPhoneQRLabel", "P_PHONE"},
    {91.0, "Abonent", "PAbonentQRLabel", "P_ABONENT"},
    {99.5, "E-Mail", "PEMailQRLabel", "P_EMAIL"},
    {110.1, "E-Mail", "EMailQRLabel", "EMAIL"},
    {118.5, "URL", "URLQRLabel", "URL"},
    {129.1, "Home address", "HAdressQRLabel", "H_INDEX"},
    {137.6, nullptr, nullptr, "H_COUNTRY"},
    {146.1, nullptr, nullptr, "H_CITY"},
    {154.5, nullptr, nullptr, "H_ADRESS"},
    {165.1, "Business address", "CAdressQRLabel", "C_INDEX"},
    {173.6, nullptr, nullptr, "C_COUNTRY"},
    {182.0, nullptr, nullptr, "C_CITY"},
    {190.5, nullptr, nullptr, "C_ADRESS"},
};

QFont cardFont(bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(10);
    font.setBold(bold);
    return font;
}

ReportItem *caption(Report *report, const QString &name, const char *text, double top)
{
    auto *item = new ReportItem(name, report);
    item->setCaption(QString::fromLatin1(text));
    item->width = CaptionRight;
    item->alignment = ItemAlignment::Right;
    item->top = top;
    item->font = cardFont(true);
    return item;
}

} // namespace

TReportForm::TReportForm(QWidget *parent) : QWidget(parent)
{
    setupUi();
}

void TReportForm::setupUi()
{
    setObjectName("ReportForm");
    setWindowTitle("ContactsReportForm");
    resize(770, 528);

    ContactsQRep = new Report(QStringLiteral("ContactsQRep"), this);
    ContactsQRep->title = QStringLiteral("Contact");
    for (const CardRow &row : CardRows) {
        if (row.caption)
            caption(ContactsQRep, QLatin1String(row.captionName), row.caption, row.top);
        auto *value =
            new ReportItem(QLatin1String(row.field) + QStringLiteral("QRDBText"), ContactsQRep);
        value->left = ValueLeft;
        value->top = row.top;
        value->font = cardFont(false);
        // The field as the window's controls read it: the current row, an unposted edit
        // included.
        const QString field = QLatin1String(row.field);
        value->text = [field](const platform::ui::ReportPosition &) {
            return MainForm->ContactsTable->fieldByName(field)->displayText();
        };
    }
    ReportItem *pager = caption(ContactsQRep, QStringLiteral("PagerQRLabel"), "Pager", 82.5);
    pager->left = PagerLeft;
    pager->width = 0;
    pager->alignment = ItemAlignment::Left;
}

} // namespace mirobel
