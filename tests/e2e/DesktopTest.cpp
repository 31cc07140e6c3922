// The desktop through the whole program: windows opened by the character's macros, moved by
// dragging, the main window moved and resized; logging out by the paperdoll's button writes
// desktop.nvs in the character's folder with every place. A damaged desktop file is reported
// and the defaults are used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "world/CMobile.h"
#include "gump/CGumpManager.h"
#include "gump/DesktopFile.h"
#include "platform/Events.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"
#include "support/MainWindowResize.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "gump/CButtonGump.h"
#include "gump/CYesNoGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CRadarGump.h"
#include "windows/CStatusGump.h"
#include "windows/CContainerGump.h"
#include "windows/CFightingGump.h"
#include "windows/CSkillGump.h"
#include "windows/CTextGump.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
using nvtest::TopLevel;
namespace fs = std::filesystem;

constexpr int kF6 = 63, kF7 = 64, kF8 = 65, kF9 = 66, kF10 = 67, kF11 = 68;
const char kMacros[] = "F6 0 0 0\nOpen Overview\n#\nF7 0 0 0\nOpen Status\n#\nF8 0 0 0\nOpen Paperdoll\n#\n"
                       "F9 0 0 0\nOpen Journal\n#\nF10 0 0 0\nOpen Skills\n#\nF11 0 0 0\nOpen Backpack\n#\n";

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

using nvtest::ResizeMainWindow;

struct Place {
    int x, y;
};

// The centre of a gump on the screen, clicked.
void ClickCentre(nvtest::ProgramDriver& program, const CGump* g) {
    const ClipRect r = g->ScreenRect();
    program.Run({InputStep::Move((r.left + r.right) / 2, (r.top + r.bottom) / 2), InputStep::Wait(1), InputStep::Press(),
                 InputStep::Wait(1), InputStep::Release(), InputStep::Wait(1)});
}

// Logging out by the paperdoll's button and the question's yes.
void LogOutByThePaperdoll(nvtest::ProgramDriver& program) {
    CGump* quit = nullptr;
    for (CGump* c = TopLevel<CPaperdollGump>()->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2009) quit = c;
    ASSERT_NE(quit, nullptr);
    ClickCentre(program, quit);
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CYesNoGump>() != nullptr; }, 20));
    ClickCentre(program, TopLevel<CYesNoGump>()->yesButton);
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 0 && CGumpManager::acctLoginGump != nullptr; }, 50));
}

TEST(DesktopE2E, ArrangedWindowsAndTheMainWindowAreSavedWhenThePlayerLogsOut) {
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
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CPaperdollGump>(), -200, 30);
    ASSERT_TRUE(program.SaveFrame("arranged"));
    program.Display().maximize();  // the window manager's maximise button
    const Place radar{TopLevel<CRadarGump>()->x, TopLevel<CRadarGump>()->y};
    const Place status{TopLevel<CStatusGump>()->x, TopLevel<CStatusGump>()->y};
    const Place doll{TopLevel<CPaperdollGump>()->x, TopLevel<CPaperdollGump>()->y};
    EXPECT_NE(radar.x, 0);  // the drags moved them
    EXPECT_NE(radar.y, 0);

    // Log out by the paperdoll's button and the question's yes: back at the main menu.
    LogOutByThePaperdoll(program);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(fs::exists(CharacterFolder(program) / "desktop.nvs"));
    EXPECT_FALSE(fs::exists(CharacterFolder(program) / "desktop.nvs.tmp"));
    EXPECT_EQ(TopLevel<CRadarGump>(), nullptr);

    // The file holds every window's place and the main window's, as the reader takes them.
    std::ifstream in(CharacterFolder(program) / "desktop.nvs", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DesktopFile file;
    std::string why;
    ASSERT_TRUE(ParseDesktopFile(bytes.data(), bytes.size(), &file, &why)) << why;
    EXPECT_EQ(file.playerSerial, 0x1000u);
    auto find = [&](uint8_t kind) -> const DesktopRecord* {
        for (const DesktopRecord& r : file.records)
            if (r.kind == kind) return &r;
        return nullptr;
    };
    ASSERT_NE(find(DSK_RADAR), nullptr);
    EXPECT_EQ(find(DSK_RADAR)->x, radar.x);
    EXPECT_EQ(find(DSK_RADAR)->y, radar.y);
    ASSERT_NE(find(DSK_STATUS), nullptr);
    EXPECT_EQ(find(DSK_STATUS)->x, status.x);
    EXPECT_EQ(find(DSK_STATUS)->y, status.y);
    ASSERT_NE(find(DSK_PAPERDOLL), nullptr);
    EXPECT_EQ(find(DSK_PAPERDOLL)->x, doll.x);
    EXPECT_EQ(find(DSK_PAPERDOLL)->y, doll.y);
    ASSERT_NE(find(DSK_WINDOW), nullptr);
    EXPECT_EQ(find(DSK_WINDOW)->words[2], 120);
    EXPECT_EQ(find(DSK_WINDOW)->words[3], 60);
    EXPECT_EQ(find(DSK_WINDOW)->words[4], 800);
    EXPECT_EQ(find(DSK_WINDOW)->words[5], 600);
    EXPECT_EQ(find(DSK_WINDOW)->maximized, 1);
    // The options went out with the desktop: every option line after the separator.
    std::ifstream cfgIn(fs::path(program.InstallDir()) / "nv.cfg", std::ios::binary);
    const std::string cfg((std::istreambuf_iterator<char>(cfgIn)), std::istreambuf_iterator<char>());
    const size_t separator = cfg.find(";------------------------------\r\n");
    ASSERT_NE(separator, std::string::npos) << cfg;
    EXPECT_NE(cfg.find("AutoArrangeMinimized=", separator), std::string::npos) << cfg;
    ASSERT_TRUE(program.SaveFrame("logged-out"));
    EXPECT_EQ(program.Stop(), 0);
}

TEST(DesktopE2E, WindowsComeBackWhereTheyWereAfterLoggingOutAndInAgain) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    fs::create_directories(CharacterFolder(program));
    std::ofstream(CharacterFolder(program) / "macros.txt", std::ios::binary) << kMacros;
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ResizeMainWindow(program, 90, 40, 800, 600);
    program.Run({InputStep::Key(kF6)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CRadarGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CRadarGump>(), 170, 110);
    program.Run({InputStep::Key(kF7)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CStatusGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CStatusGump>(), -60, 140);
    program.Run({InputStep::Key(kF8)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CPaperdollGump>(), -220, 40);
    program.Run({InputStep::Key(kF9)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CTextGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CTextGump>(), 60, -30);
    program.Run({InputStep::Key(kF10)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CSkillGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CSkillGump>(), 80, 20);
    program.Run({InputStep::Key(kF11)});
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CContainerGump>() != nullptr; }, 50));
    Drag(program, TopLevel<CContainerGump>(), -30, -50);
    const Place journal{TopLevel<CTextGump>()->x, TopLevel<CTextGump>()->y};
    const Place skills{TopLevel<CSkillGump>()->x, TopLevel<CSkillGump>()->y};
    const Place pack{TopLevel<CContainerGump>()->x, TopLevel<CContainerGump>()->y};
    const Place radar{TopLevel<CRadarGump>()->x, TopLevel<CRadarGump>()->y};
    const Place status{TopLevel<CStatusGump>()->x, TopLevel<CStatusGump>()->y};
    const Place doll{TopLevel<CPaperdollGump>()->x, TopLevel<CPaperdollGump>()->y};
    ASSERT_TRUE(program.SaveFrame("before"));
    LogOutByThePaperdoll(program);
    if (HasFatalFailure()) return;
    EXPECT_EQ(TopLevel<CStatusGump>(), nullptr);

    // The same player comes back in the same run: every window stands where it was left.
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CPaperdollGump>() != nullptr; }, 50));
    program.WaitTicks(3);
    ASSERT_TRUE(program.SaveFrame("after"));
    ASSERT_NE(TopLevel<CRadarGump>(), nullptr);
    EXPECT_EQ(TopLevel<CRadarGump>()->x, radar.x);
    EXPECT_EQ(TopLevel<CRadarGump>()->y, radar.y);
    ASSERT_NE(TopLevel<CStatusGump>(), nullptr);
    EXPECT_EQ(TopLevel<CStatusGump>()->x, status.x);
    EXPECT_EQ(TopLevel<CStatusGump>()->y, status.y);
    EXPECT_EQ(TopLevel<CPaperdollGump>()->x, doll.x);
    EXPECT_EQ(TopLevel<CPaperdollGump>()->y, doll.y);
    // The containers are asked for one by one, seconds apart.
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CSkillGump>() && TopLevel<CContainerGump>(); }, 200));
    ASSERT_NE(TopLevel<CTextGump>(), nullptr);
    EXPECT_EQ(TopLevel<CTextGump>()->x, journal.x);
    EXPECT_EQ(TopLevel<CTextGump>()->y, journal.y);
    EXPECT_EQ(TopLevel<CSkillGump>()->x, skills.x);
    EXPECT_EQ(TopLevel<CSkillGump>()->y, skills.y);
    EXPECT_EQ(TopLevel<CContainerGump>()->x, pack.x);
    EXPECT_EQ(TopLevel<CContainerGump>()->y, pack.y);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_EQ(CGumpManager::windowStateDefault, 0);
    int wx = 0, wy = 0;
    program.Display().getPosition(wx, wy);
    EXPECT_EQ(wx, 90);
    EXPECT_EQ(wy, 40);
    EXPECT_EQ(program.Stop(), 0);
}

void PutI32(std::vector<char>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char(uint32_t(v) >> (8 * i)));
}

TEST(DesktopE2E, MinimisedWindowsStandWhereTheyWereSavedAndTheWindowComesBackMaximised) {
    nvtest::ProgramDriver program(Demo());
    ASSERT_TRUE(program.Start());
    fs::create_directories(CharacterFolder(program));
    // The player's serial; the paperdoll, the fighting-style window and the backpack saved
    // minimised at places of their own; the main window at 50, 40, 800 x 600, maximised; a
    // radar; then a status record cut short by the end of the file.
    std::vector<char> b;
    PutI32(b, 0x1000);
    b.push_back(0);
    PutI32(b, 300);
    PutI32(b, 200);
    b.push_back(1);
    b.push_back(7);
    PutI32(b, 500);
    PutI32(b, 100);
    b.push_back(1);
    b.push_back(3);
    PutI32(b, 400);
    PutI32(b, 300);
    PutI32(b, int32_t(0x40006000));
    b.push_back(1);
    b.push_back(16);
    for (int32_t v : {0, 0, 50, 40, 800, 600}) PutI32(b, v);
    b.push_back(1);
    b.push_back(15);
    PutI32(b, 250);
    PutI32(b, 260);
    b.push_back(1);
    b.push_back(1);
    PutI32(b, 5);
    std::ofstream(CharacterFolder(program) / "desktop.nvs", std::ios::binary).write(b.data(), long(b.size()));
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_TRUE(program.WaitUntil([] { return TopLevel<CPaperdollGump>() && TopLevel<CContainerGump>(); }, 200));
    program.WaitTicks(2);
    ASSERT_TRUE(program.SaveFrame("restored"));
    const CGump* doll = TopLevel<CPaperdollGump>();
    EXPECT_EQ(doll->minimized, 1);
    EXPECT_EQ(doll->x, 300);
    EXPECT_EQ(doll->y, 200);
    ASSERT_NE(CGumpManager::fightingGump, nullptr);
    EXPECT_EQ(CGumpManager::fightingGump->minimized, 1);
    EXPECT_EQ(CGumpManager::fightingGump->x, 500);
    EXPECT_EQ(CGumpManager::fightingGump->y, 100);
    const CGump* pack = TopLevel<CContainerGump>();
    EXPECT_EQ(pack->minimized, 1);
    EXPECT_EQ(pack->x, 400);
    EXPECT_EQ(pack->y, 300);
    // The records before the damage are all applied.
    ASSERT_NE(TopLevel<CRadarGump>(), nullptr);
    EXPECT_EQ(TopLevel<CRadarGump>()->x, 250);
    EXPECT_EQ(TopLevel<CRadarGump>()->y, 260);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_TRUE(program.Display().isMaximized());
    EXPECT_EQ(CGumpManager::windowStateDefault, 0);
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
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A player who does not keep the account password: as the world opens, the character's own
// option file loses the remembered-password lines an older client left in it (the password among
// them), and keeps its other options.
TEST(DesktopE2E, WithoutSavePasswordTheWorldOpeningClearsTheCharactersPasswordLines) {
    nvtest::ProgramDriver::Options o = Demo();
    o.config = {{"RememberAcctPW", "no"}};
    nvtest::ProgramDriver program(o);
    ASSERT_TRUE(program.Start());
    fs::create_directories(CharacterFolder(program));
    const fs::path own = CharacterFolder(program) / "nv.cfg";
    std::ofstream(own, std::ios::binary)
        << "SoundVol=120\r\nRememberAcctPW=yes\r\nAcctPassword=hunter2\r\nNumPassTries=2\r\nMusicVol=90\r\n";
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    program.WaitTicks(2);
    const std::string after = ReadText(own);
    EXPECT_EQ(after.find("RememberAcctPW"), std::string::npos) << after;
    EXPECT_EQ(after.find("hunter2"), std::string::npos) << after;
    // At most an empty password line stands.
    if (const size_t at = after.find("AcctPassword"); at != std::string::npos) {
        EXPECT_EQ(after.compare(at, 15, "AcctPassword=\r\n"), 0) << after;
    }
    EXPECT_EQ(after.find("NumPassTries"), std::string::npos) << after;
    EXPECT_NE(after.find("SoundVol=120"), std::string::npos) << after;
    EXPECT_NE(after.find("MusicVol=90"), std::string::npos) << after;
    EXPECT_EQ(ReadText(fs::path(program.InstallDir()) / "nv.cfg").find("secret"), std::string::npos);
    EXPECT_EQ(program.Stop(), 0);
}
}  // namespace
