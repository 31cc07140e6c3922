// The pixel format, colour conversion, the grey table, palette.mul, animinfo.mul and the
// gameplay window size. The per-frame drawing lives in GraphicManagerFrame.cpp.
#include "render/GraphicManager.h"

#include <cstdio>
#include <cstring>

#include "core/FileManager.h"
#include "core/NVReport.h"
#include "render/ArtBlit.h"

int pixelRedShift = 10;
int pixelGreenShift = 5;
// Clears the lowest bit of each 5-bit channel, so a pixel can be shifted right by one without a
// bit falling into the channel below. The quarter mask clears two bits for a shift by two, and the
// shifted mask is this one already moved: 0x7BDE >> 1 = 0x3DEF.
uint16_t pixelHalfMask = 0x7BDE;
uint16_t pixelQuarterMask = 0x739C;
uint16_t pixelHalfMaskShifted = 0x3DEF;

void ResetPixelFormat() {
    pixelRedShift = 10;
    pixelGreenShift = 5;
    pixelHalfMask = 0x7BDE;
    pixelQuarterMask = 0x739C;
    pixelHalfMaskShifted = 0x3DEF;
}

// renderFrame counts this up once a frame and resets it at 32, so a fade started at 1 darkens the
// view 31 times, enough to bring a full 5-bit channel to 0.
int32_t deathFadeStep = 0;

namespace GraphicManager {
PaletteEntry palette[256];
int32_t paletteDisplay = 0;
void* hPalette = nullptr;
uint16_t greyTable[32768];
AnimInfoEntry animInfo[1000];
CGump* pMapGump = nullptr;

namespace {
int gameplayWidth = 640;
int gameplayHeight = 480;
}  // namespace

// Takes the low 8 bits of each channel, so 256 wraps to 0 rather than clamping. With shifts 10 and
// 5, (255, 128, 0) gives 31, 16 and 0, packed as 0x7E00.
uint16_t rgbToPixel(int r, int g, int b) {
    const unsigned rr = (unsigned)r & 0xFF, gg = (unsigned)g & 0xFF, bb = (unsigned)b & 0xFF;
    return (uint16_t)(((rr >> 3) << pixelRedShift) | ((gg >> 3) << pixelGreenShift) | (bb >> 3));
}

void BuildGreyTable(uint16_t* table) {
    table[0] = 0;
    for (int i = 1; i < 32768; ++i) {
        const int r = (i >> pixelRedShift) & 31;
        const int g = (i >> pixelGreenShift) & 31;
        const int b = i & 31;
        // The weights add up to 800, so dividing by 100 gives a grey on an 8-bit scale and the
        // shift brings it back to 0..31. White: 31 * 800 / 100 = 248, then 31. Pure red: 16616 /
        // 100 = 166, then 20.
        const int v = ((r * 536 + g * 104 + b * 160) / 100) >> 3;
        table[i] = (uint16_t)((v << pixelGreenShift) | (v << pixelRedShift) | v);
    }
}

// False means a missing or short file, but bytes that were read are still used; the zeroed buffer
// makes the tail black.
bool LoadPalette() {
    std::memset(palette, 0, sizeof palette);
    std::FILE* f = FileManager::open("palette.mul", "rb");
    if (!f) return false;
    uint8_t raw[768] = {};
    const size_t got = FileManager::read(raw, 1, sizeof raw, f);
    FileManager::close(f);
    if (got < sizeof raw)
        NVReport::warning("GraphicManager: palette.mul holds %d of its 768 bytes; the rest stays black.\n", (int)got);
    for (int i = 0; i < 256; ++i) {
        palette[i].r = raw[i * 3];
        palette[i].g = raw[i * 3 + 1];
        palette[i].b = raw[i * 3 + 2];
    }
    return got == sizeof raw;
}

bool LoadAnimInfo() {
    for (auto& e : animInfo) e = {4, 2};
    std::FILE* f = FileManager::open("animinfo.mul", "rb");
    if (!f) return false;
    int entries = 0;
    for (; entries < 1000; ++entries) {
        int8_t two[2];
        if (FileManager::read(&two[0], 1, 1, f) != 1 || FileManager::read(&two[1], 1, 1, f) != 1) break;
        animInfo[entries] = {two[0], two[1]};
    }
    FileManager::close(f);
    if (entries < 1000) {
        NVReport::warning("GraphicManager: animinfo.mul ends after %d of its 1000 bodies; the rest keep 4 and 2.\n",
                          entries);
        // A half-read entry keeps the defaults too.
        for (int i = entries; i < 1000; ++i) animInfo[i] = {4, 2};
    }
    return entries == 1000;
}

void startup() {
    NVReport::message("GraphicManager::startup: begin.\n");
    LoadPalette();
    // There is no 256-colour display path: every backend shows 16-bit frames.
    paletteDisplay = 0;
    hPalette = nullptr;
    NVReport::message("GraphicManager::startup: no palette display is present; frames are shown in 16 bits.\n");
    BuildGreyTable(greyTable);
    pMapGump = nullptr;
    LoadAnimInfo();
}

void shutdown() {
    // No palette is ever made (see startup), so there is nothing to delete.
    hPalette = nullptr;
}

int getGameplayWindowPixelWidth() { return gameplayWidth; }
int getGameplayWindowPixelHeight() { return gameplayHeight; }
int getGameplayWindowCenterX() { return gameplayWidth / 2; }
int getGameplayWindowCenterY() { return gameplayHeight / 2; }

void setGameplayWindowPixelWidthAndHeight(int width, int height) {
    if ((width == 640 && height == 480) || (width == 800 && height == 600)) {
        gameplayWidth = width;
        gameplayHeight = height;
        return;
    }
    NVReport::fatal("GraphicManager::setGameplayWindowPixelWidthAndHeight: Currently only supports 640x480 & 800x600.\n");
}
}  // namespace GraphicManager

namespace {
// Only ids of the land range name a whole 44 x 44 diamond; GetArt refuses a short one.
const ArtEntry* LandEntry(int id) { return id >= 0 && id < 0x4000 ? GetArt(id) : nullptr; }
}  // namespace

const ArtEntry* GraphicManager::getLandArt(int landId) {
    // The mask makes a negative or larger id fit 15 bits: 0x8003 becomes 3. Results from 0x4000 to
    // 0x7FFF are outside the land range and get art 0.
    const ArtEntry* e = LandEntry(landId & 0x7FFF);
    return e ? e : LandEntry(0);
}

int RemapLandArt(int id) { return id; }
int RemapStaticArt(int id) { return id; }

void DeathFadeSpan(uint16_t* pixels, int count, bool use565) {
    if (!pixels) return;
    for (int i = 0; i < count; ++i) {
        unsigned p = pixels[i];
        unsigned r, g, b;
        if (use565) {
            // Green is taken as its upper 5 bits and bit 5 is dropped, so one step lowers all
            // three channels on the same 0..31 scale.
            r = (p >> 11) & 31;
            g = (p >> 6) & 31;
            b = p & 31;
        } else {
            r = (p >> 10) & 31;
            g = (p >> 5) & 31;
            b = p & 31;
        }
        // The channels are unsigned: lowering a 0 would wrap and spill set bits over the
        // neighbouring channels when the pixel is packed.
        if (r) --r;
        if (g) --g;
        if (b) --b;
        pixels[i] = use565 ? (uint16_t)((r << 11) | (g << 6) | b) : (uint16_t)((r << 10) | (g << 5) | b);
    }
}
