// The held item on the pointer: its picture, the drag step (following the pointer, the
// paperdoll preview, walking with the right button) and the drop at the release.
#include "windows/CDragGump.h"

#include <cstdlib>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/ArtBlit.h"
#include "render/GraphicManager.h"
#include "render/PickItem.h"
#include "render/ViewRender.h"
#include "windows/HeldItemDrop.h"
#include "windows/ItemPicture.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/TileData.h"

namespace {
// Tile flags tested below: a thing with the first can carry the dropped item on top, and the
// second is required before an item counts as wearable.
constexpr uint32_t kSurface = 0x200;
constexpr uint32_t kWearable = 0x400000;

// A stored gump pointer can outlive its gump, so the memory manager is asked first and the magic
// word is read after that; the reverse order would read freed memory.
bool Live(const CGump* g) { return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN; }

CGump* WorldView() {
    CGump* view = GraphicManager::pMapGump;
    return Live(view) ? view : nullptr;
}

// The drawn thing under a point of the world view, when it is still a live object.
CDrawItem* DrawnAt(int vx, int vy) {
    CDrawItem* d = FindDrawItemAt(vx, vy, false);
    if (!d || !MemoryManager::isLive(d) || d->validityWord != MemoryManager::VALID_OBJECT_BIT_PATTERN) return nullptr;
    return d;
}

// Gives null for a gump that does not implement the drop interface, so callers test the result
// before using it.
HeldItemDropTarget* TargetOf(CGump* g) { return dynamic_cast<HeldItemDropTarget*>(g); }

// The layer the held item would be worn on, when it is wearable (else -1).
int HeldWearLayer() {
    // For a wearable item the tile's quality holds the layer number, accepted from 1 to
    // kEquipmentLayers - 1; anything else counts as not wearable.
    const StaticTileData& t = CObjectManager::ItemTile(heldItem.graphic);
    if (!(t.flags & kWearable) || t.quality < 1 || t.quality >= kEquipmentLayers) return -1;
    return t.quality;
}

// The held item let fall at screen point sx, sy: onto the cell under the picture's foot, when
// it is near enough, in sight and not blocked.
DropAnswer DropOnGround(CGump* view, int sx, int sy, int w, int h) {
    // The point moves from the pointer by half the picture's size less 22 pixels. A 44 by 44
    // picture gives the pointer itself, a 60 by 80 one a point 8 to the right and 18 down.
    int vx = sx + w / 2 - 22, vy = sy + h / 2 - 22;
    CGump::ScreenToGumpCoords(view, &vx, &vy);
    CDrawItem* d = DrawnAt(vx, vy);
    // None differs from Refused: OnLButtonUp then neither plays the sound nor deletes the gump,
    // and the item stays in hand.
    if (!d) return DropAnswer::None;
    const int tx = d->locX, ty = d->locY;
    // The cell may be at most 3 away from the map centre on either axis, and the sight line starts
    // 12 above the player's own height.
    if (!pPlayerObject || std::abs(tx - MapManager::centerX) > 3 || std::abs(ty - MapManager::centerY) > 3 ||
        !MapManager::LineOfSight(pPlayerObject->locX, pPlayerObject->locY, pPlayerObject->z + 12, tx, ty, 0,
                                 TileFlag::BlocksSight))
        return DropAnswer::Refused;
    int z = 0;
    int guard = 0;
    // Walks the draw chain back from the thing found until something settles the height. The guard
    // bounds the walk should the chain loop, and z stays 0 when nothing on it decides.
    for (CDrawItem* i = d; i && guard < 10000; i = i->prevDraw, ++guard) {
        if (i->IsLand()) {
            // Sloping land takes the mean of two corners: heights 4 and 10 put the item at 7.
            const int8_t* corners = MapManager::GetCornerHeights(tx, ty);
            z = corners ? (corners[1] + corners[3]) / 2 : i->z;
            break;
        }
        if (!i->IsObject()) continue;
        const CObj* o = static_cast<const CObj*>(i);
        const uint32_t flags = o->GetTileFlags();
        // The surface test comes before the blocking test, so a thing with both flags still
        // accepts the item. A surface at z 5 with height 6 puts it at 11.
        if (flags & kSurface) {
            z = o->z + CObjectManager::ItemTile(o->EffectiveGraphic()).height;
            break;
        }
        if (flags & TileFlag::BlocksSight) return DropAnswer::Refused;
    }
    // The all-ones serial stands where a target object's serial would go, so here the cell and
    // height say where the item lands.
    SendHeldItemDrop(0xFFFFFFFFu, tx, ty, z);
    return DropAnswer::Taken;
}

// The held item released over the world view at screen point sx, sy.
DropAnswer DropIntoWorld(CGump* view, int sx, int sy, int w, int h) {
    int vx = sx, vy = sy;
    CGump::ScreenToGumpCoords(view, &vx, &vy);
    CDrawItem* d = DrawnAt(vx, vy);
    if (d && d->IsObject()) {
        CObj* o = static_cast<CObj*>(d);
        // Reach is tested before the kind of object, so mobiles, items and surfaces out of reach
        // are refused alike.
        if (!o->IsInReach()) return DropAnswer::Refused;
        if (o->IsMobile()) {
            // A mobile is named by its serial, and 0xFFFF fills both coordinates because no cell
            // is meant.
            SendHeldItemDrop(o->serial, 0xFFFF, 0xFFFF, 0);
            return DropAnswer::Taken;
        }
        if (o->IsDynamic())
            if (DropAnswer a = DropOntoItem(o); a != DropAnswer::None) return a;
        // DropOntoItem answered None or was not asked, so the object can still serve as ground,
        // but just when it is a surface.
        if (!(o->GetTileFlags() & kSurface)) return DropAnswer::Refused;
    }
    return DropOnGround(view, sx, sy, w, h);
}
}  // namespace

// ------------------------------------------------------------------ construction

CDragGump::CDragGump() {
    name = "drag gump";
    const bool byGumpArt = heldItem.graphic >= 13700 && heldItem.graphic <= 13729;
    ItemPicture p = PictureOfItem(ItemLook{heldItem.graphic, heldItem.increment, heldItem.amount, heldItem.hue,
                                           false, byGumpArt});
    // An item without a picture falls back to art 0x4000. If that is missing too the size is zero,
    // Place makes no bitmap and the drawing below is skipped.
    if (!p.Exists()) {
        p.art = GetArt(0x4000);
        p.gumpArt = -1;
        p.width = p.art ? p.art->width : 0;
        p.height = p.art ? p.art->height : 0;
    }
    Place(p.FullWidth(), p.FullHeight());
    if (BMP* bmp = frameTable[0].pBMP) DrawItemPicture(p, 0, 0, bmp->pixels(), bmp->width, bmp->height,
                                                       ClipRect{0, 0, bmp->width, bmp->height});
    // Set after Place has put the gump in the list. The destructor clears it just while it still
    // names this gump, so a later drag gump is not unregistered.
    heldItem.dragGump = this;
    Step();
}

// Leaves heldItem.dragGump alone, and isMailbag stays 0 until the creator sets it; OnLButtonUp
// chooses its path by that field.
CDragGump::CDragGump(int gumpArt) {
    name = "generic drag gump";
    int w = 0, h = 0;
    GetGumpArtSize(gumpArt, &w, &h);
    Place(w, h);
    if (BMP* bmp = frameTable[0].pBMP) DrawGumpArt(SpanCopyTransparent, gumpArt, 0, 0, bmp->pixels(), w, h);
    Step();
}

// Shared by both constructors and needed before they draw, since it creates the bitmap. It centres
// the gump on the pointer (a picture 44 wide with the pointer at 300 gets x 278), adds it without
// a parent and takes the capture.
void CDragGump::Place(int w, int h) {
    width = w;
    height = h;
    pitch = w;
    if (w > 0 && h > 0) frameTable[0].pBMP = CreateBMP(w, h);
    frames = frameTable;
    numFrames = 1;
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    x = normalX = px - w / 2;
    y = normalY = py - h / 2;
    CGumpManager::AddGump(this, nullptr);
    MouseManager::SetCapture(this);
    RestoreDefaultCursor(0);
}

CDragGump::~CDragGump() {
    // The screen area is marked for redrawing first, while position and size still describe where
    // the picture was.
    DirtyRect(ScreenRect());
    EndPreview();
    holdingItem = 0;
    if (heldItem.dragGump == this) heldItem.dragGump = nullptr;
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
    FreeBMP(frameTable[0].pBMP);
    frameTable[0].pBMP = nullptr;
    // frames points at the member array, so it is cleared before the base destructor runs.
    frames = nullptr;
    numFrames = 0;
}

// ------------------------------------------------------------------ dragging

void CDragGump::EndPreview() {
    // The pointer is cleared before the call, so code reached from EndHeldItemPreview finds no
    // preview under way. The paperdoll may have closed meanwhile, hence the liveness test.
    CGump* old = hoverPaperdoll;
    hoverPaperdoll = nullptr;
    if (Live(old))
        if (HeldItemDropTarget* t = TargetOf(old)) t->EndHeldItemPreview();
}

void CDragGump::Step() {
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    const int nx = px - width / 2, ny = py - height / 2;
    if (nx != x || ny != y) MoveBy(nx - x, ny - y, 1);
    // This gump is excluded from the search; being centred on the pointer, it would otherwise be
    // in the way of what lies beneath.
    CGump* under = CGumpManager::GetGumpAt(px, py, this, 0);
    if (holdingItem && heldItem.serial != 0xFFFFFFFFu) {
        if (under && under->IsPaperdollGump()) {
            const int layer = HeldWearLayer();
            CObj* wearer = under->object && MemoryManager::isLive(under->object) && under->object->IsMobile()
                               ? static_cast<CObj*>(under->object)
                               : nullptr;
            HeldItemDropTarget* t = TargetOf(under);
            // A preview starts once per paperdoll, because hoverPaperdoll remembers it, and needs
            // a live wearer whose layer for this item is empty.
            if (under != hoverPaperdoll && t && layer > 0 && wearer &&
                !static_cast<CMobile*>(wearer)->GetLayer(layer)) {
                EndPreview();
                hoverPaperdoll = under;
                t->ShowHeldItemPreview(layer);
            }
        } else if (hoverPaperdoll) {
            EndPreview();
        }
    }
    CGump* view = WorldView();
    // While the right button is down and the pointer is over the world view, the step is repeated
    // there as a drag in the view's coordinates, so walking goes on.
    if (rightDown && view && under == view) {
        int vx = px, vy = py;
        ScreenToGumpCoords(view, &vx, &vy);
        view->OnDrag(vx, vy);
    }
}

void CDragGump::OnDrag(int, int) { Step(); }

void CDragGump::OnMouseOver(int, int) {
    MouseManager::SetCapture(this);
    Step();
}

void CDragGump::OnMouseTick() {
    // The capture sends ticks here, so they are passed on to let the view keep its own timing.
    if (CGump* view = WorldView()) view->OnMouseTick();
}

namespace {
// Passes a right-button event to the world view when the pointer is over it.
template <class Handler>
void PassRightButton(CGump* drag, Handler handler) {
    CGump* view = WorldView();
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    if (!view || CGumpManager::GetGumpAt(px, py, drag, 0) != view) return;
    CGump::ScreenToGumpCoords(view, &px, &py);
    // The view first learns where the pointer is, then gets the button event. It is tested again
    // in between because its own handler could have removed it.
    view->OnMouseOver(px, py);
    if (Live(view)) handler(view, px, py);
}
}  // namespace

void CDragGump::OnRButtonDown(int, int) {
    rightDown = 1;
    PassRightButton(this, [](CGump* v, int vx, int vy) { v->OnRButtonDown(vx, vy); });
    // Taken again because the view's handler may have changed the capture; without it the drag
    // would stop getting mouse events.
    MouseManager::SetCapture(this);
}

void CDragGump::OnRButtonUp(int, int) {
    rightDown = 0;
    PassRightButton(this, [](CGump* v, int vx, int vy) { v->OnRButtonUp(vx, vy); });
    MouseManager::SetCapture(this);
}

// ------------------------------------------------------------------ the drop

void CDragGump::Refuse() {
    // The gump stays, so the item remains on the pointer and can be released elsewhere.
    ++refusals;
    PlayDropRefusedSound();
}

void CDragGump::OnLButtonUp(int, int) {
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py);
    CGump* view = WorldView();
    // The mailbag gets a single release: over a mobile it sends a business card request with that
    // mobile's serial, and in either case the gump goes away.
    if (isMailbag) {
        if (view && CGumpManager::GetGumpAt(px, py, this, 0) == view) {
            int vx = px, vy = py;
            ScreenToGumpCoords(view, &vx, &vy);
            CDrawItem* d = DrawnAt(vx, vy);
            if (d && d->IsMobile()) {
                uint8_t out[PacketBuffer::kMaxPacket];
                PacketManager::BuildBusinessCard(out, static_cast<CObj*>(d)->serial);
                PacketManager::Send(out);
            }
        }
        delete this;
        return;
    }
    CGump* g = CGumpManager::GetGumpAt(px, py, this, 0);
    // A release over a gump that takes no items is ignored without a sound, and the item stays
    // held.
    if (!g || (!g->IsDropTarget() && g != view && !g->IsSpellbookGump())) return;
    DropAnswer answer = DropAnswer::Refused;
    int gx = px, gy = py;
    ScreenToGumpCoords(g, &gx, &gy);
    if (g == view) {
        // Gets screen coordinates because DropIntoWorld and DropOnGround convert to view
        // coordinates themselves; other targets get gx and gy, already converted.
        answer = DropIntoWorld(view, px, py, width, height);
    } else if (g->IsSpellbookGump()) {
        CDrawItem* book = g->object;
        // A spellbook takes scrolls alone, and the book object must still be live because its
        // serial goes into the request.
        if (IsScrollGraphic(heldItem.graphic) && book && MemoryManager::isLive(book) && book->IsObject()) {
            SendHeldItemDrop(static_cast<CObj*>(book)->serial, 0xFFFF, 0xFFFF, 0);
            answer = DropAnswer::Taken;
        }
    } else if (HeldItemDropTarget* t = TargetOf(g)) {
        // The last argument tells the target whether it is the paperdoll remembered in
        // hoverPaperdoll.
        answer = t->DropHeldItem(gx, gy, g == hoverPaperdoll);
    }
    // Deletion comes last, since nothing of this object may be touched afterwards.
    if (answer == DropAnswer::Taken) delete this;
    else if (answer == DropAnswer::Refused) Refuse();
}
