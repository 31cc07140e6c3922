/*
 * Builds, places, draws and deletes the texts that stand over the world. The constructor journals
 * the text, links the bark in as the newest of its chain, measures it, and lets Settle place it,
 * push the older barks up and add it to the gump list; only then is the bitmap rendered. A chain
 * hangs off speaker->barks, or off CGumpManager::lastBarkGump for system messages, and is walked
 * through older and newer. The destructor unlinks the bark and lets the older ones drop into its
 * place, unless objMemBusy or suspendDrawing holds that back. Mouse presses go through clickState,
 * which OnMouseTick resolves into a click or a drag.
 */
#include "comms/CBarkGump.h"

#include "comms/LanguageTranslationServer.h"
#include "comms/SpeechDisplay.h"
#include "core/MainWindow.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "platform/Platform.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "gump/MouseManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CMapGump.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

int objMemBusy = 0;

namespace {
constexpr int kSpeakerWrapWidth = 200;
constexpr int kSystemWrapWidth = 320;
// Pixels left free between the bottom edge of a new system message and the foot of the view.
constexpr int kSystemBottomMargin = 45;
constexpr uint16_t kHoverHue = 53;

// An item lying in a container (not worn): its bark stands over the container's window.
CContainerObj* HoldingContainer(const CObj* o) {
    if (!o || !o->IsDynamic()) return nullptr;
    const auto* d = static_cast<const CDynamicObj*>(o);
    if (!d->parent || d->IsEquipped() || d->parent->IsMobile()) return nullptr;
    return d->parent;
}

// The head is the newest bark of its chain. A null speaker selects the system-message stack.
void SetChainHead(CObj* speaker, CBarkGump* head) {
    if (speaker) speaker->barks = head;
    else CGumpManager::lastBarkGump = head;
}

CBarkGump* Newest(CBarkGump* b) {
    while (b->newer) b = b->newer;
    return b;
}
} // namespace

// Only stores the arguments, so a derived class can fill in its own text before anything is
// journalled or linked. A null text becomes an empty string.
CBarkGump::CBarkGump(Deferred, CObj* who, const char* narrowText, int h, int f, CGump* attached, int kept)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0),
      keep(kept), attachedGump(attached), speaker(who), text(narrowText ? narrowText : ""),
      hue(uint16_t(h)), font(uint16_t(f)) {
    name = "bark gump";
    ++liveCount;
    // At most three characters are copied, which with the terminator fill the four bytes of
    // languageCode. With no user language set, its default stays.
    if (LanguageTranslationServer::userLanguageCode[0])
        std::snprintf(languageCode, sizeof languageCode, "%.3s", LanguageTranslationServer::userLanguageCode);
}

CBarkGump::CBarkGump(CObj* who, const char* t, int h, int f, CGump* attached, int kept)
    : CBarkGump(Deferred{}, who, t, h, f, attached, kept) {
    // Its journal line takes the speaker's name or "You see: " as the prefix mode asks, and
    // uses them up (they must not reach the next line of some other text).
    isLabel = TextManager::barkPrefixMode == 3;
    TextManager::AddJournalLine(text, hue);
    // Linking comes before measuring because it yields the wrap width: 200 for a speaker's text,
    // 320 for a system message.
    const int wrap = LinkAndAnchor();
    int w = 0, hgt = 0;
    // An empty text is measured as one space; RedrawInHue then leaves its bitmap blank.
    FontManager::CalcInfoWrap(font, text.empty() ? " " : text.c_str(), wrap, &w, &hgt, nullptr, 0);
    Settle(w, hgt);
    Render();
}

CBarkGump::~CBarkGump() {
    --liveCount;
    // A discarded bark is in no chain, so there is nothing to unlink and no neighbour to move.
    if (!discarded) {
        CBarkGump* head = speaker ? speaker->barks : static_cast<CBarkGump*>(CGumpManager::lastBarkGump);
        if (head == this) SetChainHead(speaker, older);
        if (newer) newer->older = older;
        if (older) older->newer = newer;
        CBarkGump* rest = speaker ? speaker->barks : nullptr;
        const bool replace = !objMemBusy && !suspendDrawing;
        // The older texts drop into the place this one leaves, so the chain has no gap.
        if (replace)
            for (CBarkGump* b = older; b; b = b->older) {
                // When a bark 30 pixels high goes, an older one wanted at 100 becomes wanted at
                // 130. System messages get their y here, since the pass further down runs only for
                // a speaker's chain.
                b->wantedY += height;
                if (!speaker) b->y = std::max(std::min(b->wantedY, b->BottomLimit() - b->height), 0);
            }
        // Cleared only now, because the loop above starts from older.
        older = newer = nullptr;
        if (rest && replace) {
            for (CBarkGump* b = rest; b; b = b->older) b->FollowSpeaker();
            rest->RestackChain();
        }
    }
    speaker = nullptr;
    if (frames) {
        BMP* bmp = frames[0].pBMP;
        if (reinterpret_cast<uintptr_t>(bmp) == uintptr_t(0xDDDDDDDDu)) {
            NVReport::warning("CBarkGump::~CBarkGump(): frame[0].pBMP == 0xdddddddd ... code would have crashed. "
                              "setting to zero.\n");
        } else {
            FreeBMP(bmp);
        }
        frames[0].pBMP = nullptr;
    }
}

// After this call only the returned pointer may be used, as the argument may have been deleted.
CBarkGump* CBarkGump::Shown(CBarkGump* bark) {
    if (!bark || !bark->discarded) return bark;
    delete bark;
    return nullptr;
}

// Makes this bark the head of its chain and returns the wrap width for measuring. The former head
// becomes older.
int CBarkGump::LinkAndAnchor() {
    if (!speaker) {
        older = static_cast<CBarkGump*>(CGumpManager::lastBarkGump);
        if (older) older->newer = this;
        CGumpManager::lastBarkGump = this;
        return kSystemWrapWidth;
    }
    if (CContainerObj* box = HoldingContainer(speaker)) {
        CGump* window = box->containerGump;
        if (!window || !MemoryManager::isLive(window)) {
            // Set before any link is made; the destructor relies on this flag to skip the
            // unlinking.
            discarded = true; // nothing to stand over: shown nowhere
            return kSpeakerWrapWidth;
        }
    }
    older = speaker->barks;
    if (older) older->newer = this;
    speaker->barks = this;
    SpeakerAnchor(&anchorX, &anchorY, true);
    return kSpeakerWrapWidth;
}

// On false the outputs are left untouched. For a contained item the point is in screen
// coordinates, otherwise in view coordinates, which matches what IsGameAreaRelative reports.
bool CBarkGump::SpeakerAnchor(int* ax, int* ay, bool withFigureOffset) const {
    if (!speaker) return false;
    if (CContainerObj* box = HoldingContainer(speaker)) {
        CGump* window = box->containerGump;
        if (!window || !MemoryManager::isLive(window)) return false;
        int sx = 0, sy = 0;
        // Starting from 0, 0 this gives the window's origin on the screen; adding its last press
        // puts the text where the item was clicked.
        CGump::GumpToScreenCoords(window, &sx, &sy);
        *ax = sx + window->pressX;
        *ay = sy + window->pressY;
        return true;
    }
    // The anchor is the middle of the rectangle, 4 pixels below its top. With left 100, right 140,
    // top 80 and a view offset of 10, 20 it comes to 110, 64.
    const ClipRect& r = speaker->screenRect;
    *ax = r.left + (r.right - r.left) / 2 - viewScreenOffsetX;
    *ay = r.top - viewScreenOffsetY + 4;
    // An effect playing on a mobile raises its rectangle's top; the speech stays on the figure.
    if (withFigureOffset && speaker->IsMobile()) *ay += static_cast<const CMobile*>(speaker)->effectGrowY;
    return true;
}

void CBarkGump::PlacementPoint(int* px, int* py) const {
    *px = anchorX;
    *py = anchorY;
    if (!isLabel || !speaker || speaker->IsMobile() || speaker->IsCorpse() || HoldingContainer(speaker)) return;
    const CGump* view = GraphicManager::pMapGump;
    // Without a live world view the label keeps the ordinary anchor set above.
    if (!view || !MemoryManager::isLive(view)) return;
    *px = view->pressX;
    *py = view->pressY;
}

// A null speaker has no holding container, so system messages count as relative to the game area
// too.
bool CBarkGump::IsGameAreaRelative() const { return HoldingContainer(speaker) == nullptr; }

int CBarkGump::BottomLimit() const {
    // The limit is the last usable row, not the height: a view 600 pixels high gives 599.
    return IsGameAreaRelative() ? GraphicManager::getGameplayWindowPixelHeight() - 1 : screenHeight - 1;
}

int CBarkGump::RightLimit() const {
    return IsGameAreaRelative() ? GraphicManager::getGameplayWindowPixelWidth() - 1 : screenWidth - 1;
}

void CBarkGump::Settle(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pitch = width;
    // The bark still joins the gump list, but hidden and with lifetime 0, so Expired holds as soon
    // as the tick count has moved on.
    if (discarded) {
        // It joins no chain, so nothing would tell it when the speaker goes.
        speaker = nullptr;
        visible = 0;
        lifetime = 0;
        createdTick = CApp::TickCount();
        CGumpManager::AddGump(this, nullptr, 0);
        return;
    }
    const int right = RightLimit(), bottom = BottomLimit();
    if (speaker) {
        int px = 0, py = 0;
        PlacementPoint(&px, &py);
        // Centred on the point, with the bottom edge of the text resting on it.
        x = px - width / 2;
        y = py - height;
    } else {
        x = 0;
        const int viewH = GraphicManager::getGameplayWindowPixelHeight();
        // With a screen 768 high, a view 600 high and a text of 20, y is 600 - 45 - 20 = 535.
        y = std::min(screenHeight, viewH) - kSystemBottomMargin - height;
    }
    // wantedX and wantedY keep the place before clamping. Later moves are added to them, so a bark
    // held at an edge returns to its proper offset once there is room.
    wantedX = x;
    wantedY = y;
    // The bound of 0 is applied last, so a text larger than the view shows its start and loses its
    // end.
    x = std::max(std::min(x, right - width), 0);
    y = std::max(std::min(y, bottom - height), 0);
    // Each older bark moves up by the height of the new one: wanted at 100, it goes to 70 for a
    // new text of 30. The shown y is then held inside the view.
    for (CBarkGump* b = older; b; b = b->older) {
        b->wantedY -= height;
        b->y = std::max(b->wantedY, 0);
        if (b->y + b->height > bottom + 1) b->y = bottom - b->height + 1;
    }
    RestackChain();
    // A text in a font under 15 pixels is still one line: it must not vanish at the next tick.
    const int lines = std::max(1, height / 15);
    // barkTimeModifier is a percentage of 4 seconds, per line when scaling is on. At 100, a text
    // 45 pixels high counts as 3 lines and lasts 12000 ms, or 4000 ms without scaling.
    lifetime = CApp::scaleBarkTimes ? CApp::barkTimeModifier * lines * 4000 / 100 : CApp::barkTimeModifier * 4000 / 100;
    createdTick = CApp::TickCount();
    CGumpManager::AddGump(this, nullptr, 0);
}

BMP* CBarkGump::AllocateBitmap() {
    if (!frames) return nullptr;
    // The bitmap stores its sizes in 16 bits, hence the upper bound. A bark left without a bitmap
    // is neither drawn nor hit by the mouse.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return nullptr;
    frames[0].pBMP = CreateBMP(width, height);
    return frames[0].pBMP;
}

// Called from the constructor, where the virtual RedrawInHue still resolves to this class; the
// Unicode bark therefore draws itself from its own constructor.
void CBarkGump::Render() {
    BMP* bmp = AllocateBitmap();
    if (!bmp) return;
    RedrawInHue(hue);
}

// The stored hue is not changed, so OnMouseLeave can bring the normal colour back after a hover.
void CBarkGump::RedrawInHue(int h) {
    BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp || text.empty()) return;
    std::memset(bmp->pixels(), 0, bmp->pixelCount() * sizeof(uint16_t));
    const ClipRect clip{0, 0, bmp->width, bmp->height};
    FontManager::DrawstringBuf(0, 0, font, h, text.c_str(), bmp->width, bmp->pixels(), bmp->width, clip, 0, 0, 0);
}

// ------------------------------------------------------------------ chains

void CBarkGump::RestackChain() {
    // May be called on any bark of the chain: it goes to the newest first and adds up the heights
    // from there to the oldest.
    CBarkGump* newest = Newest(this);
    CBarkGump* oldest = newest;
    int total = 0;
    for (CBarkGump* b = newest; b; b = b->older) {
        total += b->height;
        oldest = b;
    }
    const int bottom = BottomLimit();
    // With heights 200, 200 and 250 and a bottom of 599, the total of 650 costs the oldest bark
    // and leaves 400. The bark it was called on and the newest one are spared even if the rest is
    // still too tall.
    while (total > bottom && oldest != this && oldest != newest) {
        CBarkGump* next = oldest->newer;
        total -= oldest->height;
        const int busy = objMemBusy;
        // Keeps the destructor from calling RestackChain again inside this loop. The former value
        // is put back, not 0, because a caller may already have set it.
        objMemBusy = 1;
        delete oldest;
        objMemBusy = busy;
        oldest = next;
    }
    // If the oldest would stick out at the top, it is pinned to 0 and the others follow downwards
    // without gaps; otherwise, if the newest passes the bottom, it is pinned there and the others
    // are stacked upwards. Only y changes, so the wanted places survive.
    if (oldest->wantedY < 0) {
        oldest->y = 0;
        for (CBarkGump* b = oldest->newer; b; b = b->newer) b->y = b->older->y + b->older->height;
    } else if (newest->wantedY + newest->height > bottom + 1) {
        newest->y = bottom - newest->height + 1;
        for (CBarkGump* b = newest->older; b; b = b->older) b->y = b->newer->y - b->height;
    }
}

void CBarkGump::FollowSpeaker() {
    // Texts of the player's own character and of contained items are not moved here.
    if (!speaker || speaker == pPlayerObject || HoldingContainer(speaker)) return;
    int ax = 0, ay = 0;
    if (!SpeakerAnchor(&ax, &ay, false)) return;
    // Moves by the change of the anchor, which keeps the offset the stacking gave: an anchor going
    // from 200 to 210 takes a wantedX of 150 to 160.
    wantedX += ax - anchorX;
    wantedY += ay - anchorY;
    anchorX = ax;
    anchorY = ay;
    x = std::max(std::min(wantedX, RightLimit() - width), 0);
    y = std::max(std::min(wantedY, BottomLimit() - height), 0);
}

bool CBarkGump::IsFromMobileOrCorpse() const {
    // The pointer is checked with the memory manager before the object behind it is read.
    return speaker && MemoryManager::isLive(speaker) && (speaker->IsMobile() || speaker->IsCorpse());
}

// ------------------------------------------------------------------ drawing

bool IsCovered(const CBarkGump* bark) {
    if (!bark) NVReport::fatal("IsCovered: pBark == NULL\n");
    const ClipRect mine = bark->ScreenRect();
    for (const CGump* g = bark->prev; g; g = g->prev) {
        if (!g->IsBarkGump() || !g->visible) continue;
        const ClipRect r = g->ScreenRect();
        // The comparisons are strict, so rectangles that merely share an edge do not overlap: one
        // ending at 100 leaves another starting at 100 uncovered.
        if (r.left < mine.right && mine.left < r.right && r.top < mine.bottom && mine.top < r.bottom) return true;
    }
    return false;
}

void CBarkGump::Draw(const ClipRect& dirty) {
    if (!visible || !CGumpManager::passBackBuffer || CWaitingGump::HoldsBackTheWorld()) return;
    const BMP* bmp = frames ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    const ClipRect r = ScreenRect();
    // Cut to the gump, the dirty area, the screen and the bitmap's own size, so neither buffer is
    // addressed outside its bounds.
    ClipRect clip{std::max({r.left, dirty.left, 0}), std::max({r.top, dirty.top, 0}),
                  std::min({r.right, dirty.right, screenWidth, r.left + int(bmp->width)}),
                  std::min({r.bottom, dirty.bottom, screenHeight, r.top + int(bmp->height)})};
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    // Chosen once for the whole text: an overlap of one corner makes all of it half transparent.
    const SpanOp op = IsCovered(this) ? SpanBlend50 : SpanCopyTransparent;
    // The two buffers have different row lengths, screenWidth and bmp->width. For a bark at left
    // -10 clipped to 0, reading starts at source column 10.
    for (int row = clip.top; row < clip.bottom; ++row)
        op(CGumpManager::passBackBuffer + size_t(row) * screenWidth + clip.left,
           bmp->pixels() + size_t(row - r.top) * bmp->width + (clip.left - r.left), clip.right - clip.left);
}

bool CBarkGump::HitTest(int px, int py) {
    const BMP* bmp = frames ? frames[0].pBMP : nullptr;
    // Coordinates are relative to the gump, and its empty pixels count as hits too.
    return visible && bmp && px >= 0 && py >= 0 && px < bmp->width && py < bmp->height;
}

// ------------------------------------------------------------------ mouse

void CBarkGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    buttonDown = 1;
    // clickState is 0 when idle, 1 after a first press and 2 when a second press comes before
    // OnMouseTick has settled the first.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        firstClickTick = CApp::TickCount();
    }
}

void CBarkGump::OnLButtonUp(int, int) {
    buttonDown = 0;
    // A release in state 1 changes no state: OnMouseTick still has to wait for a possible second
    // press.
    if (dragging) {
        dragging = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        // As a double click on the speaker itself (war mode attacks, peace mode uses).
        if (IsFromMobileOrCorpse()) DoubleClickObject(speaker);
    }
    MouseManager::SetCapture(nullptr);
}

void CBarkGump::OnMouseTick() {
    // Once the double-click time has passed, a button still held means a drag and a released one a
    // single click.
    if (clickState != 1 || CApp::TickCount() - firstClickTick <= nvplatform::DoubleClickTime()) return;
    clickState = 0;
    if (buttonDown) {
        dragging = 1;
        return;
    }
    SingleClick();
}

void CBarkGump::SingleClick() {
    // A click on a speaker's text answers a pending target with the speaker, asking first where
    // the world view would ask.
    if (IsFromMobileOrCorpse() && CApp::targeting && CApp::targetCallback && !CApp::targetClickDisabled) {
        if (TargetNeedsQuestion(speaker)) {
            // Targeting is ended before the question is put, and the question receives the serial
            // instead of the pointer.
            CApp::EndTargeting();
            CApp::targetFlag = 0;
            RestoreDefaultCursor(0);
            ConfirmCriminalTarget(speaker->serial);
        } else {
            CApp::targetCallback(speaker);
        }
    }
    if (CApp::translationServerManual && LanguageTranslationServer::needsTranslation(languageCode)) {
        const std::u16string wide = TextToTranslate();
        // Checked anew, as the target callback may have run in between. The serial is 0 when there
        // is no live dynamic speaker.
        const uint32_t serial = speaker && MemoryManager::isLive(speaker) && speaker->IsDynamic() ? speaker->serial : 0;
        LanguageTranslationServer::requestTranslation(nullptr, wide.c_str(), ShowTranslatedBark, speaker, serial);
    }
}

std::u16string CBarkGump::TextToTranslate() const {
    std::u16string wide;
    // The cast stops sign extension where char is signed: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (char c : text) wide += char16_t(static_cast<unsigned char>(c));
    return wide;
}

void CBarkGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // Nothing of this object may be touched after this, so the capture is released first.
    delete this;
}

void CBarkGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    // At the front no other bark lies above this one, so IsCovered turns false and the text is
    // drawn opaque.
    if (CGumpManager::firstGump != this) BringToFront(0);
    if (IsFromMobileOrCorpse()) RedrawInHue(kHoverHue);
}

void CBarkGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    if (IsFromMobileOrCorpse()) RedrawInHue(hue);
}

// ------------------------------------------------------------------ outline

void OutlineTextPixels(uint16_t* pixels, int width, int height, uint16_t key) {
    // Under 3 pixels either way there is no inner pixel that could count as ink.
    if (!pixels || height < 3 || width < 3) return;
    // Only zeros change and they never become ink, so the outline does not depend on the
    // order of the pixels: a zero becomes key when one of its eight neighbours is ink (neither
    // 0 nor key, off the border). Done as a 3 x 3 spread of the ink, row by row, without a
    // branch per pixel.
    const size_t w = size_t(width), h = size_t(height);
    static thread_local std::vector<uint8_t> ink, across;
    // The buffers keep their capacity between calls, but every entry is reset, so the first and
    // last rows stay 0.
    ink.assign(w * h, 0);
    across.assign(w * h, 0);
    for (size_t y = 1; y + 1 < h; ++y) {
        const uint16_t* row = pixels + y * w;
        uint8_t* mark = ink.data() + y * w;
        for (size_t x = 1; x + 1 < w; ++x) mark[x] = row[x] != 0 && row[x] != key;
        uint8_t* out = across.data() + y * w;
        // The border columns have just one inner neighbour in their row, so they copy its mark.
        out[0] = mark[1];
        for (size_t x = 1; x + 1 < w; ++x) out[x] = mark[x - 1] | mark[x] | mark[x + 1];
        out[w - 1] = mark[w - 2];
    }
    for (size_t y = 0; y < h; ++y) {
        // At the top and bottom the row itself stands in for the missing neighbour, which adds
        // nothing to the OR.
        const uint8_t* above = across.data() + (y > 0 ? y - 1 : y) * w;
        const uint8_t* here = across.data() + y * w;
        const uint8_t* below = across.data() + (y + 1 < h ? y + 1 : y) * w;
        uint16_t* row = pixels + y * w;
        for (size_t x = 0; x < w; ++x) {
            // Ink at column 4, row 2 marks columns 3 to 5 in across, and rows 1 to 3 see that mark
            // here, which makes the 3 x 3 block.
            const bool near = (above[x] | here[x] | below[x]) != 0;
            row[x] = row[x] == 0 && near ? key : row[x];
        }
    }
}
