/*
 * Implements the 8-bit input field and its framed variant, on top of a base that holds the text
 * and paints it. Every constructor sets the field up through init and ends with a repaint. A field
 * that picks a mobile stores itself in the shared targetRequester on a double click and starts
 * targeting; the static callback finds it there, fills it in, tells its parent and asks the server
 * for the name.
 */
#include "gump/CInputControlGump.h"

#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/MemoryManager.h"
#include "gump/GumpArt.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/CDrawItem.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "world/CObj.h"

namespace {
bool alive(const CGump* g) { return g && MemoryManager::isLive(g); }
bool isDigit(int c) { return c >= '0' && c <= '9'; }
} // namespace

CInputControlGump::CInputControlGump() : InputControlBase(0, 0, 100, 20) {
    init(100, 20, kInputText, kMaxText, 1, 0, 1, 0);
    name = "InputControl gump";
    noArt = 1;
    artId = 0;
    Redraw();
}

CInputControlGump::CInputControlGump(SizedByArt, int x, int y, CGump*, int art, int disArt, int m, int maxLen, int f, int h,
                                     int edit, int centre, int w)
    : InputControlBase(x, y, 0, 0) {
    int aw = 0, ah = 0;
    GetGumpArtSize(art, &aw, &ah);
    ah += 1;
    if (w != 0) {
        aw = w;
        stretchArt = 1;
    }
    width = aw;
    height = ah;
    // Rounded up to a multiple of 8: a width of 101 gives 104, and 104 stays 104.
    pitch = (aw + 7) & ~7;
    artId = art;
    init(aw, ah, m, maxLen, f, h, edit, centre);
    name = "InputControl gump";
    disabledArt = disArt;
    // Comes last, so that the first picture already uses the art and stretch settings made above.
    Redraw();
}

CInputControlGump::CInputControlGump(int x, int y, CGump*, int w, int h, int m, int maxLen, int f, int hu, int edit,
                                     int centre, int stretch)
    : InputControlBase(x, y, w, h) {
    init(w, h, m, maxLen, f, hu, edit, centre);
    name = "InputControl gump";
    stretchArt = stretch;
    noArt = 1;
    artId = 0;
    Redraw();
}

CInputControlGump::~CInputControlGump() {
    // Keeps the pick callback from finding a destroyed field; a pick started by another field is
    // left alone.
    if (targetRequester == this) targetRequester = nullptr;
}

bool CInputControlGump::Takes(int code) const {
    if (code < 32 || code > 255 || !FontManager::CharExists(font, code)) return false;
    // Digits pass even where the name rule rejects them: with nameCharsOnly set, '7' is taken as
    // long as the font has it.
    return !(nameCharsOnly && CApp::IsIllegalNameChar(code) && !isDigit(code));
}

// ---------------------------------------------------------------- picking a mobile

void CInputControlGump::OnDoubleClicked() {
    // A double click during a running target is ignored, so it cannot replace that target's
    // callback.
    if (pickMobile && !CApp::targeting) startMobilePick();
}

void CInputControlGump::startMobilePick() {
    AddSystemMessage("Select a player.", 0, 3);
    targetRequester = this;
    CApp::StartTargeting();
    CApp::targetType = 2;
    CApp::targetCallback = OnMobilePicked;
}

void CInputControlGump::OnMobilePicked(CDrawItem* object) {
    // The field may have closed while the player was choosing, so it is checked for being live
    // before dynamic_cast reads it.
    auto* requester = dynamic_cast<CInputControlGump*>(alive(targetRequester) ? targetRequester : nullptr);
    if (object && MemoryManager::isLive(object) && object->IsMobile() && requester) {
        const uint32_t serial = static_cast<CObj*>(object)->serial;
        // A serial above 0x7FFFFFFF becomes negative here; casting it back to unsigned restores
        // it.
        requester->value = static_cast<int32_t>(serial);
        requester->SetText("(mobile)");
        requester->Redraw();
        if (requester->parent) requester->parent->OnChildChanged(requester);
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildNameQuery(packet, serial);
        if (pClientSock) pClientSock->SendPacket(packet);
    } else {
        // Also shown when a mobile was picked but the field is gone.
        AddSystemMessage("Not a mobile.", 0, 3);
    }
    // Runs on both outcomes, so a wrong pick ends the targeting too and the player must double
    // click again.
    CApp::EndTargeting();
    CApp::targetFlag = 0;
}

// ---------------------------------------------------------------- framed

CFramedInputControlGump::CFramedInputControlGump(int x, int y, CGump* owner, int w, int h, int m, int maxLen, int f,
                                                 int hu, int edit, int centre, int stretch)
    : CInputControlGump(x, y, owner, w, h, m, maxLen, f, hu, edit, centre, stretch) {
    // During the base constructor a virtual call still reaches the base class's Redraw, so the
    // frame is painted only by this second call.
    Redraw();
}

void CFramedInputControlGump::Redraw() {
    int textHue = hue;
    // Selection goes before hover, and a hue of 0 counts as unset: a selected field with
    // selectedHue 0 that is also hovered takes hoverHue.
    if (selected && selectedHue) textHue = selectedHue;
    else if (hovered && hoverHue) textHue = hoverHue;
    paint(textHue, true);
    if (iconArt < 0) return;
    BMP* bmp = frames && numFrames > 0 ? frames[0].pBMP : nullptr;
    if (!bmp) return;
    int iw = 0, ih = 0;
    GetGumpArtSize(iconArt, &iw, &ih);
    // Painted after the text, so the icon lies on top. In a bitmap 200 wide an icon of 16 starts
    // at 181 and leaves 3 pixels free at the right.
    DrawGumpArt(SpanCopyTransparent, iconArt, bmp->width - iw - 3, 2, bmp->pixels(), bmp->width, bmp->height);
}
