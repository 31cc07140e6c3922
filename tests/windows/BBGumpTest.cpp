// The bulletin board: its list of lines and threads, scrolling, the remove button of the
// player's own messages, replies addressed to the thread's first message, the post packet,
// and threads that point at themselves or at messages the board does not list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/CInputControlGump.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "support/MemoryGumpArt.h"
#include "support/WorldFixture.h"
#include "tools/datagen/lib/FontWriter.h"
#include "windows/CBBGump.h"

using namespace nvtest;

namespace {

constexpr uint32_t kBoard = 0x40000A00u;

class BBGumpTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        PacketManager::RegisterInteractionHandlers();
        std::vector<datagen::FontSlot> slots(25);
        for (int f : {2, 6, 9}) slots[f] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 5; });
        const auto bytes = datagen::EncodeFontsMul(slots);
        ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
        art.Solid(2170, 400, 350, 0x1111);
        art.Solid(2080, 288, 40, 0x1112);
        art.Solid(2081, 260, 40, 0x1113);
        art.Solid(2082, 260, 40, 0x1114);
        art.Solid(2083, 288, 40, 0x1115);
        art.Solid(2094, 20, 10, 0x1116);
        for (int id : {2088, 2084, 2085, 2180, 2181, 2182, 5401, 5411, 55, 56}) art.Solid(id, 16, 16, 0x2222);
        MouseManager::startup();
        std::snprintf(CApp::name, sizeof CApp::name, "%s", "Tester");
        bbRequestPending = 0;
        Route(Bytes().u8(0x1A).u16(0).u32(kBoard).u16(kContainerGraphic).u16(1041).u16(1057).u8(0).var());
        Route(Bytes().u8(0x71).u16(0).u8(0).u32(kBoard).cstr("Town board").var());
        board = Top<CBBGump>();
    }
    void TearDown() override {
        WorldFixture::TearDown();
        MouseManager::shutdown();
        FontManager::clearFonts();
    }
    template <class T>
    static T* Top() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* t = dynamic_cast<T*>(g)) return t;
        return nullptr;
    }
    // A message into the board and its summary line.
    static void Message(uint32_t serial, uint32_t parent, const std::string& poster, const std::string& subject) {
        Route(Bytes().u8(0x25).u32(serial).u16(0x0EB0).u8(0).u16(1).u16(5).u16(5).u32(kBoard).u16(0).b);
        Route(Bytes().u8(0x71).u16(0).u8(1).u32(kBoard).u32(serial).u32(parent).u8(poster.size() + 1).cstr(poster)
                  .u8(subject.size() + 1).cstr(subject).u8(6).cstr("today").var());
    }
    // The whole message, as the server sends it after a request.
    static void Read(uint32_t serial, const std::string& poster, const std::string& subject, int lines) {
        Bytes m = Bytes().u8(0x71).u16(0).u8(2).u32(kBoard).u32(serial).u8(poster.size() + 1).cstr(poster)
                      .u8(subject.size() + 1).cstr(subject).u8(6).cstr("today").u16(400).u16(0).u8(0).u8(lines);
        for (int i = 0; i < lines; ++i) m.u8(2).cstr(std::to_string(i % 10));
        Route(m.var());
    }
    std::vector<int> Ys() const {
        std::vector<int> ys;
        for (CBBLineGump* l : board->lines) ys.push_back(l->visible ? l->y : -1);
        return ys;
    }
    testsupport::MemoryGumpArt art;
    CBBGump* board = nullptr;
};

// Boards share their art's picture under the name; a board opened after the art changed shows
// the new art.
TEST_F(BBGumpTest, ABoardOpenedAfterItsArtChangedShowsTheNewArt) {
    ASSERT_NE(board, nullptr);
    auto pixel = [](CBBGump* b, int x, int y) { return b->frames[0].pBMP->pixels()[size_t(y) * 400 + x]; };
    EXPECT_EQ(pixel(board, 5, 300), 0x1111);
    CBBGump* same = new CBBGump(nullptr, "Other board");
    EXPECT_EQ(pixel(same, 5, 300), 0x1111);
    art.Solid(2170, 400, 350, 0x1357);
    CBBGump* changed = new CBBGump(nullptr, "Other board");
    EXPECT_EQ(pixel(changed, 5, 300), 0x1357);
    delete same;
    delete changed;
}

TEST_F(BBGumpTest, TenMessagesShowNineUntilTheListScrolls) {
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->x, (screenWidth - 400) / 2);
    for (uint32_t i = 0; i < 10; ++i) Message(0x40000B00 + i, 0, "Bob", "Hi " + std::to_string(i));
    ASSERT_EQ(board->lines.size(), 10u);
    EXPECT_EQ(Ys(), (std::vector<int>{159, 177, 195, 213, 231, 249, 267, 285, 303, -1}));
    EXPECT_EQ(board->lines[0]->text, "Bob - Hi 0 [today]");
    EXPECT_EQ(board->lines[0]->x, 109);
    EXPECT_EQ(board->lines[0]->width, 246);
    board->ScrollDown();
    EXPECT_EQ(Ys(), (std::vector<int>{-1, 159, 177, 195, 213, 231, 249, 267, 285, 303}));
    board->ScrollUp();
    EXPECT_EQ(board->lines[0]->y, 159);
}

TEST_F(BBGumpTest, TheFirstReplyClosesAThreadThatOpensBelowItsParent) {
    Message(0x40000B01, 0, "Mira", "Fair");
    Message(0x40000B02, 0, "Bob", "Cat");
    Message(0x40000B03, 0x40000B01, "Tester", "RE: Fair");
    ASSERT_EQ(board->lines.size(), 3u);
    CBBLineGump* parent = board->lines[0];
    CBBLineGump* reply = board->lines[1];
    EXPECT_EQ(reply->messageSerial, 0x40000B03u);
    EXPECT_EQ(reply->x, 129);
    EXPECT_EQ(reply->width, 226);
    EXPECT_EQ(parent->threadState, 0);
    EXPECT_EQ(Ys(), (std::vector<int>{159, -1, 177}));  // the list did not move
    parent->ToggleThread(4, 4);
    EXPECT_EQ(parent->threadState, 1);
    EXPECT_EQ(Ys(), (std::vector<int>{159, 177, 195}));
    parent->ToggleThread(40, 4);  // outside the marker: nothing
    EXPECT_EQ(parent->threadState, 1);
    // The reply leaves: the thread has no replies again.
    Route(Bytes().u8(0x1D).u32(0x40000B03).b);
    EXPECT_EQ(board->lines.size(), 2u);
    EXPECT_EQ(parent->threadState, -1);
    EXPECT_EQ(Ys(), (std::vector<int>{159, 177}));
}

TEST_F(BBGumpTest, ThreadsPointingAtThemselvesOrAtUnknownMessagesStayHarmless) {
    Message(0x40000B01, 0x40000B01, "Bob", "Me");  // answers itself: a thread of its own
    // A parent in the board without a line: the reply goes last, hidden.
    Route(Bytes().u8(0x25).u32(0x40000BFE).u16(0x0EB0).u8(0).u16(1).u16(5).u16(5).u32(kBoard).u16(0).b);
    Message(0x40000B02, 0x40000BFE, "Bob", "Lost");
    Message(0x40000B05, 0x40000BFF, "Bob", "Nowhere");  // a parent the client has never seen: its own
    // A second summary for a message with a line: ignored.
    Route(Bytes().u8(0x71).u16(0).u8(1).u32(kBoard).u32(0x40000B01).u32(0).u8(4).cstr("Bob").u8(6).cstr("Again")
              .u8(6).cstr("today").var());
    ASSERT_EQ(board->lines.size(), 3u);
    EXPECT_EQ(board->lines[0]->parentSerial, 0u);
    EXPECT_TRUE(board->lines[1]->orphan);
    EXPECT_EQ(board->lines[2]->parentSerial, 0u);
    EXPECT_EQ(Ys(), (std::vector<int>{159, -1, 177}));
    // A reply to a reply joins the thread's first message.
    Message(0x40000B03, 0x40000B01, "Bob", "RE");
    Message(0x40000B04, 0x40000B03, "Bob", "RE RE");
    EXPECT_EQ(board->LineOf(0x40000B04)->parentSerial, 0x40000B01u);
}

TEST_F(BBGumpTest, OwnMessageWithoutRepliesHasARemoveButtonUntilAReplyComes) {
    Message(0x40000B01, 0, "Tester", "Mine");
    bbRequestPending = 1;
    bbPendingValue = 0;
    Read(0x40000B01, "Tester", "Mine", 2);
    auto* msg = Top<CBBMsgGump>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(bbRequestPending, 0);
    EXPECT_EQ(msg->body, (std::vector<std::string>{"0", "1"}));
    ASSERT_NE(msg->removeButton, nullptr);
    sent.clear();
    msg->Remove();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes().u8(0x71).u16(12).u8(6).u32(kBoard).u32(0x40000B01).b));
    Message(0x40000B02, 0x40000B01, "Bob", "RE: Mine");
    EXPECT_EQ(msg->removeButton, nullptr);
}

TEST_F(BBGumpTest, ARepliedReplyAddressesTheThreadAndAnEmptyBodyPostsNoLines) {
    Message(0x40000B01, 0, "Mira", "Fair");
    Message(0x40000B02, 0x40000B01, "Bob", "RE: Fair");
    // The reply was asked for from its line: its thread parent is the reply-to serial.
    bbRequestPending = 1;
    bbPendingValue = 0x40000B01;
    Read(0x40000B02, "Bob", "RE: Fair", 1);
    auto* read = Top<CBBMsgGump>();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->removeButton, nullptr);  // not the player's
    read->Reply();
    auto* compose = Top<CBBMsgGump>();
    ASSERT_NE(compose, read);
    EXPECT_TRUE(compose->composing);
    EXPECT_EQ(compose->replyTo, 0x40000B01u);
    EXPECT_STREQ(compose->subjectField->text, "RE: RE: Fair");
    EXPECT_EQ(compose->author, "Tester");
    sent.clear();
    compose->Post();
    ASSERT_EQ(sent.size(), 1u);
    const std::vector<uint8_t>& p = sent[0];
    // 0x71, length, 5, board, reply-to, subject (length + 1, text, NUL), line count 0.
    Bytes want = Bytes().u8(0x71).u16(0).u8(5).u32(kBoard).u32(0x40000B01).u8(13).cstr("RE: RE: Fair").u8(0);
    EXPECT_EQ(p, want.var());
    EXPECT_EQ(Top<CBBMsgGump>(), read);  // the compose window closed
}

TEST_F(BBGumpTest, TypedBodyWrapsAndPostsItsLines) {
    board->PostNew();
    auto* compose = Top<CBBMsgGump>();
    ASSERT_NE(compose, nullptr);
    EXPECT_EQ(compose->replyTo, 0u);
    CGumpManager::KillFocus();
    compose->OnLButtonDown(40, 125);
    EXPECT_EQ(CGumpManager::focusGump, compose);
    // Lines wrap at the text width less 2: 213 px of 5 px characters is 42 of them.
    std::string typed;
    for (int i = 0; i < 10; ++i) typed += "word ";
    for (unsigned char c : typed) compose->OnChar(c);
    ASSERT_EQ(compose->body.size(), 2u);
    EXPECT_EQ(compose->body[0], "word word word word word word word word");
    EXPECT_EQ(compose->body[1], "word word ");
    EXPECT_EQ(compose->caretLine, 1);
    // Backspace at the start of the second line joins it back and rewraps.
    compose->caretColumn = 0;
    compose->OnChar(8);
    EXPECT_EQ(compose->body.size(), 2u);
    // Enter is refused at 79 lines; typing stops at 80.
    for (int i = 0; i < 100; ++i) compose->OnChar(13);
    EXPECT_EQ(compose->body.size(), 79u);
    sent.clear();
    compose->Post();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3 + 1 + 4 + 4 + 1 + 1], 79);  // the line count after an empty subject
}

TEST_F(BBGumpTest, ADoubleClickAsksOnceUntilTheMessageArrives) {
    Message(0x40000B01, 0, "Mira", "Fair");
    CBBLineGump* line = board->lines[0];
    sent.clear();
    for (int i = 0; i < 2; ++i) {
        line->OnLButtonDown(100, 5);
        line->OnLButtonUp(100, 5);
        line->OnLButtonDown(100, 5);
        line->OnLButtonUp(100, 5);
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes().u8(0x71).u16(12).u8(3).u32(kBoard).u32(0x40000B01).b));
    EXPECT_EQ(bbRequestPending, 1);
    EXPECT_EQ(bbPendingValue, 0);
}

TEST_F(BBGumpTest, TheMessageWindowsResizeButtonKeepsItsHeightLimits) {
    board->PostNew();
    auto* compose = Top<CBBMsgGump>();
    ASSERT_NE(compose, nullptr);
    CGump* button = nullptr;
    for (CGump* c = compose->firstChild; c; c = c->next)
        if (c->IsButtonGump() && c->artId == 2094) button = c;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->x, 139);
    button->OnLButtonDown(1, 1);
    button->OnLButtonUp(1, 1);
    auto* handle = dynamic_cast<CResizeGump*>(MouseManager::pCapture);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->smallestHeight, 260);
    const int largest = std::max(260, screenHeight - compose->y - 20);
    EXPECT_EQ(handle->largestHeight, largest);
    EXPECT_EQ(handle->smallestWidth, compose->width + (compose->width & 1));
    handle->OnDrag(10, 10000);
    handle->OnLButtonUp(0, 0);
    EXPECT_EQ(compose->height, largest);
}

}  // namespace
