/*
 * Runs the GM chat window: it builds the boxes, borders and buttons, lays them out and exchanges
 * text with the messenger. Construction announces the conversation with command 10, and
 * destruction ends it with command 11. The chat font is a shared flag that GMFont raises for the
 * length of a scope. The destructor keeps the window's placement in
 * CGumpManager::savedGMChatPlacement, from which OpenGMChatGump builds the next window.
 */
#include "comms/GMChatGump.h"

#include <algorithm>
#include <string>

#include "comms/ChatProtocol.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"

namespace {
constexpr int kBorderArt = 2700, kSideArt = 2701, kStripArt = 256, kMenuButtonArt = 252;
constexpr int kResizeArt = 2703, kMinimizeArt = 2710, kCloseArt = 2708;

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

std::vector<uint16_t> Wide(const char* s) {
    std::vector<uint16_t> v;
    // The cast to uint8_t stops sign extension where char is signed: the byte 0xE9 becomes 0x00E9,
    // not 0xFFE9.
    for (; *s; ++s) v.push_back(uint8_t(*s));
    v.push_back(0);
    return v;
}

// While the GM chat draws its text: the chat font with a blank of 6 pixels, no anti-aliasing.
struct GMFont {
    // The flag is set and cleared, not counted. When an inner scope ends, as in Layout called from
    // the constructor, the font is off for the outer scope too, so text work belongs before such a
    // call.
    GMFont() { ChatTextBox::gmChatFontActive = 1; }
    ~GMFont() { ChatTextBox::gmChatFontActive = 0; }
};

// The translation of a conversation line: prefix, ": " and the text in the chat text colour.
void AddTranslated(int, uint32_t, void* box, const char16_t* text) {
    auto* b = static_cast<ChatTextBox*>(box);
    // The box comes back through the callback as an untyped pointer, so it is checked for being
    // live before a line is added.
    if (!Live(b)) return;
    GMFont font;
    AddTranslatedLine(b, nullptr, reinterpret_cast<const uint16_t*>(text));
}
} // namespace

void GMChatScrollBar::Place(int px, int py, int h) {
    ChatScrollBar::Place(px, py, h);
    width = GumpArtWidth(kStripArt) + 2;
}

GMChatGump::GMChatGump(int gx, int gy, int w, int h, int id, const uint16_t* name_)
    : ChatWindow(gx, gy, 1, w, h), conversationId(id) {
    name = "GMChatGump";
    GMFont font;
    CGumpManager::gmChatGump = this;
    int n = 0;
    // Copies at most 255 units, so the terminator fits in gmName; a null name leaves it empty.
    for (; name_ && name_[n] && n + 1 < kNameUnits; ++n) gmName[n] = name_[n];
    gmName[n] = 0;

    titleBox = new GMChatTextBox(this, 0, 0, 1, kTitle, CApp::chatColorConferenceMenuBackground);
    input = new GMChatTextBox(this, 1, 0, 12, kInput, CApp::chatColorInputBackground);
    conversation = new GMChatTextBox(this, 1, 0, 256, kConversation, CApp::chatColorTextBackground);
    conversationBar = new GMChatScrollBar(this);
    for (GMChatBorder*& b : borders) b = new GMChatBorder(this);
    // The buttons last: they lie over the boxes' corners.
    minimizeButton = AddWindowButton(kMinimizeArt, kMinimizeArt + 1, ButtonCallback(&GMChatGump::OnMinimizeButton));
    resizeButton = AddWindowButton(kResizeArt, kResizeArt, ButtonCallback(&GMChatGump::OpenResizeGump));
    closeButton = AddWindowButton(kCloseArt, kCloseArt + 1, ButtonCallback(&GMChatGump::OnCloseButton));

    const std::vector<uint16_t> title = Wide("NORVANE ONLINE GM CHAT"), welcome = Wide("Welcome to Norvane Online GM chat!");
    titleBox->AddLine(title.data(), CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, -1, -1, nullptr);
    conversation->AddLine(welcome.data(), CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, -1, -1, nullptr);
    const uint16_t empty[1] = {0};
    input->AddLine(empty, CApp::chatColorInput, CApp::chatColorInput, -1, -1, nullptr);
    Layout();
    CGumpManager::AddGump(this, nullptr, 0);
    // Send reads conversationId and gmName, so both are filled by now.
    Send(10, nullptr);
}

GMChatGump::~GMChatGump() {
    KeepGMChatPlacement(this);
    // The slot is cleared only while it still points here, so another window registered in it is
    // left alone.
    if (CGumpManager::gmChatGump == this) CGumpManager::gmChatGump = nullptr;
    Send(11, nullptr);
}

void GMChatGump::Send(int code, const uint16_t* line) {
    // With id 7, name "GM" and line "hi" the text is "7 GM hi"; a null line ends it after the
    // name.
    std::string head = std::to_string(conversationId) + " ";
    std::vector<uint16_t> text(head.begin(), head.end());
    for (const uint16_t* p = gmName; *p; ++p) text.push_back(*p);
    if (line) {
        text.push_back(' ');
        for (; *line; ++line) text.push_back(*line);
    }
    text.push_back(0);
    SendMessengerCommand(code, text.data());
}

void GMChatGump::Layout() {
    GMFont font;
    const int bh = GumpArtHeight(kBorderArt), bw = GumpArtWidth(kSideArt);
    const int a = GumpArtWidth(kMenuButtonArt), b = GumpArtHeight(kMenuButtonArt);
    // ch is the row of the border between conversation and input, at least 90. A height of 480
    // with the default inputHeight of 120 gives 360.
    const int W = width, H = height, ch = std::max(90, H - inputHeight);
    // Lengths are held at 1 or more, since a small window could make the differences below zero or
    // negative.
    auto len = [](int v) { return std::max(1, v); };
    borders[0]->Place(0, kBorderArt, 0, 0, W);
    borders[1]->Place(0, kBorderArt, 0, H - bh, W);
    borders[2]->Place(0, kBorderArt, bw, bh + b, len(W - 2 * bw));
    borders[3]->Place(0, kBorderArt, bw, ch, len(W - 2 * bw));
    borders[4]->Place(1, kSideArt, 0, bh, len(H - 2 * bh));
    borders[5]->Place(1, kSideArt, W - bw, bh, len(H - 2 * bh));
    borders[6]->Place(1, kStripArt, bw, bh, b);
    PutChild(closeButton, W - bw - closeButton->width, bh);
    PutChild(minimizeButton, closeButton->x - minimizeButton->width, bh);
    PutChild(resizeButton, W - bw - resizeButton->width, H - bh - resizeButton->height);
    titleBox->SetRect(bw, bh, len(W - 2 * bw - closeButton->width - minimizeButton->width), b);
    // The conversation begins under two borders and the title strip, at b + 2 * bh, and its height
    // brings its bottom edge exactly to ch. The column to its left is for the scroll bar.
    conversation->SetRect(bw + a + 2, b + 2 * bh, len(W - 2 * bw - a - 2), len(ch - 2 * bh - b));
    conversationBar->Place(bw, 2 * bh + b, len(ch - 2 * bh - b));
    input->SetRect(bw, ch + bh, len(W - 2 * bw), len(H - 2 * bh - ch));
}

void GMChatGump::Resize(int w, int h, int) {
    width = std::max(w, kMinWidth);
    height = std::max(h, kMinHeight);
    Layout();
}

void GMChatGump::OnMinimizeButton() {
    MouseManager::SetCapture(nullptr);
    Minimize();
}

void GMChatGump::AddText(const uint16_t* text, int type, int markStart, int markEnd, const char* language) {
    GMFont font;
    int textColour = 0, nameColour = 0;
    ChatColorsForKind(type, &textColour, &nameColour);
    conversation->AddLine(text, textColour, nameColour, markStart, markEnd, language);
}

bool GMChatGump::OnLineEntered(const uint16_t* text, ChatControl*) {
    Send(12, text);
    return true;
}

void GMChatGump::OnLineClicked(const uint16_t* text, ChatControl*) {
    GMFont font;
    input->AppendInputText(text);
    FocusInput();
}

void GMChatGump::OnLButtonUp(int px, int py) {
    // A release that EndPress takes stops here, so it neither moves the focus nor asks for a
    // translation.
    if (EndPress()) return;
    if (InRect(titleBox, px, py)) return;
    FocusInput();
    TranslateLineUnderMouse(px, py, AddTranslated);
}

void KeepGMChatPlacement(const GMChatGump* chat) {
    if (!chat) return;
    int32_t* p = CGumpManager::savedGMChatPlacement;
    // A minimised window keeps normalX and normalY instead of its present place, and the flag in
    // p[4] tells OpenGMChatGump to minimise the new window again.
    p[0] = chat->minimized ? chat->normalX : chat->x;
    p[1] = chat->minimized ? chat->normalY : chat->y;
    p[2] = chat->width;
    p[3] = chat->height;
    p[4] = chat->minimized ? 1 : 0;
}

void CGumpManager::OpenGMChatGump() {
    if (Live(gmChatGump)) {
        gmChatGump->BringToFront(0);
        return;
    }
    if (!pGMSSock || !pGMSSock->IsOpen()) return;
    const int32_t* p = savedGMChatPlacement;
    // A first slot of -1 means that no placement is kept, and the window then opens at 0, 0 in 640
    // x 480.
    const bool kept = p[0] != -1;
    // The constructor enters the window in gmChatGump and in the gump list, so the pointer need
    // not be stored here.
    auto* chat = kept ? new GMChatGump(p[0], p[1], p[2], p[3], gmChatSessionId, gmChatGMName)
                      : new GMChatGump(0, 0, 640, 480, gmChatSessionId, gmChatGMName);
    if (kept && p[4]) chat->Minimize();
}
