/*
 * Composes a mobile's figure, worn items and name into a cached bitmap, and turns mouse input on
 * that picture into clicks, drags, drops and commands. Changes set needsRebuild, and the next
 * unminimised Draw runs Rebuild once for however many came before it. A press records its point
 * and pressedLayer, then the click sequence decides whether it becomes a drag, a single click or a
 * double click. A held item's preview uses the same pressedLayer, so drawing and input share that
 * state. After construction the mobile is reached through Mobile(), because it may leave the world
 * while the window stays open.
 */
#include "windows/CPaperdollGump.h"

#include "comms/OpenChatPacket.h"
#include "windows/CProfileGump.h"

#include <algorithm>
#include <cstdlib>

#include "comms/CBarkGump.h"
#include "comms/MessengerStore.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CYesNoGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "login/LoginServices.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvState.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/CDragGump.h"
#include "windows/CSkillGump.h"
#include "windows/CStatusGump.h"
#include "windows/IsEquipmentLayerHidden.h"
#include "world/CMobile.h"
#include "world/CObjectManager.h"
#include "world/TileData.h"


// Both tables hold each layer from 1 to 25 exactly once. The loops that use them run over 25
// entries and index the mobile's layers with the values, so table length and loop bounds must
// change together.
const int kPaperdollDefaultOrder[25] = {20, 5, 4, 3, 24, 19, 13, 17, 8, 9, 14, 15, 7,
                                        23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};
const int kPaperdollAlternativeOrder[25] = {20, 5, 4, 3, 24, 13, 17, 8, 9, 14, 15, 19, 7,
                                            23, 22, 12, 10, 11, 16, 18, 6, 1, 2, 21, 25};

namespace {
constexpr int kPlayerArt = 2000, kOtherArt = 2001, kProfileArt = 2002, kMinimizedArt = 2030;
// Body and item pictures are all drawn from this one corner, and LayerAt subtracts it again to
// turn a gump point into a picture point.
constexpr int kFigureX = 8, kFigureY = 19;
constexpr int kProfileX = 27, kProfileY = 196;
constexpr int kMailbagX = 80, kMailbagY = 4;
constexpr int kButtonX = 185;
// Stored in pressedLayer when the press hit the mailbag. It lies far above the real layer numbers,
// so it must be told apart before pressedLayer is used as an index.
constexpr int kMailbagLayer = 0xFFFF;
constexpr int kPartialHueFlag = 0x40000;

// The order matters: the memory manager is asked before the magic field is read, so a stale
// pointer is not dereferenced just to test it.
bool Valid(const CGump* g) {
    return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN;
}

// The animation id of a graphic's paperdoll picture, 0 when it has none.
int PictureAnimation(int graphic) {
    // Ids from 0xFFF6 up count as no picture, like 0, so callers need only one test; 0xFFF5 is the
    // highest id that passes.
    const int anim = CObjectManager::ItemTile(graphic).animation;
    return anim == 0 || anim >= 0xFFF6 ? 0 : anim;
}

// Inside the rectangle of the art placed at ax, ay (bounds included).
bool InArt(int art, int ax, int ay, int px, int py) {
    // Missing art leaves w at 0 and so contains no point. With both edges included, art 10 wide
    // placed at 27 accepts px from 27 to 37.
    int w = 0, h = 0;
    GetGumpArtSize(art, &w, &h);
    return w > 0 && px >= ax && py >= ay && px <= ax + w && py <= ay + h;
}

// The status button sends type 4 and the skills button type 5 through this helper.
void SendStatusRequest(int type, uint32_t serial) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStatusRequest(packet, uint8_t(type), serial);
    PacketManager::Send(packet);
}

// The profile request 0xB8: request byte 0 and the mobile's serial.
void SendProfileRequest(uint32_t serial) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    BuildProfileRequest(packet, serial);
    PacketManager::Send(packet);
}

// The quit question: its yes answer logs out to a new main menu.
class CQuitQuestionGump : public CYesNoGump {
public:
    CQuitQuestionGump()
        : CYesNoGump("Quit         Norvane Online?", static_cast<GumpButtonCallback>(&CQuitQuestionGump::OnYes),
                     static_cast<GumpButtonCallback>(&CGump::CloseSelf), nullptr) {}
    void OnYes() { OnQuitToMainMenuYes(); }
};

// Relies on three consecutive art ids: normal, pressed, hover. Passing 2021 gives 2022 while
// pressed and 2023 under the mouse. The button becomes a child of owner, and the returned pointer
// lets the caller adjust it.
CButtonGump* AddButton(CGump* owner, int y, int normal, GumpButtonCallback callback) {
    auto* b = new CButtonGump(kButtonX, y, nullptr, 0, 0, callback, normal, normal + 1, 0);
    b->hoverArt = normal + 2;
    CGumpManager::AddGump(b, owner);
    return b;
}
}  // namespace

void OnQuitToMainMenuYes() { LogoutToMainMenu(); }

// The base is asked for two frames: 0 for the composed picture and 1 for the minimised one. The
// size of the frame art replaces w and h unless that art is missing, and the parent and flag
// arguments are ignored.
CPaperdollGump::CPaperdollGump(int px, int py, CGump*, CMobile* mobile, int, int w, int h, const char* t,
                               uint8_t f)
    : CGump(px, py, nullptr, mobile, 2, w, h), displayName(t ? t : ""), flags(f) {
    name = "paperdoll gump";
    artId = -1;
    // Kept beside the object pointer so that Mobile() can later check that the pointer still
    // belongs to this serial.
    if (mobile) mobileSerial = mobile->serial;
    // Decided once here, so Rebuild can still choose the right frame art after the mobile has
    // gone.
    isOwn = mobile && mobile->IsPlayer();
    // Restored from the saved desktop: the first paperdoll record gives the place.
    CGumpManager::SavedGump saved;
    if (isOwn && CGumpManager::TakeSavedGump(0, &saved)) {
        if (saved.minimized) {
            // Minimised at its saved place; restoring opens it where paperdolls open.
            x = minimizedX = saved.x;
            y = minimizedY = saved.y;
            minimized = 1;
        } else {
            x = normalX = minimizedX = saved.x;
            y = normalY = minimizedY = saved.y;
        }
    }
    // 4001 is also what Rebuild picks when nothing is unread. The hit tests measure mailbagArt, so
    // it needs a fitting value before the first rebuild.
    if (CApp::enableMessenger) mailbagArt = 4001;

    int fw = 0, fh = 0;
    GetGumpArtSize(kPlayerArt, &fw, &fh);
    if (fw <= 0 || fh <= 0) {
        NVReport::warning("CPaperdollGump::CPaperdollGump: gump art %d is missing; the paperdoll takes the size "
                          "%d x %d.\n",
                          kPlayerArt, w, h);
        // At least one pixel each way, so the bitmap below is not created with a zero or negative
        // size.
        fw = std::max(w, 1);
        fh = std::max(h, 1);
    }
    width = fw;
    height = fh;
    // Rounds the width up to a multiple of 8: 261 becomes 264, while 264 stays 264.
    pitch = (fw + 7) & ~7;
    int mw = 0, mh = 0;
    GetGumpArtSize(kMinimizedArt, &mw, &mh);
    minWidth = mw;
    minHeight = mh;
    if (frames && numFrames == 2) {
        // Frame 0 is left for Rebuild, which the first unminimised Draw runs because needsRebuild
        // starts at 1. Frame 1 does not depend on the mobile, so it is drawn once here.
        frames[0].pBMP = CreateBMP(fw, fh);
        if (mw > 0 && mh > 0 && (frames[1].pBMP = CreateBMP(mw, mh)))
            DrawGumpArt(SpanCopyTransparent, kMinimizedArt, 0, 0, frames[1].pBMP->pixels(), mw, mh);
    }

    // The status button and the minimise spot go on every paperdoll; the buttons inside the isOwn
    // block act for the player and appear only on the player's own.
    AddButton(this, 233, 2027, static_cast<GumpButtonCallback>(&CPaperdollGump::OnStatusButton));
    if (isOwn) {
        // Any nonzero flags value counts as war mode for the button's first art.
        const bool war = flags != 0;
        warButton = AddButton(this, 205, war ? 2024 : 2021, static_cast<GumpButtonCallback>(&CPaperdollGump::OnWarButton));
        // Must follow the assignment of warButton, since without a button the method only records
        // the ids. Here it brings warButtonArt in line with the art the button was created with.
        SetWarModeButtonArt(war ? 2024 : 2021, war ? 2025 : 2022, war ? 2026 : 2023);
        AddButton(this, 124, 2012, static_cast<GumpButtonCallback>(&CPaperdollGump::OnJournalButton));
        AddButton(this, 151, 2015, static_cast<GumpButtonCallback>(&CPaperdollGump::OnSkillsButton));
        chatButton = AddButton(this, 179, 2018, static_cast<GumpButtonCallback>(&CPaperdollGump::OnChatButton));
        chatButton->disabled = IsChatFeatureEnabled() ? 0 : 1;
        AddButton(this, 71, 2006, static_cast<GumpButtonCallback>(&CPaperdollGump::OnOptionsButton));
        AddButton(this, 44, 2031, static_cast<GumpButtonCallback>(&CPaperdollGump::OnHelpButton));
        AddButton(this, 98, 2009, static_cast<GumpButtonCallback>(&CPaperdollGump::OnQuitButton));
    }
    auto* spot = new CButtonGump(223, 258, 245, 280, nullptr, 0, 0,
                                 static_cast<GumpButtonCallback>(&CPaperdollGump::OnMinimizeSpot), 0);
    CGumpManager::AddGump(spot, this);
}

CPaperdollGump::~CPaperdollGump() {
    // Speech bubbles attached to the paperdoll go with it.
    CGump* saved = CGumpManager::iterNext;
    for (CGump* g = CGumpManager::firstGump; g; g = CGumpManager::iterNext) {
        // The next gump is fetched before the delete, as g->next cannot be read afterwards.
        CGumpManager::iterNext = g->next;
        if (g != this && g->IsBarkGump() && CGumpManager::BarkAttachedTo(g) == this) delete g;
    }
    CGumpManager::iterNext = saved;
}

CMobile* CPaperdollGump::Mobile() {
    if (!object) return nullptr;
    // Found again by serial: a mobile that left the world is never read through the old pointer.
    CObj* live = mobileSerial ? CObjectManager::GetObjectBySerial(mobileSerial) : nullptr;
    // Three cases end the link: the serial finds nothing, it now belongs to another object, or
    // that object is not a mobile.
    if (!live || static_cast<CDrawItem*>(live) != object || !live->IsMobile()) {
        // The loss is lasting: with object null, later calls return null at once, even if the same
        // serial appears again. The rebuild flag makes the next picture drop the figure.
        object = nullptr;
        needsRebuild = 1;
        return nullptr;
    }
    return static_cast<CMobile*>(static_cast<CContainerObj*>(live));
}

// The flag is set even while minimised or hidden, so the change is picked up once the picture is
// drawn again. Only the screen update is skipped then.
void CPaperdollGump::Invalidate() {
    ++invalidations;
    needsRebuild = 1;
    if (!minimized && visible) {
        ClipRect r = ScreenRect();
        DirtyRect(r);
    }
}

void CPaperdollGump::InvalidateFor(const CMobile* mobile) {
    if (!mobile) return;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        // Stops rather than skips, because the next pointer of an invalid gump cannot be followed.
        if (!Valid(g)) break;
        if (g->IsPaperdollGump() && g->object == static_cast<const CDrawItem*>(mobile))
            static_cast<CPaperdollGump*>(g)->Invalidate();
    }
}

void CPaperdollGump::SetWarModeButtonArt(int normal, int pressed, int over) {
    // Recorded even without a button, as on another mobile's paperdoll. The button is a child gump
    // and not part of frame 0, so repainting its rectangle is enough and no rebuild is needed.
    warButtonArt[0] = normal, warButtonArt[1] = pressed, warButtonArt[2] = over;
    if (!warButton) return;
    warButton->artId = normal;
    warButton->pressedArt = pressed;
    warButton->hoverArt = over;
    if (!minimized && visible) {
        ClipRect r = warButton->ScreenRect();
        DirtyRect(r);
    }
}

// ------------------------------------------------------------------ the picture

void CPaperdollGump::Rebuild() {
    ++rebuilds;
    // Cleared before the work because Mobile() below may set it again on finding the mobile gone.
    // The next Draw then composes once more, and with object null the flag stays clear.
    needsRebuild = 0;
    BMP* bmp = frames && numFrames == 2 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    uint16_t* px = bmp->pixels();
    const int W = bmp->width, H = bmp->height;
    // 0 is the transparent pixel, and HitTest treats it as outside the gump, so leftovers from the
    // last picture would both show and catch clicks.
    std::fill_n(px, bmp->pixelCount(), uint16_t(0));
    CMobile* mobile = Mobile();
    const bool player = mobile ? mobile->IsPlayer() : isOwn != 0;
    DrawGumpArt(SpanCopyTransparent, player ? kPlayerArt : kOtherArt, 0, 0, px, W, H);
    if (!displayName.empty()) {
        // The clip keeps the name out of the bottom 22 rows; the max stops the limit going
        // negative on a very low bitmap.
        const ClipRect clip{0, 0, W, std::max(0, H - 22)};
        FontManager::DrawstringBuf(39, player ? 264 : 263, 1, 902, displayName.c_str(), 186, px, W, clip, 0, 13, 0);
    }
    // Without a mobile the picture ends here, with the frame and the name only.
    if (!mobile) return;
    DrawGumpArt(SpanCopyTransparent, kProfileArt, kProfileX, kProfileY, px, W, H);
    if (isOwn && CApp::enableMessenger) {
        // The choice is stored because hit tests and the mailbag drag use the same art id.
        mailbagArt = CountUnreadMessages() ? 4000 : 4001;
        DrawGumpArt(SpanCopyTransparent, mailbagArt, kMailbagX, kMailbagY, px, W, H);
    }

    // The body: humans by sex; 987 is drawn as a male body, then its robe art.
    int body = 0;
    // For any other graphic body stays 0, and the loop below then draws layer 21 alone.
    int bodyHue = mobile->hue;
    const int g = mobile->graphic;
    if (g == 400 || g == 402) body = 400;
    else if (g == 401 || g == 403) body = 401;
    else if (g == 987) {
        body = 400;
        // Any nonzero hue gives the body 1002, while the robe art drawn after it takes the
        // mobile's own hue.
        if (bodyHue) bodyHue = 1002;
    }
    auto drawHued = [&](int art, int hue, bool partial) {
        if (hue == 0) {
            DrawGumpArt(SpanCopyTransparent, art, kFigureX, kFigureY, px, W, H);
            return;
        }
        // Hues count from 1 and the table index from 0, and the mask drops the bits above the low
        // 14: 0x8021 becomes 0x20. The row operations read drawHue, so it is set before the draw
        // call.
        drawHue = (hue - 1) & 0x3FFF;
        DrawGumpArt(partial ? SpanPartialHueTransparent : SpanHueTransparent, art, kFigureX, kFigureY, px, W, H);
    };
    // Maps the body graphic to its gump art: 400 gives 12 and 401 gives 13.
    if (body) drawHued(body - 388, bodyHue, true);
    if (g == 987) drawHued(50987, mobile->hue, true);

    const CDynamicObj* const* layers = mobile->layers;
    // An empty layer and an item without a picture both give 0, so neither can match the ids
    // tested next.
    auto anim = [&](int layer) { return layers[layer] ? PictureAnimation(layers[layer]->graphic) : 0; };
    const bool alternative = anim(13) == 538 || anim(19) == 528;
    const int* order = alternative ? kPaperdollAlternativeOrder : kPaperdollDefaultOrder;
    const bool female = body == 401;
    for (int i = 0; i < 25; ++i) {
        const int layer = order[i];
        if (!body && layer != 21) continue;
        const CDynamicObj* item = layers[layer];
        if (item && !IsEquipmentLayerHidden(layer, mobile->layers)) {
            const int a = PictureAnimation(item->graphic);
            if (a) {
                int art = a + 50000;
                int fw = 0, fh = 0;
                // A female body prefers its own art and falls back to the common one: animation
                // 500 tries 60500 and, if that has no size, uses 50500.
                if (female) GetGumpArtSize(a + 60000, &fw, &fh);
                if (fw > 0) art = a + 60000;
                drawHued(art, item->hue, (ItemTileFlags(item->graphic) & kPartialHueFlag) != 0);
            }
        }
        // Drawn inside the layer loop so that the preview sits at its proper depth, with later
        // layers covering it. It stands outside the item test because the layer is often empty at
        // this point.
        if (layer == pressedLayer && !mailbagPressed && holdingItem) {
            const int a = PictureAnimation(heldItem.graphic);
            if (a) {
                GumpRowOp op = SpanBlend75;
                if (heldItem.hue) {
                    drawHue = (heldItem.hue - 1) & 0x3FFF;
                    op = (heldItem.tileFlags & kPartialHueFlag) ? SpanPartialHueBlend75 : SpanHueBlend75;
                }
                DrawGumpArt(op, a + 50000, kFigureX, kFigureY, px, W, H);
            }
        }
    }
    mobile->DirtyItemRect();
}

void CPaperdollGump::Draw(const ClipRect& dirty) {
    if (!visible) return;
    curFrame = minimized ? 1 : 0;
    // While minimised the flag is left set, so the work waits until the full picture is needed.
    if (needsRebuild && !minimized) Rebuild();
    if (!minimized) {
        CGump::Draw(dirty);
        return;
    }
    // Minimised: the small picture alone, without the buttons.
    CGump* first = firstChild;
    CGump* last = lastChild;
    // The child list is emptied only for this one call. A return before both ends are put back
    // would lose the buttons.
    firstChild = lastChild = nullptr;
    CGump::Draw(dirty);
    firstChild = first;
    lastChild = last;
}

bool CPaperdollGump::HitTest(int px, int py) {
    // Set here as well as in Draw, since the minimised state may have changed since the last draw.
    curFrame = minimized ? 1 : 0;
    const int w = minimized ? minWidth : width, h = minimized ? minHeight : height;
    if (px < 0 || py < 0 || px >= w || py >= h) return false;
    const BMP* bmp = frames && numFrames == 2 ? frames[curFrame].pBMP : nullptr;
    // The gump size and the bitmap size are separate values, so both are checked before the pixel
    // index is formed.
    if (!bmp || px >= bmp->width || py >= bmp->height) return false;
    return bmp->pixels()[size_t(py) * bmp->width + px] != 0;
}

int CPaperdollGump::LayerAt(int px, int py, int withBackpack) {
    if (minimized) return -1;
    CMobile* mobile = Mobile();
    if (!mobile || px < kFigureX || py < kFigureY) return -1;
    // Runs from the last entry to the first, so a layer drawn on top is found before those beneath
    // it. A zero pixel is transparent and lets the search go on to the next layer.
    for (int i = 24; i >= 0; --i) {
        const int layer = kPaperdollAlternativeOrder[i];
        if (layer == 11 || layer == 16 || (layer == 21 && !withBackpack)) continue;
        const CDynamicObj* item = mobile->layers[layer];
        if (!item) continue;
        const int a = PictureAnimation(item->graphic);
        if (a && GetGumpArtPixel(a + 50000, px - kFigureX, py - kFigureY) != 0) return layer;
    }
    return -1;
}

// ------------------------------------------------------------------ the held item

DropAnswer CPaperdollGump::DropHeldItem(int px, int py, bool previewShown) {
    CMobile* mobile = Mobile();
    if (!mobile) return DropAnswer::Refused;
    // The backpack is included here, so an item released on it goes inside. A container under the
    // point wins even when a wear preview is showing.
    const int layer = LayerAt(px, py, 1);
    CDynamicObj* under = layer > 0 ? mobile->layers[layer] : nullptr;
    if (under && under->IsContainer()) {
        EndHeldItemPreview();
        SendHeldItemDrop(under->serial, 0xFFFF, 0xFFFF, 0);
        return DropAnswer::Taken;
    }
    if (!previewShown) return DropAnswer::Refused;
    EndHeldItemPreview();
    SendHeldItemWear(mobile->serial);
    return DropAnswer::Taken;
}

void CPaperdollGump::ShowHeldItemPreview(int layer) {
    // Borrows the field that a mouse press uses. mailbagPressed has to be cleared too, as Rebuild
    // draws no preview while it is set.
    pressedLayer = layer;
    mailbagPressed = 0;
    Invalidate();
}

void CPaperdollGump::EndHeldItemPreview() {
    // With nothing previewed there is nothing to erase, so repeated calls cost no rebuild.
    if (pressedLayer == -1) return;
    pressedLayer = -1;
    Invalidate();
}

// ------------------------------------------------------------------ the mouse

void CPaperdollGump::OnMouseOver(int, int) {
    if (CApp::targeting) MouseManager::SetCursor(MouseManager::kTargetCursor);
    else RestoreDefaultCursor(0);
}

void CPaperdollGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
    // The backpack is left out, so a press that meets only the backpack gives -1 and dragging
    // moves the window instead of picking it up.
    pressedLayer = LayerAt(px, py, 0);
    if (pressedLayer == -1 && isOwn && CApp::enableMessenger && InArt(mailbagArt, kMailbagX, kMailbagY, px, py)) {
        pressedLayer = kMailbagLayer;
        mailbagPressed = 1;
    }
}

void CPaperdollGump::OnDrag(int px, int py) {
    if (click.Move(px, py) == ClickSequence::Result::DragStart) {
        StartItemDrag();
        // Starting a drag runs code outside this class, so the gump checks that it still exists
        // before reading its members again.
        if (!Valid(this)) return;
    }
    // Only a press that hit no item or mailbag moves the window. The press point is relative to
    // the gump and stays unchanged: pressed at 100 and now at 104, the window moves by 4 and the
    // mouse is over 100 again.
    if (click.buttonDown && pressedLayer == -1 && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CPaperdollGump::Update() {
    // Some results come from time passing rather than from a mouse event. Single clicks are
    // delivered only here, since OnLButtonUp acts on double clicks alone.
    switch (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime())) {
    case ClickSequence::Result::DragStart: StartItemDrag(); break;
    case ClickSequence::Result::SingleClick: SingleClick(pressX, pressY); break;
    default: break;
    }
}

void CPaperdollGump::OnLButtonUp(int px, int py) {
    if (click.Release() == ClickSequence::Result::DoubleClick) {
        // Press state and capture are given up before DoubleClick, because no member may be
        // touched after it returns.
        pressedLayer = -1;
        mailbagPressed = 0;
        MouseManager::SetCapture(nullptr);
        DoubleClick(px, py);  // may close the paperdoll (a logout, a used item)
        return;
    }
    pressedLayer = -1;
    mailbagPressed = 0;
    MouseManager::SetCapture(nullptr);
}

void CPaperdollGump::StartItemDrag() {
    if (pressedLayer == -1) return;
    // Separates real layers from the mailbag marker 0xFFFF, which is 65535. The check against
    // kEquipmentLayers then guards the array index.
    if (pressedLayer < 65300) {
        mailbagPressed = 0;
        CMobile* mobile = Mobile();
        CDynamicObj* item = mobile && pressedLayer < kEquipmentLayers ? mobile->layers[pressedLayer] : nullptr;
        // Items can be lifted only from the player's own paperdoll, and only while the player is
        // alive.
        if (item && isOwn && pPlayerObject && !pPlayerObject->IsDead()) {
            CObjectManager::GetObject(item, 0);
            // The drag starts here: this paperdoll previews the item it lost until it lands.
            if (holdingItem && Valid(heldItem.dragGump) && heldItem.dragGump->IsDragGump())
                static_cast<CDragGump*>(heldItem.dragGump)->hoverPaperdoll = this;
            needsRebuild = 1;
            // The press has become a drag, so its click state is dropped. pressedLayer stays set
            // on purpose: with holdingItem it makes Rebuild show the lifted item blended in its
            // old place.
            click = ClickSequence{};
        }
        return;
    }
    if (pressedLayer == kMailbagLayer && isOwn && CApp::enableMessenger && mailbagPressed) {
        auto* drag = new CDragGump(mailbagArt);  // adds itself and takes the capture
        drag->isMailbag = 1;
        mailbagDragGump = drag;
        AddSystemMessage(0, 3, "Drag the mailbag to another player to give them your greeting card.");
    }
}

void CPaperdollGump::SingleClick(int px, int py) {
    CMobile* mobile = Mobile();
    const int layer = LayerAt(px, py, 1);
    CDynamicObj* item = mobile && layer > 0 ? mobile->layers[layer] : nullptr;
    if (item) {
        // While a target is being chosen, the click answers that request and no click packet is
        // sent.
        if (CApp::targeting && CApp::targetCallback && !CApp::targetClickDisabled) {
            CApp::targetCallback(item);
            return;
        }
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildSingleClick(packet, item->serial);
        PacketManager::Send(packet);
        return;
    }
    const char* bubble = nullptr;
    if (InArt(kProfileArt, kProfileX, kProfileY, px, py)) bubble = "Character Profile";
    else if (isOwn && CApp::enableMessenger && InArt(mailbagArt, kMailbagX, kMailbagY, px, py)) bubble = "Mailbag";
    if (!bubble) return;
    // Attached to this paperdoll, so the destructor removes it. It is a top-level gump, which is
    // why the window's position is added to the point.
    auto* bark = new CBarkGump(nullptr, bubble, 995, 3, this, 0);
    bark->x = x + px;
    bark->y = y + py;
    CGumpManager::AddGump(bark, nullptr, 0);
}

void CPaperdollGump::DoubleClick(int px, int py) {
    if (CApp::targeting) return;
    if (minimized) {
        // Taken before Restore changes the size and place, so the area of the small picture is
        // repainted as well.
        ClipRect r = ScreenRect();
        Restore();
        DirtyRect(r);
        Invalidate();
        return;
    }
    CMobile* mobile = Mobile();
    const int layer = LayerAt(px, py, 1);
    CDynamicObj* item = mobile && layer > 0 ? mobile->layers[layer] : nullptr;
    if (!item) {
        if (mobile && InArt(kProfileArt, kProfileX, kProfileY, px, py)) SendProfileRequest(mobile->serial);
        else if (isOwn && CApp::enableMessenger && InArt(mailbagArt, kMailbagX, kMailbagY, px, py))
            CGumpManager::OpenMessengerGump();
        return;
    }
    // A dead player can use only an item of graphic 51; for others the refusal is spoken locally
    // and nothing is sent.
    if (pPlayerObject && pPlayerObject->IsDead() && item->graphic != 51) {
        pPlayerObject->AddBark("I am dead and cannot do that.", 995, 3, nullptr, 0);
        return;
    }
    // Only serials with this bit set are used: 0x40000001 passes, 0x00000001 does not.
    if (item->serial & 0x40000000u) CObjectManager::UseObject(item);
}

// ------------------------------------------------------------------ the buttons

void CPaperdollGump::OnMinimizeSpot() {
    // The rectangle is read before and after Minimize, as both the area given up and the area now
    // covered need painting.
    ClipRect r = ScreenRect();
    Minimize();
    DirtyRect(r);
    ClipRect now = ScreenRect();
    DirtyRect(now);
}

void CPaperdollGump::OnWarButton() {
    CMobile* mobile = Mobile();
    // Does nothing once the mobile shown is no longer the current player object.
    if (mobile && mobile == pPlayerObject) CApp::RequestWarMode(-1);
}

void CPaperdollGump::OnStatusButton() {
    CMobile* mobile = Mobile();
    if (!mobile) return;
    CGump* found = nullptr;
    // Looks for an open status window of this mobile first, so a second press raises it instead of
    // adding another.
    for (CGump* g = CGumpManager::firstGump; g; g = g->next) {
        if (!Valid(g)) break;
        if (g->IsStatusGump() && g->object == static_cast<CDrawItem*>(mobile)) {
            found = g;
            break;
        }
    }
    if (found) {
        if (found->minimized && mobile->IsPlayer()) static_cast<CStatusGump*>(found)->RestoreForm();
        found->BringToFront(0);
    } else {
        CGumpManager::AddGump(new CStatusGump(mobile, mobile->IsPlayer() ? 0 : 1), nullptr, 0);
    }
    // Sent for a found window as well as a new one.
    SendStatusRequest(4, mobile->serial);
}

void CPaperdollGump::OnJournalButton() { CGumpManager::OpenGump(nullptr, 7, nullptr, 0); }

void CPaperdollGump::OnSkillsButton() {
    // No window is opened here: the request goes out and the flag records that the player asked
    // for the skills.
    SendStatusRequest(5, CApp::playerSerial);
    SetSkillGumpRequested(1);
}

void CPaperdollGump::OnChatButton() {
    if (!IsChatFeatureEnabled()) return;
    // The shared pointer may outlive its window, so it is checked before use.
    if (Valid(CGumpManager::chatGump)) {
        CGumpManager::chatGump->BringToFront(0);
        return;
    }
    // The server opens the window (asking for a chat name first when it knows none).
    const uint16_t noName[1] = {0};
    SendOpenChatRequest(noName);
}

void CPaperdollGump::OnOptionsButton() { CGumpManager::OpenGump(nullptr, 5000, nullptr, 0); }

void CPaperdollGump::OnQuitButton() {
    // Saved before the question is added, so the question is not part of the saved desktop, and
    // the save stands even if the player decides to stay.
    CGumpManager::SaveDesktop();
    CGumpManager::AddGump(new CQuitQuestionGump, nullptr, 0);
}

void CPaperdollGump::OnHelpButton() {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildHelpRequest(packet, "");
    PacketManager::Send(packet);
}

