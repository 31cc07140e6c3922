// The skills window's list and its changes: the walk over groups (group -1 first, closed groups
// without their skills), dragging a skill into a closed group, deleting a group with its
// renumbering, the refusals, the lock and use buttons and what they send, and the stretched
// scroll painter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CWaitingGump.h"
#include "net/PacketManager.h"
#include "support/MemoryGumpArt.h"
#include "support/WindowFixture.h"
#include "windows/CSkillGump.h"
#include "windows/SkillStateButton.h"

namespace {
using Row = CSkillGump::Row;

class SkillGumpTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        art.Solid(8000, 344, 60, 0x1111);
        art.Solid(8001, 304, 40, 0x2222);
        art.Solid(8002, 304, 40, 0x3333);
        art.Solid(8003, 344, 50, 0x4444);
        art.Solid(2093, 70, 16, 0x0101);
        art.Solid(2094, 70, 12, 0x0202);
        art.Solid(2436, 12, 14, 0x0303);
        art.Solid(2438, 12, 14, 0x0404);
        art.Solid(2092, 12, 14, 0x0505);
        art.Solid(2103, 12, 12, 0x0606);
        window = new CSkillGump(100, 100);
        CGumpManager::AddGump(window, nullptr, 0);
        CGumpManager::skillGump = window;
        // Five skills: positions in name order are A(2) B(0) C(4) D(1) E(3).
        const char* names[] = {"B", "D", "A", "E", "C"};
        numSkills = 5;
        for (int s = 0; s < kMaxSkills; ++s) {
            std::strcpy(skillNames[s], s < 5 ? names[s] : "");
            skillUsable[s] = s == 2 ? 1 : 0;
            skillGroupOf[s] = 0;
            skillLocks[s] = 0;
            skillValues[s] = skillBaseValues[s] = 0;
        }
        SortSkillOrder();
        numSkillGroups = 3;
        SetSkillGroupName(1, "One");
        SetSkillGroupName(2, "Two");
    }
    void TearDown() override {
        WindowFixture::TearDown();
        numSkills = 0;
        numSkillGroups = 1;
        std::memset(skillGroupOf, 0, sizeof skillGroupOf);
    }
    // The rows as text: "H0" for a header, a skill's name for a skill.
    std::string Rows() const {
        std::string out;
        for (const Row& r : window->Walk()) {
            if (!out.empty()) out += ' ';
            out += r.isGroup ? "H" + std::to_string(r.index) : std::string(skillNames[skillOrder[r.index]]);
        }
        return out;
    }
    CWaitingGump* Box() const {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (g->IsWaitingGump()) return static_cast<CWaitingGump*>(g);
        return nullptr;
    }
    CSkillGump* window = nullptr;
};

TEST_F(SkillGumpTest, TheWalkListsUngroupedSkillsFirstAndOnlyOpenGroupsSkills) {
    skillGroupOf[1] = -1;  // D above the first header
    skillGroupOf[0] = skillGroupOf[3] = 2;  // B and E in "Two"
    EXPECT_EQ(Rows(), "D H0 H1 H2");
    window->groupOpen[0] = window->groupOpen[2] = 1;
    EXPECT_EQ(Rows(), "D H0 A C H1 H2 B E");
    // A group past the count is not listed at all.
    skillGroupOf[4] = 7;
    EXPECT_EQ(Rows(), "D H0 A H1 H2 B E");
}

TEST_F(SkillGumpTest, DraggingASkillOntoAClosedGroupsHeaderHidesItAndLowersTheRowCount) {
    window->groupOpen[0] = 1;
    window->Redraw(-1);
    ASSERT_EQ(Rows(), "H0 A B C D E H1 H2");
    ASSERT_EQ(window->rowCount, 8);
    const int row = 76;  // row 0's top: listTop 74 + 2
    // Press on "B" (row 2; without fonts a skill is hit at x = listLeft + 22 only), move past
    // 4 pixels, then over the header of the closed group 1 (row 6).
    window->OnLButtonDown(50, row + 2 * 17 + 5);
    window->OnDrag(50, row + 2 * 17 + 12);
    ASSERT_TRUE(window->dragging);
    EXPECT_EQ(window->dragSkill, 1);
    window->OnDrag(40, row + 6 * 17 + 5);
    EXPECT_EQ(window->dragGroup, 1);
    EXPECT_EQ(Rows(), "H0 A C D E H1 H2");  // shown at its target: inside the closed group
    window->OnLButtonUp(40, row + 6 * 17 + 5);
    EXPECT_FALSE(window->dragging);
    EXPECT_EQ(skillGroupOf[0], 1);
    EXPECT_EQ(window->rowCount, 7);
    EXPECT_EQ(Rows(), "H0 A C D E H1 H2");
}

TEST_F(SkillGumpTest, DeletingAGroupRenumbersTheLaterOnesWithTheirOpenFlags) {
    numSkillGroups = 4;
    SetSkillGroupName(3, "Three");
    skillGroupOf[0] = 1;
    skillGroupOf[1] = skillGroupOf[3] = 2;
    skillGroupOf[4] = 3;
    window->groupOpen[3] = 1;
    ASSERT_TRUE(window->DeleteGroup(2, false));
    EXPECT_EQ(numSkillGroups, 3);
    EXPECT_STREQ(skillGroupNames[2], "Three");
    EXPECT_EQ(skillGroupOf[1], 0);
    EXPECT_EQ(skillGroupOf[3], 0);
    EXPECT_EQ(skillGroupOf[4], 2);
    EXPECT_EQ(skillGroupOf[0], 1);
    EXPECT_EQ(window->groupOpen[2], 1);
    EXPECT_EQ(window->groupOpen[3], 0);
    EXPECT_EQ(Rows(), "H0 H1 H2 C");
    EXPECT_EQ(window->rowCount, 4);
}

TEST_F(SkillGumpTest, GroupZeroAndAThirteenthGroupAreRefusedInTheBox) {
    EXPECT_FALSE(window->DeleteGroup(0, true));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text, "Cannot delete this group.");
    EXPECT_EQ(numSkillGroups, 3);
    delete Box();
    for (int i = 3; i < kMaxSkillGroups; ++i) window->NewGroup();
    EXPECT_EQ(numSkillGroups, 12);
    EXPECT_STREQ(skillGroupNames[11], "New Group");
    EXPECT_EQ(Box(), nullptr);
    window->NewGroup();
    EXPECT_EQ(numSkillGroups, 12);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->text, "Too many skill groups.");
}

TEST_F(SkillGumpTest, TheLockButtonStepsUpDownLockedAndSendsEachState) {
    SkillStateButton button(0, 0, 3);
    const uint8_t expected[] = {1, 2, 0};
    for (uint8_t state : expected) {
        button.OnLButtonUp(0, 0);
        EXPECT_EQ(skillLocks[3], state);
        EXPECT_EQ(button.normalArt, SkillStateButton::ArtOf(state));
        ASSERT_FALSE(sent.empty());
        // 0x3A, length 6, skill word, state.
        EXPECT_EQ(sent.back(), (std::vector<uint8_t>{0x3A, 0x00, 0x06, 0x00, 0x03, state}));
    }
    skillLocks[3] = 9;  // a state the server made up stays as it is
    button.OnLButtonUp(0, 0);
    EXPECT_EQ(skillLocks[3], 9);
    EXPECT_EQ(button.normalArt, SkillStateButton::kLockedArt);
}

TEST_F(SkillGumpTest, OnlyUsableSkillsGetAUseButtonWhichSendsTheSkillNumber) {
    window->groupOpen[0] = 1;
    window->Redraw(-1);
    std::vector<CButtonGump*> uses;
    int locks = 0;
    for (CGump* c = window->firstChild; c; c = c->next) {
        if (c->IsSkillStateButton()) ++locks;
        if (c->IsButtonGump() && static_cast<CButtonGump*>(c)->reportsId) uses.push_back(static_cast<CButtonGump*>(c));
    }
    EXPECT_EQ(locks, 5);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0]->buttonId, 2);
    EXPECT_EQ(uses[0]->y, 76 + 17 + 1);  // "A", row 1: the first under the open header
    sent.clear();
    uses[0]->OnLButtonDown(1, 1);
    uses[0]->OnLButtonUp(1, 1);
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& p = sent[0];
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(p[0], 0x12);
    EXPECT_EQ(p[3], 0x24);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.data()) + 4), "2 0");
    EXPECT_EQ(CApp::lastSkill, 2);
}

TEST_F(SkillGumpTest, ADesktopRecordGivesThePlaceTheStateAndTheSize) {
    delete window;
    CGumpManager::SavedGump saved;
    saved.kind = 4;
    saved.x = 300;
    saved.y = 40;
    saved.width = 350;
    saved.height = 400;
    CGumpManager::savedGumps[0] = saved;
    CGumpManager::numSavedGumps = 1;
    CGumpManager::loadingDesktop = 1;
    window = new CSkillGump(100, 100);
    CGumpManager::AddGump(window, nullptr, 0);
    EXPECT_EQ(window->x, 300);
    EXPECT_EQ(window->y, 40);
    EXPECT_EQ(window->width, 352);  // rounded up to a multiple of 8
    EXPECT_EQ(window->height, 400);
    EXPECT_EQ(window->listBottom, 400 - 12 - 70);
    EXPECT_EQ(window->thumb->maxY + window->thumb->height, 400 - 12 - 70);  // the track ends with the list
    EXPECT_EQ(window->minimized, 0);
    EXPECT_EQ(CGumpManager::numSavedGumps, 0);
    EXPECT_EQ(CGumpManager::loadingDesktop, 0);
}

TEST(DrawScrollArt, StacksTopMiddlesAndBottomAsTheBitmapAllows) {
    testsupport::MemoryGumpArt art;
    const uint16_t A = 0x0A0A, B = 0x0B0B, C = 0x0C0C, D = 0x0D0D;
    art.Solid(50, 40, 10, A);
    art.Solid(51, 20, 7, B);
    art.Solid(52, 20, 7, C);
    art.Solid(53, 40, 8, D);
    BMP* bmp = CreateBMP(40, 100);
    DrawScrollArt(50, 2, bmp, 2, 5);
    auto at = [&](int x, int y) { return bmp->pixels()[size_t(y) * 40 + x]; };
    // Top at rows 2..11; the bottom's top is 100 - 8 - 5 = 87, drawn from row 86 to 93; the
    // middles, 10 px in ((40 - 20) / 2), from row 10 + 2 - 1 = 11 in steps of 7, B C B C ...,
    // the last one (from 81) clipped at row 87.
    EXPECT_EQ(at(5, 1), 0);
    EXPECT_EQ(at(5, 2), A);
    EXPECT_EQ(at(5, 11), A);
    EXPECT_EQ(at(15, 11), B);
    EXPECT_EQ(at(15, 18), C);
    EXPECT_EQ(at(15, 80), C);
    EXPECT_EQ(at(15, 81), B);
    EXPECT_EQ(at(15, 85), B);
    EXPECT_EQ(at(5, 50), 0);
    EXPECT_EQ(at(35, 86), D);
    EXPECT_EQ(at(5, 93), D);
    EXPECT_EQ(at(5, 94), 0);
    FreeBMP(bmp);
}

}  // namespace
