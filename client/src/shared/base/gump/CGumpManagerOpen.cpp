// Opening windows by gump type id: an open window of the object is raised, else the window of
// the id is made, sized from the gump art of the same number.
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "render/CDrawItem.h"
#include "render/SpanOps.h"
#include "windows/CContainerGump.h"
#include "windows/CPaperdollGump.h"
#include "windows/CRadarGump.h"
#include "windows/CShopGump.h"
#include "windows/CStackGump.h"
#include "windows/CStatusGump.h"
#include "windows/CTextGump.h"
#include "windows/OptionsGump.h"
#include "world/CMobile.h"

namespace {

// A window of an id that names no window class: its picture is the gump art of that id.
class CArtPictureGump : public CGump {
public:
    CArtPictureGump(int px, int py, int art, int w, int h) : CGump(px, py, nullptr, nullptr, 1, w, h) {
        name = "art picture gump";
        artId = art;
        // OpenGump makes this window even when the art is missing; it then has no picture, and
        // drawing into a bitmap of no size is avoided.
        if (frames && w > 0 && h > 0) {
            frames[0].pBMP = CreateBMP(w, h);
            if (frames[0].pBMP) {
                pitch = w;
                DrawGumpArt(SpanCopy, art, 0, 0, frames[0].pBMP->pixels(), w, h);
            }
        }
    }
};

// Raises an open window (restoring it when minimised) and hands it back.
CGump* Raise(CGump* g) {
    g->BringToFront(0);
    if (g->minimized) g->Restore();
    return g;
}

}  // namespace

// Windows that may be open already are looked for first, then a new one is made, placed and handed
// to AddGump. A null return means that nothing was made or added.
CGump* CGumpManager::OpenGump(CDrawItem* object, int id, CGump* parent, int containerFlag) {
    // Written before any of the returns, so it also changes when a window is only raised or is
    // refused.
    lastOpenedType = id;
    if (object) {
        if (CGump* open = FindGumpForObject(object, id == 10, id == 48, firstGump)) return Raise(open);
    }
    if (id == 5000 && optionsGump) return Raise(optionsGump);
    if ((id == 5010 || id == 5011) && radarGump) {
        CGump* radar = radarGump;
        // Clearing the pointer first also ends the recursion: the inner call finds no open radar
        // and goes on to the switch. The new radar has type 5011, even when 5010 was asked for.
        radarGump = nullptr;
        delete radar;
        return OpenGump(nullptr, 5011, nullptr, 0);
    }
    if (id == 7) {
        for (CGump* g = firstGump; g; g = g->next)
            if (g->IsTextGump()) return Raise(g);
    }
    // Only one shop window stays open: those of other objects are deleted before the new one is
    // made. The successor is kept in the shared iterNext, whose old value returns after the walk.
    if (id == 48) {
        CGump* saved = iterNext;
        for (CGump* g = firstGump; g; g = iterNext) {
            iterNext = g->next;
            if (g->IsShopGump()) delete g;
        }
        iterNext = saved;
    }
    int w = 0, h = 0;
    // A width or height of zero or less is taken below as missing art. Not every case uses this
    // size.
    GetGumpArtSize(id, &w, &h);
    const int W = screenWidth;
    CGump* gump = nullptr;
    switch (id) {
    case 7: gump = new CTextGump(0, 0); break;
    case 49: {
        if (!object) {
            NVReport::warning("CGumpManager::OpenGump: gump type 49 (amount) needs a pile; nothing opened.\n");
            return nullptr;
        }
        int px = 0, py = 0;
        MouseManager::GetPosition(&px, &py);
        // The window opens around the pointer: at (400, 300) its corner lies at (350, 263).
        gump = new CStackGump(px - 50, py - 37, object);
        break;
    }
    case 8:
        if (!object || !object->IsMobile()) {
            NVReport::warning("CGumpManager::OpenGump: a status window needs a mobile; nothing opened.\n");
            return nullptr;
        }
        gump = new CStatusGump(object, object->IsPlayer() ? 0 : 1);
        break;
    case 10:
        if (!object || !object->IsMobile()) {
            NVReport::warning("CGumpManager::OpenGump: a paperdoll needs a mobile; nothing opened.\n");
            return nullptr;
        }
        gump = new CPaperdollGump(W - w, 0, nullptr, static_cast<CMobile*>(static_cast<CObj*>(object)), 0, w, h,
                                  "", 0);
        break;
    case 48:
        if (!object) {
            NVReport::warning("CGumpManager::OpenGump, case '48': Prevented client crash by not calling 'NEW "
                              "CShopGump(150, 5, pObj);' when pObj==NULL. Return value will also be NULL.\n");
            return nullptr;
        }
        gump = new CShopGump(150, 5, object);
        break;
    case 5000: {
        int w1 = 0, h1 = 0;
        GetGumpArtSize(5001, &w1, &h1);
        // Two pictures, 5000 and 5001, must be present before the options window is built.
        if (w <= 0 || w1 <= 0) {
            ShowErrorBox("Missing ClientCfg GUMP art!", "Error", 0);
            return nullptr;
        }
        // Stored in optionsGump as well, so that the next request for 5000 raises this window.
        optionsGump = gump = CreateOptionsGump();
        break;
    }
    case 5010:
    case 5011:
        gump = new CRadarGump(0, 0, id);
        break;
    default:
        if (w <= 0 || h <= 0)
            NVReport::warning("CGumpManager::OpenGump: gump art %d is missing; the window has no size.\n", id);
        if (containerFlag) {
            // The window links its container back to itself; its destructor clears the link.
            gump = new CContainerGump(object, id);
            // A container sizes itself, so its own measures replace those of the art before it is
            // placed.
            w = gump->width;
            h = gump->height;
            if (CApp::offsetGumps) {
                // Each container opens 16 pixels right of and below the last, and each axis wraps
                // on its own. On a screen 800 wide, a window 230 wide may stand at 544, since 774
                // is below 784; the next step, 560, reaches 790 and goes back to 16.
                cascadeX += 16;
                cascadeY += 16;
                if (cascadeX + w >= W - 16) cascadeX = 16;
                if (cascadeY + h >= screenHeight - 16) cascadeY = 16;
                gump->x = cascadeX;
                gump->y = cascadeY;
            } else {
                gump->x = W - w - 10;
                gump->y = 10;
            }
        } else {
            gump = new CArtPictureGump(W - w, 0, id, w, h);
        }
        break;
    }
    // Some cases move the window after construction, so the normal and minimised positions are
    // copied only now, from the final one.
    gump->normalX = gump->minimizedX = gump->x;
    gump->normalY = gump->minimizedY = gump->y;
    AddGump(gump, parent);
    return gump;
}
