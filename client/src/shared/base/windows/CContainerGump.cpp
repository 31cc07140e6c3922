// The container window: its picture (the container art with the items at their positions),
// the hit test of items, the click scheme that names, uses and picks up items, and the drop of
// the held item into it.
#include "windows/CContainerGump.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/ContainerTables.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "media/SoundManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/ViewRender.h"
#include "windows/CTradeGump.h"
#include "windows/ItemPicture.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"

namespace {
constexpr int kMinimizedArt = 80;  // art 60's minimised picture

// A pair of sound numbers for a window's opening and closing. A value of -1 means that the art has
// no sound.
struct Sounds {
    int open, close;
};
Sounds SoundsOf(int art) {
    switch (art) {
    case 60: case 61: return {72, 88};
    case 63: case 65: return {79, 88};
    case 62: case 72: case 77: case 81: return {47, 46};
    case 66: case 67: case 68: case 73: case 74: case 75: case 76: case 78: case 79: return {45, 44};
    default: return {-1, -1};
    }
}
// Negative numbers are dropped here, so callers can pass on the default of SoundsOf without a test
// of their own.
void PlayOnce(int sound) {
    if (sound >= 0) SoundManager::PlaySound(sound, 0, 0, 0, 0, 0);
}

// Art 2330's window is 20 pixels taller than its picture.
int WindowHeight(int art) { return GumpArtHeight(art) + (art == 2330 ? 20 : 0); }

// Hair and facial hair are worn items that a container never shows.
bool IsHair(const CObj* o) {
    // The tile table is asked just for graphics up to 0x3FFF; a larger number is answered before
    // the lookup.
    if (o->graphic > 0x3FFF) return false;
    const StaticTileData& t = CObjectManager::ItemTile(o->graphic);
    // Both tests must hold: a quality of 11 or 16 without the flag is still shown.
    return (t.flags & 0x400000) && (t.quality == 11 || t.quality == 16);
}

// Without a player object the answer is false, so picking up and using items are not blocked by
// this test.
bool PlayerIsDead() { return pPlayerObject && pPlayerObject->IsDead(); }
}  // namespace

// ------------------------------------------------------------------ construction

CContainerGump::CContainerGump(int gx, int gy, CDrawItem* container, int frameCount, int w, int h, int art)
    : CGump(gx, gy, nullptr, container, frameCount, w, h) {
    Build(container, art, frameCount);
}

// Art 60 alone asks for a second frame, which holds its minimised picture. The height comes from
// WindowHeight, so art 2330 gets its extra rows here.
CContainerGump::CContainerGump(CDrawItem* container, int art)
    : CContainerGump(0, 0, container, art == 60 ? 2 : 1, GumpArtWidth(art), WindowHeight(art), art) {}

void CContainerGump::Build(CDrawItem* container, int art, int frameCount) {
    name = "container gump";
    containerArt = art;
    artId = art;
    // Moves the art down by the same 20 rows that WindowHeight adds. The two values must change
    // together, or the art would no longer fit the bottom of the picture.
    topOffset = art == 2330 ? 20 : 0;
    if (width <= 0 || height <= 0)
        NVReport::warning("CContainerGump::CContainerGump: gump art %d is missing; the window shows nothing.\n", art);
    if (frames && numFrames > 0 && width > 0 && height > 0) frames[0].pBMP = CreateBMP(width, height);
    if (frames && frameCount > 1 && art == 60) {
        int mw = 0, mh = 0;
        GetGumpArtSize(kMinimizedArt, &mw, &mh);
        // The minimum size is taken over only when the small bitmap was really made, so it
        // describes a picture that exists.
        if (mw > 0 && mh > 0 && (frames[1].pBMP = CreateBMP(mw, mh)) != nullptr) {
            DrawGumpArt(SpanCopyTransparent, kMinimizedArt, 0, 0, frames[1].pBMP->pixels(), mw, mh);
            minWidth = mw;
            minHeight = mh;
        }
        auto* hotSpot = new CButtonGump(103, 161, 123, 180, this, 0, 0,
                                        static_cast<GumpButtonCallback>(&CContainerGump::MinimizeWindow), 0);
        CGumpManager::AddGump(hotSpot, this);
    }
    if (container && MemoryManager::isLive(container) && container->IsContainer()) {
        auto* box = static_cast<CContainerObj*>(container);
        // A live window already recorded on the container keeps its place; this one is entered
        // when the link is empty or dead.
        if (!box->containerGump || !MemoryManager::isLive(box->containerGump)) box->containerGump = this;
        // A container worn by the player on layer 29 has its window remembered here. The
        // destructor compares against this pointer to decide whether the container object goes
        // together with the window.
        if (box->parent && box->parent == pPlayerObject && box->layer == 29) CGumpManager::lastContainerGump = this;
    }
    // The edges are inclusive, hence the -1. The counter is cleared after this first paint, so
    // that it holds just the later requests.
    Redraw(0, 0, width - 1, height - 1);
    redraws = 0;
    PlayOnce(SoundsOf(art).open);
}

CContainerGump::~CContainerGump() {
    // Set before anything is torn down: Redraw returns at once while it is set, so bubbles and
    // contents going away cause no painting into a dying window.
    closing = 1;
    // Speech bubbles that hang on the window go with it.
    for (int guard = 0; guard < 10000; ++guard) {
        // The search starts again from the head after a deletion, because deleting a gump changes
        // the list being walked and a saved next pointer could be stale.
        CGump* bark = nullptr;
        for (CGump* g = CGumpManager::firstGump; g && MemoryManager::isLive(g); g = g->next)
            if (g->IsBarkGump() && CGumpManager::BarkAttachedTo(g) == this) {
                bark = g;
                break;
            }
        if (!bark) break;
        delete bark;
    }
    CContainerObj* box = Container();
    // A corpse keeps its contents when its window closes; other containers release theirs. Drawing
    // is suspended meanwhile, and the former value is put back instead of 0, so that a suspension
    // begun by a caller survives.
    if (box && !box->IsCorpse()) {
        const int saved = suspendDrawing;
        suspendDrawing = 1;
        box->ReleaseContents();
        suspendDrawing = saved;
    }
    if (CGumpManager::lastContainerGump == this) {
        CGumpManager::lastContainerGump = nullptr;
        if (box) {
            // The bank box lives only while its window is open.
            box->containerGump = nullptr;
            // Both links are cut before the release: the container no longer points at this
            // window, and the base destructor, which runs next, no longer sees an object that may
            // be gone.
            object = nullptr;
            box->Release();
        }
    }
    PlayOnce(SoundsOf(containerArt).close);
}

// The memory manager is asked before a field of the object is read, so a stale pointer is not
// followed. Callers must expect null, since the container can vanish while its window is still
// open.
CContainerObj* CContainerGump::Container() const {
    if (!object || !MemoryManager::isLive(object) || object->validityWord != MemoryManager::VALID_OBJECT_BIT_PATTERN ||
        !object->IsContainer())
        return nullptr;
    return static_cast<CContainerObj*>(object);
}

void CContainerGump::MinimizeWindow() {
    // The area is marked before and after the change, so that both the place given up and the
    // place taken are repainted.
    DirtyRect(ScreenRect());
    Minimize();
    DirtyRect(ScreenRect());
}

// ------------------------------------------------------------------ the picture

void CContainerGump::Redraw(int left, int top, int right, int bottom) {
    // Counted before the early returns: the field counts requests, even those that paint nothing.
    ++redraws;
    if (suspendDrawing || closing) return;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    const int w = bmp->width, h = bmp->height;
    // The arguments are inclusive but the clip is half-open, hence the +1. In a picture of 100 x
    // 80, a request for 90..120 by 70..90 becomes columns 90 to 99 and rows 70 to 79.
    ClipRect clip{std::max(left, 0), std::max(top, 0), std::min(right + 1, w), std::min(bottom + 1, h)};
    // With a shifted art the whole picture is repainted, whatever part was asked for.
    if (topOffset) clip = ClipRect{0, 0, w, h};
    if (clip.left >= clip.right || clip.top >= clip.bottom) return;
    uint16_t* px = bmp->pixels();
    // Cleared to 0, the value HitTest reads as outside the window. The factor 2 turns 16-bit
    // pixels into bytes.
    for (int r = clip.top; r < clip.bottom; ++r)
        std::memset(px + size_t(r) * w + clip.left, 0, size_t(clip.right - clip.left) * 2);
    DrawGumpArtClipped(SpanCopyTransparent, containerArt, clip, 0, topOffset, px, w, h);
    // RepaintItemArea and ItemAt make the same test. All three must agree, or an item's picture,
    // its repaint area and its hit test would differ.
    const bool byGumpArt = containerArt == 2330 || containerArt == 2350;
    if (CContainerObj* box = Container()) {
        int guard = 0;
        // Back to front: the first item of the contents ends on top.
        for (CObj* o = LiveLink(box->contents.tail); o && guard < 100000; o = LiveLink(o->worldLinks.prev), ++guard) {
            if (IsHair(o)) continue;
            // The hovered item is matched by serial, so no pointer to an item that may have been
            // deleted is kept.
            ItemLook look{o->graphic, o->increment, o->amount, o->hue, o->serial == hoverSerial, byGumpArt};
            DrawItemPicture(PictureOfItem(look), o->locX, o->locY, px, w, h, clip);
        }
    }
    // The clip is in picture coordinates and is shifted by the window's screen position. A
    // minimised or hidden window still gets its picture updated, but marks nothing on the screen.
    if (!minimized && visible) {
        int sx = 0, sy = 0;
        GumpToScreenCoords(this, &sx, &sy);
        DirtyRect(ClipRect{sx + clip.left, sy + clip.top, sx + clip.right, sy + clip.bottom});
    }
}

void CContainerGump::RedrawItem(const CDrawItem* item) {
    ++itemRedraws;
    if (containerContentsLoading || !item || !item->IsObject()) return;
    RepaintItemArea(static_cast<const CObj*>(item));
}

// Turns the item's position and full picture size into an inclusive area, and Redraw then paints
// everything that overlaps it. An item at 30, 40 with a picture of 20 x 10 gives 30..49 by 40..49.
void CContainerGump::RepaintItemArea(const CObj* o) {
    if (!o) return;
    const bool byGumpArt = containerArt == 2330 || containerArt == 2350;
    const ItemPicture p = PictureOfItem(ItemLook{o->graphic, o->increment, o->amount, o->hue, false, byGumpArt});
    if (!p.Exists()) return;
    Redraw(o->locX, o->locY, o->locX + p.FullWidth() - 1, o->locY + p.FullHeight() - 1);
}

void CContainerGump::Draw(const ClipRect& dirty) {
    curFrame = minimized && numFrames > 1 ? 1 : 0;
    CGump::Draw(dirty);
}

bool CContainerGump::HitTest(int px, int py) {
    // The frame is chosen here as well as in Draw, so the test does not depend on the window
    // having been drawn since it was minimised or restored.
    curFrame = minimized && numFrames > 1 ? 1 : 0;
    const BMP* bmp = frames && curFrame < numFrames ? frames[curFrame].pBMP : nullptr;
    if (!bmp || px < 0 || py < 0 || px >= bmp->width || py >= bmp->height) return false;
    // A pixel of 0 counts as a miss, so the outline of the art takes the pointer, not its
    // rectangle.
    return bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

// Walks from head to tail, the reverse of the drawing order, so the first hit is the item seen on
// top. It reads the full-size frame even while the window is minimised, which is why the hover
// code tests minimized first.
CObj* CContainerGump::ItemAt(int px, int py) {
    const BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp || px < 0 || py < 0 || px >= bmp->width || py >= bmp->height) return nullptr;
    CContainerObj* box = Container();
    if (!box) return nullptr;
    const bool byGumpArt = containerArt == 2330 || containerArt == 2350;
    int guard = 0;
    for (CObj* o = LiveLink(box->contents.head); o && guard < 100000; o = LiveLink(o->worldLinks.next), ++guard) {
        if (IsHair(o)) continue;
        const ItemPicture p = PictureOfItem(ItemLook{o->graphic, o->increment, o->amount, o->hue, false, byGumpArt});
        if (ItemPictureHit(p, px - o->locX, py - o->locY)) return o;
    }
    return nullptr;
}

// ------------------------------------------------------------------ the mouse

CObj* CContainerGump::HoverItem() const {
    // The serial is looked up afresh and the parent compared, because the item may have been
    // deleted or moved elsewhere since it was hovered.
    if (!hoverSerial) return nullptr;
    CObj* o = CObjectManager::GetObjectBySerial(hoverSerial);
    CContainerObj* box = Container();
    if (!o || !box || !o->IsDynamic() || static_cast<CDynamicObj*>(o)->parent != box) return nullptr;
    return o;
}

void CContainerGump::SetHover(CObj* item) {
    const uint32_t serial = item ? item->serial : 0;
    if (serial == hoverSerial) return;
    // The old item must be fetched before hoverSerial changes, since HoverItem reads that field.
    // Its area is then painted without the highlight, and the new item's area with it.
    CObj* old = HoverItem();
    hoverSerial = serial;
    RepaintItemArea(old);
    RepaintItemArea(item);
}

void CContainerGump::OnMouseOver(int px, int py) {
    if (CApp::targeting && !minimized) MouseManager::SetCursor(MouseManager::kTargetCursor);
    else RestoreDefaultCursor(0);
    if (!minimized) SetHover(ItemAt(px, py));
}

void CContainerGump::OnMouseLeave() {
    CGump::OnMouseLeave();
    SetHover(nullptr);
}

void CContainerGump::RaiseWindow() {
    if (parent) parent->BringToFront(0);
    else BringToFront(0);
}

void CContainerGump::OnLButtonDown(int px, int py) {
    RaiseWindow();
    leftDown = 1;
    // State 1 is a first press waiting for the double-click time to pass, 2 a second press within
    // that time, and 0 no pending click. The time is taken at the first press alone.
    if (clickState == 1) {
        clickState = 2;
    } else {
        clickState = 1;
        clickTime = CApp::TickCount();
    }
    pressX = px;
    pressY = py;
    if (!minimized) SetHover(ItemAt(px, py));
}

// The trade's first container window is the one that may be changed; another window tied to a live
// trade counts as foreign, and items are neither taken from it nor dropped into it.
bool CContainerGump::InForeignTradeOffer() const {
    if (!tradeGump || !MemoryManager::isLive(tradeGump) || !tradeGump->IsTradeGump()) return false;
    return static_cast<CTradeGump*>(tradeGump)->containerGumps[0] != this;
}

void CContainerGump::PickUp(CObj* item) {
    if (InForeignTradeOffer()) {
        // With the hover cleared and leftDown still set, later OnDrag calls that find no item move
        // the trade window instead.
        SetHover(nullptr);
        return;
    }
    if (holdingItem || PlayerIsDead()) return;
    leftDown = dragged = clickState = 0;
    CObjectManager::GetObject(item, 0);  // may release the item: nothing of it is read after
}

void CContainerGump::OnDrag(int px, int py) {
    CObj* item = HoverItem();
    if (item && leftDown && clickState > 0) {
        // More than 4 pixels on either axis make a drag: from 50, 50 a move to 54, 54 is still a
        // click, while 55, 50 picks the item up.
        if (std::abs(px - pressX) > 4 || std::abs(py - pressY) > 4) {
            dragged = 1;
            clickState = 0;
            PickUp(item);
        }
    } else if (!item && leftDown && (px != pressX || py != pressY)) {
        // Coordinates are relative to the window, so the press point stays fixed while the window
        // follows the pointer.
        CGump* moved = parent ? parent : this;
        moved->MoveBy(px - pressX, py - pressY, 1);
    }
}

void CContainerGump::SingleClick(CObj* item) {
    if (!item) return;
    // While a target is being chosen, the click answers that request and no naming packet is sent.
    if (CApp::targeting && CApp::targetCallback && !CApp::targetClickDisabled) {
        CApp::targetCallback(item);
        return;
    }
    uint8_t out[PacketBuffer::kMaxPacket];
    PacketManager::BuildSingleClick(out, item->serial);
    PacketManager::Send(out);
}

void CContainerGump::OnMouseTick() {
    // Once the double-click time has passed, a button still held picks the item up and a released
    // one sends the single click. A second press has moved the state to 2 by then, which leaves
    // the decision to OnLButtonUp.
    if (clickState != 1 || CApp::TickCount() - clickTime <= nvplatform::DoubleClickTime()) return;
    clickState = 0;
    CObj* item = HoverItem();
    if (leftDown) {
        if (item) PickUp(item);
    } else {
        SingleClick(item);
    }
}

void CContainerGump::OnLButtonUp(int, int) {
    leftDown = 0;
    // A drag ends without a click. State 1 is left as it is, because OnMouseTick sends the click
    // once no second press can follow.
    if (dragged) {
        dragged = 0;
        clickState = 0;
    } else if (clickState == 2) {
        clickState = 0;
        if (!CApp::targeting) {
            if (minimized) {
                DirtyRect(ScreenRect());
                Restore();
                DirtyRect(ScreenRect());
            } else if (!PlayerIsDead()) {
                CObjectManager::UseObject(HoverItem());
            }
        }
    } else if (clickState == 0) {
        // The waiting time ran out while the button was down, so the tick sent no click and the
        // release does.
        SingleClick(HoverItem());
    }
    MouseManager::SetCapture(nullptr);
}

void CContainerGump::OnRButtonUp(int px, int py) {
    if (parent) {
        // A child hands the click up in the parent's coordinates, so a right click on a trade
        // offer is dealt with by the trade window.
        parent->OnRButtonUp(px + x, py + y);
        return;
    }
    closing = 1;
    DirtyRect(ScreenRect());
    while (firstChild) delete firstChild;
    MouseManager::SetCapture(nullptr);
    // Must stay last, as no member may be touched after it. The dirty area, the children and the
    // mouse capture are dealt with while the window still exists.
    delete this;
}

void CContainerGump::Update() {
    if (containerArt != 9 || !frames || !frames[0].pBMP) return;
    if (++blinkCounter < nextBlinkInterval) return;
    // The interval is static, so the window that has just blinked sets the wait for all art-9
    // windows. The toggle below alternates pictures 69 and 70.
    nextBlinkInterval = CApp::Random(20) + 5;
    blinkCounter = 0;
    blinkFrame ^= 1;
    BMP* bmp = frames[0].pBMP;
    DrawGumpArt(SpanCopyTransparent, 69 + blinkFrame, 45, 30, bmp->pixels(), bmp->width, bmp->height);
    if (!minimized) DirtyRect(ScreenRect());
}

void CContainerGump::PickObjectAt(int px, int py) {
    CObj* item = ItemAt(px, py);
    if (!item) return;
    uint8_t out[PacketBuffer::kMaxPacket];
    PacketManager::BuildPopupHelpRequest(out, item->serial, LanguageManager::getUserLanguageCodeString());
    PacketManager::Send(out);
}

// ------------------------------------------------------------------ dropping the held item

int CContainerGump::DropHeldItem(int px, int py) {
    RaiseWindow();
    // Raised again after the window, so that the dragged picture stays above it.
    if (CGump* drag = heldItem.dragGump; drag && MemoryManager::isLive(drag)) drag->BringToFront(0);
    if (InForeignTradeOffer()) return 0;
    CContainerObj* box = Container();
    if (!box) return 0;
    // The item under the point is tried first. None means that it did not deal with the drop, and
    // the held item then goes into the container itself.
    switch (DropOntoItem(ItemAt(px, py))) {
    case DropAnswer::Taken: return 1;
    case DropAnswer::Refused: return 0;
    case DropAnswer::None: break;
    }
    int w = 0, h = 0;
    HeldPictureSize(&w, &h);
    ClipRect area{};
    GetContainerItemArea(containerArt, &area);
    // The pointer is the centre of the held picture and the request needs its top left corner.
    // With a width of 40 and an area ending at 186, a drop at 180 gives 160, pulled back to 146.
    // Left and top are applied last, so a picture larger than the area ends at its top left
    // corner.
    int dx = px - w / 2, dy = py - h / 2;
    if (dx + w > area.right) dx = area.right - w;
    if (dy + h > area.bottom) dy = area.bottom - h;
    dx = std::max(dx, int(area.left));
    dy = std::max(dy, int(area.top));
    SendHeldItemDrop(box->serial, dx, dy, 0);
    return 1;
}

DropAnswer CContainerGump::DropHeldItem(int px, int py, bool) {
    CContainerObj* box = Container();
    // Reach is tested before the call below, so a refused drop does not raise the window.
    if (!box || !box->IsInReach()) return DropAnswer::Refused;
    return DropHeldItem(px, py) ? DropAnswer::Taken : DropAnswer::Refused;
}
