// The spellbook through the whole program: the paperdoll by a double click on the player, the
// backpack by a double click on it there, the spellbook by a double click on it in the backpack;
// its index turned by a circle tab, a spell's page opened from the index, the spell's icon
// dragged out onto the game area, a cast from the book (which minimises it) and one from the
// icon, each arriving at the shard as its text command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CYesNoGump.h"
#include "gump/DesktopFile.h"
#include "support/ProgramDriver.h"
#include "support/EnterWorldByKeys.h"
#include "support/WorldInput.h"
#include "tools/testshard/lib/ContainerScript.h"
#include "tools/testshard/lib/SpellbookScript.h"
#include "tools/testshard/lib/TestShard.h"
#include "windows/CContainerGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CSpellIconGump.h"
#include "windows/CSpellbookGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

namespace {
using namespace nvtest;
using Packet = std::vector<uint8_t>;
namespace fs = std::filesystem;


CGump* WindowOf(uint32_t serial) {
    CObj* o = CObjectManager::GetObjectBySerial(serial);
    return o && o->IsContainer() ? static_cast<CContainerObj*>(o)->containerGump : nullptr;
}

std::vector<Packet> Seen(const ProgramDriver& program, uint8_t id) {
    std::vector<Packet> out;
    for (const Packet& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

// The text commands (0x12) of one type the shard received, as their texts; each one's bytes
// checked: the id, the length over the whole packet, the type, the text and its terminator.
std::vector<std::string> Commands(const ProgramDriver& program, uint8_t type) {
    std::vector<std::string> out;
    for (const Packet& p : Seen(program, 0x12)) {
        EXPECT_GE(p.size(), 5u);
        if (p.size() < 5 || p[3] != type) continue;
        EXPECT_EQ(size_t(p[1] << 8 | p[2]), p.size());
        EXPECT_EQ(p.back(), 0) << "the text ends with its terminator";
        out.emplace_back(p.begin() + 4, p.end() - 1);
    }
    return out;
}

void DoubleClickInWindow(ProgramDriver& program, const CGump* g, int gx, int gy) {
    CGump::GumpToScreenCoords(g, &gx, &gy);
    DoubleClickAt(program, gx, gy);
}

// A click that settles as a single click (the double-click time passes after it).
void ClickInWindow(ProgramDriver& program, const CGump* g, int gx, int gy) {
    CGump::GumpToScreenCoords(g, &gx, &gy);
    program.Run({InputStep::Move(gx, gy), InputStep::Press(), InputStep::Release(), InputStep::Wait(15)});
}

// The paperdoll by a double click on the player, the backpack by a double click on it there,
// the spellbook by a double click on it in the backpack; null (with the failure) when one of
// them does not open.
CSpellbookGump* OpenTheSpellbook(ProgramDriver& program) {
    if (!program.WaitUntil([] { return pPlayerObject && pPlayerObject->GetLayer(21); }, 100)) {
        ADD_FAILURE() << "the shard dresses the player with the backpack";
        return nullptr;
    }
    program.WaitTicks(3);
    CGumpManager::KillFocus();
    int px = 0, py = 0;
    if (!ScreenPointOf(CApp::playerSerial, &px, &py)) {
        ADD_FAILURE() << "the player is on the screen";
        return nullptr;
    }
    DoubleClickAt(program, px, py);
    if (!program.WaitUntil([] { return FindGump<CPaperdollGump>() != nullptr; }, 100)) {
        ADD_FAILURE() << "the paperdoll opens";
        return nullptr;
    }
    program.WaitTicks(15);
    CPaperdollGump* doll = FindGump<CPaperdollGump>();
    int bx = -1, by = -1;
    for (int y = 0; y < doll->height && bx < 0; ++y)
        for (int x = 0; x < doll->width && bx < 0; ++x)
            if (doll->LayerAt(x, y, 1) == 21) bx = x, by = y;
    DoubleClickInWindow(program, doll, bx, by);
    if (!program.WaitUntil([] { return WindowOf(testshard::containers::kBackpack) != nullptr; }, 100)) {
        ADD_FAILURE() << "the backpack opens";
        return nullptr;
    }
    program.WaitTicks(15);
    CGump* pack = WindowOf(testshard::containers::kBackpack);
    DoubleClickInWindow(program, pack, testshard::spellbook::kX + 8, testshard::spellbook::kY + 7);
    if (!program.WaitUntil([] {
            CSpellbookGump* b = FindGump<CSpellbookGump>();
            return b && b->Spells().size() == testshard::spellbook::Spells().size();
        }, 100)) {
        ADD_FAILURE() << "the spellbook opens with its spells";
        return nullptr;
    }
    program.WaitTicks(15);
    return FindGump<CSpellbookGump>();
}

TEST(SpellbookE2E, OpenTurnDragAnIconAndCastFromBookAndIcon) {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(EnterWorldByKeys(program, {.settle = false}));
    CSpellbookGump* book = OpenTheSpellbook(program);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(Seen(program, 0x06).back()[4], uint8_t(testshard::spellbook::kSpellbook & 0xFF));
    EXPECT_EQ(book->pageCount, 8 + 7);
    EXPECT_EQ(book->leftPage, 1);
    ASSERT_TRUE(program.SaveFrame("index-1-2"));
    // The index lists Clumsy, Heal and Magic Arrow under the first circle: ink on their rows.
    auto inked = [&](int gx0, int gy0, int gx1, int gy1) {
        int rx = 60, ry = 168;  // bare parchment below the lines
        CGump::GumpToScreenCoords(book, &rx, &ry);
        const uint16_t parchment = program.Pixel(rx, ry);
        int n = 0;
        for (int y = gy0; y < gy1; ++y)
            for (int x = gx0; x < gx1; ++x) {
                int sx = x, sy = y;
                CGump::GumpToScreenCoords(book, &sx, &sy);
                n += program.Pixel(sx, sy) != parchment ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(inked(62, 46, 182, 80), 20) << "three lines of the first circle";
    EXPECT_EQ(book->SpellOfCircle(0, 2), 4);  // Magic Arrow
    EXPECT_EQ(book->SpellOfCircle(0, 3), -1);

    // Tab 3 opens the spread of circles 3 and 4; Fireball's name there opens its page.
    ClickInWindow(program, book, CSpellbookGump::kTabX[2] + 10, CSpellbookGump::kTabY + 8);
    EXPECT_EQ(book->leftPage, 3);
    ClickInWindow(program, book, 70, 50);
    EXPECT_EQ(book->leftPage, 13) << "Fireball is the fifth spell: page 13, the left page of its spread";
    ASSERT_TRUE(program.SaveFrame("fireball-lightning"));
    EXPECT_GT(inked(62 + 48, 34, 182, 60), 20) << "the spell's name beside its icon";

    // The icon dragged out of the page onto the game area.
    int ix = 62 + 20, iy = 40 + 20;
    CGump::GumpToScreenCoords(book, &ix, &iy);
    const int dropX = 560, dropY = 60;
    program.Run({InputStep::Move(ix, iy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(ix + 10, iy + 10),
                 InputStep::Wait(2), InputStep::Move(dropX, dropY), InputStep::Wait(2), InputStep::Release(),
                 InputStep::Wait(2)});
    CSpellIconGump* icon = FindGump<CSpellIconGump>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->spell, 17);
    const ClipRect r = icon->ScreenRect();
    EXPECT_TRUE(dropX >= r.left && dropX < r.right && dropY >= r.top && dropY < r.bottom) << "the icon followed";
    ASSERT_TRUE(program.SaveFrame("icon-out"));
    // A second drag of the same spell raises the icon instead of making another.
    program.Run({InputStep::Move(ix, iy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(ix + 10, iy + 10),
                 InputStep::Wait(2), InputStep::Move(dropX, dropY + 100), InputStep::Wait(2), InputStep::Release(),
                 InputStep::Wait(15)});
    int icons = 0;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) icons += g->IsSpellIconGump() ? 1 : 0;
    EXPECT_EQ(icons, 1);

    // A double click on the right page's icon (Lightning) casts it from the book.
    EXPECT_TRUE(Commands(program, 0x27).empty());
    DoubleClickInWindow(program, book, 225 + 20, 40 + 20);
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program, 0x27).size() == 1; }, 50));
    EXPECT_EQ(Commands(program, 0x27)[0], "30 " + std::to_string(testshard::spellbook::kSpellbook));
    EXPECT_EQ(CApp::lastSpell, 29);
    EXPECT_TRUE(book->minimized) << "casting minimises the book";
    program.WaitTicks(15);
    ASSERT_TRUE(program.SaveFrame("cast-minimised"));

    // A double click on the icon casts its spell.
    icon = FindGump<CSpellIconGump>();
    DoubleClickInWindow(program, icon, icon->width / 2, icon->height / 2);
    ASSERT_TRUE(program.WaitUntil([&] { return Commands(program, 0x56).size() == 1; }, 50));
    EXPECT_EQ(Commands(program, 0x56)[0], "18");
    EXPECT_EQ(CApp::lastSpell, 17);

    // Closing all windows leaves the icon; a right click takes it away.
    CGumpManager::CloseAllGumps();
    ASSERT_NE(FindGump<CSpellIconGump>(), nullptr);
    const ClipRect at = FindGump<CSpellIconGump>()->ScreenRect();
    program.Run({InputStep::Move(at.left + 5, at.top + 5), InputStep::Press(2), InputStep::Release(2),
                 InputStep::Wait(2)});
    EXPECT_EQ(FindGump<CSpellIconGump>(), nullptr);
    EXPECT_EQ(program.Stop(), 0);
}

// The spell icon and the open spellbook are kept in the desktop file when the player logs out
// by the paperdoll's button, and come back at the next login: the icon where it was, the book
// (asked for after the backpack) at its page.
TEST(SpellbookE2E, TheIconAndTheBookComeBackAfterLoggingOutAndIn) {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.config = {{"Music", "off"}, {"Sound", "off"}};
    ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(EnterWorldByKeys(program, {.settle = false}));
    CSpellbookGump* book = OpenTheSpellbook(program);
    ASSERT_NE(book, nullptr);
    ClickInWindow(program, book, 70, 50);  // Clumsy, on the first circle's page: page 9
    ASSERT_EQ(book->leftPage, 9);
    int ix = 62 + 20, iy = 40 + 20;
    CGump::GumpToScreenCoords(book, &ix, &iy);
    program.Run({InputStep::Move(ix, iy), InputStep::Press(), InputStep::Wait(1), InputStep::Move(ix + 10, iy + 10),
                 InputStep::Wait(2), InputStep::Move(580, 300), InputStep::Wait(2), InputStep::Release(),
                 InputStep::Wait(2)});
    ASSERT_NE(FindGump<CSpellIconGump>(), nullptr);
    const int iconX = FindGump<CSpellIconGump>()->x, iconY = FindGump<CSpellIconGump>()->y;

    CGump* quit = ChildButtonWithArt(FindGump<CPaperdollGump>(), 2009);
    ASSERT_NE(quit, nullptr);
    const ClipRect q = quit->ScreenRect();
    ClickAt(program, (q.left + q.right) / 2, (q.top + q.bottom) / 2);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CYesNoGump>() != nullptr; }, 20));
    const ClipRect yes = FindGump<CYesNoGump>()->yesButton->ScreenRect();
    ClickAt(program, (yes.left + yes.right) / 2, (yes.top + yes.bottom) / 2);
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 0 && CGumpManager::acctLoginGump != nullptr; }, 50));
    EXPECT_EQ(FindGump<CSpellIconGump>(), nullptr) << "leaving the world closes the icon";

    const fs::path file = fs::path(program.InstallDir()) / "Desktop" / "alice" / "Norvane Prime" / "Tester" / "desktop.nvs";
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DesktopFile desktop;
    std::string why;
    ASSERT_TRUE(ParseDesktopFile(bytes.data(), bytes.size(), &desktop, &why)) << why;
    const DesktopRecord* icon = nullptr;
    const DesktopRecord* spellbook = nullptr;
    for (const DesktopRecord& r : desktop.records) {
        if (r.kind == DSK_SPELLICON) icon = &r;
        if (r.kind == DSK_SPELLBOOK) spellbook = &r;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->value, 0) << "Clumsy's index";
    EXPECT_EQ(icon->x, iconX);
    EXPECT_EQ(icon->y, iconY);
    ASSERT_NE(spellbook, nullptr);
    EXPECT_EQ(spellbook->serial, testshard::spellbook::kSpellbook);
    EXPECT_EQ(spellbook->page, 9);

    // The login screen still holds the account name: Enter through it, the shard and the character.
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CSpellIconGump>() != nullptr; }, 50));
    EXPECT_EQ(FindGump<CSpellIconGump>()->x, iconX);
    EXPECT_EQ(FindGump<CSpellIconGump>()->y, iconY);
    EXPECT_EQ(FindGump<CSpellIconGump>()->spell, 0);
    ASSERT_TRUE(program.WaitUntil([] { return FindGump<CSpellbookGump>() && FindGump<CSpellbookGump>()->Spells().size() == 7; },
                                  300));
    EXPECT_EQ(FindGump<CSpellbookGump>()->leftPage, 9);
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("restored"));
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
