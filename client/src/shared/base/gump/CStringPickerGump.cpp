/*
 * Shows a menu as a column of boxes of which at most one is set, and sends the player's answer to
 * the server. The constructor measures all texts first, because the height decides the bitmap, the
 * centred position and the button row. Boxes report clicks through OnChildChanged, which keeps the
 * choice single. Accept with a choice, or Cancel, sends one reply and deletes the gump, so callers
 * must not touch it afterwards.
 */
#include "gump/CStringPickerGump.h"

#include <algorithm>

#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CToggleControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "gump/ShowWaitingGump.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/FontManager.h"
#include "render/ViewRender.h"

namespace {
constexpr int kFont = 1;
constexpr int kHue = 902;

int WrappedHeight(const char* text, int width) {
    int widest = 0, total = 0, base = 0;
    FontManager::CalcInfoWrap(kFont, text, width, &widest, &total, &base, 0);
    return total;
}
}  // namespace

CStringPickerGump::CStringPickerGump(const char* titleText, uint32_t serial, uint16_t menu, int count,
                                     const uint16_t* ids, const char* const* nameList)
    : CGump(0, 0, nullptr, nullptr, 1, 0, 0), menuSerial(serial), menuId(menu), title(titleText ? titleText : "") {
    name = "stringpicker gump";
    // Bounds the count before the arrays are read; a negative count gives an empty menu.
    count = std::clamp(count, 0, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        entryIds.push_back(ids ? ids[i] : 0);
        names.emplace_back(nameList && nameList[i] ? nameList[i] : "");
    }
    const int h = WrappedHeight(title.c_str(), 360);
    // The 106 covers 36 above the rows and 70 below. A title 18 high and two names 18 high give 18
    // + 106 + 2 * 24 = 172: rows at 54 and 78, buttons at 128.
    int total = h + 106;
    for (const std::string& n : names) total += WrappedHeight(n.c_str(), 330) + 6;
    width = pitch = kWidth;
    height = total;
    x = normalX = minimizedX = screenWidth / 2 - width / 2;
    y = normalY = minimizedY = screenHeight / 2 - height / 2;
    // Without a bitmap the texts are skipped, but the boxes and buttons are still made.
    BMP* b = frames ? (frames[0].pBMP = CreateBMP(width, height)) : nullptr;
    const ClipRect all{0, 0, width, height};
    if (b) {
        DrawResizePic(5100, b, 0);
        FontManager::DrawstringBuf(20, 16, kFont, kHue, title.c_str(), 360, b->pixels(), b->width, all, 0, 0, 0);
    }
    int ey = h + 36;
    for (const std::string& n : names) {
        auto* box = new CToggleControlGump(20, ey, nullptr, 5002, 5003, kFont, kHue, nullptr, 0, 5002, 5003);
        CGumpManager::AddGump(box, this);
        // Boxes are stored in entry order, so a box's index also finds its id in entryIds.
        boxes_.push_back(box);
        if (b) FontManager::DrawstringBuf(50, ey + 2, kFont, kHue, n.c_str(), 330, b->pixels(), b->width, all, 0, 0, 0);
        ey += WrappedHeight(n.c_str(), 330) + 6;
    }
    auto* cancel = new CButtonGump(40, height - 44, nullptr, 0, 0,
                                   static_cast<GumpButtonCallback>(&CStringPickerGump::Cancel), 5200, 5201, 0);
    auto* accept = new CButtonGump(160, height - 44, nullptr, 0, 0,
                                   static_cast<GumpButtonCallback>(&CStringPickerGump::Accept), 5042, 5043, 0);
    CGumpManager::AddGump(cancel, this);
    CGumpManager::AddGump(accept, this);
    DirtyRect(ScreenRect());
}

CStringPickerGump::~CStringPickerGump() {
    // Gives up the modal place only if this gump holds it, so no pointer to a deleted gump stays
    // there.
    if (CGumpManager::modalGump == this) CGumpManager::modalGump = nullptr;
}

std::vector<CToggleControlGump*> CStringPickerGump::Boxes() const { return boxes_; }

// Runs after the box has flipped itself: an unchecked box here means the set one was clicked, and
// a checked one means the others must be cleared.
void CStringPickerGump::OnChildChanged(CGump* child) {
    if (!child || !child->IsToggleControlGump()) return;
    auto* changed = static_cast<CToggleControlGump*>(child);
    if (!changed->isChecked) {
        // the set box of a radio group stays set
        changed->isChecked = 1;
        changed->Redraw();
        DirtyRect(ScreenRect());
        return;
    }
    for (CToggleControlGump* other : boxes_)
        if (other != changed && other->isChecked) {
            other->isChecked = 0;
            other->Redraw();
        }
    DirtyRect(ScreenRect());
}

void CStringPickerGump::Reply(int index, uint16_t id) {
    uint8_t packet[PacketBuffer::kMaxPacket];
    PacketManager::BuildMenuResponse(packet, menuSerial, uint16_t(menuId), uint16_t(index), id, 0);
    PacketManager::Send(packet);
}

void CStringPickerGump::Accept() {
    for (size_t i = 0; i < boxes_.size(); ++i)
        if (boxes_[i]->isChecked) {
            // Entries are numbered from 1 because 0 stands for cancel: the third box, i = 2, sends
            // 3.
            Reply(int(i) + 1, entryIds[i]);
            delete this;
            return;
        }
    // With no box set nothing is sent and the menu stays open.
    ShowWaitingGump("Must choose one to continue.", this, 1, 0, 0);
}

void CStringPickerGump::Cancel() {
    Reply(0, 0);
    delete this;
}

void CStringPickerGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
}

void CStringPickerGump::OnLButtonUp(int, int) {
    click.Release();
    MouseManager::SetCapture(nullptr);
}

void CStringPickerGump::OnRButtonUp(int, int) {
    // The capture is released first, since Cancel deletes this gump.
    MouseManager::SetCapture(nullptr);
    Cancel();
}

void CStringPickerGump::OnMouseTick() { click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()); }

void CStringPickerGump::Update() {
    // Takes only an empty place, so another modal gump keeps its own until it is gone.
    if (!CGumpManager::modalGump) CGumpManager::modalGump = this;
}
