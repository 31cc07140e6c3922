// The two text screens of the real program: the credits from the main menu, run and ended by a
// key, and the tip and notice windows the shard sends, where they stand, their arrows asking
// for the next tip and "Don't show again" saved.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "login/CCreditsScreen.h"
#include "login/CTipsGump.h"
#include "platform/InputEvents.h"
#include "platform/null/NullBackend.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/CreationScript.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;

std::vector<InputStep> Click(int x, int y) {
    return {InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1), InputStep::Release(),
            InputStep::Wait(1)};
}

CTipsGump* Tips() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<CTipsGump*>(g)) return t;
    return nullptr;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// How many of the art's opaque pixels the last frame shows at the screen point (x, y), out of
// how many it has.
std::pair<int, int> ArtShownAt(const nvtest::ProgramDriver& program, int art, int x, int y) {
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    if (!DecodeGumpArt(art, pixels, &w, &h)) return {0, 0};
    int shown = 0, opaque = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const uint16_t p = pixels[size_t(r) * size_t(w) + size_t(c)];
            if (!p) continue;
            ++opaque;
            shown += program.Pixel(x + c, y + r) == (p & 0x7FFF);
        }
    return {shown, opaque};
}

TEST(CreditsE2E, TheCreditsRunFromTheMainMenuAndEndOnAKey) {
    nvplatform::NullEvents* events = nullptr;
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.preparePlatform = [&](nvplatform::NullDisplay&, nvplatform::NullEvents& e) { events = &e; };
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_NE(events, nullptr);
    program.WaitTicks(2);
    // The credits button (14,410): pressed, then released with pointer moves and a key queued
    // behind the release, the way they arrive while the credits run their own message pump.
    program.Run({InputStep::Move(14 + 20, 410 + 10), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(1)});
    const int before = program.PresentCount();
    nvplatform::Event up;
    up.type = nvplatform::EventType::ButtonUp;
    up.button = 1;
    up.x = 34;
    up.y = 420;
    events->inject(up);
    for (int i = 0; i < 40; ++i) {
        nvplatform::Event move;
        move.type = nvplatform::EventType::MouseMove;
        move.x = 34 + (i % 2);
        move.y = 420;
        events->inject(move);
    }
    std::deque<nvplatform::Event> key;
    ASSERT_TRUE(nvplatform::AppendKeyEvents(usage::Space, true, false, 0, key));
    for (const auto& e : key) events->inject(e);
    program.WaitTicks(1);
    // Frames of the credits were shown, and the key ended them: the program runs on at the menu.
    EXPECT_GT(program.PresentCount() - before, 10);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("menu-again"));
    ASSERT_NE(CGumpManager::mainMenuGump, nullptr);
    EXPECT_EQ(program.Stop(), 0);
}

TEST(TipsE2E, ATipAtWorldEntryItsArrowsAndDontShowAgain) {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.answerTips = true;
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program, {.settle = false}));
    ASSERT_TRUE(program.WaitUntil([] { return Tips() != nullptr; }, 100));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("tip"));
    CTipsGump* t = Tips();
    EXPECT_EQ(t->isTip, 1);
    EXPECT_EQ(t->x, 320);
    EXPECT_EQ(t->y, 180);
    // Where the shard's 0xA6 put it on the screen: the tip's title at (127, h1 + 9) of a window
    // at 320,180, every pixel of it.
    const int h1 = GumpArtHeight(2093);
    {
        const auto [shown, opaque] = ArtShownAt(program, 2506, 320 + 127, 180 + h1 + 9);
        EXPECT_GT(opaque, 50);
        EXPECT_EQ(shown, opaque);
    }
    EXPECT_EQ(t->height, 300);
    EXPECT_EQ(t->lines.front().rfind("Welcome to", 0), 0u);  // tip 0: the first after none
    EXPECT_EQ(CApp::lastTip, 0);
    ASSERT_NE(t->dontShowBox, nullptr);
    EXPECT_FALSE(t->dontShowBox->isChecked);

    // The next-tip arrow asks for tip 1; the shard's answer opens a new window.
    const int H = GumpArtHeight(2094);
    program.Run(Click(t->x + 251 + 3, t->y + t->height - H - 24 + 3));
    ASSERT_TRUE(program.WaitUntil([] { return Tips() != nullptr && CApp::lastTip == 1; }, 100));
    bool askedNext = false;
    for (const auto& p : program.ShardSeen().gamePackets)
        askedNext = askedNext || (p.size() == 4 && p[0] == 0xA7 && p[1] == 0 && p[2] == 0 && p[3] == 1);
    EXPECT_TRUE(askedNext);
    t = Tips();
    EXPECT_EQ(t->lines.front().rfind("Press the journal", 0), 0u);

    // "Don't show again" ticked, then the window closed by a right click: ShowTips=no is saved.
    program.Run(Click(t->x + 96 + 5, t->y + t->height - H - 27 + 5));
    ASSERT_TRUE(t->dontShowBox->isChecked);
    program.Run({InputStep::Move(t->x + 100, t->y + 120), InputStep::Wait(1), InputStep::Press(2), InputStep::Wait(1),
                 InputStep::Release(2), InputStep::Wait(1)});
    EXPECT_EQ(Tips(), nullptr);
    EXPECT_EQ(CApp::showTips, 0);
    bool saved = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(program.InstallDir()))
        if (entry.path().filename() == "nv.cfg") saved = saved || ReadFile(entry.path().string()).find("ShowTips=no") != std::string::npos;
    EXPECT_TRUE(saved);

    // A notice stands at 20,20 without the tip's arrows; a text of no carriage returns is wrapped,
    // one of 150 lines kept to 100.
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "notice words without any line end ";
    program.Shard()->SendToGame(testshard::TipWindowPacket(2, 3, longText));
    ASSERT_TRUE(program.WaitUntil([] { return Tips() != nullptr; }, 100));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("notice"));
    t = Tips();
    EXPECT_EQ(t->isTip, 0);
    EXPECT_EQ(t->x, 20);
    EXPECT_EQ(t->y, 20);
    {
        const auto [shown, opaque] = ArtShownAt(program, 2514, 20 + 112, 20 + h1 + 11);
        EXPECT_GT(opaque, 50);
        EXPECT_EQ(shown, opaque);
    }
    EXPECT_EQ(t->dontShowBox, nullptr);
    EXPECT_GT(t->lines.size(), 3u);
    for (const std::string& l : t->lines) EXPECT_LE(l.size(), 79u);
    program.Run({InputStep::Move(t->x + 100, t->y + 120), InputStep::Wait(1), InputStep::Press(2), InputStep::Wait(1),
                 InputStep::Release(2), InputStep::Wait(1)});
    std::string many;
    for (int i = 0; i < 150; ++i) many += "line " + std::to_string(i) + "\r";
    program.Shard()->SendToGame(testshard::TipWindowPacket(2, 4, many));
    ASSERT_TRUE(program.WaitUntil([] { return Tips() != nullptr; }, 100));
    EXPECT_EQ(Tips()->lines.size(), 100u);
    EXPECT_EQ(Tips()->lines[99], "line 99");
    EXPECT_EQ(program.Stop(), 0);
}

}  // namespace
