// Built against the data layer and Qt Core alone: every header of the layer is included here,
// so a widget (or any Qt Gui) header reaching one of them fails this program's build, and a
// widget symbol used by the layer fails its link. Run as a test, it keeps a table through a
// round trip of the packet format.
#include "platform/data/clientdataset.h"
#include "platform/data/collation.h"
#include "platform/data/datapacket.h"
#include "platform/data/datasource.h"
#include "platform/data/datefilter.h"
#include "platform/data/field.h"
#include "platform/data/fieldvalue.h"
#include "platform/data/filterexpression.h"
#include "platform/data/formatsettings.h"
#include "platform/data/keptorders.h"
#include "platform/data/packetformat.h"
#include "platform/data/packetxml.h"
#include "platform/data/parallel.h"
#include "platform/data/rowstore.h"
#include "platform/data/tablefile.h"
#include "platform/data/tablemodel.h"
#include "platform/data/tableset.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    using namespace platform::data;
    try {
        ClientDataSet written(QStringLiteral("NotesTable"));
        written.addField(QStringLiteral("ID"), FieldType::AutoInc);
        written.addField(QStringLiteral("TITLE"), FieldType::String, 40);
        written.open();
        written.append();
        written.fieldByName(QStringLiteral("TITLE"))->setAsString(QStringLiteral("first note"));
        written.post();

        ClientDataSet read(QStringLiteral("NotesTable"));
        read.loadFromPacket(written.saveToPacket());
        DataSource source(&read);
        DataSetTableModel model(&source);
        const QString title = model.data(model.index(0, 1)).toString();
        if (model.rowCount() != 1 || title != QStringLiteral("first note")) {
            std::fprintf(stderr, "round trip gave %d rows, title \"%s\"\n", model.rowCount(),
                         qPrintable(title));
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
