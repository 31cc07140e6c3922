// prof.txt: records between Begin and End, the keywords and their values, the skill keywords,
// the parents of a category's children, and damaged files.
#include <gtest/gtest.h>

#include <string>

#include "login/ProfessionFile.h"
#include "tools/datagen/lib/CharacterCreationData.h"

namespace {

TEST(ProfessionFile, KeywordsFillTheRecordOfTheirBlock) {
    const auto r = ParseProfessionText(
        "Begin\n"
        "  name   Warrior\tignored\n"
        "TrueName \"The Warrior\" trailing\n"
        "DESC 12\n"
        "TopLevel TRUE\n"
        "Gump 5560\n"
        "Type category\n"
        "Children \"Fencer\",Archer.Mage\tKnight\n"
        "Skill swordsmanship 50\n"
        "Skill Tactics,30\n"
        "Stat Str 35\nStat dex 20\nStat INT 10\n"
        "Unknown words here\n"
        "\n"
        "End\n");
    ASSERT_EQ(r.size(), 1u);
    const ProfessionRecord& w = r[0];
    EXPECT_EQ(w.name, "Warrior");
    EXPECT_EQ(w.trueName, "The Warrior");
    EXPECT_EQ(w.desc, 12);
    EXPECT_EQ(w.topLevel, 1);
    EXPECT_EQ(w.gump, 5560);
    EXPECT_EQ(w.isCategory, 1);
    EXPECT_EQ(w.children, (std::vector<std::string>{"Fencer", "Archer", "Mage", "Knight"}));
    ASSERT_EQ(w.skills.size(), 2u);
    EXPECT_EQ(w.skills[0].id, 40);
    EXPECT_EQ(w.skills[0].value, 50);
    EXPECT_EQ(w.skills[1].id, 27);
    EXPECT_EQ(w.skills[1].value, 30);
    EXPECT_EQ(w.str, 35);
    EXPECT_EQ(w.dex, 20);
    EXPECT_EQ(w.intel, 10);
}

TEST(ProfessionFile, BeginAndEndAreFoundAnywhereInALine) {
    // "Beginner" starts a new record and "Legend" ends one: the words are found anywhere.
    const auto r = ParseProfessionText("Begin\nName A\nName Beginner\nDesc 3\nEnd\nBegin\nName B\nName Legend\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].name, "");  // the Name line of "Beginner" began a fresh record
    EXPECT_EQ(r[0].desc, 3);
}

TEST(ProfessionFile, WordsThatAreNotTheKeywordsValuesLeaveDefaults) {
    const auto r = ParseProfessionText(
        "Begin\nTopLevel yes\nType Profession\nTrueName  \"two spaces\"\nSkill Stealth 20\nSkill Juggling 10\n"
        "Stat Luck 5\nDesc 99999999999999\nEnd\n");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].topLevel, 0);
    EXPECT_EQ(r[0].isCategory, 0);
    EXPECT_EQ(r[0].trueName, "");  // the quote must follow exactly one space
    ASSERT_EQ(r[0].skills.size(), 2u);
    EXPECT_EQ(r[0].skills[0].id, 47);
    EXPECT_EQ(r[0].skills[1].id, -1);
    EXPECT_EQ(r[0].str + r[0].dex + r[0].intel, 0);
    EXPECT_EQ(r[0].desc, 2147483647);  // clamped, not wrapped
}

TEST(ProfessionFile, SkillKeywordsAreTheTableInAnyCase) {
    const struct {
        const char* keyword;
        int id;
    } table[] = {{"Alchemy", 0},        {"ANATOMY", 1},       {"itemid", 3},      {"Blacksmith", 7},
                 {"Peacemaking", 9},    {"Cooking", 13},      {"Healing", 17},    {"ForensicEvaluation", 19},
                 {"ResistingSpells", 26}, {"TasteIdentification", 36}, {"Veterinary", 39}, {"Meditation", 46},
                 {"Disarm", 48},        {"Necromancy", -1},   {"", -1},           {"Alchemy ", -1}};
    for (const auto& t : table) EXPECT_EQ(SkillFromKeyword(t.keyword), t.id) << t.keyword;
}

TEST(ProfessionFile, ChildrenGetTheFirstCategoryThatNamesThemAsParent) {
    auto r = ParseProfessionText(
        "Begin\nName Top\nChildren mid\nEnd\n"
        "Begin\nName Mid\nChildren leaf ghost\nEnd\n"
        "Begin\nName Leaf\nEnd\n"
        "Begin\nName leaf\nEnd\n");
    LinkProfessionParents(r);
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].parent, -1);
    EXPECT_EQ(r[1].parent, 0);
    EXPECT_EQ(r[2].parent, 1);   // the first record of the name, in any case
    EXPECT_EQ(r[3].parent, -1);  // a second record of the same name is nobody's child
    EXPECT_EQ(FindProfession(r, "GHOST"), -1);
}

TEST(ProfessionFile, LongLinesAreReadInPiecesOf254) {
    // A Children line longer than a line holds: its rest is read as a line of its own (no
    // keyword there), as the file reader does.
    std::string line = "Children";
    for (int i = 0; i < 40; ++i) line += " child" + std::to_string(i);
    const auto r = ParseProfessionText("Begin\n" + line + "\nEnd\n");
    ASSERT_EQ(r.size(), 1u);
    size_t kept = 0;
    for (const std::string& c : r[0].children) kept += c.size() + 1;
    EXPECT_LE(kept + 8, 254u);
    EXPECT_LT(r[0].children.size(), 40u);
}

TEST(ProfessionFile, AHugeFileIsCut) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Begin\nName N" + std::to_string(i) + "\nEnd\n";
    std::string many = "Begin\nChildren";
    for (int i = 0; i < 200; ++i) many += " c" + std::to_string(i) + (i % 20 == 19 ? "\nChildren" : "");
    const auto r = ParseProfessionText(text + many + "\nEnd\n");
    EXPECT_EQ(r.size(), 512u);
}

TEST(ProfessionFile, TheInstallsFileHasItsTreeAndThreeSkillsForEachProfession) {
    auto r = ParseProfessionText(datagen::InstallProfessionText());
    LinkProfessionParents(r);
    ASSERT_EQ(r.size(), 7u);
    int top = 0;
    for (const ProfessionRecord& p : r) {
        top += p.topLevel;
        if (p.isCategory) {
            for (const std::string& c : p.children) EXPECT_GE(FindProfession(r, c), 0) << c;
            continue;
        }
        ASSERT_EQ(p.skills.size(), 3u) << p.name;
        EXPECT_NE(p.skills[0].id, p.skills[1].id);
        EXPECT_NE(p.skills[1].id, p.skills[2].id);
        EXPECT_NE(p.skills[0].id, p.skills[2].id);
        EXPECT_EQ(p.skills[0].value + p.skills[1].value + p.skills[2].value, 100) << p.name;
        EXPECT_EQ(p.str + p.dex + p.intel, 65) << p.name;
    }
    EXPECT_EQ(top, 3);
}

}  // namespace
