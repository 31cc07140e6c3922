// What macros may not do faster or more than the player: Arm/Disarm waits its 22 frame ticks
// between uses, and outside the world only the actions that need no world run (nothing is sent).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CMacro.h"
#include "support/WorldFixture.h"
#include "tools/datagen/lib/KeyNamesWriter.h"

using namespace nvtest;

namespace {

class MacroPace : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        const std::vector<std::string> names = datagen::KeyNames();
        for (int i = 0; i < kKeyNameCount && size_t(i) < names.size(); ++i) keyNames[i] = names[size_t(i)];
        macroRunner = MacroRunner{};
        CApp::macroWaitTicks = 0;
        CApp::inGame = 1;
    }
    void TearDown() override {
        macroRunner = MacroRunner{};
        FreeMacros(CApp::firstMacro);
        CApp::firstMacro = nullptr;
        CApp::inGame = 0;
        CApp::macroWaitTicks = 0;
        for (std::string& n : keyNames) n.clear();
        WorldFixture::TearDown();
    }
    void Load(const std::string& text) {
        FreeMacros(CApp::firstMacro);
        CApp::firstMacro = ParseMacros(text, &CApp::numMacros);
        ASSERT_GE(CApp::numMacros, 1);
    }
    // Runs macro 0 to its end (at most n frame ticks).
    void RunToEnd(int n = 50) {
        CApp::RunMacro(0);
        for (int i = 0; i < n && macroRunner.running; ++i) CApp::UpdateMacro();
    }
};

TEST_F(MacroPace, ArmDisarmWaitsItsTicksBetweenUses) {
    constexpr uint32_t kSword = 0x40000900u;
    Route(Bytes().u8(0x2E).u32(kSword).u16(0x0F61).u8(0).u8(1).u32(kPlayerSerial).u16(0).b);  // in the right hand
    Load("F1 0 0 0\nArm/Disarm RightHand\n#\n");
    RunToEnd();
    ASSERT_EQ(sent.size(), 2u) << "picked up and put in the pack";
    EXPECT_EQ(sent[0][0], 0x07);
    EXPECT_EQ(sent[1][0], 0x08);
    EXPECT_EQ(CApp::macroWaitTicks, 22);
    // At once again: refused with the message, nothing sent, until the frame ticks have counted
    // the wait down.
    for (int left = 22; left > 0; --left) {
        sent.clear();
        RunToEnd();
        EXPECT_TRUE(sent.empty()) << left;
        --CApp::macroWaitTicks;  // what the frame tick does
    }
    EXPECT_TRUE(JournalHas("You must wait to perform another action."));
    RunToEnd();
    EXPECT_FALSE(sent.empty()) << "after the wait the hand may be armed again";
}

TEST_F(MacroPace, OutsideTheWorldOnlyTheWorldlessActionsRun) {
    CApp::inGame = 0;
    Load("F1 0 0 0\nSay hello\nEmote waves\nBow \nWalk North\nOpen Paperdoll\nUseSkill Nothing Known\n"
         "Arm/Disarm RightHand\nLastTarget \nAllNames \nWar/Peace \n#\n");
    RunToEnd();
    EXPECT_EQ(macroRunner.running, 0) << "each counts as done";
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(CApp::macroWaitTicks, 0);
}

}  // namespace
