/*
 * Holds the pointer's position and picks the cursor record that represents it. SetCursor stores a
 * request; UpdateCursorImage turns that request, the walk direction and the player's war mode into
 * a record and copies its hot spot, size and first art into the shared current fields. The
 * position is kept as the image's top-left corner, so GetPosition and SetPosition convert through
 * the current hot spot. startup lays out the art ranges, which LoadCursors needs before it can
 * fill in hot spots and validity.
 */
#include "gump/MouseManager.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "render/GraphicManager.h"
#include "world/CObj.h"

std::recursive_mutex MouseManager::lock;

namespace {
// The records as the table gives them: ids 0-15 the direction arrows (the same art for the far
// and near forms), 16-22 single arts (17 a range); + 23 the peace set.
void fillCursorTable() {
    for (int set = 0; set < 2; ++set) {
        const int idBase = set * MouseManager::kPeaceOffset;
        const int artBase = MouseManager::kFirstCursorArt + set * MouseManager::kPeaceOffset;
        for (int i = 0; i < MouseManager::kPeaceOffset; ++i) {
            MouseManager::CursorRecord& r = MouseManager::cursors[idBase + i];
            r = {};
            // Ids 0-7 and 8-15 share eight arts, so id 10 gets artBase + 2; later ids continue at
            // i - 8, so id 17 starts at artBase + 9.
            const int art = i < 16 ? artBase + (i & 7) : artBase + i - 8;
            r.firstArt = art;
            r.lastArt = i == MouseManager::kNormalCursor ? art + 1 : art;
            // The ids after 17 sit one art later: 17 takes two.
            if (i > MouseManager::kNormalCursor) r.firstArt = r.lastArt = art + 1;
        }
    }
}

// The hot point less the game area's centre (its top-left corner plus half its size).
void offsetFromCentre(long long* dx, long long* dy) {
    int x = 0, y = 0;
    MouseManager::GetPosition(&x, &y);
    *dx = x - (gumpOffsetX + GraphicManager::getGameplayWindowPixelWidth() / 2);
    *dy = y - (gumpOffsetY + GraphicManager::getGameplayWindowPixelHeight() / 2);
}

// The half-axes are 640/3 (about 213) pixels across and 160 down; a point exactly 160 below the
// centre still counts as near, since 16 * 25600 = 409600.
bool insideNearEllipse(long long dx, long long dy) { return 9 * dx * dx + 16 * dy * dy <= 409600; }
} // namespace

void MouseManager::startup() {
    NVReport::message("MouseManager::startup: begin.\n");
    std::lock_guard<std::recursive_mutex> g(lock);
    pCapture = nullptr;
    busyCount = 0;
    cursorShown = 0;
    // With no current record, the next UpdateCursorImage can't return early for an unchanged id.
    currentIndex = -1;
    currentArt = -1;
    hotX = hotY = cursorWidth = cursorHeight = 0;
    imageX = imageY = 0;
    // The normal pointer until someone asks for another.
    requestedCursor = kNormalCursor;
    cursorChanged = 1;
    helpState = 0;
    helpHoveredSerial = 0;
    for (CursorImage& i : images) i = {};
    fillCursorTable();
    started = 1;
}

void MouseManager::shutdown() {
    NVReport::message("MouseManager::shutdown: stopping.\n");
    std::lock_guard<std::recursive_mutex> g(lock);
    for (CursorImage& i : images) i = {};
    pCapture = nullptr;
    started = 0;
}

void MouseManager::ShowCursor(int on) {
    std::lock_guard<std::recursive_mutex> g(lock);
    cursorShown = on ? 1 : 0;
    cursorChanged = 1;
}

void MouseManager::SetCursor(int id) {
    if (!CApp::inGame) id = kNormalCursor;
    // Asking for the busy cursor directly counts as one BeginBusy, so an EndBusy is needed before
    // another cursor can be set.
    if (id == kBusyCursor && busyCount <= 0) busyCount = 1;
    const int effective = busyCount > 0 ? kBusyCursor : id;
    if (requestedCursor.exchange(effective) != effective) cursorChanged = 1;
}

int MouseManager::GetCursor() { return requestedCursor.load(); }
int MouseManager::IsCursorChanged() { return cursorChanged.load(); }

void MouseManager::BeginBusy() { ++busyCount; }

// Lowers the count only; the busy cursor stays requested until the next SetCursor.
void MouseManager::EndBusy() {
    if (busyCount > 0) --busyCount;
}

void MouseManager::GetPosition(int* x, int* y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    const bool valid = currentIndex >= 0 && cursors[currentIndex].valid;
    if (x) *x = imageX + (valid ? hotX : 0);
    if (y) *y = imageY + (valid ? hotY : 0);
}

void MouseManager::SetPosition(int x, int y) {
    {
        std::lock_guard<std::recursive_mutex> g(lock);
        const bool valid = currentIndex >= 0 && cursors[currentIndex].valid;
        imageX = x - (valid ? hotX : 0);
        imageY = y - (valid ? hotY : 0);
    }
    UpdateCursorImage();
}

int MouseManager::GetWalkDirection(int anywhere) {
    int x = 0, y = 0;
    GetPosition(&x, &y);
    const int w = GraphicManager::getGameplayWindowPixelWidth(), h = GraphicManager::getGameplayWindowPixelHeight();
    if (!anywhere && (x < gumpOffsetX || y < gumpOffsetY || x >= gumpOffsetX + w || y >= gumpOffsetY + h)) return -1;
    long long dx = 0, dy = 0;
    offsetFromCentre(&dx, &dy);
    // Sectors split at slopes 2 and 1/2 and run clockwise from 0 at the top: for dx = 100, a dy of
    // -250, -100, 0, 100 and 250 gives 0, 1, 2, 3 and 4.
    if (dx > 0) {
        if (dy < -2 * dx) return 0;
        if (2 * dy < -dx) return 1;
        if (2 * dy < dx) return 2;
        if (dy < 2 * dx) return 3;
        return 4;
    }
    // The left half mirrors this for 4 to 7 and back to 0; the exact centre (0, 0) falls through
    // to 0.
    if (dy > -2 * dx) return 4;
    if (2 * dy > -dx) return 5;
    if (2 * dy > dx) return 6;
    if (dy <= 2 * dx) return 0;
    return 7;
}

bool MouseManager::IsNearCenter() {
    long long dx = 0, dy = 0;
    offsetFromCentre(&dx, &dy);
    return insideNearEllipse(dx, dy);
}

void MouseManager::UpdateCursorImage() {
    const int d = GetWalkDirection(0);
    const CMobile* player = pPlayerObject;
    const bool peace = !player || !player->warMode;
    int id = requestedCursor.load();
    if (id == 0) {
        if (d == -1) {
            id = kNormalCursor;
        } else {
            long long dx = 0, dy = 0;
            offsetFromCentre(&dx, &dy);
            id = insideNearEllipse(dx, dy) ? d + 8 : d;
        }
    }
    // A missing player counts as peace; near direction 2 then becomes 2 + 8 + 23 = 33.
    if (peace) id += kPeaceOffset;
    std::lock_guard<std::recursive_mutex> g(lock);
    if (id < 0 || id >= kCursorCount || id == currentIndex) return;
    // The hot point stays where it is; the image moves around it.
    const bool wasValid = currentIndex >= 0 && cursors[currentIndex].valid;
    // Must be computed before hotX and hotY are overwritten: with the hot point at 100, a hotX
    // going from 5 to 12 moves imageX from 95 to 88.
    const int px = imageX + (wasValid ? hotX : 0), py = imageY + (wasValid ? hotY : 0);
    const CursorRecord& r = cursors[id];
    cursorChanged = 1;
    hotX = r.hotX;
    hotY = r.hotY;
    cursorWidth = r.width;
    cursorHeight = r.height;
    currentIndex = id;
    currentArt = r.firstArt;
    imageX = px - (r.valid ? hotX : 0);
    imageY = py - (r.valid ? hotY : 0);
}
