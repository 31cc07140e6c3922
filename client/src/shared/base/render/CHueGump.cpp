/*
 * Draws two hue pickers and passes on the chosen hue. The control is a bare grid that selects
 * under the pointer, tells its owner and hides itself on a press. The gump combines a grid of 200
 * cells with a slider of five shades, redrawing its whole frame after a change of hue. Its result
 * leaves in the destructor, as a packet to the server or to the option windows, so closing the
 * window is what delivers the choice. The two globals carry the cancel and the kind of press
 * between its handlers.
 */
#include "render/CHueGump.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CThumbGump.h"
#include "gump/CButtonGump.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "render/Bmp.h"
#include "render/FontManager.h"
#include "render/HueManager.h"
#include "render/SpanOps.h"
#include "render/ViewRender.h"
#include "windows/ColorOption.h"
#include "windows/OptionsGump.h"

#include <cstdlib>
#include <cstring>

// Set by a right-click close and read by the destructor, which resets it for the next picker.
int hueGumpCancelled = 0;
int hueGumpPressInGrid = 0;

namespace {

constexpr uint16_t kWhite = 0x7FFF;

uint16_t forDisplay(uint16_t c) {
    // Moves red and green up one bit to make room for a sixth green bit, which stays 0, and keeps
    // blue: 0x7FFF becomes 0xFFDF.
    return CApp::use565 ? uint16_t(((c >> 5) << 6) | (c & 0x1F)) : c;
}

// Colour 16 of a hue entry, as the swatches show it.
uint16_t swatchColour(int entry) {
    // An entry outside the table shows as entry 0 instead of reading past the array.
    if (entry < 0 || entry >= HueManager::kHueCount) entry = 0;
    return forDisplay(HueManager::hueTable[entry].colors[16]);
}

// Every row and pixel is tested against the bitmap, so a rectangle hanging over an edge is cut.
void fill(BMP* b, int x0, int y0, int w, int h, uint16_t c) {
    for (int y = y0; y < y0 + h; ++y) {
        if (y < 0 || y >= b->height) continue;
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && x < b->width) b->pixels()[size_t(y) * b->width + x] = c;
    }
}

void put(BMP* b, int x, int y, uint16_t c) {
    if (x >= 0 && y >= 0 && x < b->width && y < b->height) b->pixels()[size_t(y) * b->width + x] = c;
}

// Covers the whole bitmap with the art, repeated from the top-left corner.
void tileGumpArt(int artId, BMP* b) {
    int w = 0, h = 0;
    GetGumpArtSize(artId, &w, &h);
    // The loops below step by w and h; a size of 0 would never end them.
    if (w <= 0 || h <= 0) return;
    for (int y = 0; y < b->height; y += h)
        for (int x = 0; x < b->width; x += w) DrawGumpArt(SpanCopy, artId, x, y, b->pixels(), b->width, b->height);
}

// Gives 0 to m - 1 for negative a too: -2 with 5 gives 3, where plain % gives -2.
int mod(int a, int m) { return ((a % m) + m) % m; }

GumpFrame* newFrame(int w, int h) {
    GumpFrame* f = new GumpFrame;
    f->pBMP = CreateBMP(w, h);
    return f;
}

void freeFrame(GumpFrame*& f) {
    if (!f) return;
    FreeBMP(f->pBMP);
    delete f;
    f = nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CHueControlGump

CHueControlGump::CHueControlGump(int x0, int y0, int w, int h, int lay, CGump* ownerGump, int background,
                                 int randomPick)
    : layout(lay), owner(ownerGump), backgroundArt(background) {
    name = "hue control";
    tooltipId = 2310;
    x = x0;
    y = y0;
    width = w > 0 ? w : 1;
    height = h > 0 ? h : 1;
    // Sets the grid's shape and hue range; an unknown layout falls back to 0.
    switch (layout) {
    case 1:
    case 2:
        rows = 8, columns = 6, firstHue = 1101, lastHue = 1148;
        break;
    case 3:
    case 4:
    case 5:
        rows = 50, columns = 20, firstHue = 1, lastHue = 1001;
        break;
    default:
        layout = 0;
        rows = 8, columns = 8, firstHue = 1001, lastHue = 1057;
        break;
    }
    if (layout <= 2) {
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j) {
                // Hues run down each column. In layout 1, row 2 of column 3 holds 1101 + 2 + 24 =
                // 1127. Layout 0 has more cells than hues, so its last column repeats 1057.
                int hueNumber = firstHue + i + j * rows;
                grid[i][j] = uint16_t(hueNumber > lastHue ? lastHue : hueNumber);
            }
    } else {
        int e = 1, f = 100;
        for (int i = 0; i < rows; ++i) {
            f *= 2;
            int start = e + f;
            if (start > 1001) {
                start = e + 101;
                ++e;
                f = 100;
            }
            for (int j = 0; j < columns; ++j) {
                const int hueNumber = start + 5 * j;
                grid[i][j] = uint16_t(hueNumber > 1001 ? 1001 : hueNumber);
            }
        }
    }
    if (randomPick)
        select(std::rand() % rows, std::rand() % columns);
    else
        select(0, 0);
    // A control narrower than its grid still gets cells of one pixel (no division by zero).
    cellWidth = width / columns > 0 ? width / columns : 1;
    cellHeight = height / rows > 0 ? height / rows : 1;
    usedWidth = columns * cellWidth;
    usedHeight = rows * cellHeight;
    // Pixels left over by the division are split between both sides: width 130 with 8 columns
    // gives cells of 16 and a margin of 1.
    marginX = (width % columns) / 2;
    marginY = (height % rows) / 2;
    frames = newFrame(width, height);
    numFrames = 1;  // drawn by the base Draw, which reads only frames below numFrames
    // Comes last because it needs the grid, the selection, the cell sizes and the frame.
    RenderSwatches();
}

CHueControlGump::~CHueControlGump() { freeFrame(frames); }

void CHueControlGump::select(int row, int column) {
    selectedRow = row;
    selectedColumn = column;
    selectedHue = grid[row][column];
}

void CHueControlGump::RenderSwatches() {
    if (!frames || !frames->pBMP) return;
    BMP* b = frames->pBMP;
    tileGumpArt(backgroundArt, b);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            fill(b, marginX + j * cellWidth, marginY + i * cellHeight, cellWidth, cellHeight, swatchColour(grid[i][j]));
    // Marks the middle of the selected cell, after the swatches so that they do not cover it.
    put(b, marginX + selectedColumn * cellWidth + cellWidth / 2, marginY + selectedRow * cellHeight + cellHeight / 2,
        kWhite);
}

// Points in the margins or outside count as the nearest edge cell, so the result is a valid grid
// index. With margin 1 and cells of 16, px 40 gives column 2.
void CHueControlGump::CellAt(int px, int py, int* row, int* column) const {
    int c = (px - marginX) / cellWidth, r = (py - marginY) / cellHeight;
    if (c < 0) c = 0;
    if (c >= columns) c = columns - 1;
    if (r < 0) r = 0;
    if (r >= rows) r = rows - 1;
    *row = r;
    *column = c;
}

bool CHueControlGump::HitTest(int px, int py) {
    return visible && px >= 0 && py >= 0 && px < width && py < height;
}

// Merely pointing already changes the selection and informs the owner; no press is needed.
void CHueControlGump::OnMouseOver(int px, int py) {
    int r = 0, c = 0;
    CellAt(px, py, &r, &c);
    select(r, c);
    RenderSwatches();
    if (owner) owner->OnChildChanged(this);
}

void CHueControlGump::OnLButtonDown(int px, int py) {
    int r = 0, c = 0;
    CellAt(px, py, &r, &c);
    select(r, c);
    if (owner) owner->OnChildChanged(this);
    // HitTest refuses a hidden control, so it takes no further hits until something makes it
    // visible again.
    visible = 0;
    RenderSwatches();
    DirtyRect(ScreenRect());  // what the grid covered shows again
}

// The pick hid the grid, which still holds the mouse from its press: the release lets it go, so
// the next press reaches what lies under the pointer.
void CHueControlGump::OnLButtonUp(int, int) {
    if (MouseManager::pCapture == this) MouseManager::SetCapture(nullptr);
}

// ---------------------------------------------------------------------------------------------
// CHueGump

CHueGump::CHueGump(int x0, int y0, int preview, int text, const char* titleText, int initialHue) {
    x = x0;
    y = y0;
    previewArt = preview;
    textPreview = text ? 1 : 0;
    artPreview = text ? 0 : 1;
    if (titleText) {
        title = new char[std::strlen(titleText) + 1];
        std::strcpy(title, titleText);
    }
    hue = uint16_t(initialHue);
    // A hue is 2 + 100 * row + 5 * column + shade, so 139 has shade 2. Both fields must be set
    // before build, which draws with them.
    shade = uint16_t(mod(initialHue - 2, 5));
    build();
}

CHueGump::CHueGump(int objectSerial, short word, short graphic) {
    serial = uint32_t(objectSerial);
    requestWord = uint16_t(word);
    itemGraphic = uint16_t(graphic);
    sendReply = 1;
    itemPreview = 1;
    hue = 3;
    // Matches hue 3, as (3 - 2) mod 5 is 1.
    shade = 1;
    build();
    // Centring waits for build, which finds out the width and height.
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
}

void CHueGump::build() {
    name = "hue gump";
    artId = kBackgroundArt;
    GetGumpArtSize(kBackgroundArt, &width, &height);
    // Without the art the window still needs room for the grid, the slider and the preview.
    if (width <= 0 || height <= 0) width = 264, height = 170;
    frames = newFrame(width, height);
    numFrames = 1;  // drawn by the base Draw, which reads only frames below numFrames
    RenderPreview();
    shadeSlider = new CThumbGump(38, 142, 0, 186, 2118);
    // Positions 0 to 4 stand for the five shades.
    shadeSlider->SetPosition(shade, 4);
    CGumpManager::AddGump(shadeSlider, this, 0);
    // The shade arrows: invisible hot spots at the two ends of the slider that repeat while held.
    auto* prev = new CButtonGump(26, 142, 39, 158, nullptr, 2, 0, ButtonCallback(&CHueGump::PrevShade), 0);
    CGumpManager::AddGump(prev, this, 0);
    prevShadeButton = prev;
    auto* next = new CButtonGump(184, 142, 197, 158, nullptr, 2, 0, ButtonCallback(&CHueGump::NextShade), 0);
    CGumpManager::AddGump(next, this, 0);
    nextShadeButton = next;
    // The close button: the chosen hue goes where the picker was opened for.
    auto* close = new CButtonGump(208, 138, nullptr, 0, 0, static_cast<GumpButtonCallback>(&CGump::CloseSelf), 2311,
                                  2312, 0);
    close->tooltipId = 2313;
    CGumpManager::AddGump(close, this, 0);
}

CHueGump::~CHueGump() {
    // A picker opened by the server answers here with its current hue, however it came to be
    // deleted.
    if (sendReply) {
        uint8_t packet[16] = {};
        PacketManager::BuildHuePickerResponse(packet, serial, requestWord, hue);
        if (pClientSock) pClientSock->SendPacket(packet);
    } else if (!hueGumpCancelled) {
        // The pointer is cast only after the window confirms its type; without an options window
        // the hue fields are skipped.
        OptionsGump* options = CGumpManager::optionsGump && CGumpManager::optionsGump->IsOptionsGump()
                                   ? static_cast<OptionsGump*>(CGumpManager::optionsGump)
                                   : nullptr;
        if (toOptionsHue1 && options) options->hueFields[0] = hue;
        if (toOptionsHue2 && options) options->hueFields[1] = hue;
        if (toColorOption) OnColorOptionHueChosen(hue);
    } else if (toColorOption) {
        // Tells the colour option that nothing was chosen.
        OnColorOptionHueChosen(-1);
    }
    delete[] title;
    title = nullptr;
    freeFrame(frames);
    hueGumpCancelled = 0;
}

bool CHueGump::InGrid(int px, int py) {
    return px >= kGridLeft && px <= kGridRight && py >= kGridTop && py <= kGridBottom;
}

// Call it for points inside the grid. 17 pixels right and 9 down at shade 2 is column 2, row 1:
// 100 + 10 + 2 + 2 = 114.
int CHueGump::HueAtGridPoint(int px, int py) const {
    return 100 * ((py - kGridTop) / 8) + 5 * ((px - kGridLeft) / 8) + shade + 2;
}

void CHueGump::RenderPreview() {
    if (!frames || !frames->pBMP) return;
    BMP* b = frames->pBMP;
    uint16_t* px = b->pixels();
    // The frame is rebuilt from nothing each time, which also removes the old marker and preview.
    std::memset(px, 0, b->pixelCount() * sizeof(uint16_t));
    DrawGumpArt(SpanCopyTransparent, kBackgroundArt, 0, 0, px, b->width, b->height);
    // The grid: every fifth hue, the shade choosing which.
    for (int k = 0; k < 200; ++k)
        fill(b, kGridLeft + 8 * (k % 20), kGridTop + 8 * (k / 20), 8, 8, swatchColour(shade + 1 + 5 * k));
    // The marker of the chosen hue: a white plus.
    const int h = hue;
    // Hues 2 to 1001 have a cell; others get no marker. For 114 the remainder 112 gives row 1 and
    // column 2, the reverse of HueAtGridPoint.
    if (h >= 2 && (h - 2) / 100 < 10) {
        const int column = ((h - 2) % 100) / 5, row = (h - 2) / 100;
        const int cx = kGridLeft + 8 * column + 3 + 1, cy = kGridTop + 8 * row + 3 + 1;
        const uint16_t white = forDisplay(kWhite);
        put(b, cx, cy, white);
        put(b, cx - 1, cy, white);
        put(b, cx + 1, cy, white);
        put(b, cx, cy - 1, white);
        put(b, cx, cy + 1, white);
    }
    const ClipRect preview{200, 50, 255, 101};
    if (artPreview && previewArt >= 0) {
        // The table index is one below the hue number, as in the grid above. Hue 0 is drawn with
        // the plain copy instead.
        drawHue = h - 1;
        // 40 pixels left of the grid's right edge and 70 above its top; cut to the bitmap.
        DrawGumpArt(h ? SpanHueTransparent : SpanCopyTransparent, previewArt, kGridRight - 40, kGridTop - 70, px,
                    b->width, b->height);
    }
    if (textPreview && title) {
        int w = 0, th = 0, base = 0;
        FontManager::CalcInfoWrap(3, title, 54, &w, &th, &base, 0);
        // Centres the text in the preview's 51 rows: a height of 21 starts at 50 + 15 = 65.
        const int ty = preview.top + (preview.bottom - preview.top - th) / 2;
        FontManager::DrawstringBuf(200, ty, 3, h, title, 54, px, b->width, preview, 0, 0, 0);
    }
}

void CHueGump::OnLButtonDown(int px, int py) {
    BringToFront(0);
    dragging = true;
    pressX = px;
    pressY = py;
    // A press in the grid picks a hue; anywhere else it starts moving the window.
    if (InGrid(px, py)) {
        hue = uint16_t(HueAtGridPoint(px, py));
        RenderPreview();
        hueGumpPressInGrid = 1;
    } else {
        hueGumpPressInGrid = 0;
        MouseManager::SetCursor(17);
    }
}

void CHueGump::OnDrag(int px, int py) {
    if (!dragging) return;
    // A drag begun in the grid keeps picking and does not move the window, even once the pointer
    // leaves the grid; the last hue then stays.
    if (hueGumpPressInGrid) {
        if (InGrid(px, py)) {
            hue = uint16_t(HueAtGridPoint(px, py));
            RenderPreview();
        }
        return;
    }
    // The press point stays under the pointer.
    x += px - pressX;
    y += py - pressY;
    MouseManager::SetCursor(17);
}

void CHueGump::OnLButtonUp(int, int) {
    dragging = false;
    MouseManager::SetCapture(nullptr);
}

void CHueGump::OnRButtonUp(int, int) {
    MouseManager::SetCapture(nullptr);
    // The server waits for an answer: its picker closes only by the button.
    if (sendReply) return;
    // Must be set before closing, since the destructor decides by it whether to deliver the hue.
    hueGumpCancelled = 1;
    CGump::CloseSelf(this);
}

void CHueGump::OnThumbMove(int position, int range, CGump*) {
    if (range <= 0) return;
    // With a range of 186, position 100 gives 400 / 186 = 2; shade 4 is reached only at the very
    // end.
    int s = position * 4 / range;
    if (s < 0) s = 0;
    if (s > 4) s = 4;
    // Swaps the shade within the same grid cell: 114 at shade 2 becomes 116 at shade 4.
    hue = uint16_t(hue - shade + s);
    shade = uint16_t(s);
    RenderPreview();
}

void CHueGump::PrevShade() {
    if (shade == 0) return;
    // Hue and shade move together so that the grid cell stays the same; the slider is then moved
    // to match.
    --hue;
    --shade;
    RenderPreview();
    shadeSlider->SetPosition(shade, 4);
}

void CHueGump::NextShade() {
    // Stopping at 4 keeps the hue from running into the next column.
    if (shade >= 4) return;
    ++hue;
    ++shade;
    RenderPreview();
    shadeSlider->SetPosition(shade, 4);
}
