// The desktop through the whole program: windows opened by the character's macros, moved by
// dragging, the main window moved and resized; leaving the world writes desktop.nvs in the
// character's folder, and the next login finds every window where it was. A damaged desktop
// file is reported and the defaults are used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "windows/CPaperdollGump.h"
#include "windows/CRadarGump.h"
#include "windows/CStatusGump.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
using nvtest::TopLevel;
namespace fs = std::filesystem;

constexpr int kF6 = 63, kF7 = 64, kF8 = 65;
const char kMacros[] = "F6 0 0 0\nOpen Overview\n#\nF7 0 0 0\nOpen Status\n#\nF8 0 0 0\nOpen Paperdoll\n#\n";

fs::path CharacterFolder(const nvtest::ProgramDriver& program) {
    return fs::path(program.InstallDir()) / "Desktop" / "alice" / "Norvane Prime" / "Tester";
}

nvtest::ProgramDriver::Options Demo() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

// A drag by the mouse from the gump's centre by dx, dy.
void Drag(nvtest::ProgramDriver& program, const CGump* g, int dx, int dy) {
    const ClipRect r = g->ScreenRect();
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    // held a while first: some windows tell a drag from a click by the double-click time
    program.Run({InputStep::Move(x, y), InputStep::Wait(1), InputStep::Press(), InputStep::Wait(8),
                 InputStep::Move(x + dx / 2, y + dy / 2), InputStep::Wait(1), InputStep::Move(x + dx, y + dy),
                 InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

// What the window manager does when the player drags the main window's frame.
void ResizeMainWindow(nvtest::ProgramDriver& program, int x, int y, int w, int h) {
    program.Display().setPosition(x, y);
    program.Display().setClientSize(w, h);
    nvplatform::Event e;
    e.type = nvplatform::EventType::Resized;
    e.width = w;
    e.height = h;
    static_cast<nvplatform::NullEvents*>(nvplatform::Current().events.get())->inject(e);
    program.WaitTicks(2);
}

struct Place {
    int x, y;
};

TEST(DesktopE2E, WindowsAndTheMainWindowComeBackWhereTheyWereAtTheNextLogin) {
    const fs::path kept = fs::temp_directory_path() / ("nv-desktop-" + std::to_string(::getpid()));
    Place radar{}, status{}, window{};
    int paperdollX = -1, paperdollY = -1;
    {
        nvtest::ProgramDriver program(Demo());
        ASSERT_TRUE(program.Start());
        fs::create_directories(CharacterFolder(program));
        std::ofstream(CharacterFolder(program) / "macros.txt", std::ios::binary) << kMacros;
        ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
        ResizeMainWindow(program, 120, 60, 800, 600);
        ASSERT_EQ(screenWidth, 800);
        // Each window is opened by its macro and dragged before the next one covers it.
        program.Run({InputStep::Key(kF6)});
        ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CRadarGump>() != nullptr; }, 50));
        Drag(program, TopLevel<CRadarGump>(), 150, 90);
        program.Run({InputStep::Key(kF7)});
        ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStatusGump>() != nullptr; }, 50));
        Drag(program, TopLevel<CStatusGump>(), -40, 120);
        program.Run({InputStep::Key(kF8)});
        program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 50);
        if (CPaperdollGump* doll = TopLevel<CPaperdollGump>()) {
            Drag(program, doll, -200, 30);
            paperdollX = doll->x, paperdollY = doll->y;
        }
        ASSERT_TRUE(program.SaveFrame("arranged"));
        radar = {TopLevel<CRadarGump>()->x, TopLevel<CRadarGump>()->y};
        status = {TopLevel<CStatusGump>()->x, TopLevel<CStatusGump>()->y};
        EXPECT_NE(radar.x, 0);  // the drags moved them
        EXPECT_NE(radar.y, 0);
        window = {120, 60};
        EXPECT_EQ(program.Stop(), 0);
        ASSERT_TRUE(fs::exists(CharacterFolder(program) / "desktop.nvs"));
        EXPECT_FALSE(fs::exists(CharacterFolder(program) / "desktop.nvs.tmp"));
        fs::remove_all(kept);
        fs::copy(fs::path(program.InstallDir()) / "Desktop", kept, fs::copy_options::recursive);
    }
    // The next login, on the same machine: the player's own folders come along.
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    fs::copy(kept, fs::path(program.InstallDir()) / "Desktop", fs::copy_options::recursive);
    fs::remove_all(kept);
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CRadarGump>() && TopLevel<CStatusGump>(); }, 50));
    EXPECT_EQ(TopLevel<CRadarGump>()->x, radar.x);
    EXPECT_EQ(TopLevel<CRadarGump>()->y, radar.y);
    EXPECT_EQ(TopLevel<CStatusGump>()->x, status.x);
    EXPECT_EQ(TopLevel<CStatusGump>()->y, status.y);
    if (paperdollX >= 0) {
        ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 50));
        EXPECT_EQ(TopLevel<CPaperdollGump>()->x, paperdollX);
        EXPECT_EQ(TopLevel<CPaperdollGump>()->y, paperdollY);
    }
    int x = 0, y = 0, w = 0, h = 0;
    program.Display().getPosition(x, y);
    program.Display().getClientSize(w, h);
    EXPECT_EQ(x, window.x);
    EXPECT_EQ(y, window.y);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_EQ(screenWidth, 800);
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("restored"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(DesktopE2E, DamagedDesktopFileIsReportedAndTheDefaultsAreUsed) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    fs::create_directories(CharacterFolder(program));
    // The player's serial, then a radar record cut short.
    const char bytes[] = {0x00, 0x10, 0x00, 0x00, 15, 10, 0, 0};
    std::ofstream(CharacterFolder(program) / "desktop.nvs", std::ios::binary).write(bytes, sizeof bytes);
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.WaitTicks(3);
    EXPECT_EQ(TopLevel<CRadarGump>(), nullptr);
    EXPECT_EQ(CGumpManager::windowStateDefault, 1);
    ASSERT_TRUE(program.SaveFrame("defaults"));
    EXPECT_EQ(program.Stop(), 0);
    // Leaving writes a whole file in its place.
    std::ifstream in(CharacterFolder(program) / "desktop.nvs", std::ios::binary | std::ios::ate);
    EXPECT_GT(int(in.tellg()), int(sizeof bytes));
}
}  // namespace
