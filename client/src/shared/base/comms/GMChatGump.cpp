#include "comms/GMChatGump.h"

#include <algorithm>
#include <string>

#include "comms/ChatProtocol.h"
#include "comms/LanguageTranslationServer.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CResizeGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CGMSSock.h"
#include "platform/Platform.h"
#include "render/SpanOps.h"

namespace {
constexpr int kBorderArt = 2700, kSideArt = 2701, kStripArt = 256, kMenuButtonArt = 252;
constexpr int kResizeArt = 2703, kMinimizeArt = 2710, kCloseArt = 2708, kMinimizedArt = 2642;

bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

std::vector<uint16_t> Wide(const char* s) {
    std::vector<uint16_t> v;
    for (; *s; ++s) v.push_back(uint8_t(*s));
    v.push_back(0);
    return v;
}

CButtonGump* AddButton(GMChatGump* g, int art, int pressed, GumpButtonCallback call) {
    auto* b = new CButtonGump(0, 0, g, 0, 0, call, art, pressed, 0);
    CGumpManager::AddGump(b, g, 0);
    return b;
}
void Put(CGump* g, int x, int y) {
    g->x = g->normalX = g->minimizedX = x;
    g->y = g->normalY = g->minimizedY = y;
}

// While the GM chat draws its text: the chat font with a blank of 6 pixels, no anti-aliasing.
struct GMFont {
    GMFont() { ChatTextBox::gmChatFontActive = 1; }
    ~GMFont() { ChatTextBox::gmChatFontActive = 0; }
};

// The translation of a conversation line: prefix, ": " and the text in the chat text colour.
void AddTranslated(int, uint32_t, void* box, const char16_t* text) {
    auto* b = static_cast<ChatTextBox*>(box);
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
    : ChatControl(gx, gy, nullptr, nullptr, 1, std::max(w, 93), std::max(h, 98)), conversationId(id) {
    name = "GMChatGump";
    GMFont font;
    CGumpManager::gmChatGump = this;
    GetGumpArtSize(kMinimizedArt, &minWidth, &minHeight);
    int n = 0;
    for (; name_ && name_[n] && n + 1 < kNameUnits; ++n) gmName[n] = name_[n];
    gmName[n] = 0;

    titleBox = new GMChatTextBox(this, 0, 0, 1, kTitle, CApp::chatColorConferenceMenuBackground);
    input = new GMChatTextBox(this, 1, 0, 12, kInput, CApp::chatColorInputBackground);
    conversation = new GMChatTextBox(this, 1, 0, 256, kConversation, CApp::chatColorTextBackground);
    scrollBar = new GMChatScrollBar(this);
    for (GMChatBorder*& b : borders) b = new GMChatBorder(this);
    // The buttons last: they lie over the boxes' corners.
    minimizeButton = AddButton(this, kMinimizeArt, kMinimizeArt + 1, ButtonCallback(&GMChatGump::OnMinimizeButton));
    resizeButton = AddButton(this, kResizeArt, kResizeArt, ButtonCallback(&GMChatGump::OpenResizeGump));
    closeButton = AddButton(this, kCloseArt, kCloseArt + 1, ButtonCallback(&GMChatGump::OnCloseButton));

    const std::vector<uint16_t> title = Wide("NORVANE ONLINE GM CHAT"), welcome = Wide("Welcome to Norvane Online GM chat!");
    titleBox->AddLine(title.data(), CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, -1, -1, nullptr);
    conversation->AddLine(welcome.data(), CApp::chatColorSystemMessage, CApp::chatColorSystemMessage, -1, -1, nullptr);
    const uint16_t empty[1] = {0};
    input->AddLine(empty, CApp::chatColorInput, CApp::chatColorInput, -1, -1, nullptr);
    Layout();
    CGumpManager::AddGump(this, nullptr, 0);
    Send(10, nullptr);
}

GMChatGump::~GMChatGump() {
    KeepGMChatPlacement(this);
    if (CGumpManager::gmChatGump == this) CGumpManager::gmChatGump = nullptr;
    Send(11, nullptr);
}

void GMChatGump::Send(int code, const uint16_t* line) {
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
    const int W = width, H = height, ch = std::max(90, H - inputHeight);
    auto len = [](int v) { return std::max(1, v); };
    borders[0]->Place(0, kBorderArt, 0, 0, W);
    borders[1]->Place(0, kBorderArt, 0, H - bh, W);
    borders[2]->Place(0, kBorderArt, bw, bh + b, len(W - 2 * bw));
    borders[3]->Place(0, kBorderArt, bw, ch, len(W - 2 * bw));
    borders[4]->Place(1, kSideArt, 0, bh, len(H - 2 * bh));
    borders[5]->Place(1, kSideArt, W - bw, bh, len(H - 2 * bh));
    borders[6]->Place(1, kStripArt, bw, bh, b);
    Put(closeButton, W - bw - closeButton->width, bh);
    Put(minimizeButton, closeButton->x - minimizeButton->width, bh);
    Put(resizeButton, W - bw - resizeButton->width, H - bh - resizeButton->height);
    titleBox->SetRect(bw, bh, len(W - 2 * bw - closeButton->width - minimizeButton->width), b);
    conversation->SetRect(bw + a + 2, b + 2 * bh, len(W - 2 * bw - a - 2), len(ch - 2 * bh - b));
    scrollBar->Place(bw, 2 * bh + b, len(ch - 2 * bh - b));
    input->SetRect(bw, ch + bh, len(W - 2 * bw), len(H - 2 * bh - ch));
}

void GMChatGump::Resize(int w, int h, int) {
    width = std::max(w, 93);
    height = std::max(h, 98);
    Layout();
}

void GMChatGump::OpenResizeGump() {
    auto* r = new CResizeGump(x, y, width, height, 93, 98, screenWidth - x, screenHeight - y, this, 0);
    CGumpManager::AddGump(r, nullptr, 0);
}

void GMChatGump::OnMinimizeButton() {
    MouseManager::SetCapture(nullptr);
    Minimize();
}

void GMChatGump::OnCloseButton() {
    MouseManager::SetCapture(nullptr);
    delete this;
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

void GMChatGump::OnScrollChanged(int position, int range, int senderId) {
    if (senderId != kConversation) return;
    if (range <= 0) scrollBar->SetPosition(0, 1);
    else scrollBar->SetPosition(std::clamp(position, 0, range), range);
}

void GMChatGump::OnScrollTrack(int position, int range, ChatControl* sender) {
    GMFont font;
    if (sender == scrollBar) conversation->ScrollToFraction(position, range);
}

int GMChatGump::OnScrollStep(int down, ChatControl* sender) {
    GMFont font;
    if (sender == scrollBar) conversation->ScrollStep(down);
    return 0;
}

void GMChatGump::OnFocusLost() {
    GMFont font;
    if (input) input->OnFocusLost();
}

void GMChatGump::FocusInput() {
    GMFont font;
    CGumpManager::SetFocus(this);
    input->ShowCaret();
}

CGump* GMChatGump::GetGumpAt(int px, int py, CGump* exclude) {
    if (!HitTest(px, py)) return nullptr;
    if (minimized) return this;
    return CGump::GetGumpAt(px, py, exclude);
}

bool GMChatGump::HitTest(int px, int py) {
    if (!visible) return false;
    if (minimized) return GetGumpArtPixel(kMinimizedArt, px, py) != 0;
    return px >= 0 && py >= 0 && px < width && py < height;
}

void GMChatGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    if (!minimized) {
        for (CGump* c = lastChild; c; c = c->prev) {
            if (!Live(c)) break;
            c->Draw(dirty);
        }
        return;
    }
    uint16_t* back = CGumpManager::passBackBuffer ? CGumpManager::passBackBuffer : backBufferBits;
    if (!back) return;
    int sx = 0, sy = 0;
    GumpToScreenCoords(this, &sx, &sy);
    DrawGumpArtClipped(SpanCopyTransparent, kMinimizedArt, dirty, sx, sy, back, screenWidth, screenHeight);
}

void GMChatGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    pressX = px;
    pressY = py;
    buttonDown = 1;
    dragging = 0;
    MouseManager::SetCapture(this);
    if (!minimized) return;
    const uint32_t now = CApp::TickCount();
    if (clickState == 1 && now - firstClickTick <= nvplatform::Current().clock->doubleClickTime()) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTick = now;
    }
}

void GMChatGump::OnDrag(int px, int py) {
    if (!buttonDown) return;
    const int dx = px - pressX, dy = py - pressY;
    if (!dx && !dy) return;
    dragging = 1;
    MoveBy(dx, dy, 1);
}

void GMChatGump::OnLButtonUp(int px, int py) {
    buttonDown = dragging = 0;
    MouseManager::SetCapture(nullptr);
    if (minimized) {
        if (clickState == 2) {
            clickState = 0;
            Restore();
        }
        return;
    }
    const bool onTitle =
        px >= titleBox->x && py >= titleBox->y && px < titleBox->x + titleBox->width && py < titleBox->y + titleBox->height;
    if (onTitle) return;
    FocusInput();
    if (CApp::translationServerManual && px >= conversation->x && py >= conversation->y &&
        px < conversation->x + conversation->width && py < conversation->y + conversation->height) {
        if (TextBoxLine* line = conversation->GetLineUnderMouse();
            line && line->languageCode[0] && LanguageTranslationServer::needsTranslation(line->languageCode)) {
            std::u16string t(reinterpret_cast<const char16_t*>(line->Text()), size_t(line->Length()));
            LanguageTranslationServer::requestTranslation(nullptr, t.c_str(), AddTranslated, conversation, 0);
        }
    }
}

void GMChatGump::OnChar(int code) {
    GMFont font;
    if (input) input->OnChar(code);
}

void KeepGMChatPlacement(const GMChatGump* chat) {
    if (!chat) return;
    int32_t* p = CGumpManager::savedGMChatPlacement;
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
    const bool kept = p[0] != -1;
    auto* chat = kept ? new GMChatGump(p[0], p[1], p[2], p[3], gmChatSessionId, gmChatGMName)
                      : new GMChatGump(0, 0, 640, 480, gmChatSessionId, gmChatGMName);
    if (kept && p[4]) chat->Minimize();
}
