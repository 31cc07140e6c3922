// Skill changes told in words: the changes of a skill add up until they reach SkillReportDiff,
// then the last change is told as a system message (hue 88) and the sum starts again; the
// skill packet tells before it stores the new value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/SystemMessageFont.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "net/PacketManager.h"
#include "windows/Skills.h"

namespace {

class SkillReport : public ::testing::Test {
protected:
    nvtest::SystemMessageFont systemMessageFont;
    void SetUp() override {
        TextManager::startup();
        std::strcpy(skillNames[3], "Camping");
        std::memset(skillReportState, 0, kMaxSkills);
        skillBaseValues[3] = 500;
    }
    void TearDown() override {
        CApp::skillReportDiff = 1;
        skillBaseValues[3] = 0;
        std::memset(skillReportState, 0, kMaxSkills);
        TextManager::shutdown();
    }
    // One skill packet (0x3A, type 255) with the new base value, as the server sends it.
    static void Packet(int skill, int value) {
        uint8_t p[11] = {0x3A, 0, 11, 0xFF, uint8_t(skill >> 8), uint8_t(skill), uint8_t(value >> 8), uint8_t(value),
                         uint8_t(value >> 8), uint8_t(value), 0};
        PacketManager::HandleSkills(p, sizeof p);
    }
};

TEST_F(SkillReport, ChangesAddUpToTheThresholdAndTheLastOneIsTold) {
    struct Case {
        int diff;
        std::vector<int> values;  // successive new values of the skill, in tenths
        std::vector<std::string> told;
    } const cases[] = {
        {1, {501}, {"Your skill in Camping has increased by 0.1%.  It is now 50.1%."}},
        {1, {490}, {"Your skill in Camping has decreased by 1.0%.  It is now 49.0%."}},
        {1, {500}, {}},  // no change
        // Four rises of 0.1 stay silent; the fifth is told as a rise of 0.1, not of 0.5.
        {5, {501, 502, 503, 504, 505}, {"Your skill in Camping has increased by 0.1%.  It is now 50.5%."}},
        // A rise and an equal fall leave the sum at 0.
        {5, {503, 500, 502}, {}},
        // After a report the sum starts again: 3 then 3 more reaches 5 again.
        {5, {506, 509, 512}, {"Your skill in Camping has increased by 0.6%.  It is now 50.6%.",
                              "Your skill in Camping has increased by 0.3%.  It is now 51.2%."}},
        // A fall past the threshold after a smaller rise: told as the fall it was.
        {5, {503, 495}, {"Your skill in Camping has decreased by 0.8%.  It is now 49.5%."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diff);
        TextManager::journal.clear();
        std::memset(skillReportState, 0, kMaxSkills);
        skillBaseValues[3] = 500;
        CApp::skillReportDiff = c.diff;
        for (int v : c.values) Packet(3, v);
        EXPECT_EQ(TextManager::Texts(), c.told);
        EXPECT_EQ(skillBaseValues[3], c.values.back()) << "the packet stores the value after telling";
    }
}

TEST_F(SkillReport, AnIndexOutsideTheTableIsNotTold) {
    ReportSkillChange(-1, 10);
    ReportSkillChange(kMaxSkills, 10);
    EXPECT_TRUE(TextManager::journal.empty());
}
} // namespace
