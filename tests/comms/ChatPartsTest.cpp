// The chat family's borders, pop-up menus and question dialogs: strips tiled from their art,
// menu sizes from the labels and rows (at most 11 rows shown), dialog heights and layout, the
// caret following the last click, answering, cancelling, and the open-chat request of a dialog
// without a parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comms/ChatBorder.h"
#include "comms/ChatDialog.h"
#include "comms/ChatListPanel.h"
#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
#include "comms/OpenChatPacket.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CThumbGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/UnicodeFont.h"
#include "support/ChatRecorder.h"
#include "support/GumpInputFixture.h"
#include "support/Utf16Text.h"

namespace {

using nvtest::FromU16;
using nvtest::U16;

struct Window : nvtest::ChatRecorder {
    Window(int w, int h) : ChatRecorder(0, 0, w, h) {}
};

// Art sizes: horizontal edge 2700 16 x 8, vertical edge 2701 6 x 8, arrows 16 x 16, thumb
// 14 x 14, track 16 x 10, cancel 2708 40 x 20, OK 2714 30 x 20.
class ChatParts : public nvtest::ChatFamilyTest {
protected:
    void SetUp() override {
        ChatFamilyTest::SetUp();
        std::vector<uint16_t> edge;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 16; ++c) edge.push_back(uint16_t(0x0400 + c));  // column c: 0x0400 + c
        art.Put(2700, 16, 8, edge);
        art.Solid(2701, 6, 8, 0x0500);
        for (int a = 250; a <= 253; ++a) art.Solid(a, 16, 16, 0x0100);
        art.Solid(254, 14, 14, 0x0200);
        art.Solid(256, 16, 10, 0x0300);
        art.Solid(2708, 40, 20, 0x0600);
        art.Solid(2709, 40, 20, 0x0601);
        art.Solid(2714, 30, 20, 0x0700);
        art.Solid(2715, 30, 20, 0x0701);
    }
    Window* AddWindow(int w, int h) {
        auto* win = new Window(w, h);
        CGumpManager::AddGump(win, nullptr);
        return win;
    }
};

TEST_F(ChatParts, BordersTileTheirArtAndCutTheLastTile) {
    Window* win = AddWindow(300, 300);
    auto* top = new ChatBorder(win);
    top->Place(0, 2700, 5, 6, 40);
    EXPECT_EQ(top->x, 5);
    EXPECT_EQ(top->width, 40);
    EXPECT_EQ(top->height, 8);
    const BMP* bmp = top->frames[0].pBMP;
    for (int x : {0, 15, 16, 31, 32, 39}) EXPECT_EQ(bmp->pixels()[size_t(7) * 40 + x], 0x0400 + x % 16) << x;
    auto* side = new ChatBorder(win);
    side->Place(1, 2701, 0, 8, 20);
    EXPECT_EQ(side->width, 6);
    EXPECT_EQ(side->height, 20);
    EXPECT_EQ(side->frames[0].pBMP->pixels()[size_t(19) * 6 + 5], 0x0500);
    EXPECT_TRUE(side->IsChatFamilyGump());
}

TEST_F(ChatParts, MenuSizesFollowTheLabelsAndAtMostElevenRows) {
    // Widest label "bbbbbbbb": 40 pixels; 40 + 2 x 6 + 16 + 4 = 72.
    std::vector<std::vector<uint16_t>> texts;
    for (int i = 0; i < 20; ++i) texts.push_back(U16(i == 1 ? u"bbbbbbbb" : u"aaaa"));
    std::vector<ChatListItem> items;
    for (int i = 0; i < 20; ++i) items.push_back({texts[size_t(i)].data(), 100 + i});
    struct Case {
        int count, width, height;
    } cases[] = {
        {1, 20 + 32, 14 + 16 + 32},  // 2 x (8 + 9) = 34 is below the least: thumb + edges + arrows
        {2, 72, 14 + 16 + 32},       // 2 x (8 + 18) = 52 is below it too
        {3, 72, 2 * (8 + 27)},
        {11, 72, 2 * (8 + 99)},
        {12, 72, 2 * (8 + 99)},
        {20, 72, 2 * (8 + 99)},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ChatListPanel::MeasureItems(items.data(), c.count, &w, &h);
        EXPECT_EQ(w, c.width) << c.count;
        EXPECT_EQ(h, c.height) << c.count;
    }
    // In a window: 20 items are as high as 11, and the box scrolls from the top.
    Window* win = AddWindow(300, 400);
    auto* menu = new ChatListPanel(win, items.data(), 20, 0x0C63);
    auto* eleven = new ChatListPanel(win, items.data(), 11, 0x0C63);
    EXPECT_EQ(menu->height, eleven->height);
    EXPECT_EQ(menu->height, 214);
    EXPECT_EQ(menu->width, 72);
    EXPECT_EQ(menu->textBox->lineCount, 20);
    EXPECT_EQ(menu->textBox->x, 6 + 16);
    EXPECT_EQ(menu->textBox->width, 72 - 12 - 16);
    EXPECT_EQ(menu->textBox->height, 214 - 16);
    EXPECT_EQ(menu->scrollBar->x, 6);
    EXPECT_EQ(menu->textBox->scrollPos, 0);
    EXPECT_EQ(menu->textBox->scrollRange, 20 * 18 - 198);
    EXPECT_EQ(menu->textBox->oldest->colour, CApp::chatColorMenuOption);
    EXPECT_EQ(menu->ValueOf(texts[1].data()), 101);
    menu->OnScrollStep(1, menu->scrollBar);
    EXPECT_EQ(menu->textBox->scrollPos, 18);
    EXPECT_EQ(menu->scrollBar->thumb->y, 16 + 18 * (198 - 32 - 14 + 1) / 162);
    // A window too small: the menu is held to its width and to its height less 16 + 8.
    Window* small = AddWindow(50, 100);
    auto* held = new ChatListPanel(small, items.data(), 20, 0);
    EXPECT_EQ(held->width, 50);
    EXPECT_EQ(held->height, 76);
    small->width = 40;
    small->height = 90;
    held->FitToParent();
    EXPECT_EQ(held->width, 40);
    EXPECT_EQ(held->height, 66);
    EXPECT_EQ(held->bottom->y, 66 - 8);
}

TEST_F(ChatParts, AMenuReportsTheClickedLabelAndClosesOnARightClick) {
    std::vector<uint16_t> a = U16(u"aaaa"), b = U16(u"bbbb");
    const ChatListItem items[] = {{a.data(), 1}, {b.data(), 2}};
    Window* win = AddWindow(300, 300);
    auto* menu = new ChatListPanel(win, items, 2, 0);
    menu->x = 10;
    menu->y = 20;
    // Two rows from the top of the text box (at 8 in the menu): "bbbb" at 26 .. 43.
    Click(10 + 30, 20 + 8 + 18 + 5);
    EXPECT_EQ(win->clicked, (std::vector<std::u16string>{u"bbbb"}));
    EXPECT_EQ(win->clickSender, menu);
    MouseManager::OnMouseMove(40, 30);
    MouseManager::OnRButtonDown(40, 30);
    MouseManager::OnRButtonUp(40, 30);
    EXPECT_EQ(win->closed, menu);
    EXPECT_EQ(win->firstChild, nullptr);
}

TEST_F(ChatParts, DialogHeightAndLayout) {
    // One line of prompt (18), buttons 20, edges 8: 18 + 20 + 4 x 8 + 18 = 88; a second field
    // adds 8 + 18.
    EXPECT_EQ(ChatDialog::HeightFor(18, 20, false), 88);
    EXPECT_EQ(ChatDialog::HeightFor(18, 20, true), 114);
    Window* win = AddWindow(400, 300);
    auto* d = new ChatDialog(win, 5, U16(u"Join which conference?").data(), U16(u"Name:").data(),
                             U16(u"Password:").data());
    EXPECT_EQ(d->width, 200);
    EXPECT_EQ(d->height, 114);
    EXPECT_EQ(d->x, 100);
    EXPECT_EQ(d->y, (300 - 114) / 2);
    EXPECT_EQ(d->parent, win);
    EXPECT_EQ(d->promptBox->newest->colour, 0x7C1F);
    EXPECT_EQ(d->firstLabelBox->newest->colour, 0x7FE0);
    EXPECT_EQ(d->firstInput->newest->colour, 0x7FFF);
    // "Name:" is 25 pixels, its box 29 wide from the left edge; the field fills the row.
    EXPECT_EQ(d->firstLabelBox->x, 6);
    EXPECT_EQ(d->firstLabelBox->width, 29);
    EXPECT_EQ(d->firstInput->x, 35);
    EXPECT_EQ(d->firstInput->width, 200 - 6 - 35);
    EXPECT_EQ(d->firstInput->y, 8 + 18 + 8);
    EXPECT_EQ(d->secondInput->y, 114 - 8 - 20 - 18);
    EXPECT_EQ(d->cancelButton->x, 200 - 6 - 40);
    EXPECT_EQ(d->okButton->x, 200 - 6 - 40 - 30);
    EXPECT_EQ(d->cancelButton->y, 114 - 8 - 20);
    int borders = 0;
    for (ChatBorder* b : d->borders) borders += b ? 1 : 0;
    EXPECT_EQ(borders, 7);
    EXPECT_EQ(CGumpManager::focusGump, d);
    EXPECT_EQ(d->firstInput->caret, 0);
    auto* lone = new ChatDialog(nullptr, -1, U16(u"Your chat name?").data(), U16(u"Name:").data(), nullptr);
    EXPECT_EQ(lone->height, 88);
    EXPECT_EQ(lone->x, 220);
    EXPECT_EQ(lone->y, 240 - 44);
    borders = 0;
    for (ChatBorder* b : lone->borders) borders += b ? 1 : 0;
    EXPECT_EQ(borders, 6);
    lone->Cancel();
}

TEST_F(ChatParts, TheCaretFollowsTheLastClickAndEnterAnswers) {
    Window* win = AddWindow(400, 300);
    auto* d = new ChatDialog(win, 5, U16(u"Join?").data(), U16(u"Name:").data(), U16(u"Password:").data());
    const int dx = d->x, dy = d->y;
    for (int c : {int('a'), int('b')}) CGumpManager::focusGump->OnChar(c);
    Click(dx + 100, dy + d->secondInput->y + 5);  // a release below the first field
    EXPECT_EQ(d->secondInput->caret, 0);
    EXPECT_EQ(d->firstInput->caret, -1);
    EXPECT_EQ(CGumpManager::focusGump, d);
    CGumpManager::focusGump->OnChar('x');
    Click(dx + 100, dy + d->firstInput->y + 5);
    EXPECT_EQ(d->firstInput->caret, 2);
    EXPECT_EQ(d->secondInput->caret, -1);
    CGumpManager::focusGump->OnChar('c');
    // Escape gives up the focus and answers nothing.
    CGumpManager::focusGump->OnChar(27);
    EXPECT_EQ(CGumpManager::focusGump, nullptr);
    EXPECT_EQ(d->firstInput->caret, -1);
    EXPECT_EQ(win->answered, nullptr);
    Click(dx + 100, dy + d->firstInput->y + 5);
    d->OnChar(13);
    EXPECT_EQ(win->answered, d);
    EXPECT_EQ(win->first, u"abc");
    EXPECT_TRUE(win->secondGiven);
    EXPECT_EQ(win->second, u"x");
    EXPECT_EQ(win->cancelled, nullptr);
    EXPECT_EQ(win->firstChild, nullptr);
}

TEST_F(ChatParts, CancelAndOkByMouseAndDraggingTheBorder) {
    Window* win = AddWindow(400, 300);
    auto* d = new ChatDialog(win, 5, U16(u"Sure?").data(), U16(u"Why:").data(), nullptr);
    const int cx = d->x + d->cancelButton->x + 5, cy = d->y + d->cancelButton->y + 5;
    // Dragging the top border moves the dialog.
    MouseManager::OnMouseMove(d->x + 50, d->y + 3);
    MouseManager::Update();
    MouseManager::OnLButtonDown(d->x + 50, d->y + 3);
    const int x0 = d->x, y0 = d->y;
    MouseManager::OnMouseMove(x0 + 50 + 30, y0 + 3 + 12);
    MouseManager::Update();
    MouseManager::OnLButtonUp(x0 + 80, y0 + 15);
    EXPECT_EQ(d->x, x0 + 30);
    EXPECT_EQ(d->y, y0 + 12);
    Click(cx + 30, cy + 12);
    EXPECT_EQ(win->cancelled, d);
    EXPECT_EQ(win->answered, nullptr);

    auto* e = new ChatDialog(win, 6, U16(u"Sure?").data(), U16(u"Why:").data(), nullptr);
    e->OnChar('z');
    Click(e->x + e->okButton->x + 5, e->y + e->okButton->y + 5);
    EXPECT_EQ(win->answered, e);
    EXPECT_EQ(win->first, u"z");
    EXPECT_FALSE(win->secondGiven);
}

TEST_F(ChatParts, ADialogWithoutParentSendsTheOpenChatRequest) {
    std::vector<std::vector<uint8_t>> sent;
    PacketManager::setSendHook([&](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
    // No game connection: nothing goes.
    auto* d = new ChatDialog(nullptr, -1, U16(u"Name?").data(), U16(u"Name:").data(), nullptr);
    d->OnChar('A');
    d->OnChar(13);
    EXPECT_TRUE(sent.empty());

    auto sock = std::make_unique<CClientSock>();
    CClientSock* saved = pClientSock;
    pClientSock = sock.get();
    sock->handle = 9;
    sock->gameMode = 1;
    auto* e = new ChatDialog(nullptr, -1, U16(u"Name?").data(), U16(u"Name:").data(), nullptr);
    for (int c : {int('B'), int('o')}) e->OnChar(c);
    e->OnChar(13);
    // A cancelled one and one with another id send nothing.
    (new ChatDialog(nullptr, -1, U16(u"Name?").data(), U16(u"Name:").data(), nullptr))->Cancel();
    (new ChatDialog(nullptr, 3, U16(u"Name?").data(), U16(u"Name:").data(), nullptr))->Answer();
    shutdownSequenceStarted = 1;
    (new ChatDialog(nullptr, -1, U16(u"Name?").data(), U16(u"Name:").data(), nullptr))->Answer();
    shutdownSequenceStarted = 0;
    sock->handle = -1;
    pClientSock = saved;
    PacketManager::setSendHook(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<uint8_t> want(64, 0);
    want[0] = 0xB5;
    want[3] = 'B';
    want[5] = 'o';
    EXPECT_EQ(sent[0], want);
    // A name of more than 30 characters is cut to 30; the last character stays zero.
    uint8_t packet[64];
    const std::vector<uint16_t> longName = U16(std::u16string(40, u'x'));
    BuildOpenChatPacket(packet, longName.data());
    EXPECT_EQ(packet[61], 'x');
    EXPECT_EQ(packet[62], 0);
    EXPECT_EQ(packet[63], 0);
}

}  // namespace
