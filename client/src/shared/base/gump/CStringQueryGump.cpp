/*
 * Asks the player for one text or number and sends the answer to the server. The constructor
 * paints the prompts, adds an input field if the style calls for one, gives it the focus and makes
 * the dialog modal. Accept and Cancel both send the field's content, with flag 1 or 0, and then
 * delete the gump, so nothing may use it after either call.
 */
#include "gump/CStringQueryGump.h"

#include <algorithm>
#include <cstdio>

#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/DialogMoving.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"

namespace {
constexpr int kHue = 902;
}

CStringQueryGump::CStringQueryGump(uint32_t serial, uint16_t id, const char* text, int flags, int st, uint32_t max,
                                   const char* sub)
    : CGump(121, 102, nullptr, nullptr, 1, 0, 0), querySerial(serial), queryId(id), style(uint8_t(st)),
      buttonFlags(uint8_t(flags)), prompt(text ? text : ""), subPrompt(sub ? sub : ""), maximum(max) {
    name = "Stringquery gump";
    normalX = minimizedX = x;
    normalY = minimizedY = y;
    GetGumpArtSize(kArt, &width, &height);
    pitch = width;
    // If the art has no size or the bitmap fails, only the painting is skipped; the field and
    // buttons are still added.
    if (frames && width > 0 && height > 0 && (frames[0].pBMP = CreateBMP(width, height))) {
        BMP* b = frames[0].pBMP;
        const ClipRect all{0, 0, width, height};
        DrawGumpArt(SpanCopyTransparent, kArt, 0, 0, b->pixels(), b->width, b->height);
        FontManager::DrawstringBuf(60, 50, 2, kHue, prompt.c_str(), std::max(width - 120, 1), b->pixels(), b->width,
                                   all, 0, 0, 0);
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(2, subPrompt.c_str(), &w, &h, &base);
        FontManager::DrawStringBufLine(60, 125 + base, 2, kHue, subPrompt.c_str(), b->pixels(), b->width, all);
    }
    // Any other style leaves field null, and Reply then sends an empty text.
    if (style == kText || style == kNumber) {
        // A text field holds at most its own limit; a number's limit is its largest value.
        const int limit = style == kText ? int(std::min<uint32_t>(max, CInputControlGump::kMaxText))
                                         : int(std::min<uint32_t>(max, 0x7FFFFFFFu));
        field = new CInputControlGump(CInputControlGump::SizedByArt{}, 60, 130, nullptr, 1141, 1141,
                                      style == kText ? kInputText : kInputNumber, limit, 1, kHue, 1, 0, 0);
        field->hoverArt = 1142;
        field->selectedArt = 1143;
        field->marginX = 12;
        field->marginY = 5;
        field->selected = 1;
        CGumpManager::AddGump(field, this);
        CGumpManager::SetFocus(field);
        // The arts, margins and selection were set after the field was built, so it is painted
        // again.
        field->Redraw();
    }
    const auto accept = static_cast<GumpButtonCallback>(&CStringQueryGump::Accept);
    // Bit 0 allows cancelling and gives two buttons, at 117 and 204. Without it a single accept
    // button sits midway, at 161.
    if (buttonFlags & 1) {
        auto* ok = new CButtonGump(117, 190, nullptr, 0, 0, accept, 1147, 1148, 0);
        ok->hoverArt = 1149;
        auto* no = new CButtonGump(204, 190, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CStringQueryGump::Cancel),
                                   1144, 1145, 0);
        no->hoverArt = 1146;
        CGumpManager::AddGump(ok, this);
        CGumpManager::AddGump(no, this);
    } else {
        auto* ok = new CButtonGump(161, 190, nullptr, 0, 0, accept, 1147, 1148, 0);
        ok->hoverArt = 1149;
        CGumpManager::AddGump(ok, this);
    }
    CGumpManager::modalGump = this;
    DirtyRect(ScreenRect());
}

CStringQueryGump::~CStringQueryGump() {
    // Clears the modal place only if it still points here, as another gump may have taken it.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
}

void CStringQueryGump::Reply(uint8_t flag) {
    // Starts zeroed, so a dialog without a field replies with an empty string; snprintf cuts a
    // longer text to fit.
    char text[CInputControlGump::kMaxText + 16] = {};
    // A number travels as decimal text: 25 is sent as "25".
    if (field && field->mode == kInputNumber) std::snprintf(text, sizeof text, "%d", field->value);
    else if (field) std::snprintf(text, sizeof text, "%s", field->text);
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildStringQueryResponse(packet, querySerial, queryId, flag, text);
    PacketManager::Send(packet);
}

void CStringQueryGump::Accept() {
    // The reply reads the field, so it must come before the deletion.
    Reply(1);
    delete this;
}

void CStringQueryGump::Cancel() {
    Reply(0);
    delete this;
}

void CStringQueryGump::OnEscape() {
    // Escape works only where a cancel button is offered; otherwise the query stays open.
    if (buttonFlags & 1) Cancel();
}

// The whole rectangle takes clicks, even where the art is transparent.
bool CStringQueryGump::HitTest(int px, int py) { return px >= 0 && py >= 0 && px < width && py < height; }
void CStringQueryGump::OnLButtonDown(int px, int py) { DialogPress(this, moving, px, py, true); }
void CStringQueryGump::OnLButtonUp(int, int) { DialogRelease(moving); }
// A right click does not close the query; it only lets the mouse go.
void CStringQueryGump::OnRButtonUp(int, int) { MouseManager::SetCapture(nullptr); }
void CStringQueryGump::OnDrag(int px, int py) { DialogDrag(this, moving, px, py); }
