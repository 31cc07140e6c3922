// Macros through the whole program: a macros.txt in the character's own folder, its key names
// from the install's keynames.txt; the key pressed in the world runs the macro action by action
// (a Delay holding the next one back), the packets reach the shard, and leaving the world
// writes the file back in the same form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "gump/CMacro.h"
#include "platform/Events.h"
#include "platform/Files.h"
#include "support/ProgramDriver.h"
#include "support/WorldByKeys.h"
#include "tools/testshard/lib/TestShard.h"

namespace {
using nvtest::InputStep;
namespace usage = nvtest::usage;
namespace fs = std::filesystem;

constexpr int kF5 = 62, kKeypad7 = 95;

const char kMacros[] =
    "F5 0 0 0\n"
    "Say hello from a macro\n"
    "Delay 3\n"
    "Bow \n"
    "Emote waves\n"
    "OpenDoor \n"
    "########\n"
    "Num 7 1 0 0\n"
    "Yell over here\n"
    "########\n";

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Speech (0x03: mode at 3, text from 8) and text commands (0x12: type at 3, text from 4).
struct Sent {
    uint8_t id, kind;
    std::string text;
    bool operator==(const Sent& o) const { return id == o.id && kind == o.kind && text == o.text; }
};
std::vector<Sent> MacroPackets(const testshard::ShardRecord& r) {
    std::vector<Sent> out;
    for (const auto& p : r.gamePackets) {
        if (p.size() > 8 && p[0] == 0x03) out.push_back({0x03, p[3], std::string(reinterpret_cast<const char*>(p.data()) + 8)});
        if (p.size() > 4 && p[0] == 0x12) out.push_back({0x12, p[3], std::string(reinterpret_cast<const char*>(p.data()) + 4)});
    }
    return out;
}

nvtest::ProgramDriver::Options DemoShard() {
    nvtest::ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

// The character's own macros.txt, written with the text; its path.
fs::path WriteOwnMacros(const nvtest::ProgramDriver& program, const char* text) {
    const fs::path own = fs::path(program.InstallDir()) / "Desktop" / "alice" / "Norvane Prime" / "Tester" / "macros.txt";
    fs::create_directories(own.parent_path());
    std::ofstream(own, std::ios::binary) << text;
    return own;
}

TEST(MacrosE2E, KeyRunsTheCharactersMacroActionByActionAndLeavingWritesItBack) {
    nvtest::ProgramDriver program(DemoShard());
    ASSERT_TRUE(program.Start());
    const fs::path own = WriteOwnMacros(program, kMacros);
    // A macro file in the install folder itself belongs to no one: the character's own wins.
    std::ofstream(fs::path(program.InstallDir()) / "macros.txt", std::ios::binary) << "F5 0 0 0\nSay wrong file\n#\n";
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    EXPECT_EQ(fs::path(program.InstallDir()) / nvplatform::ToHostPath(PerCharacterPath("macros.txt")), own);
    ASSERT_EQ(CApp::numMacros, 2);
    EXPECT_EQ(CApp::firstMacro->next->ctrl, 1);

    const size_t before = MacroPackets(program.ShardSeen()).size();
    program.Run({InputStep::Key(kF5)});
    ASSERT_TRUE(program.WaitUntil([&] { return MacroPackets(program.ShardSeen()).size() >= before + 1; }, 20));
    // The Delay of 3 holds the bow back: four more ticks only count.
    program.WaitTicks(3);
    EXPECT_EQ(MacroPackets(program.ShardSeen()).size(), before + 1);
    ASSERT_TRUE(program.WaitUntil([&] { return MacroPackets(program.ShardSeen()).size() >= before + 4; }, 20));
    program.Run({InputStep::Key(kKeypad7, nvplatform::kModCtrl)});
    ASSERT_TRUE(program.WaitUntil([&] { return MacroPackets(program.ShardSeen()).size() >= before + 5; }, 20));
    program.Run({InputStep::Key(kKeypad7)});  // without Ctrl: no macro
    program.WaitTicks(5);
    ASSERT_TRUE(program.SaveFrame("after-macros"));
    const std::vector<Sent> all = MacroPackets(program.ShardSeen());
    const std::vector<Sent> sent(all.begin() + long(before), all.end());
    const std::vector<Sent> expected = {{0x03, 0, "hello from a macro"},
                                        {0x12, 0xC7, "bow"},
                                        {0x03, 2, "*waves*"},
                                        {0x12, 'X', ""},
                                        {0x03, 9, "over here"}};
    EXPECT_EQ(sent, expected);

    // Leaving writes the list back in the file's own form, through a temporary file.
    std::ofstream(own, std::ios::binary) << "stale";
    EXPECT_EQ(program.Stop(), 0);
    EXPECT_EQ(ReadFile(own), kMacros);
    EXPECT_FALSE(fs::exists(own.string() + ".tmp"));
}

// A macro's Walk runs while the pointer is far from the centre of the game area, as walking by
// the mouse does; its CastSpell casts the spell it names.
TEST(MacrosE2E, WalkRunsByThePointerAndCastSpellCastsTheNamedSpell) {
    constexpr int kF6 = 63;
    const char macros[] = "F6 0 0 0\nCastSpell Magic Arrow\nWalk E\n########\n";
    nvtest::ProgramDriver program(DemoShard());
    ASSERT_TRUE(program.Start());
    const fs::path own = WriteOwnMacros(program, macros);
    ASSERT_TRUE(nvtest::EnterWorldByKeys(program));
    ASSERT_EQ(CApp::numMacros, 1);
    auto walks = [&] {
        std::vector<uint8_t> directions;
        for (const auto& p : program.ShardSeen().gamePackets)
            if (p.size() >= 2 && p[0] == 0x02) directions.push_back(p[1]);
        return directions;
    };
    const size_t before = walks().size();
    // The pointer in the far corner of the game area, then the key.
    program.Run({InputStep::Move(630, 20), InputStep::Wait(1), InputStep::Key(kF6)});
    ASSERT_TRUE(program.WaitUntil([&] { return walks().size() > before; }, 20));
    EXPECT_NE(walks()[before] & 0x80, 0) << "the step is a run";
    const std::vector<Sent> sent = MacroPackets(program.ShardSeen());
    EXPECT_NE(std::find(sent.begin(), sent.end(), Sent{0x12, 'V', "5"}), sent.end());
    EXPECT_EQ(program.Stop(), 0);
    EXPECT_EQ(ReadFile(own), macros);
}
}  // namespace
