/*
 * Checks the data-aware grid that shows a ClientDataSet through a DataSource. GridFixture builds a
 * four-row table with a subject index, counts calls to the table's before-post, before-edit,
 * before-insert and before-delete hooks, and shows the grid with three columns, the last naming no
 * field. Helpers click cells in the viewport, send keys, read subjects by table row and selections
 * by bookmark, and commit the in-place editor. Tests cover title clicks and sort marks, bookmark
 * selection across sort, filter, delete and refresh, the key, click, enter and draw hooks,
 * read-only and option rules, posting and cancelling edits, error boxes from failing handlers,
 * highlighting and alignment, and a deleted data source.
 */
#include "platform/ui/dbgrid.h"

#include "platform/data/datasource.h"
#include "platform/data/tablemodel.h"
#include "tests/support/codepage.h"
#include "tests/support/messagerecorder.h"
#include "tests/support/typing.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using platform::data::Bookmark;
using platform::data::ClientDataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldType;
using platform::ui::DBGrid;
using platform::ui::GridCell;
using platform::ui::GridColumn;
using platform::ui::GridOption;
using platform::ui::GridOptions;
using platform::ui::SortMark;

namespace {

// A notes-like table of four rows in stored order Cherry, Apple, Banana, Date, shown in a grid
// of three columns (the last one names no field of the table).
struct GridFixture
{
    // The table's name prefixes its fields' name(): the SUBJECT field reports "NotesTableSUBJECT",
    // while fieldName() stays "SUBJECT".
    ClientDataSet table{QStringLiteral("NotesTable")};
    DataSource source{&table};
    DBGrid grid;
    // Incremented by the table hooks set in the constructor; tests read them to prove whether the
    // grid started an edit, a post, an insert or a delete.
    int beforePosts = 0;
    int beforeEdits = 0;
    int beforeInserts = 0;
    int beforeDeletes = 0;

    GridFixture()
    {
        table.addField(QStringLiteral("ID"), FieldType::AutoInc);
        // The width of 40 is what the cell editor's maxLength and the code-page byte limit below
        // are checked against.
        table.addField(QStringLiteral("SUBJECT"), FieldType::String, 40);
        table.addField(QStringLiteral("PRIORITY"), FieldType::Integer);
        // The tests rely on both "INDEX_SUBJECT" and "INDEX_SUBJECTDESC" existing after this call,
        // the second giving the reverse order.
        table.addIndexPair(QStringLiteral("INDEX_SUBJECT"), QStringLiteral("SUBJECT"));
        table.open();
        // Priorities follow the stored order: Cherry 1, Apple 2, Banana 3, Date 4. So the filter
        // PRIORITY>1 hides only Cherry, and the draw hook's value 3 sits in Banana's row 2.
        int priority = 1;
        for (const char *subject : {"Cherry", "Apple", "Banana", "Date"}) {
            table.append();
            table.fieldByName(QStringLiteral("SUBJECT"))->setAsString(QString::fromLatin1(subject));
            table.fieldByName(QStringLiteral("PRIORITY"))->setAsInteger(priority++);
            table.post();
        }
        table.first();
        // The hooks are set after the four rows are posted, so loading counts no posts and each
        // counter starts at zero.
        table.beforePost = [this](ClientDataSet *) { ++beforePosts; };
        table.beforeEdit = [this](ClientDataSet *) { ++beforeEdits; };
        table.beforeInsert = [this](ClientDataSet *) { ++beforeInserts; };
        table.beforeDelete = [this](ClientDataSet *) { ++beforeDeletes; };

        grid.setDataSource(&source);
        grid.setColumns({{QStringLiteral("SUBJECT"), QStringLiteral("Subject"), 120},
                         {QStringLiteral("PRIORITY"), QStringLiteral("!"), 60},
                         {QStringLiteral("NOFIELD"), QStringLiteral("X"), 60}});
        grid.resize(400, 200);
        grid.show();
        // An active, focused window gives the grid keyboard input and the focused highlight that
        // the tests compare against.
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QModelIndex index(int row, int column) const { return grid.model()->index(row, column); }
    QPoint cell(int row, int column = 0) const
    {
        // The centre of the cell in viewport coordinates, which is where the viewport mouse clicks
        // land.
        return grid.visualRect(index(row, column)).center();
    }
    void click(int row, Qt::KeyboardModifiers modifiers = {}, int column = 0)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell(row, column));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&grid, Qt::Key(key), modifiers);
    }
    // Column 1 of the table is SUBJECT (0 is ID), read at a row of the table's current order and
    // filter.
    QString subjectAt(int row) const { return table.displayTextAt(row, 1); }
    Bookmark bookmarkOf(const QString &subject) const
    {
        for (int row = 0; row < table.recordCount(); ++row)
            if (subjectAt(row) == subject)
                return table.bookmarkAt(row);
        // A default Bookmark when no visible row has that subject.
        return {};
    }
    QStringList selectedSubjects() const
    {
        QStringList subjects;
        // Follows the grid's bookmark list order rather than row order; a bookmark whose row is
        // filtered out or deleted names nothing because only rows below recordCount are compared.
        for (const Bookmark &b : grid.selectedRows())
            for (int row = 0; row < table.totalRowCount(); ++row)
                if (row < table.recordCount() && table.bookmarkAt(row) == b)
                    subjects << subjectAt(row);
        return subjects;
    }
    // The subjects of the rows the view shows as selected, top to bottom.
    QStringList highlightedSubjects() const
    {
        QStringList subjects;
        // Reads the view's selection model rather than the bookmark list, so it shows only what is
        // visible, top to bottom.
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            if (grid.selectionModel()->isRowSelected(row))
                subjects << subjectAt(row);
        return subjects;
    }
    // Enter in the editor commits the cell through a queued call.
    void enter()
    {
        QTest::keyClick(editor(), Qt::Key_Return);
        // Without processing events the queued commit has not reached the field when the caller
        // checks it.
        QCoreApplication::processEvents();
    }
    QLineEdit *editor() const
    {
        // The in-place editor is the index widget at the current cell; null when no editor is open
        // there.
        return qobject_cast<QLineEdit *>(grid.indexWidget(grid.currentIndex()));
    }
    bool editing() const { return editor() && editor()->isVisible(); }
};

// The frame's sort handlers over the table's index: ascending first, then alternating; marks
// down for the ascending and up for the descending index.
void sortByTitles(GridFixture &f)
{
    f.grid.setTitleButtons(true);
    // A column without a field, or a field without an "INDEX_" index, leaves the order unchanged.
    // Otherwise the click switches to the ascending index unless it is already active, in which
    // case it switches to its DESC twin.
    f.grid.onTitleBtnClick = [&f](int, Field *field) {
        if (!field)
            return;
        const QString ascending = QStringLiteral("INDEX_") + field->fieldName();
        if (!f.table.indexNames().contains(ascending))
            return;
        f.table.setIndexName(f.table.indexName() == ascending ? ascending + QStringLiteral("DESC")
                                                              : ascending);
    };
    // Down for the ascending index and Up for the descending one, matching the drawn triangles
    // checked in markRows.
    f.grid.onGetBtnParams = [&f](Field *field) {
        if (!field)
            return SortMark::None;
        const QString ascending = QStringLiteral("INDEX_") + field->fieldName();
        if (f.table.indexName() == ascending)
            return SortMark::Down;
        if (f.table.indexName() == ascending + QStringLiteral("DESC"))
            return SortMark::Up;
        return SortMark::None;
    };
}

void clickTitle(GridFixture &f, int column, int offset = -1)
{
    QHeaderView *header = f.grid.horizontalHeader();
    // A negative offset aims at the middle of the section; any other offset counts from the
    // section's left edge, which reaches the resize handle.
    const int x = header->sectionViewportPosition(column) +
                  (offset < 0 ? header->sectionSize(column) / 2 : offset);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Pixels of the mark's top and bottom rows in the title colour.
std::pair<int, int> markRows(GridFixture &f, int column)
{
    QHeaderView *header = f.grid.horizontalHeader();
    const QImage image = header->grab().toImage();
    // Counts title-coloured pixels on the first and last rows of the mark's rectangle: a wide top
    // and narrow bottom is a triangle pointing down.
    const QRect r = f.grid.sortMarkRect(column);
    const QRgb ink = header->palette().color(QPalette::ButtonText).rgb();
    auto count = [&](int y) {
        int n = 0;
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) == ink ? 1 : 0;
        return n;
    };
    return {count(r.top()), count(r.bottom())};
}

} // namespace

TEST(DBGrid, TitleClickReportsTheColumnAndItsField)
{
    GridFixture f;
    QList<std::pair<int, QString>> clicks;
    f.grid.onTitleBtnClick = [&](int column, Field *field) {
        clicks.append({column, field ? field->name() : QStringLiteral("<none>")});
    };

    // With title buttons off, a title click reaches no handler.
    clickTitle(f, 1);
    EXPECT_TRUE(clicks.isEmpty()) << "title buttons are off";

    f.grid.setTitleButtons(true);
    clickTitle(f, 0);
    clickTitle(f, 1);
    clickTitle(f, 2);
    // The third column names a field the table lacks, so its click passes a null field.
    const QList<std::pair<int, QString>> expected{{0, QStringLiteral("NotesTableSUBJECT")},
                                                  {1, QStringLiteral("NotesTablePRIORITY")},
                                                  {2, QStringLiteral("<none>")}};
    EXPECT_EQ(clicks, expected);

    // A title in its own colour.
    QList<GridColumn> columns = f.grid.columns();
    columns[1].titleColor = Qt::red;
    f.grid.setColumns(columns);
    const QImage image = f.grid.horizontalHeader()->grab().toImage();
    // Counts pure red pixels across the whole height of a column's title section.
    auto redIn = [&](int column) {
        const QHeaderView *header = f.grid.horizontalHeader();
        int n = 0;
        for (int x = header->sectionViewportPosition(column);
             x < header->sectionViewportPosition(column) + header->sectionSize(column); ++x)
            for (int y = 0; y < image.height(); ++y)
                n += image.pixel(x, y) == QColor(Qt::red).rgb() ? 1 : 0;
        return n;
    };
    EXPECT_GT(redIn(1), 0);
    EXPECT_EQ(redIn(0), 0);

    // A press on a column's resize handle is no click.
    clicks.clear();
    // The last pixel of the first section lies on its resize handle, which must not count as a
    // click.
    clickTitle(f, 0, f.grid.columnWidth(0) - 1);
    EXPECT_TRUE(clicks.isEmpty());
    // Nor does a title click select anything.
    f.grid.setMultiSelect(true);
    // A title click in multi-select mode neither selects a row nor starts an edit.
    clickTitle(f, 1);
    EXPECT_EQ(f.grid.selectedRowCount(), 0);
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
}

TEST(DBGrid, MarksFollowTheSortStateAndAreDrawnByTheGrid)
{
    GridFixture f;
    sortByTitles(f);

    struct Case
    {
        const char *index;
        SortMark subject;
        QStringList order;
    };
    // No index keeps stored order, and the subject index orders alphabetically either way.
    // PRIORITY has no index, so its column never shows a mark.
    const QList<Case> cases{
        {"", SortMark::None, {"Cherry", "Apple", "Banana", "Date"}},
        {"INDEX_SUBJECT", SortMark::Down, {"Apple", "Banana", "Cherry", "Date"}},
        {"INDEX_SUBJECTDESC", SortMark::Up, {"Date", "Cherry", "Banana", "Apple"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        f.table.setIndexName(QString::fromLatin1(c.index));
        EXPECT_EQ(f.grid.titleMark(0), c.subject);
        EXPECT_EQ(f.grid.titleMark(1), SortMark::None);
        EXPECT_EQ(f.grid.titleMark(2), SortMark::None);
        QStringList shown;
        for (int row = 0; row < f.grid.model()->rowCount(); ++row)
            shown << f.grid.model()->index(row, 0).data().toString();
        EXPECT_EQ(shown, c.order);

        const auto [top, bottom] = markRows(f, 0);
        switch (c.subject) {
        case SortMark::None:
            EXPECT_EQ(top + bottom, 0);
            break;
        case SortMark::Down: // the wide edge on top
            // Down puts the triangle's wide edge on top: at least 7 ink pixels on the top row and
            // at most 3 on the bottom.
            EXPECT_GE(top, 7);
            EXPECT_LE(bottom, 3);
            break;
        case SortMark::Up:
            EXPECT_LE(top, 3);
            EXPECT_GE(bottom, 7);
            break;
        }
        const auto [otherTop, otherBottom] = markRows(f, 1);
        // Only the grid draws marks; a header style arrow would put ink in column 1's rectangle
        // too.
        EXPECT_EQ(otherTop + otherBottom, 0) << "the style draws no arrow of its own";
    }

    // From no sort, the first click sorts ascending, then the clicks alternate.
    f.table.setIndexName(QString());
    QStringList marks;
    for (int click = 0; click < 3; ++click) {
        clickTitle(f, 0);
        marks << f.table.indexName();
        // Clicks 0, 1 and 2 give Down, Up, Down: ascending first from no sort, then alternating.
        EXPECT_EQ(f.grid.titleMark(0), click % 2 ? SortMark::Up : SortMark::Down);
    }
    EXPECT_EQ(marks, QStringList({"INDEX_SUBJECT", "INDEX_SUBJECTDESC", "INDEX_SUBJECT"}));
}

TEST(DBGrid, SelectedRowsSurviveSortAndFilterAndRefreshDropsGoneRows)
{
    GridFixture f;
    f.grid.setMultiSelect(true);

    // A plain click starts the list; Ctrl adds rows or toggles them off. Shift selects the range
    // from the last plain click, so rows 1 to 3 give Apple, Banana, Date.
    f.click(0);
    f.click(2, Qt::ControlModifier);
    f.click(3, Qt::ControlModifier);
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Cherry", "Banana", "Date"}));
    f.click(3, Qt::ControlModifier); // toggles off again
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Cherry", "Banana"}));
    f.click(1);
    f.click(3, Qt::ShiftModifier);
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Apple", "Banana", "Date"}));
    f.click(0);
    f.click(2, Qt::ControlModifier);

    // In descending order the view runs Date, Cherry, Banana, Apple; the bookmarks keep the same
    // two rows selected, in their original list order.
    f.table.setIndexName(QStringLiteral("INDEX_SUBJECTDESC"));
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Cherry", "Banana"}));
    EXPECT_EQ(f.highlightedSubjects(), QStringList({"Cherry", "Banana"}));

    // A filter that hides Cherry keeps it in the list; the view shows what it can.
    f.table.setFilter(QStringLiteral("PRIORITY>1"));
    f.table.setFiltered(true);
    EXPECT_EQ(f.grid.selectedRowCount(), 2);
    EXPECT_TRUE(f.grid.isRowSelected(f.bookmarkOf(QStringLiteral("Banana"))));
    EXPECT_EQ(f.highlightedSubjects(), QStringList({"Banana"}));
    f.table.setFiltered(false);
    EXPECT_EQ(f.highlightedSubjects(), QStringList({"Cherry", "Banana"}));

    // Deleting a selected row: a refresh drops it, the other stays.
    ASSERT_TRUE(f.table.locate(QStringLiteral("SUBJECT"), QStringLiteral("Banana")));
    f.table.remove();
    // Removing Banana's row does not shrink the list by itself; refreshSelectedRows must run
    // first.
    EXPECT_EQ(f.grid.selectedRowCount(), 2) << "only a refresh settles the list";
    f.grid.refreshSelectedRows();
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Cherry"}));

    // A row outside the view drops out at a refresh, so that commands can go to every row left.
    f.grid.setRowSelected(f.bookmarkOf(QStringLiteral("Date")), true);
    f.table.setFiltered(true);
    f.grid.refreshSelectedRows();
    f.table.setFiltered(false);
    EXPECT_EQ(f.selectedSubjects(), QStringList({"Date"}));

    // A plain click starts the list again, also without the rows outside the view.
    f.grid.setRowSelected(f.bookmarkOf(QStringLiteral("Cherry")), true);
    f.table.setFiltered(true);
    // Cherry, hidden again by the filter, is not kept when a plain click restarts the list, which
    // ends with one row.
    f.click(0);
    f.table.setFiltered(false);
    EXPECT_EQ(f.grid.selectedRowCount(), 1);
}

TEST(DBGrid, RefreshingTheSelectionSettlesAPendingEdit)
{
    GridFixture f;
    f.grid.setMultiSelect(true);
    f.table.edit();
    f.table.fieldByName(QStringLiteral("SUBJECT"))->setAsString(QStringLiteral("Cherries"));
    // Refreshing posts the pending edit first: one before-post call, the table back in browse, the
    // new subject stored.
    f.grid.refreshSelectedRows();
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.beforePosts, 1);
    EXPECT_EQ(f.subjectAt(0), QStringLiteral("Cherries"));

    // A new row in which nothing was entered is dropped.
    f.table.insert();
    EXPECT_EQ(f.grid.model()->rowCount(), 5);
    f.grid.refreshSelectedRows();
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.table.recordCount(), 4);
    EXPECT_EQ(f.grid.model()->rowCount(), 4);
    EXPECT_EQ(f.beforePosts, 1);
}

TEST(DBGrid, KeyHookRunsBeforeTheGridAndCanSwallowTheKey)
{
    GridFixture f;
    QList<std::pair<int, int>> seen; // key, current row when the hook ran
    bool swallow = false;
    // The hook gets the key by reference; setting it to 0 stops the grid from acting. Recording
    // the current row shows the hook ran before the grid moved: Down is seen at row 0.
    f.grid.onKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen.append({key, f.table.currentRow()});
        if (swallow)
            key = 0;
    };

    f.key(Qt::Key_Down);
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{Qt::Key_Down, 0}}));
    EXPECT_EQ(f.table.currentRow(), 1);

    swallow = true;
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.table.currentRow(), 1) << "a swallowed key does not move the grid";
    f.key(Qt::Key_F2);
    EXPECT_FALSE(f.editing());

    // The hook can make the grid read-only before it acts on the key.
    swallow = false;
    f.grid.onKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen.append({key, f.table.currentRow()});
        // Read-only is set from inside the hook for F2 only, so F2 opens no editor, and the next
        // key turns read-only off before the grid moves right.
        f.grid.setReadOnly(key == Qt::Key_F2);
    };
    f.key(Qt::Key_F2);
    EXPECT_FALSE(f.editing());
    f.key(Qt::Key_Right); // any other key clears read-only and the grid acts on it
    EXPECT_FALSE(f.grid.readOnly());
    EXPECT_EQ(f.grid.currentIndex().column(), 1);

    // Keys of the in-place editor reach the hook too, once each.
    f.key(Qt::Key_Left);
    f.grid.onKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen.append({key, f.table.currentRow()});
    };
    QTest::keyClick(&f.grid, Qt::Key_F2);
    ASSERT_TRUE(f.editing());
    seen.clear();
    QTest::keyClick(f.editor(), Qt::Key_X);
    QTest::keyClick(f.editor(), Qt::Key_Down); // the editor passes it on to the grid
    EXPECT_EQ(seen, (QList<std::pair<int, int>>{{Qt::Key_X, 1}, {Qt::Key_Down, 1}}));
}

TEST(DBGrid, CellClicksColumnEnterAndTheCurrentColumnAcrossAReset)
{
    GridFixture f;
    QStringList events;
    f.grid.onCellClick = [&](int column, Field *field) {
        events << QStringLiteral("click %1 %2").arg(column).arg(field ? field->fieldName() : "-");
    };
    f.grid.onColEnter = [&] {
        events << QStringLiteral("enter %1").arg(f.grid.currentIndex().column());
    };
    // A click on a new column reports the column entry before the click. The NOFIELD column
    // reports "-" for its missing field.
    f.click(2, {}, 1);
    f.key(Qt::Key_Down);
    f.click(1, {}, 2);
    EXPECT_EQ(events, QStringList({"enter 1", "click 1 PRIORITY", "enter 2", "click 2 -"}));
    EXPECT_EQ(f.table.currentRow(), 1);

    // A new order keeps the column and follows the cursor's row.
    f.key(Qt::Key_Left);
    events.clear();
    // Apple was the cursor's row 1 and becomes row 0 under the subject index. The grid follows it,
    // keeps column 1 and reports no column entry.
    f.table.setIndexName(QStringLiteral("INDEX_SUBJECT")); // Apple first
    EXPECT_EQ(f.grid.currentIndex(), f.index(0, 1));
    EXPECT_TRUE(events.isEmpty());
}

TEST(DBGrid, AFailingHandlerShowsItsErrorAndStopsTheKey)
{
    GridFixture f;
    testsupport::MessageBoxRecorder boxes;
    // The exception becomes a message box with its text and the key is dropped, so the cursor
    // stays on row 0.
    f.grid.onKeyDown = [](int &, Qt::KeyboardModifiers) {
        throw platform::data::DatabaseError(QStringLiteral("Index 'X' not found"));
    };
    f.key(Qt::Key_Down);
    EXPECT_EQ(boxes.single().text, QStringLiteral("Index 'X' not found"));
    EXPECT_EQ(f.table.currentRow(), 0);
}

TEST(DBGrid, ReadOnlyAndViewOptionsRefuseEdits)
{
    GridFixture f;
    struct Case
    {
        const char *name;
        GridOptions options;
        bool readOnly;
    };
    // Each case leaves editingAllowed false in a different way: the read-only flag, no Editing
    // option, or whole-row selection. F2, typing, double-click and a direct setData must all fail
    // to start an edit.
    const GridOptions view = GridOptions(GridOption::Titles) | GridOption::ColumnLines |
                             GridOption::RowLines | GridOption::AlwaysShowSelection;
    const QList<Case> cases{
        {"read-only", view | GridOption::Editing, true},
        {"no editing option", view, false},
        {"whole-row selection", view | GridOption::Editing | GridOption::RowSelect, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.grid.setOptions(c.options);
        f.grid.setReadOnly(c.readOnly);
        EXPECT_FALSE(f.grid.editingAllowed());
        f.key(Qt::Key_F2);
        QTest::keyClicks(&f.grid, QStringLiteral("zz"));
        QTest::mouseDClick(f.grid.viewport(), Qt::LeftButton, {}, f.cell(0));
        EXPECT_FALSE(f.editing());
        EXPECT_FALSE(f.grid.model()->setData(f.index(0, 0), QStringLiteral("Zebra")));
        EXPECT_EQ(f.table.state(), DataSetState::Browse);
        EXPECT_EQ(f.beforeEdits, 0);
        EXPECT_EQ(f.subjectAt(0), QStringLiteral("Cherry"));
    }

    // Read-only while a cell is edited closes the editor without writing.
    f.grid.setOptions(view | GridOption::Editing);
    f.grid.setReadOnly(false);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.editing());
    QTest::keyClicks(f.editor(), QStringLiteral("zz"));
    // Switching to read-only while typing closes the editor and drops "zz" without writing or
    // starting an edit.
    f.grid.setReadOnly(true);
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.subjectAt(0), QStringLiteral("Cherry"));
}

TEST(DBGrid, InPlaceEditPostsThroughTheDataSet)
{
    GridFixture f;
    QString postedSubject;
    f.table.beforePost = [&](ClientDataSet *table) {
        ++f.beforePosts;
        postedSubject = table->fieldByName(QStringLiteral("SUBJECT"))->asString();
    };

    f.click(1);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.editing());
    EXPECT_EQ(f.editor()->text(), QStringLiteral("Apple"));
    // The editor's length limit comes from the field's width of 40.
    EXPECT_EQ(f.editor()->maxLength(), 40);
    f.editor()->selectAll();
    QTest::keyClicks(f.editor(), QStringLiteral("Avocado"));
    // Enter writes Avocado into the field but leaves the row in edit state; nothing is posted
    // until the cursor leaves the row.
    f.enter();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(f.table.state(), DataSetState::Edit);
    EXPECT_EQ(f.beforePosts, 0);
    EXPECT_EQ(f.grid.model()->index(1, 0).data().toString(), QStringLiteral("Avocado"));

    f.key(Qt::Key_Down); // leaving the row posts it
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.beforePosts, 1);
    EXPECT_EQ(postedSubject, QStringLiteral("Avocado"));
    EXPECT_EQ(f.subjectAt(1), QStringLiteral("Avocado"));
    EXPECT_EQ(f.table.currentRow(), 2);

    // Escape drops a pending edit; a cell left unchanged never starts one.
    f.key(Qt::Key_F2);
    QTest::keyClicks(f.editor(), QStringLiteral("s"));
    f.enter();
    EXPECT_EQ(f.table.state(), DataSetState::Edit);
    // Escape cancels the pending edit and Banana comes back. An unchanged editor committed by
    // Enter starts no edit, so before-edit ran twice: once for Avocado and once for the "s".
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.subjectAt(2), QStringLiteral("Banana"));
    f.key(Qt::Key_F2);
    f.enter();
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.beforeEdits, 2);
}

TEST(DBGrid, TextTypedIntoACellReachesTheTableBeforeItIsSaved)
{
    GridFixture f;
    auto type = [&](int row, int column, const QString &text) {
        f.click(row, {}, column);
        f.key(Qt::Key_F2);
        ASSERT_TRUE(f.editing());
        f.editor()->selectAll();
        QTest::keyClicks(f.editor(), text);
    };
    Field *subject = f.table.fieldByName(QStringLiteral("SUBJECT"));

    // As a command that acts on the selected rows settles them: posted.
    f.grid.setMultiSelect(true);
    type(1, 0, QStringLiteral("Avocado"));
    // A refresh of the selection commits the open editor and posts its row.
    f.grid.refreshSelectedRows();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.beforePosts, 1);
    EXPECT_EQ(f.subjectAt(1), QStringLiteral("Avocado"));

    // Committed alone, the row waits in edit state for its post; an unchanged editor starts
    // no edit.
    type(2, 0, QStringLiteral("Blueberry"));
    // commitEditor alone writes the field and closes the editor but leaves the row in edit state
    // until the explicit post.
    f.grid.commitEditor();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(f.table.state(), DataSetState::Edit);
    EXPECT_EQ(subject->asString(), QStringLiteral("Blueberry"));
    f.table.post();
    f.key(Qt::Key_F2);
    f.grid.commitEditor();
    EXPECT_FALSE(f.editing());
    EXPECT_EQ(f.table.state(), DataSetState::Browse);

    // A text its field refuses is thrown, and stays in its editor.
    type(0, 1, QStringLiteral("abc"));
    // Column 1 is PRIORITY, so "abc" is refused: the exception reaches the caller and the editor
    // stays open with the text.
    EXPECT_THROW(f.grid.commitEditor(), std::exception);
    ASSERT_TRUE(f.editing());
    EXPECT_EQ(f.editor()->text(), QStringLiteral("abc"));
}

TEST(DBGrid, ACellEditorTakesNoMoreThanTheFieldsWidthInBytesOfTheCodePage)
{
    // Code page 932 for the test's lifetime, so byte lengths are measured in it.
    const testsupport::ScopedCodePage japanese(932);
    const QChar wide(0x65E5); // two bytes in this code page
    GridFixture f;
    f.click(1, {}, 0);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.editing());
    f.editor()->selectAll();
    // Typed one character at a time, as an input method commits them: the 40-byte field
    // takes 20.
    testsupport::typeText(f.editor(), QString(25, wide));
    EXPECT_EQ(f.editor()->text(), QString(20, wide));
    f.grid.commitEditor();
    f.table.post();
    EXPECT_EQ(f.subjectAt(1), QString(20, wide));
}

TEST(DBGrid, RefusedValuesAndPostsShowTheirErrorAndKeepTheRow)
{
    GridFixture f;
    testsupport::MessageBoxRecorder boxes;

    // A text that is no number.
    f.key(Qt::Key_Right);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.editing());
    f.editor()->selectAll();
    QTest::keyClicks(f.editor(), QStringLiteral("abc"));
    f.enter();
    // The failed integer conversion is shown as a box, and PRIORITY keeps its 1.
    EXPECT_EQ(boxes.single().text, QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(f.table.fieldByName(QStringLiteral("PRIORITY"))->asInteger(), 1);
    boxes.clear();

    // A post that the table's handler refuses keeps the grid on the edited row.
    f.table.beforePost = [](ClientDataSet *) {
        throw platform::data::DatabaseError(QStringLiteral("Field 'SUBJECT' must have a value"));
    };
    f.key(Qt::Key_F2);
    f.editor()->selectAll();
    QTest::keyClicks(f.editor(), QStringLiteral("7"));
    f.enter();
    ASSERT_EQ(f.table.state(), DataSetState::Edit);
    // The refused post shows its error and keeps both the table cursor and the grid on row 0 in
    // edit state; a click on another row is refused the same way, giving a second box.
    f.key(Qt::Key_Down);
    EXPECT_EQ(boxes.single().text, QStringLiteral("Field 'SUBJECT' must have a value"));
    EXPECT_EQ(f.table.state(), DataSetState::Edit);
    EXPECT_EQ(f.table.currentRow(), 0);
    EXPECT_EQ(f.grid.currentIndex().row(), 0);
    f.click(2, {}, 1);
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(f.grid.currentIndex().row(), 0);

    f.table.beforePost = nullptr;
    // With the hook gone, the click posts 7 into row 0's PRIORITY (table column 2) and moves to
    // row 2.
    f.click(2, {}, 1);
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.table.currentRow(), 2);
    EXPECT_EQ(f.table.valueAt(0, 2).toInt(), 7);
}

TEST(DBGrid, DrawHookPaintsAfterTheCellAndSeesItsValue)
{
    GridFixture f;
    QMap<std::pair<int, int>, QVariant> values;
    // The hook runs after each cell is painted and sees its row, column, field and value; it
    // covers Banana's priority 3 in red, over the cell's text.
    f.grid.onDrawColumnCell = [&](const GridCell &cell) {
        values[{cell.row, cell.column}] = cell.value;
        if (cell.field && cell.field->fieldName() == QStringLiteral("PRIORITY") &&
            cell.value.toInt() == 3)
            cell.painter->fillRect(cell.rect.adjusted(1, 1, -1, -1), Qt::red);
    };
    f.grid.setOptions(GridOptions(GridOption::Titles) | GridOption::ColumnLines);
    const QImage image = f.grid.viewport()->grab().toImage();

    EXPECT_EQ(values.value({2, 1}).toInt(), 3);
    EXPECT_EQ(values.value({1, 0}).toString(), QStringLiteral("Apple"));
    // Column 2 has no field, so its cell passes an invalid QVariant.
    EXPECT_FALSE(values.value({0, 2}).isValid()) << "a column without a field has no value";
    EXPECT_EQ(image.pixel(f.cell(2, 1)), QColor(Qt::red).rgb()) << "drawn over the cell's text";
    EXPECT_NE(image.pixel(f.cell(1, 1)), QColor(Qt::red).rgb());

    // Column lines without row lines.
    const QRect r = f.grid.visualRect(f.index(2, 0));
    const QRgb mid = f.grid.palette().color(QPalette::Mid).rgb();
    // Options with column lines but no row lines: the Mid colour at the cell's right edge, none on
    // its bottom row 40 pixels right of the centre, still inside the 120-pixel subject column.
    EXPECT_EQ(image.pixel(r.right(), r.center().y()), mid);
    EXPECT_NE(image.pixel(r.center().x() + 40, r.bottom()), mid);
}

TEST(DBGrid, HighlightOfTheCurrentCellOrRowAndColumnAlignment)
{
    GridFixture f;
    QLineEdit other(&f.grid);
    other.show();
    const GridOptions base = GridOptions(GridOption::Titles) | GridOption::Editing;
    auto highlighted = [&](int row, int column) {
        const QImage image = f.grid.viewport()->grab().toImage();
        // The middle of the cell, beside its text and inside a focus frame.
        const QRgb pixel = image.pixel(f.grid.visualRect(f.index(row, column)).center());
        // The style may lighten the focused cell's highlight a little.
        auto near = [pixel](const QColor &c) {
            return std::abs(qRed(pixel) - c.red()) < 16 &&
                   std::abs(qGreen(pixel) - c.green()) < 16 &&
                   std::abs(qBlue(pixel) - c.blue()) < 16;
        };
        return near(f.grid.palette().color(QPalette::Active, QPalette::Highlight)) ||
               near(f.grid.palette().color(QPalette::Inactive, QPalette::Highlight));
    };
    struct Case
    {
        const char *name;
        GridOptions options;
        bool focused;
        bool cell0, cell1, otherRow;
    };
    // Without RowSelect only the current cell is highlighted. With it the whole current row is,
    // but only while focused unless AlwaysShowSelection is set; row 1 is never highlighted.
    const QList<Case> cases{
        {"current cell", base, true, true, false, false},
        {"whole row", base | GridOption::RowSelect, true, true, true, false},
        {"no focus", base | GridOption::RowSelect, false, false, false, false},
        {"no focus, always shown", base | GridOption::RowSelect | GridOption::AlwaysShowSelection,
         false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        f.grid.setOptions(c.options);
        if (c.focused)
            f.grid.setFocus();
        else
            other.setFocus();
        EXPECT_EQ(highlighted(0, 0), c.cell0);
        EXPECT_EQ(highlighted(0, 1), c.cell1);
        EXPECT_EQ(highlighted(1, 0), c.otherRow);
    }

    // Numbers stand right unless the column says otherwise: where the text of a row's cell
    // is, -1 left half, 1 right half.
    auto side = [&](int column) {
        const QImage image = f.grid.viewport()->grab().toImage();
        const QRect r = f.grid.visualRect(f.index(3, column)).adjusted(2, 2, -3, -3);
        const QRgb paper = f.grid.palette().color(QPalette::Base).rgb();
        int left = 0, right = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (image.pixel(x, y) != paper)
                    (x < r.center().x() ? left : right)++;
        return left && !right ? -1 : right && !left ? 1 : 0;
    };
    // The integer PRIORITY column stands right and the SUBJECT string left, until each column's
    // own alignment reverses them.
    EXPECT_EQ(side(1), 1);
    EXPECT_EQ(side(0), -1);
    QList<GridColumn> columns = f.grid.columns();
    columns[1].alignment = Qt::AlignLeft | Qt::AlignVCenter;
    columns[0].alignment = Qt::AlignRight | Qt::AlignVCenter;
    f.grid.setColumns(columns);
    EXPECT_EQ(side(1), -1);
    EXPECT_EQ(side(0), 1);
}

TEST(DBGrid, NeverDeletesOrInsertsRowsByItself)
{
    GridFixture f;
    f.grid.setMultiSelect(true);
    f.click(3); // the last row
    const QList<std::pair<int, Qt::KeyboardModifiers>> keys{{Qt::Key_Delete, Qt::ControlModifier},
                                                            {Qt::Key_Delete, {}},
                                                            {Qt::Key_Insert, {}},
                                                            {Qt::Key_Insert, Qt::ControlModifier},
                                                            {Qt::Key_Insert, Qt::ShiftModifier},
                                                            {Qt::Key_Down, {}},
                                                            {Qt::Key_PageDown, {}},
                                                            {Qt::Key_End, Qt::ControlModifier}};
    // From the last row, none of these keys may insert or delete; any editor a key opens is closed
    // with Escape.
    for (const auto &[key, modifiers] : keys) {
        f.key(key, modifiers);
        if (f.editing())
            QTest::keyClick(f.editor(), Qt::Key_Escape);
    }
    EXPECT_EQ(f.table.recordCount(), 4);
    EXPECT_EQ(f.grid.model()->rowCount(), 4);
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.beforeInserts + f.beforeDeletes, 0);

    // Unless the window asks for the Insert key.
    f.grid.setOptions(f.grid.options() | GridOption::Inserting);
    f.key(Qt::Key_Insert);
    EXPECT_EQ(f.table.state(), DataSetState::Insert);
    EXPECT_EQ(f.grid.model()->rowCount(), 5);
    EXPECT_EQ(f.grid.currentIndex().row(), 4);
    f.key(Qt::Key_Escape);
    EXPECT_EQ(f.grid.model()->rowCount(), 4);
}

TEST(DBGrid, CancelOnExitDropsAnUntouchedNewRow)
{
    GridFixture f;
    QLineEdit other(&f.grid); // a control beside the grid in its window
    other.show();
    f.grid.setOptions(f.grid.options() | GridOption::CancelOnExit);
    f.grid.setFocus();
    // Focus leaving for a sibling with CancelOnExit cancels a new row nothing was entered into.
    f.table.insert();
    other.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.table.state(), DataSetState::Browse);
    EXPECT_EQ(f.table.recordCount(), 4);

    // A row with something entered stays pending.
    f.grid.setFocus();
    f.table.insert();
    f.table.fieldByName(QStringLiteral("SUBJECT"))->setAsString(QStringLiteral("Elder"));
    // Once SUBJECT holds a value the row stays in insert state when the focus leaves.
    other.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.table.state(), DataSetState::Insert);
}

TEST(DBGrid, StretchedLastColumnFillsTheGridAndIsNeverEmpty)
{
    GridFixture f;
    f.grid.stretchLastColumn(20);
    // The last column takes what the others and the 20-pixel margin leave: 400 - 120 - 60 - 20 =
    // 200.
    EXPECT_EQ(f.grid.columnWidth(2), 400 - 120 - 60 - 20);
    f.grid.resize(150, 200);
    f.grid.stretchLastColumn(20);
    // At 150 pixels that would be 150 - 180 - 20 = -50, so the width falls back to
    // MinimumStretchedWidth.
    EXPECT_EQ(f.grid.columnWidth(2), DBGrid::MinimumStretchedWidth);
}

TEST(DBGrid, OutlivesItsDataSource)
{
    GridFixture f;
    auto *source = new DataSource(&f.table);
    f.grid.setDataSource(source);
    f.grid.setMultiSelect(true);
    f.click(1);
    // Deleting the source clears the grid's pointer and its selection; painting, a key and a
    // refresh afterwards must still run.
    delete source;
    EXPECT_EQ(f.grid.dataSource(), nullptr);
    EXPECT_EQ(f.grid.selectedRowCount(), 0);
    f.grid.viewport()->grab();
    f.key(Qt::Key_Down);
    f.grid.refreshSelectedRows();
}

TEST(DBGrid, EntryAndClicksAreReportedOnlyWhenTheUserReachedThem)
{
    GridFixture f;
    QLineEdit other(&f.grid);
    other.show();
    int entries = 0;
    QStringList clicks;
    f.grid.onEnter = [&] { ++entries; };
    f.grid.onCellClick = [&](int, Field *) {
        clicks << f.table.fieldByName("SUBJECT")->asString();
    };

    other.setFocus(Qt::TabFocusReason);
    // A Tab into the grid counts one entry.
    f.grid.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(entries, 1);
    // The in-place editor giving the focus back is no entry.
    f.grid.edit(f.index(0, 0));
    ASSERT_TRUE(f.editing());
    // Enter closes the editor and focus returns to the grid without a second entry.
    f.enter();
    EXPECT_FALSE(f.editing());
    EXPECT_TRUE(f.grid.hasFocus());
    EXPECT_EQ(entries, 1);

    // A pending edit that cannot be posted keeps the cursor: the click reached no row.
    testsupport::MessageBoxRecorder boxes;
    f.click(1);
    EXPECT_EQ(clicks, QStringList({"Apple"}));
    f.table.beforePost = [](ClientDataSet *) {
        throw platform::data::DatabaseError("Key violation");
    };
    f.table.edit();
    f.table.fieldByName("SUBJECT")->setAsString("Apricot");
    // The post fails, so the cursor stays: the error box appears and no click is reported for
    // Banana.
    f.click(2);
    EXPECT_EQ(clicks, QStringList({"Apple"}));
    EXPECT_EQ(boxes.single().text, "Key violation");
    // Cancelling drops the edit that could not be posted.
    f.table.cancel();
}
