#pragma once
#include <cstdint>

class CGump;
struct ArtEntry;

// The pixel format. All drawing is 5-5-5; these stay at their 5-5-5 values whatever the
// configuration says (the configuration reader resets them when it reads use565).
extern int pixelRedShift;            // 10
extern int pixelGreenShift;          // 5
extern uint16_t pixelHalfMask;        // 0x7BDE
extern uint16_t pixelQuarterMask;     // 0x739C
extern uint16_t pixelHalfMaskShifted; // 0x3DEF
// Puts the five values back to 5-5-5.
void ResetPixelFormat();

struct PaletteEntry {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

struct AnimInfoEntry {
    int8_t first;
    int8_t second;
};

// 0 none, else 1..31 while the death fade runs.
extern int32_t deathFadeStep;

namespace GraphicManager {
extern PaletteEntry palette[256];
extern int32_t paletteDisplay;
// The 8-bit palette handle; always null here (no palette display exists).
extern void* hPalette;
extern uint16_t greyTable[32768];
extern AnimInfoEntry animInfo[1000];
extern CGump* pMapGump;

void startup();
void shutdown();

uint16_t rgbToPixel(int r, int g, int b);
void worldToScreen(int x, int y, int* viewX, int* viewY);

int getGameplayWindowPixelWidth();
int getGameplayWindowPixelHeight();
int getGameplayWindowCenterX();
int getGameplayWindowCenterY();
// Accepts 640x480 and 800x600; anything else is fatal.
void setGameplayWindowPixelWidthAndHeight(int width, int height);

void createInitialGumps();
void renderFrame();

// The land art entry of id & 0x7FFF (its 1012 diamond pixels); the entry of art 0 when that
// one is missing or not a whole land tile; null when art 0 is missing too.
const ArtEntry* getLandArt(int landId);

// Clears the game area, writes one line of text at (20, 40) and presents the frame through
// the ring (the first frame the window shows).
void DrawTextFrame(const char* text, int font = 0, int hue = 0);

// Pure parts, also used by the tests.
void BuildGreyTable(uint16_t* table);
bool LoadPalette();
bool LoadAnimInfo();
}  // namespace GraphicManager

int RemapLandArt(int id);
int RemapStaticArt(int id);

// Lowers each channel of count pixels by one where it is not already 0 (one death-fade step).
void DeathFadeSpan(uint16_t* pixels, int count, bool use565);
