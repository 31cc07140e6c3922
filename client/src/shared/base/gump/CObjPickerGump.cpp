/*
 * Shows the offered items as a strip of pictures and sends the player's answer when the window is
 * destroyed. The constructor copies the lists, paints the background and title into frame 0, then
 * adds the name field and two arrows. An arrow starts a slide, Update moves it on, and DrawItems
 * repaints the strip after each step. Hovering and double clicks both turn a pointer position into
 * an entry through ItemAt. A double click stores chosenIndex and deletes the window, so the
 * destructor is the one place that answers the server.
 */
#include "gump/CObjPickerGump.h"

#include <algorithm>
#include <cstdio>

#include "core/CApp.h"
#include "core/MainWindow.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputControlGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/Platform.h"
#include "render/ArtBlit.h"
#include "render/FontManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CObj.h"

namespace {
constexpr int kFont = 1;
constexpr int kHue = 902;
// Red, green and blue 8 of 255: 1 in each channel of the 5-5-5 strip (converted below when the
// display runs 5-6-5).
constexpr uint16_t kStripFill = 0x0421;

// Item pictures sit 0x4000 above their graphic number in the art table. A graphic without art gets
// the picture at 0x4000, and the result is still null when that one is missing too.
const ArtEntry* PictureOf(uint16_t graphic) {
    if (const ArtEntry* a = GetArt(graphic + 0x4000)) return a;
    return GetArt(0x4000);
}

bool InStrip(int x, int y) {
    const ClipRect& s = CObjPickerGump::kStrip;
    return x >= s.left && x <= s.right && y >= s.top && y <= s.bottom;
}
}  // namespace

CObjPickerGump::CObjPickerGump(int px, int py, const char* titleText, uint32_t serial, uint16_t menu, int count,
                               const uint16_t* graphicList, const uint16_t* hueList, const char* const* nameList)
    : CGump(px, py, nullptr, nullptr, 1, 0, 0), menuSerial(serial), menuId(menu) {
    name = "objpicker gump";
    // The base class was given a size of 0 by 0, so the real size must be read from the art before
    // the bitmap is created.
    GetGumpArtSize(kArt, &width, &height);
    pitch = width;
    normalX = minimizedX = x;
    normalY = minimizedY = y;
    // A negative count becomes an empty list, and the loop below then fills nothing.
    entryCount = std::max(count, 0);
    for (int i = 0; i < entryCount; ++i) {
        // A null list is allowed and gives 0 for its values. Each pass adds one element to all
        // three vectors, so one index fits graphics, hues and names alike.
        const uint16_t g = graphicList ? graphicList[i] : 0;
        graphics.push_back(g);
        hues.push_back(hueList ? hueList[i] : 0);
        const char* n = nameList ? nameList[i] : nullptr;
        // An entry with a null or empty name takes the item name that belongs to its graphic.
        names.emplace_back(n && *n ? n : GetItemName(g, false));
    }
    // A longer title would not fit the window; it is cut at the limit.
    title.assign(titleText ? titleText : "", 0, kMaxTitle);
    if (frames && width > 0 && height > 0 && (frames[0].pBMP = CreateBMP(width, height))) {
        BMP* b = frames[0].pBMP;
        DrawGumpArt(SpanCopyTransparent, kArt, 0, 0, b->pixels(), b->width, b->height);
        int w = 0, h = 0, base = 0;
        FontManager::CalcInfo(kFont, title.c_str(), &w, &h, &base);
        // Text is placed by its baseline, so adding base puts the top of the title near y 18.
        FontManager::DrawStringBufLine(39, base + 18, kFont, kHue, title.c_str(), b->pixels(), b->width,
                                       ClipRect{0, 0, width, height});
    }
    nameField = new CInputControlGump(39, 103, nullptr, 218, 16, kInputText, 30, kFont, kHue, 0, 0, 0);
    nameField->disabled = 1;
    CGumpManager::AddGump(nameField, this);
    DrawItems();
    leftArrow = new CButtonGump(22, 61, 35, 79, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CObjPickerGump::ScrollLeft), 0);
    rightArrow =
        new CButtonGump(261, 61, 274, 79, nullptr, 2, 0, static_cast<GumpButtonCallback>(&CObjPickerGump::ScrollRight), 0);
    CGumpManager::AddGump(leftArrow, this);
    CGumpManager::AddGump(rightArrow, this);
}

CObjPickerGump::~CObjPickerGump() {
    // Runs however the window is closed. With no socket nothing is sent. chosenIndex counts from
    // 1, so a 3 sends index 3 with graphics[2] and hues[2].
    if (pClientSock) {
        const bool chosen = chosenIndex > 0 && chosenIndex <= entryCount;
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildMenuResponse(packet, menuSerial, menuId, uint16_t(chosen ? chosenIndex : 0),
                                         chosen ? graphics[size_t(chosenIndex - 1)] : 0,
                                         chosen ? hues[size_t(chosenIndex - 1)] : 0);
        PacketManager::Send(packet);
    }
}

int CObjPickerGump::ItemWidth(int index) const {
    if (index < 0 || index >= entryCount) return 0;
    const ArtEntry* a = PictureOf(graphics[size_t(index)]);
    return a ? a->width : 0;
}

// Repaints the whole strip from firstShown, even when only the offset changed. Without a bitmap it
// only counts the call.
void CObjPickerGump::DrawItems() {
    ++stripRedraws;
    BMP* b = frames ? frames[0].pBMP : nullptr;
    if (!b) return;
    // The strip's edges are included but a clip's right and bottom are not, hence the + 1: columns
    // 40 to 257 become 40 up to 258, held inside the bitmap.
    const ClipRect clip{kStrip.left, kStrip.top, std::min<int>(kStrip.right + 1, b->width),
                        std::min<int>(kStrip.bottom + 1, b->height)};
    if (clip.right <= clip.left || clip.bottom <= clip.top) return;
    for (int row = clip.top; row < clip.bottom; ++row)
        std::fill_n(b->pixels() + size_t(row) * b->width + clip.left, clip.right - clip.left, kStripFill);
    // The blit target is shared global state, so it is saved here and put back after the loop;
    // otherwise later drawing would land in this bitmap.
    uint16_t* const savedPixels = blitTargetPixels;
    const int savedPitch = blitTargetPitch;
    SetBlitTarget(b->pixels(), b->width);
    const int stripHeight = kStrip.bottom - kStrip.top + 1;
    // During a slide the first picture starts left of the strip: an offset of 10 gives x 30, and
    // the clip hides its first ten columns.
    int x = kStrip.left - (animating ? scrollOffset : 0);
    for (int i = firstShown; i < entryCount && x <= kStrip.right; ++i) {
        const uint16_t g = graphics[size_t(i)];
        // A graphic above 0x4000 is not drawn and takes no room; ItemAt counts it as 0 wide to
        // match.
        if (g > 0x4000) continue;
        const ArtEntry* a = PictureOf(g);
        if (!a) {
            x += kNoArtWidth;
            continue;
        }
        // Low pictures are centred: the strip is 45 high, so a picture 21 high starts at 47 + 12 =
        // 59. Taller ones start at the top edge and are clipped.
        const int y = a->height < stripHeight ? kStrip.top + (stripHeight - a->height) / 2 : kStrip.top;
        SpanOp op = SpanCopy;
        if (hues[size_t(i)] != 0) {
            // Hue 0 means unhued, so stored hues count from 1 while drawHue counts from 0.
            drawHue = hues[size_t(i)] - 1;
            op = SpanHueTransparent;
        }
        BlitArtClipped(op, a, clip, x, y);
        x += a->width;
    }
    SetBlitTarget(savedPixels, savedPitch);
    // Moves red and green up one bit, so the fill 0x0421 becomes 0x0841. This must run once per
    // repaint, which holds because the strip was refilled above.
    if (CApp::use565)
        for (int row = clip.top; row < clip.bottom; ++row)
            for (int col = clip.left; col < clip.right; ++col) {
                uint16_t& p = b->pixels()[size_t(row) * b->width + col];
                p = uint16_t(((p & 0xFFE0) << 1) | (p & 0x1F));
            }
    DirtyRect(ScreenRect());
}

// The previous entry becomes the first at once but starts almost fully hidden. A picture 44 wide
// starts at offset 43 with step -9, and Update brings it through 34, 25, 16 and 7 to -2, where it
// stops.
void CObjPickerGump::ScrollLeft() {
    if (animating || firstShown == 0) return;
    animating = 1;
    movingLeft = 1;
    --firstShown;
    const int w = ItemWidth(firstShown);
    scrollOffset = w ? w - 1 : kNoArtWidth - 1;
    // A picture 6 to 9 pixels wide would give a step of 0 and the strip would never arrive.
    scrollStep = w ? -std::max((w - 6) / 4, 1) : -9;
    DrawItems();
}

// The last entry can become the leftmost one but cannot be scrolled away. firstShown moves on only
// when the slide ends.
void CObjPickerGump::ScrollRight() {
    if (animating || firstShown + 1 >= entryCount) return;
    animating = 1;
    movingLeft = 0;
    scrollOffset = 1;
    const int w = ItemWidth(firstShown);
    scrollStep = w ? std::max((w - 6) / 4, 1) : 9;
    DrawItems();
}

void CObjPickerGump::Update() {
    if (!animating) return;
    const int w = ItemWidth(firstShown);
    if (movingLeft) {
        scrollOffset += scrollOffset > 6 ? scrollStep : -3;
        if (scrollOffset <= 0 || w == 0) animating = 0;
    } else {
        // A picture 44 wide goes through 1, 10, 19, 28 and 37 to 46, which is past 43, so the
        // slide ends and the next entry becomes first. A width of 0 ends it on the first update.
        scrollOffset += scrollOffset < w - 6 ? scrollStep : 3;
        if (scrollOffset >= w - 1 || w == 0) {
            animating = 0;
            ++firstShown;
        }
    }
    // Once animating is 0 DrawItems ignores scrollOffset, so this last draw lines the strip up
    // exactly whatever the offset overshot to.
    DrawItems();
}

// Takes widths off the distance from the strip's left edge until it turns negative. With widths 44
// and 30 and px 100, the rest goes 60, 16, -14, which gives the second entry shown.
int CObjPickerGump::ItemAt(int px, int noArtWidth) const {
    int rest = px - kStrip.left;
    int i = firstShown;
    while (rest > 0 && i < entryCount) {
        int w = 0;
        if (graphics[size_t(i)] <= 0x4000) w = ItemWidth(i) ? ItemWidth(i) : noArtWidth;
        rest -= w;
        ++i;
    }
    return rest < 0 ? i - 1 : -1;
}

void CObjPickerGump::OnMouseOver(int px, int py) {
    RestoreDefaultCursor(0);
    // ItemAt knows nothing of scrollOffset, so no entry counts as hovered during a slide.
    const int hovered = animating || !InStrip(px, py) ? -1 : ItemAt(px, kNoArtWidth);
    if (hovered == hoverIndex) return;
    hoverIndex = hovered;
    if (nameField) nameField->SetText(hovered >= 0 ? names[size_t(hovered)].c_str() : "");
    if (nameField) nameField->Redraw();
}

void CObjPickerGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    pressX = px;
    pressY = py;
    click.Press(px, py, CApp::TickCount());
}

void CObjPickerGump::OnDrag(int px, int py) {
    // The coordinates are relative to the window, so moving it by the distance from the press
    // point brings the grabbed point back under the pointer.
    if (click.buttonDown && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
}

void CObjPickerGump::OnMouseTick() { click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime()); }

void CObjPickerGump::OnLButtonUp(int px, int py) {
    // Release comes before the checks below, so the click state also advances for releases that
    // choose nothing.
    const bool doubleClick = click.Release() == ClickSequence::Result::DoubleClick;
    MouseManager::SetCapture(nullptr);
    if (!doubleClick || animating || !InStrip(px, py)) return;
    const int item = ItemAt(px, 0);
    if (item < 0) return;
    // Must be set before the delete, because the destructor builds the answer from it. No member
    // may be touched afterwards.
    chosenIndex = item + 1;
    delete this;
}
