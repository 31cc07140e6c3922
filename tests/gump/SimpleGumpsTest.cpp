// The small boxes: the modal question, the waiting box and its focus hand-back, the death menu's
// two choices, pictures that never take the mouse, and signs.
#include <gtest/gtest.h>

#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CDeathMenuGump.h"
#include "gump/CDumbGump.h"
#include "gump/CGumpManager.h"
#include "gump/CSignGump.h"
#include "gump/CWaitingGump.h"
#include "gump/MouseManager.h"
#include "gump/CYesNoGump.h"
#include "net/PacketManager.h"
#include "support/MemoryGumpArt.h"

namespace {

// Counts at namespace scope because Question has no link to the fixture. SetUp sets it back to 0
// for each test.
int yesCalls = 0;
// Yes is passed as a base class member pointer, which is valid only because the callback runs on
// an object that really is a Question.
struct Question : CYesNoGump {
    using CYesNoGump::CYesNoGump;
    void Yes() { ++yesCalls; }
};

class SimpleGumps : public ::testing::Test {
protected:
    void SetUp() override {
        screenWidth = 640;
        screenHeight = 480;
        CApp::inGame = 0;
        CGumpManager::startup();
        // This art gives the question its size, so centring puts it at 320 - 160 / 2 and 240 - 110
        // / 2.
        art.Solid(2070, 160, 110, 0x0101);
        for (int id : {2071, 2072, 2073, 2074, 2075, 2076, 1153, 1154, 1155, 5050, 5051}) art.Solid(id, 20, 10, 0x0202);
        // Two sets of nine frame pieces, 8 pixels square, which is where the 2 * 8 in the expected
        // box sizes comes from. The colours differ, so a test can tell which set was drawn.
        for (int i = 0; i < 9; ++i) {
            art.Solid(2600 + i, 8, 8, 0x0303);
            art.Solid(5100 + i, 8, 8, 0x0404);
        }
        yesCalls = 0;
        // Copies the bytes of each packet, so the tests can compare them after the send has
        // returned.
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
    }
    void TearDown() override {
        CGumpManager::shutdown();
        // The hook captures this fixture, so it must not outlive the test.
        PacketManager::setSendHook(nullptr);
    }
    testsupport::MemoryGumpArt art;
    std::vector<std::vector<uint8_t>> sent;
};

TEST_F(SimpleGumps, QuestionIsModalCentredAndRunsItsCallbacksOnItself) {
    auto* q = new Question("Really?", static_cast<GumpButtonCallback>(&Question::Yes), &CGump::CloseSelf, nullptr);
    CGumpManager::AddGump(q, nullptr);
    EXPECT_EQ(CGumpManager::modalGump, q);
    EXPECT_EQ(q->x, 320 - 80);
    EXPECT_EQ(q->y, 240 - 55);
    // Only the question can be hit while it is open; its yes button sits at (100, 75).
    EXPECT_EQ(CGumpManager::GetGumpAt(q->x + 105, q->y + 80, nullptr, 0), q->yesButton);
    EXPECT_EQ(CGumpManager::GetGumpAt(5, 5, nullptr, 0), nullptr);
    // Yes only counts and leaves the question open, so the no button can still be pressed
    // afterwards.
    q->yesButton->OnLButtonDown(1, 1);
    q->yesButton->OnLButtonUp(1, 1);
    EXPECT_EQ(yesCalls, 1);
    q->noButton->OnLButtonDown(1, 1);
    q->noButton->OnLButtonUp(1, 1);  // closes the question
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
}

TEST_F(SimpleGumps, WaitingBoxTakesTheFocusAndGivesItBack) {
    // The field holds the focus before the box opens, so there is a holder to give it back to.
    auto* field = new CGump;
    CGumpManager::AddGump(field, nullptr);
    CGumpManager::SetFocus(field);
    // A position of -1, -1 centres the box: the width is 16 + 115 = 131, so x is 320 - 65 = 255.
    auto* box = new CWaitingGump(-1, -1, "Connecting... ", nullptr, 0, 0, 0, 0);
    CGumpManager::AddGump(box, nullptr);
    EXPECT_EQ(CGumpManager::focusGump, box);
    EXPECT_EQ(box->width, 2 * 8 + 115);
    EXPECT_EQ(box->height, 2 * 8 + 33);
    EXPECT_EQ(box->x, 320 - box->width / 2);
    ASSERT_NE(box->button, nullptr);
    EXPECT_EQ(box->button->visible, 1);
    EXPECT_EQ(box->button->y, box->height - 20);
    EXPECT_TRUE(box->HitTest(0, 0));  // the frame's corner pixel
    EXPECT_EQ(box->button->pressedArt, 1155) << "a message box confirms";
    EXPECT_EQ(box->button->hoverArt, 1154);
    box->OnChar(13);                  // Enter acts as the OK button: the box goes
    EXPECT_EQ(CGumpManager::focusGump, field);

    // A large busy box: the cancel button, the busy cursor while it lives, hit everywhere, fixed
    // in place; Enter acts as its button even while the button is hidden.
    const int busyBefore = MouseManager::busyCount;
    // The large box is 284 by 140, which puts it at 178, 170. Its owner is the field.
    auto* wait = new CWaitingGump(-1, -1, "Please wait", field, 1, 1, 0, 0);
    CGumpManager::AddGump(wait, nullptr);
    EXPECT_EQ(wait->width, 2 * 8 + 268);
    EXPECT_EQ(wait->height, 2 * 8 + 124);
    EXPECT_EQ(wait->x, 320 - wait->width / 2);
    EXPECT_EQ(wait->y, 240 - wait->height / 2);
    EXPECT_EQ(wait->button->pressedArt, 1152);
    EXPECT_EQ(wait->button->hoverArt, 1151);
    EXPECT_EQ(MouseManager::busyCount, busyBefore + 1);
    EXPECT_TRUE(wait->HitTest(wait->width / 2, wait->height / 2));
    const int x0 = wait->x;
    // The drag covers 50 pixels each way, enough to show any movement of a box that should stay
    // fixed.
    wait->OnLButtonDown(10, 10);
    wait->OnDrag(60, 60);
    wait->OnLButtonUp(60, 60);
    EXPECT_EQ(wait->x, x0);
    wait->button->visible = 0;
    // A hidden owner must not receive the focus, so closing the box leaves nobody focused.
    field->visible = 0;
    wait->OnChar(13);
    EXPECT_EQ(MouseManager::busyCount, busyBefore) << "the busy cursor ends with the box";
    EXPECT_EQ(CGumpManager::focusGump, nullptr) << "the box is gone; its owner was hidden";

    auto* quiet = new CWaitingGump(-1, -1, "Please wait", nullptr, 0, 0, 0, 0);
    CGumpManager::AddGump(quiet, nullptr);
    delete field;  // the former holder goes first: the box forgets it
    delete quiet;
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
}

TEST_F(SimpleGumps, DeathMenuSendsEachChoice) {
    auto* menu = new CDeathMenuGump;
    // The test sets the modal window itself here, before adding the menu. Closing the menu must
    // still clear it.
    CGumpManager::modalGump = menu;
    CGumpManager::AddGump(menu, nullptr);
    EXPECT_EQ(menu->width, 280);
    EXPECT_EQ(menu->frames[0].pBMP->pixels()[0], 0x0404);  // the frame is drawn
    // This choice sends its packet on each call and leaves the menu open, so two calls give two
    // packets and the menu stays modal.
    menu->ResurrectWithPenalties();
    menu->ResurrectWithPenalties();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<uint8_t>{0x2C, 1}));
    EXPECT_EQ(CGumpManager::modalGump, menu);
    // The ghost button (at 20, 20) sends 2 and closes the menu.
    CGump* ghost = CGumpManager::GetGumpAt(menu->x + 25, menu->y + 25, nullptr, 0);
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->IsButtonGump());
    // The release closes the menu and its button with it, so the checks below look only at the
    // sent packets and the manager.
    ghost->OnLButtonDown(1, 1);
    ghost->OnLButtonUp(1, 1);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (std::vector<uint8_t>{0x2C, 2}));
    EXPECT_EQ(CGumpManager::firstGump, nullptr);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
}

TEST_F(SimpleGumps, PicturesNeverTakeTheMouseAndSignsCloseOnARightClick) {
    // The 10 by 10 pixels are all non-zero, so the miss below does not come from a transparent
    // spot.
    const std::vector<uint16_t> px(100, 0x7FFF);
    auto* picture = new CDumbGump(10, 10, nullptr, 10, 10, 0, px.data(), -1);
    CGumpManager::AddGump(picture, nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(15, 15, nullptr, 0), nullptr);

    art.Solid(300, 40, 30, 0x0505);
    auto* sign = new CSignGump(100, 100, 300, "first", "Welcome", nullptr);
    CGumpManager::AddGump(sign, nullptr);
    EXPECT_EQ(CGumpManager::GetGumpAt(110, 110, nullptr, 0), sign);
    // The sign moves by the distance from the press point: 10 across and 20 down, from 100, 100 to
    // 110, 120.
    sign->OnLButtonDown(5, 5);
    sign->OnDrag(15, 25);
    EXPECT_EQ(sign->x, 110);
    EXPECT_EQ(sign->y, 120);
    sign->OnLButtonUp(15, 25);
    sign->OnRButtonUp(0, 0);
    // The right click removed only the sign, so the picture is first in the list again.
    EXPECT_EQ(CGumpManager::firstGump, picture);
}

}  // namespace
