/*
 * Shows a map with a course of numbered, joined pins and lets the user edit that course with the
 * mouse. Redraw builds the picture from a cached background, the lines and pins of the map object,
 * and the highlight. Edits are sent to the server and applied to the local pins without waiting
 * for an answer, while edit mode changes just through SetEditMode. Mouse events feed a click
 * sequence that tells adding a pin from dragging one. During a drag the pin is out of the list,
 * and guide lines are erased from a backup that must be taken after each Redraw.
 */
#include "windows/CCourseGump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/CApp.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CButtonGump.h"
#include "gump/CGumpManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "render/Bmp.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "world/CObj.h"

namespace {
constexpr int kOutlineArt = 5021;
constexpr int kFrameBase = 5170;
constexpr int kPinArt = 5020;
constexpr int kPlotArt = 5018;
constexpr int kEditArt = 5016, kEditPressedArt = 5017;
// Counted from 1, so ShadeLand subtracts one to index the hue table.
constexpr int kLandHue = 349;

// Follows i links, so 0 gives p itself. A list that is too short gives null.
MapPin* PinNumber(MapPin* p, int i) {
    while (p && i-- > 0) p = p->next;
    return p;
}

// All colour bits set: 16 of them in the 5-6-5 pixel format, 15 in 5-5-5.
uint16_t White() { return CApp::use565 ? 0xFFFF : 0x7FFF; }

// The pin art centred on the point and its 1-based number beside it.
void DrawPin(BMP* b, int x, int y, int number) {
    int pw = 0, ph = 0;
    GetGumpArtSize(kPinArt, &pw, &ph);
    DrawGumpArt(SpanCopyTransparent, kPinArt, x - pw / 2, y - ph / 2, b->pixels(), b->width, b->height);
    char text[12];
    std::snprintf(text, sizeof text, "%d", number);
    const int digits = int(std::strlen(text));
    const ClipRect clip{0, 0, int(b->width), int(b->height)};
    // The text starts 16 pixels further left for each digit, so that it ends beside the pin:
    // number 12 starts 32 pixels left of the point.
    FontManager::DrawStringBufLine(x - 16 * digits, y - 5, 3, 0, text, b->pixels(), b->width, clip);
}
}  // namespace

CCourseGump::CCourseGump(int gx, int gy, int art, CDrawItem* map, int ax1, int ay1, int ax2, int ay2, int w, int h)
    : x1(uint16_t(ax1)), y1(uint16_t(ay1)), x2(uint16_t(ax2)), y2(uint16_t(ay2)),
      mapWidth(uint16_t(std::clamp(w, 0, kMaxImage))), mapHeight(uint16_t(std::clamp(h, 0, kMaxImage))) {
    name = "course gump";
    x = normalX = gx;
    y = normalY = gy;
    artId = art;
    object = map;
    if (CCourseMapObj* m = Map()) m->courseGump = this;
    if (art == kOutlineArt) {
        // This kind is sized by its map image plus margins: an image of 200 x 200 gives a window
        // of 244 x 261. The other kinds take the size of their art.
        width = mapWidth + 44;
        height = mapHeight + 61;
    } else {
        int aw = 0, ah = 0;
        GetGumpArtSize(art, &aw, &ah);
        width = aw;
        height = ah;
    }
    pitch = width;
    minWidth = 40;
    minHeight = 20;
    numFrames = 2;
    frames = frameTable;
    // At least one pixel each way is asked for, so missing art does not lead to a bitmap of size
    // 0.
    frameTable[0].pBMP = CreateBMP(std::max(1, width), std::max(1, height));
    frameTable[1].pBMP = CreateBMP(40, 20);
    // The minimised picture is a plain filled rectangle. A fill other than 0 also makes all of it
    // clickable, as HitTest treats 0 as a miss.
    if (frameTable[1].pBMP) std::fill_n(frameTable[1].pBMP->pixels(), frameTable[1].pBMP->pixelCount(), uint16_t(0x1414));
    backupFrame = CreateBMP(std::max(1, width), std::max(1, height));
    // Must come before the first Redraw, which stores frame and land together as the background.
    // Land shaded later would not appear while that copy is in use.
    if (art == kOutlineArt) ShadeLand();
    Redraw();

    plotButton = new CButtonGump(width / 2 - 55, height - 24, nullptr, 0, 0,
                                 static_cast<GumpButtonCallback>(&CCourseGump::OnClearCourse), kPlotArt, kPlotArt, 0);
    // Hidden until SetEditMode turns editing on.
    plotButton->visible = 0;
    CGumpManager::AddGump(plotButton, this);
    editButton = new CButtonGump(width / 2 - 70, 5, nullptr, 1, 0,
                                 static_cast<GumpButtonCallback>(&CCourseGump::OnToggleEdit), kEditArt,
                                 kEditPressedArt, 0);
    CGumpManager::AddGump(editButton, this);
}

CCourseGump::~CCourseGump() {
    // Closing the window ends an edit the server still holds open.
    if (editMode && !suspendDrawing) Send(6, 0, 0, 0);
    // The base clears the map's pointer to this window.
    FreeBMP(backupFrame);
    backupFrame = nullptr;
    for (GumpFrame& f : frameTable) {
        FreeBMP(f.pBMP);
        f.pBMP = nullptr;
    }
    // The frames are a member array, so the base destructor, which runs next, is left without a
    // pointer to them.
    frames = nullptr;
}

// Gives null when there is no object or it is not a course map, so callers must test the result.
CCourseMapObj* CCourseGump::Map() const {
    auto* o = dynamic_cast<CObj*>(object);
    return o && o->IsCourseMap() ? static_cast<CCourseMapObj*>(o) : nullptr;
}

// Commands as this window uses them: 1 adds a pin, 2 inserts one at an index, 3 moves one, 4
// removes one, 5 clears the course and 6 asks for edit mode to be toggled. Without a map or a
// connection nothing is sent.
void CCourseGump::Send(int command, int index, int px, int py) {
    CCourseMapObj* m = Map();
    if (!m || !pClientSock) return;
    uint8_t packet[PacketBuffer::kMaxPacket];
    // Pins sit in window coordinates; the wire has the map image's.
    const int wx = command <= 3 ? std::clamp(px - kPinDX, 0, 0xFFFF) : 0;
    // Commands above 3 carry no position and send 0. The clamp keeps a point above or left of the
    // image from wrapping round as an unsigned value: 5 pixels outside sends 0, not 65531.
    const int wy = command <= 3 ? std::clamp(py - kPinDY, 0, 0xFFFF) : 0;
    PacketManager::BuildMapPlot(packet, m->serial, uint8_t(command), uint8_t(index), uint16_t(wx), uint16_t(wy));
    pClientSock->SendPacket(packet);
}

// Counts how many land pixels of the outline file fall on each pixel of the map image, then turns
// the counts into shades. An early return leaves land_ empty, which Redraw takes as no land to
// draw.
void CCourseGump::ShadeLand() {
    land_.clear();
    if (!mapWidth || !mapHeight) return;
    // No install (a window made before the files are known): no land to shade.
    if (!FileManager::isStarted()) return;
    const char* folder = FileManager::getHDPath();
    if (!folder || !*folder) return;
    const char* path = CApp::get_HDpath("mzezudap.rle");
    if (!path || nvplatform::FileSize(path) < 0) return;  // no land outline: the frame alone
    CMMF file(path);
    const uint8_t* base = file.Open();
    const int32_t size = file.getSize();
    // Two 32-bit sizes lead the file, so anything shorter than 8 bytes cannot hold a map.
    if (!base || size < 8) {
        if (base) NVReport::warning("CCourseGump: mzezudap.rle holds no map\n");
        file.Close();
        return;
    }
    int32_t fw = 0, fh = 0;
    std::memcpy(&fw, base, 4);
    std::memcpy(&fh, base + 4, 4);
    if (fw <= 0 || fh <= 0 || fw > 65536 || fh > 65536) {
        NVReport::warning("CCourseGump: mzezudap.rle of %d x %d is not a map\n", fw, fh);
        file.Close();
        return;
    }
    // Scales the shown world rectangle from 5120 x 4096 to the file's own size: with a file 1280
    // wide, x1 = 1000 becomes column 250. The products can exceed 32 bits.
    const int64_t sx1 = int64_t(fw) * x1 / 5120, sx2 = int64_t(fw) * x2 / 5120;
    const int64_t sy1 = int64_t(fh) * y1 / 4096, sy2 = int64_t(fh) * y2 / 4096;
    // Scale factors with 8 fractional bits. An image 200 wide showing 400 columns gives 128, so
    // the column 10 from the edge lands on x = 5. The lower bound of 1 prevents a division by zero
    // for an empty rectangle.
    const int64_t fx = int64_t(mapWidth) * 256 / std::max<int64_t>(1, sx2 - sx1);
    const int64_t fy = int64_t(mapHeight) * 256 / std::max<int64_t>(1, sy2 - sy1);
    std::vector<uint8_t> counts(size_t(mapWidth) * mapHeight, 0);
    int top = 1;
    const int64_t total = int64_t(fw) * fh;
    int64_t at = 0;
    for (int32_t i = 8; i < size && at < total; ++i) {
        // Each byte is a run: the low seven bits are its length and the top bit says whether it is
        // land. 0x85 counts five pixels and 0x05 skips five. Runs may cross row ends, since the
        // position is an index into the whole picture.
        const int n = base[i] & 0x7F;
        if (base[i] & 0x80) {
            for (int k = 0; k < n && at < total; ++k, ++at) {
                const int64_t col = at % fw, row = at / fw;
                if (col < sx1 || col >= sx2 || row < sy1 || row >= sy2) continue;
                const int64_t ox = ((col - sx1) * fx) >> 8, oy = ((row - sy1) * fy) >> 8;
                if (ox >= mapWidth || oy >= mapHeight) continue;
                uint8_t& c = counts[size_t(oy) * mapWidth + size_t(ox)];
                // Stops at 255, as the byte would otherwise wrap to 0 and read as no land.
                if (c < 255) ++c;
                top = std::max(top, int(c));
            }
        } else {
            at += n;
        }
    }
    file.Close();
    // The least covered pixels brightest, the most covered darkest.
    const HueEntry& hue = HueManager::hueTable[kLandHue - 1];
    land_.assign(counts.size(), 0);
    for (size_t i = 0; i < counts.size(); ++i) {
        if (!counts[i]) continue;
        // With a highest count of 4, a pixel counted once takes colour 31 * 3 / 4 = 23 and one
        // counted four times takes colour 0.
        uint16_t c = hue.colors[31 * (top - counts[i]) / top];
        // The table is in 5-5-5. For 5-6-5, red and green move up one bit and blue stays, so
        // 0x7FFF becomes 0xFFDF.
        if (CApp::use565) c = uint16_t((c & 0x7FE0) << 1 | (c & 0x1F));
        // 0 means no land, so a shade that comes out as 0 is stored as 1.
        land_[i] = c ? c : 1;
    }
}

void CCourseGump::Redraw() {
    BMP* b = frameTable[0].pBMP;
    if (!b) return;
    // The fixed layers are built once and copied back on later calls. The empty vector of a new
    // window fails this size test, and so starts the build.
    if (background_.size() != b->pixelCount()) {
        ClearBMP(b);
        if (artId == kOutlineArt) {
            DrawResizePic(kFrameBase, b, 0);
            // The land's rows over the frame, 0 leaving the frame.
            if (!land_.empty())
                for (int j = 0; j < mapHeight; ++j)
                    SpanCopyTransparent(b->pixels() + size_t(kPinDY + j) * b->width + kPinDX,
                                        land_.data() + size_t(j) * mapWidth, mapWidth);
        } else {
            DrawGumpArt(SpanCopyTransparent, artId, 0, 0, b->pixels(), b->width, b->height);
        }
        background_.assign(b->pixels(), b->pixels() + b->pixelCount());
    } else {
        std::copy(background_.begin(), background_.end(), b->pixels());
    }
    if (CCourseMapObj* m = Map()) {
        // While a pin is dragged its two neighbours' segment is hidden.
        const int hidden = hideSegment ? dragIndex - 1 : -1;
        // The dragged pin is already out of the list, so its old neighbours form segment dragIndex
        // - 1. While the pin with index 2 is dragged, segment 1 is left out.
        int i = 0;
        for (MapPin* p = m->pins; p && p->next; p = p->next, ++i)
            if (i != hidden) BmpDrawLine(p->x, p->y, p->next->x, p->next->y, White(), b);
        i = 1;
        for (MapPin* p = m->pins; p; p = p->next) DrawPin(b, p->x, p->y, i++);
    }
    if (highlightShown) {
        int pw = 0, ph = 0;
        GetGumpArtSize(kPinArt, &pw, &ph);
        DrawGumpArt(SpanBlend75, kPinArt, highlightX - pw / 2, highlightY - ph / 2, b->pixels(), b->width, b->height);
    }
    int cw = 0, ch = 0;
    GetGumpArtSize(kOutlineArt, &cw, &ch);
    DrawGumpArt(SpanCopyTransparent, kOutlineArt, width - 26 - cw, height - 34 - ch, b->pixels(), b->width, b->height);
    DirtyRect(ScreenRect());
}

void CCourseGump::SetEditMode(int on) {
    editMode = on ? 1 : 0;
    if (editButton) {
        editButton->curFrame = editMode;
        int w = 0, h = 0;
        GetGumpArtSize(editMode ? kEditPressedArt : kEditArt, &w, &h);
        // The two button arts may differ in width, so the button is centred again for the one now
        // shown.
        editButton->x = editButton->normalX = (width - w) / 2;
    }
    if (plotButton) plotButton->visible = editMode;
    if (!editMode) highlightShown = 0;
    Redraw();
}

// Just asks the server: editMode and the buttons stay as they are until SetEditMode is called.
void CCourseGump::OnToggleEdit() { Send(6, 0, 0, 0); }

void CCourseGump::OnClearCourse() {
    Send(5, 0, 0, 0);
    if (CCourseMapObj* m = Map()) m->EditPin(5, 0, 0, 0);
    Redraw();
}

// The loop goes on after a hit, so where pins overlap the last one wins, which is the one Redraw
// draws on top.
int CCourseGump::PinAt(int px, int py) const {
    CCourseMapObj* m = Map();
    if (!m) return -1;
    int pw = 0, ph = 0;
    GetGumpArtSize(kPinArt, &pw, &ph);
    int found = -1, i = 0;
    for (MapPin* p = m->pins; p; p = p->next, ++i)
        if (std::abs(px - p->x) <= pw / 2 && std::abs(py - p->y) <= ph / 2) found = i;
    return found;
}

// Returns the nearest segment whose line passes less than 10 pixels from the point, or -1. Segment
// i joins pins i and i + 1.
int CCourseGump::BestSegment(int px, int py) const {
    CCourseMapObj* m = Map();
    if (!m) return -1;
    int best = 10, found = -1, i = 0;
    for (MapPin* a = m->pins; a && a->next; a = a->next, ++i) {
        const MapPin* b = a->next;
        // Pins and clicks span the whole 16-bit range: the products need 64 bits.
        const int64_t dx = int64_t(b->x) - a->x, dy = int64_t(b->y) - a->y;
        const int64_t len = int64_t(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
        // Two pins on the same point have no line between them, and their length would be a zero
        // divisor below.
        if (len <= 0) continue;
        const int64_t ax = int64_t(px) - a->x, ay = int64_t(py) - a->y, bx = int64_t(px) - b->x, by = int64_t(py) - b->y;
        // cross is the distance from the line; the other two are distances along it from either
        // end. For a line from 0, 0 to 100, 0, the point 30, 4 gives 4, 30 and 70 and qualifies.
        // The point 120, 4 gives fromA = 120 and is rejected. Both ends are tested because
        // absolute values hide the direction.
        const int64_t cross = std::llabs(ax * dy - ay * dx) / len;
        const int64_t fromA = std::llabs(ax * dx + ay * dy) / len;
        const int64_t fromB = std::llabs(bx * -dx + by * -dy) / len;
        if (cross < best && fromA < len && fromB < len) {
            best = int(cross);
            found = i;
        }
    }
    return found;
}

void CCourseGump::AddPin(int px, int py) {
    CCourseMapObj* m = Map();
    if (!editMode || !m || m->pinCount >= kMaxPins) return;
    const int seg = BestSegment(px, py);
    // Near a segment the new pin goes to its midpoint, not to the click: between 10, 10 and 50, 30
    // it lands at 30, 20 and takes the index after the segment's first pin. Elsewhere it goes
    // where the click was.
    if (seg >= 0) {
        const MapPin* a = PinNumber(m->pins, seg);
        const int mx = (a->x + a->next->x) / 2, my = (a->y + a->next->y) / 2;
        Send(2, seg + 1, mx, my);
        m->EditPin(2, seg + 1, mx, my);
    } else {
        Send(1, 0, px, py);
        m->EditPin(1, 0, px, py);
    }
    Redraw();
}

void CCourseGump::StartPinDrag(int px, int py) {
    CCourseMapObj* m = Map();
    if (!editMode || !m || pressPin < 0 || pressPin >= m->pinCount) return;
    dragIndex = pressPin;
    dragging = true;
    // Removed from the local list for the length of the drag. The server hears nothing of it until
    // OnLButtonUp sends the outcome.
    m->EditPin(4, dragIndex, 0, 0);
    neighbourCount = 0;
    // After the removal, dragIndex is the place of the pin that followed. The stored numbers are
    // those of the shortened list, as Redraw shows them: dragging index 2 gives neighbours 2 and
    // 3.
    if (MapPin* before = dragIndex > 0 ? PinNumber(m->pins, dragIndex - 1) : nullptr)
        neighbours[neighbourCount++] = {int16_t(before->x), int16_t(before->y), dragIndex};
    if (MapPin* after = PinNumber(m->pins, dragIndex))
        neighbours[neighbourCount++] = {int16_t(after->x), int16_t(after->y), dragIndex + 1};
    hideSegment = neighbourCount == 2;
    Redraw();
    // Taken after Redraw and before any guide line is drawn, so it holds clean pixels for
    // EraseRubberBand.
    if (backupFrame && frameTable[0].pBMP)
        std::memcpy(backupFrame->pixels(), frameTable[0].pBMP->pixels(), backupFrame->pixelCount() * 2);
    rubberBand = 0;
    if (Inside(px, py)) DrawRubberBand(px, py);
}

void CCourseGump::DrawRubberBand(int px, int py) {
    BMP* b = frameTable[0].pBMP;
    if (!b) return;
    for (int i = 0; i < neighbourCount; ++i) BmpLightenLine(px, py, neighbours[i].x, neighbours[i].y, b);
    // Pins are drawn after both lines, so that no line runs across them.
    for (int i = 0; i < neighbourCount; ++i) DrawPin(b, neighbours[i].x, neighbours[i].y, neighbours[i].number);
    // EraseRubberBand needs this exact end point to cover the same pixels again.
    lastDragX = px;
    lastDragY = py;
    rubberBand = 1;
    DirtyRect(ScreenRect());
}

void CCourseGump::EraseRubberBand() {
    BMP* b = frameTable[0].pBMP;
    if (!rubberBand || !b || !backupFrame) return;
    for (int i = 0; i < neighbourCount; ++i) BmpCopyLine(lastDragX, lastDragY, neighbours[i].x, neighbours[i].y, b, backupFrame);
    for (int i = 0; i < neighbourCount; ++i) DrawPin(b, neighbours[i].x, neighbours[i].y, neighbours[i].number);
    rubberBand = 0;
    DirtyRect(ScreenRect());
}

void CCourseGump::OnLButtonDown(int px, int py) {
    pressX = px;
    pressY = py;
    BringToFront(0);
    click.Press(px, py, CApp::TickCount());
    // Stays -1 outside edit mode or when no pin was hit, and OnDrag then moves the window.
    pressPin = editMode ? PinAt(px, py) : -1;
}

void CCourseGump::OnMouseTick() {
    switch (click.Tick(CApp::TickCount(), nvplatform::DoubleClickTime())) {
    // A drag reported here starts at the press point. StartPinDrag returns without effect when no
    // pin was pressed.
    case ClickSequence::Result::DragStart: StartPinDrag(pressX, pressY); break;
    case ClickSequence::Result::SingleClick: AddPin(pressX, pressY); break;
    default: break;
    }
}

void CCourseGump::OnDrag(int px, int py) {
    if (!dragging) {
        if (click.buttonDown && pressPin < 0 && (px != pressX || py != pressY)) MoveBy(px - pressX, py - pressY, 1);
    } else {
        // The old lines go first, while the backup still matches the picture they were drawn on.
        EraseRubberBand();
        if (Inside(px, py)) {
            // The pointer is back inside the image, so the neighbours' segment is hidden again.
            // The backup must follow the new Redraw, or erasing the guide lines would bring back
            // pieces of that segment.
            if (!hideSegment && neighbourCount == 2) {
                hideSegment = 1;
                Redraw();
                if (backupFrame) std::memcpy(backupFrame->pixels(), frameTable[0].pBMP->pixels(), backupFrame->pixelCount() * 2);
            }
            DrawRubberBand(px, py);
        } else if (hideSegment) {
            hideSegment = 0;  // dropped here the pin would be removed: its neighbours join again
            Redraw();
            if (backupFrame) std::memcpy(backupFrame->pixels(), frameTable[0].pBMP->pixels(), backupFrame->pixelCount() * 2);
        }
    }
    // Only the first press of a click starts a pin drag by moving.
    if (click.clickState == ClickSequence::Waiting && click.Move(px, py) == ClickSequence::Result::DragStart)
        StartPinDrag(px, py);
}

void CCourseGump::OnLButtonUp(int px, int py) {
    click.Release();  // a double click does nothing
    if (dragging) {
        CCourseMapObj* m = Map();
        // Outside the image the pin stays removed, and the server is told so. Inside, the server
        // gets a move, but the local list gets an insertion, because the pin left that list when
        // the drag began.
        if (!Inside(px, py)) {
            Send(4, dragIndex, 0, 0);
        } else {
            Send(3, dragIndex, px, py);
            if (m) m->EditPin(2, dragIndex, px, py);
        }
        dragging = false;
        dragIndex = -1;
        pressPin = -1;
        // Cleared before Redraw, which would otherwise still leave out a segment of the finished
        // course.
        rubberBand = hideSegment = neighbourCount = 0;
        Redraw();
    }
    MouseManager::SetCapture(nullptr);
}

void CCourseGump::OnMouseOver(int px, int py) {
    CGump::OnMouseOver(px, py);
    CCourseMapObj* m = Map();
    if (!editMode || !m || m->pinCount >= kMaxPins || dragging) return;
    int shown = 0, hx = 0, hy = 0;
    // Over a pin no highlight is shown, since a press there takes hold of that pin.
    if (PinAt(px, py) < 0) {
        const int seg = BestSegment(px, py);
        if (const MapPin* a = seg >= 0 ? PinNumber(m->pins, seg) : nullptr) {
            const MapPin* b = a->next;
            if (px >= std::min(a->x, b->x) - 9 && px <= std::max(a->x, b->x) + 9 && py >= std::min(a->y, b->y) - 9 &&
                py <= std::max(a->y, b->y) + 9) {
                shown = 1;
                // The same midpoint that AddPin uses, so the highlight shows where the new pin
                // would go.
                hx = (a->x + b->x) / 2;
                hy = (a->y + b->y) / 2;
            }
        }
    }
    // Repaints only when the highlight appears, vanishes or moves, and not for every movement of
    // the pointer.
    if (shown != highlightShown || (shown && (hx != highlightX || hy != highlightY))) {
        highlightShown = shown;
        highlightX = int16_t(hx);
        highlightY = int16_t(hy);
        Redraw();
    }
}

void CCourseGump::Draw(const ClipRect& dirty) {
    curFrame = minimized ? 1 : 0;
    CGump::Draw(dirty);
}

// The shown frame's own pixels (the art id names the map's kind, not the picture's size).
bool CCourseGump::HitTest(int px, int py) {
    curFrame = minimized ? 1 : 0;
    const BMP* b = frameTable[curFrame].pBMP;
    if (!b || px < 0 || py < 0 || px >= b->width || py >= b->height) return false;
    return b->pixels()[size_t(py) * b->width + px] != 0;
}
