/*
 * Tests MRUManager, which keeps recent paths newest first, up to four here, without duplicates or
 * empty entries. It mirrors them as numbered actions after a separator at the end of the menu
 * given to setRecentMenu. Choosing one emits OnClick with its path and leaves the list as it was.
 */
#include "platform/ui/mrumanager.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::ui::MRUManager;

namespace {

// Shows a separator as "-" when visible and "(-)" when hidden, so tests can see whether the recent
// section shows.
QStringList captions(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *a : menu.actions())
        texts << (a->isSeparator() ? (a->isVisible() ? "-" : "(-)") : a->text());
    return texts;
}

TEST(MRUManager, KeepsTheMostRecentOnTopUpToItsCapacityAndShowsThemAtTheMenusEnd)
{
    QMenu menu;
    menu.addAction("E&xit");
    MRUManager mru;
    mru.setRecentMenu(&menu);
    EXPECT_EQ(captions(menu), QStringList({"E&xit", "(-)"}));
    for (const char *path : {"/a", "/b", "/c", "/d", "/e"})
        mru.add(path);
    // Five adds leave four, with the oldest, "/a", dropped.
    EXPECT_EQ(mru.strings(), QStringList({"/e", "/d", "/c", "/b"}));
    mru.add("/c");
    // Paths compare case-sensitively: "/C" is a new entry, while "/c" moves to the top without a
    // duplicate.
    mru.add("/C"); // another file on this file system
    EXPECT_EQ(mru.strings(), QStringList({"/C", "/c", "/e", "/d"}));
    mru.add("/tom & jerry.rtf");
    // An empty path adds nothing.
    mru.add("");
    // "&&" escapes the path's ampersand so it is not read as a mnemonic, while "&1" to "&4" add
    // the numbered mnemonics.
    EXPECT_EQ(captions(menu),
              QStringList({"E&xit", "-", "&1 /tom && jerry.rtf", "&2 /C", "&3 /c", "&4 /e"}));
    mru.clear();
    EXPECT_EQ(captions(menu), QStringList({"E&xit", "(-)"}));
}

TEST(MRUManager, ChoosingAnEntryReportsItsPathAndChangesNothingEvenWhenTheHandlerAdds)
{
    QMenu menu;
    MRUManager mru;
    mru.setRecentMenu(&menu);
    mru.add("/old");
    mru.add("/new");
    QSignalSpy clicks(&mru, &MRUManager::OnClick);
    // A handler that adds (as Open does) rebuilds the menu from inside the click.
    QObject::connect(&mru, &MRUManager::OnClick, &mru, [&](const QString &) { mru.add("/x"); });
    // Entry 1 is "/old". The handler's add rebuilds the menu during the click, and the final order
    // shows that choosing did not move "/old" to the top.
    mru.items().at(1)->trigger();
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), "/old");
    EXPECT_EQ(mru.strings(), QStringList({"/x", "/new", "/old"}));
    EXPECT_EQ(mru.items().size(), 3);
}

} // namespace
