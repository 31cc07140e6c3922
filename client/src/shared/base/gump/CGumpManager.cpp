/*
 * Keeps the list of top-level windows, with its front at firstGump, and runs hit tests, ticks and
 * frame drawing over it. AddGump and Unlink serve child lists as well, and the gump destructor
 * calls OnGumpDestroyed and then Unlink, so walks and remembered pointers survive a deletion.
 * DrawAllGumps treats the back buffer as a ring, splits a rectangle that crosses its end, saves
 * the background, draws the windows and, when presenting, shows the frame and puts the background
 * back. startup must run first, since it allocates the buffer for the saved pixels.
 */
#include "gump/CGumpManager.h"
#include "gump/ToolTipGump.h"

#include "core/BackBuffer.h"
#include "core/BackBufferInternal.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "windows/Skills.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The three arrays are parallel and numBlits counts the entries in use. blitSource points into the
// back buffer and blitDest into saveUnderBuffer, as seen by the save; RestoreSavedUnder copies the
// other way.
uint16_t* CGumpManager::blitSource[CGumpManager::kMaxBlits];
uint16_t* CGumpManager::blitDest[CGumpManager::kMaxBlits];
ClipRect CGumpManager::blitRects[CGumpManager::kMaxBlits];

namespace {
// Counted in pixels, while saveUnderBufferSize is in bytes: 307200 pixels make 614400 bytes.
constexpr int kSaveUnderPixels = 640 * 480;

bool Valid(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }
}  // namespace

// Resets pointers without deleting what they point to, so it expects that no gumps are alive;
// after shutdown this holds.
void CGumpManager::startup() {
    NVReport::message("CGumpManager::startup(): begin.\n");
    LoadSkillGroups();
    // Lets startup run again without leaking the earlier buffer.
    std::free(saveUnderBuffer);
    saveUnderBuffer = static_cast<uint16_t*>(std::calloc(kSaveUnderPixels, sizeof(uint16_t)));
    // A failed allocation leaves the size at 0, and DrawAllGumps then draws no windows.
    saveUnderBufferSize = saveUnderBuffer ? kSaveUnderPixels * 2 : 0;
    firstGump = lastGump = iterNext = updateNext = focusGump = modalGump = mouseonGump = nullptr;
    optionsGump = radarGump = mainMenuGump = acctLoginGump = waitingGump = playCharGump = nullptr;
    cityChoiceGump = charCreationGump = lastContainerGump = skillGump = lastBarkGump = nullptr;
    caldMapGump = professionGump = tutorialGump = helpTextGump = pointerGump = nullptr;
    htmlPageGump = gmChatGump = messagesGump = readMessageGump = nullptr;
    serverMessageGump = lastDragGump = fightingGump = chatGump = addressBookGump = nullptr;
    recipientPickerGump = composeMessageGump = tooltipGump = tooltipHoverGump = nullptr;
    tooltipHoverStart = 0;
    cascadeX = cascadeY = 16;
    noBackBuffer = true;
    numBlits = 0;
    pendingBodyAction = -1;
    windowStateDefault = 1;
    noContainerPlaces = 1;
    ClearMinimizedSlots();
    started = 1;
}

// Each deletion unlinks the head and takes its children with it, so the loop ends with an empty
// list.
void CGumpManager::shutdown() {
    NVReport::message("CGumpManager::shutdown(): begin.\n");
    while (firstGump) delete firstGump;
    helpTextGump = nullptr;
    ForgetTooltipSections();  // the language manager frees them
    std::free(saveUnderBuffer);
    saveUnderBuffer = nullptr;
    saveUnderBufferSize = 0;
    started = 0;
}

// ------------------------------------------------------------------ lists

void CGumpManager::AddGump(CGump* gump, CGump* parent, int /*flag*/) {
    if (!gump) return;
    // Must come before parent is changed, because Unlink uses the old parent to find the list to
    // repair.
    Unlink(gump);  // a gump is in exactly one list
    gump->prev = nullptr;
    gump->parent = parent;
    // References to the real head and tail pointers let the same code serve the top-level list and
    // any child list.
    CGump*& head = parent ? parent->firstChild : firstGump;
    CGump*& tail = parent ? parent->lastChild : lastGump;
    // New gumps go in at the head, which is the front: they are hit first and drawn last.
    gump->next = head;
    if (head) head->prev = gump;
    else tail = gump;
    head = gump;
}

void CGumpManager::Unlink(CGump* gump) {
    if (!gump) return;
    CGump*& head = gump->parent ? gump->parent->firstChild : firstGump;
    CGump*& tail = gump->parent ? gump->parent->lastChild : lastGump;
    // A gump in no list has no prev and is not the head. Without this test its null links would be
    // written to head and tail, and the whole list would be lost.
    const bool linked = head == gump || gump->prev;
    if (linked) {
        if (gump->prev) gump->prev->next = gump->next;
        else head = gump->next;
        if (gump->next) gump->next->prev = gump->prev;
        else tail = gump->prev;
    }
    // parent is left alone, so BringToFront can add the gump to the same list again.
    gump->next = gump->prev = nullptr;
}

void CGumpManager::OnGumpDestroyed(CGump* g) {
    // A walk that was about to visit g goes on with the gump after it. This needs g->next, so the
    // destructor calls here before it unlinks.
    if (iterNext == g) iterNext = g->next;
    if (updateNext == g) updateNext = g->next;
    if (focusGump == g) focusGump = nullptr;  // no commit: the holder is going
    // A new pointer that remembers a gump has to be added here as well as in startup, or it would
    // dangle once that gump is deleted.
    for (CGump** p : {&modalGump, &mouseonGump, &optionsGump, &radarGump, &mainMenuGump, &acctLoginGump,
                      &waitingGump, &charCreationGump, &lastContainerGump, &skillGump, &lastBarkGump, &playCharGump,
                      &cityChoiceGump, &caldMapGump, &professionGump, &tutorialGump, &serverMessageGump,
                      &lastDragGump, &fightingGump, &chatGump, &addressBookGump, &recipientPickerGump,
                      &composeMessageGump, &tooltipGump, &tooltipHoverGump, &helpTextGump, &pointerGump,
                      &htmlPageGump, &gmChatGump, &messagesGump, &readMessageGump})
        if (*p == g) *p = nullptr;
}

CGump* CGumpManager::GetGumpAt(int x, int y, CGump* exclude, int speakersOnly) {
    // While a modal gump is set no other window can be found: a point outside it gives null, even
    // over another gump.
    if (modalGump) {
        if (!Valid(modalGump)) return nullptr;
        int gx = x, gy = y;
        CGump::ScreenToGumpCoords(modalGump, &gx, &gy);
        return modalGump->HitTest(gx, gy) ? modalGump->GetGumpAt(gx, gy, exclude) : nullptr;
    }
    for (CGump* g = firstGump; g; g = g->next) {
        if (!Valid(g)) {
            NVReport::message("CGumpManager::GetGumpAt: either pointer 'pGump' is not valid, or the data it points to "
                              "is not valid. returning NULL.\n");
            return nullptr;
        }
        if (g == exclude || !g->visible) continue;
        int gx = x, gy = y;
        CGump::ScreenToGumpCoords(g, &gx, &gy);
        if (!g->HitTest(gx, gy)) continue;
        // A skipped bubble does not block the point; the search goes on with the windows behind
        // it.
        if (speakersOnly && g->IsBarkGump() && !BarkIsFromMobileOrCorpse(g)) continue;
        return g->GetGumpAt(gx, gy, exclude);
    }
    return nullptr;
}

// ------------------------------------------------------------------ walks

void CGumpManager::CloseAllGumps() {
    // iterNext is shared, so its earlier value is put back when this walk ends.
    CGump* saved = iterNext;
    for (CGump* g = firstGump; g; g = iterNext) {
        // The next gump is kept in iterNext and not in a local, because a deletion may take other
        // gumps along. With A, B, C in the list, if deleting A also deletes B, OnGumpDestroyed
        // moves iterNext to C.
        iterNext = g->next;
        if (g->IsClosedByCloseAll()) delete g;
    }
    iterNext = saved;
}

void CGumpManager::Update() {
    UpdateBarks();
    if (radarGump) UpdateRadar();
    CGump* saved = updateNext;
    for (CGump* g = firstGump; g; g = updateNext) {
        if (!Valid(g)) {
            NVReport::message("CGumpManager::Update: either pointer 'pGump' is not valid, or the data it points to is "
                              "not valid. breaking out of loop.\n");
            break;
        }
        // Set before the call, since Update may delete g or the gump after it. A gump newly added
        // by an Update lands at the head, behind the walk, and waits for the next tick.
        updateNext = g->next;
        g->Update();
    }
    updateNext = saved;
}


// noBackBuffer follows the result, so a failed creation keeps DrawAllGumps from presenting.
void CGumpManager::RecreateBackBuffer() {
    ++backBufferRecreations;
    CreateBackBuffer();
    noBackBuffer = backBufferBits == nullptr;
}

// ------------------------------------------------------------------ drawing

void CGumpManager::RestoreSavedUnder() {
    const int width = screenWidth;
    for (int i = std::min(numBlits, kMaxBlits) - 1; i >= 0; --i) {
        const ClipRect& r = blitRects[i];
        const int n = r.right - r.left;
        uint16_t* dst = blitSource[i];
        const uint16_t* src = blitDest[i];
        // The stored pointers already include the ring shift of their pass, and a stored rectangle
        // does not cross the ring's end, so plain steps of one screen width are enough.
        for (int row = r.top; row < r.bottom; ++row, dst += width, src += width) std::memcpy(dst, src, size_t(n) * 2);
    }
    // Makes the entries free for the next frame's saves.
    numBlits = 0;
}

// An empty rectangle skips the drawing but not the end of the function: with present set, the
// frame is still shown and earlier saves are put back.
void CGumpManager::DrawAllGumps(const ClipRect& dirty, int present) {
    const int W = screenWidth, H = screenHeight;
    const bool empty = dirty.bottom <= dirty.top || dirty.right <= dirty.left;
    // The save buffer must cover the whole screen. 640 by 480 needs 614400 bytes and fits what
    // startup allocates; 800 by 600 would need 960000, and the windows would be skipped.
    if (!empty && backBufferBits && saveUnderBuffer && W > 0 && H > 0 &&
        saveUnderBufferSize >= int64_t(W) * H * 2) {
        ClipRect d{std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, W), std::min(dirty.bottom, H)};
        if (d.right > d.left && d.bottom > d.top) {
            const int ring = ComputeRingOffset(BackBufferViewRingOffset(), gumpOffsetX, gumpOffsetY, W, H);
            const long total = long(W) * H;
            // With W 640, H 480 and ring 1000, wrap is 307200 - 1000 = 306200.
            const long wrap = total - ring;  // the screen pixel index that lands on buffer pixel 0
            const long first = long(d.top) * W + d.left, last = long(d.bottom - 1) * W + d.right - 1;
            // The rectangle has pixels on both sides of the ring's end, and a single shift cannot
            // serve both.
            if (ring != 0 && first < wrap && last >= wrap) {
                // Row and column where the buffer starts over: 306200 gives r = 478 and c = 280.
                const int r = int(wrap / W), c = int(wrap % W);
                ClipRect pieces[4];
                int count = 0;
                // Row r lies wholly past the wrap within the rectangle, so one cut above that row
                // is enough.
                if (c <= d.left) {
                    pieces[count++] = {d.left, d.top, d.right, r};
                    pieces[count++] = {d.left, r, d.right, d.bottom};
                } else if (c >= d.right) {
                    // Here row r lies wholly before the wrap, so the cut goes below it.
                    pieces[count++] = {d.left, d.top, d.right, r + 1};
                    pieces[count++] = {d.left, r + 1, d.right, d.bottom};
                } else {
                    // The wrap falls inside row r, so columns left and right of c are cut at
                    // different rows. For 0, 470 to 640, 480 with r 478 and c 280, the left part
                    // splits at row 479 and the right part at row 478.
                    pieces[count++] = {d.left, d.top, c, r + 1};
                    pieces[count++] = {c, d.top, d.right, r};
                    pieces[count++] = {c, r, d.right, d.bottom};
                    pieces[count++] = {d.left, r + 1, c, d.bottom};
                }
                // Only the last piece presents, so the saves of all the pieces pile up and are put
                // back together after the whole rectangle is drawn. That piece may be empty and
                // still does this.
                for (int i = 0; i < count; ++i) DrawAllGumps(pieces[i], present && i == count - 1);
                return;
            }
            // Past the wrap the shift is negative: pixel 306200 plus 1000 - 307200 lands on 0.
            // Before it, pixel 0 lands on 1000.
            const long shift = first >= wrap ? ring - total : ring;
            passBackBuffer = backBufferBits + shift;
            // The same shift for both buffers keeps a saved pixel at the index it has in the back
            // buffer.
            blitDestBase = saveUnderBuffer + shift;
            if (CApp::useToolTips) ShowTooltip();
            // Marks where this pass begins, so entries from earlier pieces are not noted again.
            const int firstBlit = numBlits;
            for (CGump* g = lastGump; g; g = g->prev) {
                if (!Valid(g)) {
                    NVReport::message("CGumpManager::DrawAllGumps: either pointer 'pGump' is not valid, or the data it "
                                      "points to is not valid. deleting gump and breaking out of pre-draw loop.\n");
                    break;
                }
                g->SaveUnder(d);
            }
            // The windows change the frame where they lie, and the view comes back there after it.
            for (int i = firstBlit; i < std::min(numBlits, kMaxBlits); ++i) NoteFrameChangedUntilNext(blitRects[i]);
            // With the table full, some windows may have no entry, so the list of rectangles can
            // no longer be relied on to be complete.
            if (numBlits >= kMaxBlits) NoteWholeFrameChanged();
            for (CGump* g = lastGump; g; g = g->prev) {
                if (!Valid(g)) {
                    NVReport::message("CGumpManager::DrawAllGumps: either pointer 'pGump' is not valid, or the data it "
                                      "points to is not valid. breaking out of draw loop.\n");
                    break;
                }
                g->Draw(d);
            }
            // The tooltip lives for one pass only; ShowTooltip is called afresh in the next one.
            if (tooltipGump) {
                CGump* tip = tooltipGump;
                tooltipGump = nullptr;
                delete tip;
            }
            // Outside a pass SaveUnder and Draw fall back to backBufferBits.
            passBackBuffer = nullptr;
        }
    }
    if (!present) return;
    if (backBufferBits) noBackBuffer = false;  // made by CreateBackBuffer directly
    if (!noBackBuffer) {
        presentRect = ClipRect{std::max(dirty.left, 0), std::max(dirty.top, 0), std::min(dirty.right, W),
                               std::min(dirty.bottom, H)};
        PresentGumpFrame();
    }
    // Done after presenting, so the windows are on the shown frame while the back buffer goes back
    // to the view without them.
    RestoreSavedUnder();
}
