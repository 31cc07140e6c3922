// The macro file over a table of lines (key names with blanks, unknown keys and actions, line
// ends, arguments), its written form, and the runner's ticks: a Delay, a second press, the
// target wait and the retried LastTarget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CMacro.h"
#include "net/PacketManager.h"
#include "tools/datagen/lib/KeyNamesWriter.h"

namespace {

class Macros : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::string> names = datagen::KeyNames();
        ASSERT_EQ(names.size(), size_t(kKeyNameCount));
        for (int i = 0; i < kKeyNameCount; ++i) keyNames[i] = names[size_t(i)];
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
        CApp::inGame = 1;
        CApp::targeting = 0;
        CApp::lastTarget = 0x1234;
        macroRunner = MacroRunner{};
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        macroRunner = MacroRunner{};
        FreeMacros(CApp::firstMacro);
        CApp::firstMacro = nullptr;
        CApp::inGame = 0;
        CApp::lastTarget = 0xFFFFFFFFu;
        for (std::string& n : keyNames) n.clear();
    }
    void Load(const std::string& text) {
        FreeMacros(CApp::firstMacro);
        CApp::firstMacro = ParseMacros(text, &CApp::numMacros);
    }
    // Frame ticks until a packet was sent (at most n); how many ran.
    int TicksUntilSent(int n) {
        const size_t before = sent.size();
        for (int i = 1; i <= n; ++i) {
            CApp::UpdateMacro();
            if (sent.size() > before) return i;
        }
        return -1;
    }
    std::vector<std::vector<uint8_t>> sent;
};

TEST_F(Macros, KeyLinesActionsAndArguments) {
    Load("Num 7 1 0 0\r\nWalk Up\r\nWalk SE\r\nOpen Overview\r\nSay   two   words \r\nArm/Disarm RightHand\r\n"
         "Dance now\r\n########\r\n"
         "\n\nBogus key 0 0 0\nSay skipped\n#\n"
         "F1 0 1 1\n\rBow \n\r#\n"
         "Right Shift 0 0 1\nUseSkill Nothing Known\n#");
    ASSERT_EQ(CApp::numMacros, 3);
    const CMacro* m = CApp::firstMacro;
    EXPECT_EQ(m->scanCode, 71);
    EXPECT_EQ(m->key, 0x67u);  // the keypad's 7
    EXPECT_EQ(m->ctrl, 1);
    EXPECT_EQ(m->alt, 0);
    EXPECT_EQ(m->shift, 0);
    ASSERT_EQ(m->numActions, 6);
    struct Want { int type, index; const char* text; };
    const Want want[] = {{kMacroWalk, 0, ""},    {kMacroWalk, 4, ""},        {kMacroOpen, 8, ""},
                         {kMacroSay, 0, "two words"}, {kMacroArmDisarm, 2, ""}, {kMacroNull, 0, ""}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m->actions[i].type, want[i].type);
        EXPECT_EQ(m->actions[i].index, want[i].index);
        EXPECT_EQ(m->actions[i].text, want[i].text);
    }
    m = m->next;
    EXPECT_EQ(m->scanCode, 59);
    EXPECT_EQ(m->key, 0x70u);
    EXPECT_EQ(m->alt + m->shift, 2);
    ASSERT_EQ(m->numActions, 1);
    EXPECT_EQ(m->actions[0].type, kMacroBow);
    m = m->next;
    EXPECT_EQ(m->scanCode, 54);
    EXPECT_EQ(m->actions[0].index, 0);  // no skill of that name
}

TEST_F(Macros, TenActionsKeptAndTheWrittenFormReadsBack) {
    std::string text = "A 0 0 0\n";
    for (int i = 0; i < 12; ++i) text += "Yell line " + std::to_string(i) + "\n";
    text += "#\n";
    Load(text);
    ASSERT_EQ(CApp::numMacros, 1);
    EXPECT_EQ(CApp::firstMacro->numActions, 10);
    EXPECT_EQ(CApp::firstMacro->actions[9].text, "line 9");
    const std::string written = FormatMacros(CApp::firstMacro);
    EXPECT_EQ(written.substr(0, 22), "A 0 0 0\nYell line 0\nYe");
    EXPECT_EQ(written.substr(written.size() - 9), "########\n");
    Load("F2 0 0 0\nWalk Up\nBow\nDelay 3\n#\n");
    EXPECT_EQ(FormatMacros(CApp::firstMacro), "F2 0 0 0\nWalk NW\nBow \nDelay 3\n########\n");
}

TEST_F(Macros, CastSpellNamesTheSpellAsTheSpellbookDoesAndIsWrittenBackByName) {
    Load("F3 0 0 0\nCastSpell Magic Arrow\nCastSpell Summ. Creature\nCastSpell Nonsense\n#\n");
    ASSERT_EQ(CApp::numMacros, 1);
    // Magic Arrow is the fifth spell of the first circle; Summoned Creature the last of the
    // fifth circle; a name of no spell leaves the first.
    const CMacro* m = CApp::firstMacro;
    ASSERT_EQ(m->numActions, 3);
    EXPECT_EQ(m->actions[0].index, 4);
    EXPECT_EQ(m->actions[1].index, 39);
    EXPECT_EQ(m->actions[2].index, 0);
    CApp::RunMacro(0);
    for (int i = 0; i < 3; ++i) CApp::UpdateMacro();
    std::vector<std::string> casts;
    for (const auto& p : sent)
        if (p.size() > 4 && p[0] == 0x12 && p[3] == 'V') casts.emplace_back(reinterpret_cast<const char*>(p.data()) + 4);
    EXPECT_EQ(casts, (std::vector<std::string>{"5", "40", "1"}));
    EXPECT_EQ(FormatMacros(CApp::firstMacro),
              "F3 0 0 0\nCastSpell Magic Arrow\nCastSpell Summ. Creature\nCastSpell Clumsy\n########\n");
}

TEST_F(Macros, DelayHoldsTheNextActionAndASecondPressCancelsIt) {
    Load("F1 0 0 0\nDelay 3\nAttackLast \n#\nF2 0 0 0\nDelay 100\nAttackLast \n#\n");
    CApp::RunMacro(0);
    // Delay on tick t; t+1 to t+4 only count; the attack goes on t+5.
    EXPECT_EQ(TicksUntilSent(10), 6);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x05);
    EXPECT_EQ(macroRunner.running, 0);

    CApp::RunMacro(1);
    CApp::UpdateMacro();  // the long delay starts
    EXPECT_EQ(TicksUntilSent(5), -1);
    CApp::RunMacro(0);    // a press while it runs: the delay ends, nothing restarts
    EXPECT_EQ(TicksUntilSent(2), 1);
    EXPECT_EQ(macroRunner.running, 0);
}

TEST_F(Macros, TargetWaitThenLastTargetRetriesUntilItGivesUp) {
    Load("F1 0 0 0\nWaitForTarg \nLastTarget \n#\n");
    CApp::lastTargetKind = 1;
    CApp::RunMacro(0);
    // No cursor: the wait passes after 100 ticks, then LastTarget fails 11 times and stops.
    EXPECT_EQ(TicksUntilSent(200), -1);
    EXPECT_EQ(macroRunner.running, 0);

    CApp::RunMacro(0);
    CApp::UpdateMacro();  // the wait starts
    CApp::UpdateMacro();
    CApp::targeting = 1;  // a cursor comes up: the wait ends, LastTarget answers next tick
    EXPECT_EQ(TicksUntilSent(3), 2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][0], 0x6C);
    EXPECT_EQ(CApp::targeting, 0);
}

}  // namespace
