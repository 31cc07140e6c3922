#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Patch records of verdata.mul that replace records in the tables of other managers. The cache
// checks every record against the file and hands the parsed values to the handler the owning
// manager registers; without a handler a kind is parsed and dropped.
struct VerdataLandTile {
    uint32_t flags;
    uint16_t texture;
    char name[20];
};
struct VerdataStaticTile {
    uint32_t flags;
    uint8_t weight;
    uint8_t quality;
    uint32_t misc;
    uint16_t animation;
    uint16_t hue;
    uint16_t extra;
    uint8_t height;
    char name[20];
};
struct VerdataAnimData {
    int8_t frames[64];
    uint8_t unknown;
    uint8_t frameCount; // limited to 64
    uint8_t frameInterval;
    uint8_t startInterval;
};
struct VerdataHueEntry {
    uint16_t colors[32];
    uint16_t tableStart;
    uint16_t tableEnd;
    char name[20]; // the 20th byte is always 0
};
struct VerdataGlyph {
    uint8_t width;
    uint8_t height;
    uint8_t header; // the third byte
    const uint16_t* pixels; // width x height pixels inside verdata.mul (may be unaligned: copy with memcpy)
};

namespace VersionFile {
// group 0..511 land tiles (32 records), 512..1023 static tiles (group - 512).
using TiledataLandHandler = std::function<void(int group, const VerdataLandTile (&records)[32])>;
using TiledataStaticHandler = std::function<void(int group, const VerdataStaticTile (&records)[32])>;
// records group*8 .. group*8+7
using AnimDataHandler = std::function<void(int group, const VerdataAnimData (&records)[8])>;
using HuesHandler = std::function<void(int group, const VerdataHueEntry (&entries)[8])>;
// font number 0..24, 224 glyphs
using FontHandler = std::function<void(int font, const std::vector<VerdataGlyph>& glyphs)>;
// The same patch as its own bytes (224 glyphs back to back, checked to lie inside verdata.mul
// and to hold every glyph), for a manager that reads glyphs itself (FontManager::ApplyFontPatch).
using FontDataHandler = std::function<int(int font, const uint8_t* data, size_t size)>;

void setTiledataLandHandler(TiledataLandHandler h);
void setTiledataStaticHandler(TiledataStaticHandler h);
void setAnimDataHandler(AnimDataHandler h);
void setHuesHandler(HuesHandler h);
void setFontHandler(FontHandler h);
void setFontDataHandler(FontDataHandler h);
void clearHandlers();

constexpr int kTiledataGroups = 1024;
constexpr int kAnimDataGroups = 2048;
constexpr int kHueGroups = 375;
constexpr int kFonts = 25;
constexpr int kGlyphsPerFont = 224;
} // namespace VersionFile

// Reads verdata.mul: files item patches and applies the table patches.
void LoadVersionFile();
