// Mouse input to the gumps: the button messages, the wheel, and once per tick the drag, hover,
// leave and tick events and the popup-help hovering. A handler may delete any gump, so every
// gump pointer is tested again after each call into a gump.
#include "core/CApp.h"
#include "core/LanguageManager.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/CDrawItem.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "render/ViewRender.h"
#include "world/CObj.h"

namespace {
bool valid(const CGump* g) {
    return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

// The capture, dropped with the routine's report when it no longer points at a live gump.
CGump* liveCapture(const char* routine) {
    CGump* c = MouseManager::pCapture;
    if (!c || valid(c)) return c;
    NVReport::message("MouseManager::%s: either pointer 'pCapture' is not valid, or the data it points to is not "
                      "valid. setting 'pCapture = 0'.\n",
                      routine);
    MouseManager::pCapture = nullptr;
    return nullptr;
}

void hotPoint(int* x, int* y) { MouseManager::GetPosition(x, y); }

// What the hover's last search of the view looked at, and the object it found: while the pointer
// and the view stay as they were, the answer is the same and the view is not searched again.
struct HoverLook {
    int x = 0, y = 0;              // the hot point in the map gump's coordinates
    int32_t viewX = 0, viewY = 0;  // the view's scroll
    uint32_t listing = 0;          // the draw table's links and unlinks
    int clipRoofs = 0, roofClipZ = 0;
    bool operator==(const HoverLook&) const = default;
};
bool gHoverLooked = false;
HoverLook gHoverLook;
uint32_t gHoverSerial = 0;

// The hot point in the gump's own coordinates.
void pointIn(const CGump* g, int* x, int* y) {
    hotPoint(x, y);
    CGump::ScreenToGumpCoords(g, x, y);
}

bool childOfHelpWindow(const CGump* g) {
    return CGumpManager::helpTextGump && g->parent == CGumpManager::helpTextGump;
}

// Like GetGumpAt, but speech gumps never take a right click.
CGump* rightClickTarget(int x, int y) {
    CGump* modal = CGumpManager::modalGump;
    if (modal) {
        if (!valid(modal)) return nullptr;
        int gx = x, gy = y;
        CGump::ScreenToGumpCoords(modal, &gx, &gy);
        return modal->HitTest(gx, gy) ? modal->GetGumpAt(gx, gy, nullptr) : nullptr;
    }
    for (CGump* g = CGumpManager::firstGump; g && valid(g); g = g->next) {
        if (!g->visible || g->IsBarkGump()) continue;
        int gx = x, gy = y;
        CGump::ScreenToGumpCoords(g, &gx, &gy);
        if (g->HitTest(gx, gy)) return g->GetGumpAt(gx, gy, nullptr);
    }
    return nullptr;
}

bool strictlyInside(const CGump* g, int x, int y) {
    const ClipRect r = g->ScreenRect();
    return x > r.left && x < r.right - 1 && y > r.top && y < r.bottom - 1;
}
} // namespace

void MouseManager::buttonPoint(int x, int y) {
    std::lock_guard<std::recursive_mutex> g(lock);
    const bool validHot = currentIndex >= 0 && cursors[currentIndex].valid;
    imageX = x - (validHot ? hotX : 0);
    imageY = y - (validHot ? hotY : 0);
}

void MouseManager::SetCapture(CGump* gump) {
    if (gump && !valid(gump)) {
        NVReport::message("MouseManager::SetCapture: either pointer 'pCapture' is not valid, or the data it points to "
                          "is not valid. setting 'pCapture = 0'.\n");
        gump = nullptr;
    }
    pCapture = gump;
}

void MouseManager::OnLButtonDown(int x, int y) {
    buttonPoint(x, y);
    CGump* c = liveCapture("OnLButtonDown");
    if (!c) {
        c = CGumpManager::GetGumpAt(x, y, nullptr, 1);
        if (!c) return;
        pCapture = c;
    }
    int gx = 0, gy = 0;
    pointIn(c, &gx, &gy);
    c->OnLButtonDown(gx, gy);
}

void MouseManager::OnLButtonUp(int x, int y) {
    buttonPoint(x, y);
    CGump* c = liveCapture("OnLButtonUp");
    if (!c) return;
    if (childOfHelpWindow(c)) {
        int sx = 0, sy = 0;
        hotPoint(&sx, &sy);
        c->OnLButtonUp(sx, sy);
        pCapture = nullptr;
        return;
    }
    // The gump keeps the capture; it releases it itself.
    int gx = 0, gy = 0;
    pointIn(c, &gx, &gy);
    c->OnLButtonUp(gx, gy);
}

void MouseManager::OnRButtonDown(int x, int y) {
    buttonPoint(x, y);
    CGump* c = liveCapture("OnRButtonDown");
    if (!c) {
        c = rightClickTarget(x, y);
        if (!c) return;
        pCapture = c;
    }
    int gx = 0, gy = 0;
    pointIn(c, &gx, &gy);
    c->OnRButtonDown(gx, gy);
}

void MouseManager::OnRButtonUp(int x, int y) {
    buttonPoint(x, y);
    if (CGump* c = liveCapture("OnRButtonUp")) {
        if (childOfHelpWindow(c)) {
            pCapture = nullptr;
        } else {
            int gx = 0, gy = 0;
            pointIn(c, &gx, &gy);
            c->OnRButtonUp(gx, gy);
        }
    }
    CGump* help = CGumpManager::helpTextGump;
    int hx = 0, hy = 0;
    hotPoint(&hx, &hy);
    if (valid(help) && strictlyInside(help, hx, hy)) delete help;
}

void MouseManager::OnMouseMove(int x, int y) {
    int hx = 0, hy = 0;
    GetPosition(&hx, &hy);
    const bool moved = hx != x || hy != y;
    if (moved) SetPosition(x, y);
    // The cursor timer redraws on a change. The pointer it reads may have reached this place
    // before the message did (the frame or the timer took it first): the cursor is then due
    // whenever the window does not show it here yet.
    if (moved || !IsCursorOnWindowCurrent()) cursorChanged = 1;
}

void MouseManager::OnWheel(int x, int y, int delta) {
    buttonPoint(x, y);
    CGump* g = CGumpManager::GetGumpAt(x, y, nullptr, 0);
    if (!g) return;
    int gx = 0, gy = 0;
    pointIn(g, &gx, &gy);
    g->OnWheel(gx, gy, delta);
}

void MouseManager::Update() {
    UpdateHelpHovering();
    if (CGump* c = liveCapture("Update")) {
        int gx = 0, gy = 0;
        pointIn(c, &gx, &gy);
        c->OnDrag(gx, gy);
    }
    int x = 0, y = 0;
    hotPoint(&x, &y);
    CGump* g = CGumpManager::GetGumpAt(x, y, nullptr, 0);
    CGump* over = CGumpManager::mouseonGump;
    if (over && over != g) {
        if (valid(over)) {
            over->OnMouseLeave();
        } else {
            NVReport::message("MouseManager::Update: either pointer 'CGumpManager::mouseonGump' is not valid, or the "
                              "data it points to is not valid. setting 'CGumpManager::mouseonGump = 0'.\n");
        }
        CGumpManager::mouseonGump = nullptr;
        if (g && !valid(g)) {
            // The leave handler closed the gump under the pointer.
            NVReport::message("MouseManager::Update: either pointer 'pGump' is not valid, or the data it points to is "
                              "not valid. setting 'pGump = 0'.\n");
            g = nullptr;
        }
    }
    CGumpManager::mouseonGump = g;
    CGump* ticked = nullptr;
    if (g) {
        int gx = 0, gy = 0;
        pointIn(g, &gx, &gy);
        g->OnMouseOver(gx, gy);
        if (valid(g)) {
            ticked = g;
            g->OnMouseTick();
        } else {
            NVReport::message("MouseManager::Update: either pointer 'pGump' is not valid, or the data it points to is "
                              "not valid. setting 'pGump = 0' and 'CGumpManager::mouseonGump = 0'.\n");
            if (CGumpManager::mouseonGump == g) CGumpManager::mouseonGump = nullptr;
        }
    }
    // One tick a frame for every gump: the captured gump under the pointer has had its tick, or
    // a held arrow would repeat twice as fast while the pointer rests on it.
    if (CGump* c = liveCapture("Update"); c && c != ticked) c->OnMouseTick();
}

void MouseManager::UpdateHelpHovering() {
    const uint32_t now = CApp::TickCount();
    int x = 0, y = 0;
    hotPoint(&x, &y);
    CGump* map = GraphicManager::pMapGump;
    uint32_t serial = 0;
    if (!valid(map)) {
        if (map)
            NVReport::message("MouseManager::UpdateHelpHovering: either pointer 'GraphicManager::pMapGump' is not "
                              "valid, or the data it points to is not valid. program may crash!\n");
    } else if (CApp::inGame) {
        int vx = x, vy = y;
        CGump::ScreenToGumpCoords(map, &vx, &vy);
        const HoverLook look{vx, vy, viewScreenOffsetX, viewScreenOffsetY, DrawMapThingie::listingChanges,
                             DrawManager::clipRoofs, DrawManager::roofClipZ};
        if (gHoverLooked && look == gHoverLook) {
            serial = gHoverSerial;
        } else {
            ++hoverSearches;
            CDrawItem* item = FindDrawItemAt(vx, vy, true);
            if (item && !MemoryManager::isLive(item)) {
                NVReport::message("MouseManager::UpdateHelpHovering: either pointer 'pItem' is not valid, or the data "
                                  "it points to is not valid. setting 'pItem = 0'.\n");
                item = nullptr;
            }
            if (item && item->IsObject() && item->IsDynamic()) serial = static_cast<CObj*>(item)->serial;
            gHoverLooked = true;
            gHoverLook = look;
            gHoverSerial = serial;
        }
    }
    if (!CApp::inGame || !valid(map)) gHoverLooked = false;
    if (!serial) helpHoveredSerial = 0;
    switch (helpState) {
    case 0:
        helpStartTick = now;
        if (serial && serial != helpHoveredSerial) {
            helpHoveredSerial = serial;
            helpState = 1;
        }
        break;
    case 1:
        if (x == helpLastX && y == helpLastY &&
            now - helpStartTick >= static_cast<uint32_t>(CApp::popupHelpPreDelay))
            helpState = 2;
        break;
    case 2:
        if (helpHoveredSerial && CApp::popupHelpEnabled) {
            uint8_t packet[PacketBuffer::kMaxPacket];
            PacketManager::BuildPopupHelpRequest(packet, helpHoveredSerial, LanguageManager::getUserLanguageCodeString());
            PacketManager::Send(packet);
        }
        helpRequestTick = now;
        helpState = 3;
        break;
    case 3:
        if (CGumpManager::helpTextGump || now - helpRequestTick > 1999) helpState = 4;
        break;
    case 4:
        if (!CApp::popupHelpPersistant || !CGumpManager::helpTextGump) helpState = 0;
        break;
    default: helpState = 0; break;
    }
    helpLastX = x;
    helpLastY = y;
    CGump* help = CGumpManager::helpTextGump;
    if (!valid(help)) return;
    CGump* c = pCapture;
    const bool capturedChild = valid(c) && c->parent == help;
    if (!strictlyInside(help, x, y) && !CApp::popupHelpSticky && !capturedChild) {
        delete help;
        CGumpManager::helpTextGump = nullptr;
    }
}

void MouseManager::GetMapPosAt(int x, int y, int* mapX, int* mapY) {
    if (mapX) *mapX = -1;
    if (mapY) *mapY = -1;
    // The land is found in the world view's own coordinates.
    CGump* map = GraphicManager::pMapGump;
    if (valid(map)) CGump::ScreenToGumpCoords(map, &x, &y);
    const CDrawItem* land = FindLandTileAt(x, y);
    if (!land) return;
    if (mapX) *mapX = land->locX;
    if (mapY) *mapY = land->locY;
}
