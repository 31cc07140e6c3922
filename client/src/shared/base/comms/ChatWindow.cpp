/*
 * Handles the mouse, keyboard, scrolling and drawing common to the chat windows, while a derived
 * window supplies the text boxes and buttons. Keys and focus loss go on to the input box.
 * Scrolling runs both ways between the conversation and its bar, with the sender checked first.
 * Handlers that call into a box hold a TextWork, so EndTextWork follows however they return. A
 * press stores its point and takes the capture, drags move the window from that point, and
 * EndPress gives the capture back on release.
 */
#include "comms/ChatWindow.h"

#include <algorithm>
#include <string>

#include "comms/ChatScrollBar.h"
#include "comms/ChatTextBox.h"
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
#include "platform/Platform.h"
#include "render/SpanOps.h"

namespace {
// The magic number is read only once isLive has accepted the address, so a stale pointer is not
// dereferenced.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
} // namespace

ChatWindow::ChatWindow(int gx, int gy, int frames, int w, int h)
    : ChatControl(gx, gy, nullptr, nullptr, frames, std::max(w, kMinWidth), std::max(h, kMinHeight)) {
    GetGumpArtSize(kMinimizedArt, &minWidth, &minHeight);
}

CButtonGump* ChatWindow::AddWindowButton(int art, int pressedArt, GumpButtonCallback call, int id) {
    auto* b = new CButtonGump(0, 0, this, 0, 0, call, art, pressedArt, 0);
    b->buttonId = id;
    b->reportsId = id >= 0;
    CGumpManager::AddGump(b, this, 0);
    return b;
}

void ChatWindow::PutChild(CGump* g, int px, int py) {
    if (!g) return;
    g->x = g->normalX = g->minimizedX = px;
    g->y = g->normalY = g->minimizedY = py;
}

bool ChatWindow::InRect(const CGump* box, int px, int py) {
    return box && px >= box->x && py >= box->y && px < box->x + box->width && py < box->y + box->height;
}

void ChatWindow::OpenResizeGump() {
    auto* r = new CResizeGump(x, y, width, height, kMinWidth, kMinHeight, screenWidth - x, screenHeight - y, this, 0);
    CGumpManager::AddGump(r, nullptr, 0);
}

void ChatWindow::OnCloseButton() {
    // The capture is dropped before the delete, so the mouse manager does not keep this window;
    // callers must not touch it afterwards.
    MouseManager::SetCapture(nullptr);
    delete this;
}

void ChatWindow::FocusInput() {
    TextWork work(this);
    CGumpManager::SetFocus(this);
    input->ShowCaret();
}

void ChatWindow::OnFocusLost() {
    TextWork work(this);
    if (input) input->OnFocusLost();
}

void ChatWindow::OnChar(int code) {
    TextWork work(this);
    if (input) input->OnChar(code);
}

void ChatWindow::ShowScroll(ChatScrollBar* bar, int position, int range) {
    if (!bar) return;
    // A box that has no range yet reports -1, which becomes 0 of 1. Otherwise the position is
    // clamped: 250 in a range of 200 gives 200.
    if (range <= 0) bar->SetPosition(0, 1);
    else bar->SetPosition(std::clamp(position, 0, range), range);
}

void ChatWindow::OnScrollChanged(int position, int range, int senderId) {
    if (conversation && senderId == conversation->id) ShowScroll(conversationBar, position, range);
}

void ChatWindow::OnScrollTrack(int position, int range, ChatControl* sender) {
    TextWork work(this);
    // The null test matters: without a bar, a null sender would equal conversationBar.
    if (sender && sender == conversationBar) conversation->ScrollToFraction(position, range);
}

int ChatWindow::OnScrollStep(int down, ChatControl* sender) {
    TextWork work(this);
    if (sender && sender == conversationBar) conversation->ScrollStep(down);
    return 0;
}

CGump* ChatWindow::GetGumpAt(int px, int py, CGump* exclude) {
    if (!HitTest(px, py)) return nullptr;
    // The children are out of reach while minimised, so the window itself takes the mouse.
    if (minimized) return this;
    return CGump::GetGumpAt(px, py, exclude);
}

bool ChatWindow::HitTest(int px, int py) {
    if (!visible) return false;
    if (minimized) return GetGumpArtPixel(kMinimizedArt, px, py) != 0;
    return px >= 0 && py >= 0 && px < width && py < height;
}

void ChatWindow::Draw(const ClipRect& dirty) {
    if (!visible) return;
    if (!minimized) {
        for (CGump* c = lastChild; c; c = c->prev) {
            // A dead child ends the walk, because its prev link can't be read either.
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
    DrawOverMinimizedForm(dirty, sx, sy, back);
}

void ChatWindow::OnLButtonDown(int px, int py) {
    BringToFront(0);
    pressX = px;
    pressY = py;
    buttonDown = 1;
    dragging = 0;
    MouseManager::SetCapture(this);
    if (!minimized) return;
    const uint32_t now = CApp::TickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 32. A third quick press finds state 2 and starts a new first click.
    if (clickState == 1 && now - firstClickTick <= nvplatform::Current().clock->doubleClickTime()) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTick = now;
    }
}

void ChatWindow::OnDrag(int px, int py) {
    if (!buttonDown) return;
    const int dx = px - pressX, dy = py - pressY;
    if (!dx && !dy) return;
    dragging = 1;
    MoveBy(dx, dy, 1);
}

bool ChatWindow::EndPress() {
    buttonDown = dragging = 0;
    MouseManager::SetCapture(nullptr);
    if (!minimized) return false;
    // The second press only marks the double click; the window is restored here, on release, after
    // the hook has run with it still minimised.
    if (clickState == 2) {
        clickState = 0;
        OnRestoredByDoubleClick();
        Restore();
    }
    return true;
}

void ChatWindow::TranslateLineUnderMouse(int px, int py, TranslationDone done) {
    // InRect also rejects a null conversation, so the box can be used below.
    if (!CApp::translationServerManual || !InRect(conversation, px, py)) return;
    TextBoxLine* line = conversation->GetLineUnderMouse();
    if (!line || !line->languageCode[0] || !LanguageTranslationServer::needsTranslation(line->languageCode)) return;
    std::u16string text(reinterpret_cast<const char16_t*>(line->Text()), size_t(line->Length()));
    LanguageTranslationServer::requestTranslation(nullptr, text.c_str(), done, conversation, 0);
}
