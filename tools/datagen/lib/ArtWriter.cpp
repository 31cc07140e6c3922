/*
 * Draws land tiles, statics and ground textures by formula and packs them into the art and texture
 * files. Each picture is drawn as a plain grid of 15-bit colours and then goes through the encoder
 * for its kind: diamond rows for land, runs for statics, bare pixels for textures. MakeInstallArt
 * and MakeInstallTexmaps collect the results in an IndexedFileWriter, and the two Write functions
 * save them. Variation comes from Hash instead of a random generator, so it depends only on
 * coordinates and seed.
 */
#include "ArtWriter.h"
#include "SpellbookArt.h"
#include "TextWindowArt.h"
#include "ContainerArtWriter.h"
#include "PaperdollArtWriter.h"
#include "CursorArtWriter.h"

#include <cmath>
#include <filesystem>

#include "ByteWriter.h"
#include "TileDataWriter.h"
#include "WorldWriter.h"

namespace datagen {

namespace {
// A small deterministic noise, so the pictures are the same on every run.
uint32_t Hash(int x, int y, int seed) {
    // Unsigned on purpose: the products wrap around, which is well defined, while signed overflow
    // would not be.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Centred on 0: a range of 6 gives -3..2 and a range of 5 gives -2..2. The range must be above 0,
// as it is a divisor.
int Noise(int x, int y, int seed, int range) { return int(Hash(x, y, seed) % uint32_t(range)) - range / 2; }

uint16_t Shade(uint16_t c, int d) {
    return Rgb5(((c >> 10) & 31) + d, ((c >> 5) & 31) + d, (c & 31) + d);
}

// Rows 21 and 22 both span the full 0..43, and rows 0 and 43 only 21..22. EncodeLandArt walks the
// same shape.
bool InDiamond(int x, int y) {
    // The stored diamond: row k < 22 spans 21 - k .. 22 + k, row k >= 22 spans k - 22 .. 65 - k.
    if (y < 22) return x >= 21 - y && x <= 22 + y;
    return x >= y - 22 && x <= 65 - y;
}

Picture Tile(int r, int g, int b, int seed, int rough) {
    Picture p(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            // One value for all channels changes the brightness more than the hue; blue gets half
            // of it.
            const int n = Noise(x, y, seed, rough);
            p.at(x, y) = Rgb5(r + n, g + n, b + n / 2);
        }
    return p;
}
} // namespace

// Colour 0 means not covered. A row 0 0 5 5 0 7 becomes 2 2 5 5, then 1 1 7, then 0 0: a gap, a
// length and the pixels for each run, then the end pair.
std::vector<uint8_t> EncodeRunLengthArt(const Picture& pic) {
    std::vector<uint16_t> runs;
    std::vector<uint16_t> offsets;
    for (int y = 0; y < pic.height; ++y) {
        // Row offsets count 16-bit words from the first run, not bytes, and must fit in 16 bits
        // themselves, which limits the size of a picture.
        offsets.push_back(uint16_t(runs.size()));
        int x = 0, end = 0;
        while (x < pic.width) {
            while (x < pic.width && pic.get(x, y) == 0) ++x;
            if (x >= pic.width) break;
            int s = x;
            while (x < pic.width && pic.get(x, y) != 0) ++x;
            // The gap counts from the end of the previous run, not from the row's start.
            runs.push_back(uint16_t(s - end));
            runs.push_back(uint16_t(x - s));
            for (int i = s; i < x; ++i) runs.push_back(pic.get(i, y));
            end = x;
        }
        // Ends the row. A row with no covered pixel consists of this pair alone.
        runs.push_back(0);
        runs.push_back(0);
    }
    ByteWriter w;
    // The byte size of the runs only, two per word; the header and the offset table are not
    // included.
    w.u32(uint32_t(runs.size() * 2));
    w.u16(uint16_t(pic.width));
    w.u16(uint16_t(pic.height));
    for (uint16_t o : offsets) w.u16(o);
    for (uint16_t v : runs) w.u16(v);
    return w.data();
}

std::vector<uint8_t> EncodeLandArt(const Picture& sq) {
    ByteWriter w;
    for (int k = 0; k < 44; ++k) {
        // Row 0 takes 2 pixels from x = 21, rows 21 and 22 take all 44, and row 43 takes 2 again:
        // 1012 pixels in all. The corners of the square are dropped, so sq must be 44x44 but may
        // hold anything there.
        const int x0 = k < 22 ? 21 - k : k - 22;
        const int n = k < 22 ? 2 * (k + 1) : 2 * (44 - k);
        for (int i = 0; i < n; ++i) w.u16(sq.get(x0 + i, k));
    }
    return w.data();
}

std::vector<uint8_t> EncodeTexture(const Picture& sq) {
    ByteWriter w;
    for (uint16_t v : sq.pixels) w.u16(v);
    return w.data();
}

Picture DrawGrassTile() {
    Picture p = Tile(4, 17, 4, 1, 6);
    for (int i = 0; i < 40; ++i) { // blades of lighter grass
        // y stops at 42 because each blade also paints the pixel below it.
        const int x = int(Hash(i, 0, 7) % 44), y = int(Hash(i, 1, 7) % 43);
        p.at(x, y) = Rgb5(9, 24, 6);
        p.at(x, y + 1) = Rgb5(7, 21, 5);
    }
    return p;
}

Picture DrawStoneTile() {
    Picture p(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            // Cobbles: a grid along the diamond's edges, mortar dark.
            const int a = (x + y) % 11, b = (x - y + 44) % 11;
            // Adding 44 keeps x - y from going negative, and as a multiple of 11 it leaves the
            // remainder unchanged.
            const bool mortar = a == 0 || b == 0;
            // The noise is taken from the cobble's number, not the pixel's place, so a cobble has
            // one shade throughout.
            const int n = Noise((x + y) / 11, (x - y + 44) / 11, 3, 6);
            p.at(x, y) = mortar ? Rgb5(8, 8, 8) : Rgb5(17 + n, 17 + n, 18 + n);
        }
    return p;
}

Picture DrawWaterTile() {
    Picture p(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            // The wave stays within -3..3, which keeps green and blue inside 0..31.
            const int wave = int(3 * std::sin((x + 2 * y) * 0.45));
            p.at(x, y) = Rgb5(3, 8 + wave, 20 + wave);
        }
    return p;
}

Picture DrawDirtTile() { return Tile(16, 11, 5, 4, 5); }

Picture DrawWall(bool corner) {
    // A slab of bricks standing on the cell's edge, 60 pixels tall.
    Picture p(44, 84);
    for (int c = 0; c < 44; ++c) {
        // The top edge slopes by one line for every two columns, down to the right for the plain
        // wall and up to the right for the corner.
        const int top = corner ? (43 - c) / 2 : c / 2;
        for (int r = top; r < top + 62 && r < 84; ++r) {
            // Measured from the sloping edge, so the rows of bricks, 8 lines each, follow the
            // slant.
            const int along = r - top;
            uint16_t col;
            if (along < 2) col = Rgb5(24, 22, 18); // the top edge
            else if (along % 8 == 0) col = Rgb5(10, 9, 8);
            else if ((c + (along / 8) * 5) % 11 == 0) col = Rgb5(10, 9, 8);
            else col = Shade(Rgb5(19, 12, 9), Noise(c / 11, along / 8, 5, 4));
            p.at(c, r) = col;
        }
    }
    return p;
}

Picture DrawFloor() {
    Picture p(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InDiamond(x, y)) p.at(x, y) = ((x + y) % 8 == 0) ? Rgb5(12, 7, 3) : Rgb5(20 + Noise(x, y, 9, 3), 13, 6);
    return p;
}

Picture DrawRoof() {
    Picture p(44, 44);
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            if (InDiamond(x, y)) p.at(x, y) = (y % 6 == 0) ? Rgb5(14, 4, 3) : Rgb5(23, 7 + (x % 4 == 0), 5);
    return p;
}

Picture DrawStairs() {
    Picture p(44, 50);
    for (int s = 0; s < 5; ++s) {
        const int top = 40 - s * 8;
        for (int y = top; y < top + 10 && y < 50; ++y)
            for (int x = s * 4; x < 44 - s * 4; ++x) p.at(x, y) = y < top + 2 ? Rgb5(22, 20, 17) : Rgb5(15, 13, 11);
    }
    return p;
}

Picture DrawTree() {
    Picture p(64, 100);
    // Drawn before the crown, which then covers the trunk's upper lines, 55 to 63, where they
    // overlap.
    for (int y = 55; y < 100; ++y) // the trunk
        for (int x = 28; x < 36; ++x) p.at(x, y) = Rgb5(12 + (x == 28 ? -3 : 0), 7, 3);
    for (int y = 0; y < 64; ++y) // the crown
        for (int x = 0; x < 64; ++x) {
            const int dx = x - 32, dy = y - 32;
            // Noise of -80..79 on the squared distance frays the outline to a radius of about 28.7
            // to 31.3.
            const int r2 = dx * dx + dy * dy + Noise(x, y, 11, 160);
            // Dividing x and y by 3 gives clumps of 3x3 pixels one shade; the dy term lightens the
            // top and darkens the bottom.
            if (r2 < 30 * 30) p.at(x, y) = Rgb5(3 + (dy < 0 ? 2 : 0), 14 + Noise(x / 3, y / 3, 12, 8) - dy / 10, 3);
        }
    return p;
}

Picture DrawBox(int w, int h, uint16_t colour) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            // The rim is darkened and the upper third lightened. The 4-pixel-wide sword keeps just
            // two columns between its rims.
            p.at(x, y) = edge ? Shade(colour, -8) : Shade(colour, y < h / 3 ? 3 : 0);
        }
    return p;
}

Picture DrawTexture(int side, uint16_t base, int seed, int pattern) {
    Picture p(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // Halved coordinates make the grain 2x2 pixels.
            int d = Noise(x / 2, y / 2, seed, 6);
            if (pattern == 1) d += int(3 * std::sin((x + y) * 0.3)); // ripples
            if (pattern == 2 && ((x % 16) == 0 || (y % 16) == 0)) d -= 8; // flagstones
            p.at(x, y) = Shade(base, d);
        }
    return p;
}

IndexedFileWriter MakeInstallArt() {
    IndexedFileWriter art;
    const uint16_t plain[8] = {0x0000, 0x2108, 0x4210, 0x0280, 0x4A52, 0x0200, 0x3DA0, 0x7FFF};
    for (int i = 0; i < 8; ++i) {
        Picture sq(44, 44);
        for (uint16_t& v : sq.pixels) v = plain[i];
        art.setItem(i, EncodeLandArt(sq));
    }
    art.setItem(world::kLandGrass, EncodeLandArt(DrawGrassTile()));
    art.setItem(world::kLandStone, EncodeLandArt(DrawStoneTile()));
    art.setItem(world::kLandWater, EncodeLandArt(DrawWaterTile()));
    art.setItem(world::kLandDirt, EncodeLandArt(DrawDirtTile()));

    // Statics are stored after the 0x4000 land entries, so graphic 0 is entry 0x4000. The sum is
    // an int and can't wrap at 16 bits.
    auto statics = [&](uint16_t graphic, const Picture& p) { art.setItem(0x4000 + graphic, EncodeRunLengthArt(p)); };
    statics(world::kWall.graphic, DrawWall(false));
    statics(world::kWallCorner.graphic, DrawWall(true));
    statics(world::kFloor.graphic, DrawFloor());
    statics(world::kRoof.graphic, DrawRoof());
    statics(world::kStairs.graphic, DrawStairs());
    statics(world::kTree.graphic, DrawTree());
    statics(tiles::kChest, DrawBox(30, 24, Rgb5(18, 11, 5)));
    statics(tiles::kBackpack, DrawBox(22, 22, Rgb5(16, 12, 7)));
    statics(tiles::kGold, DrawBox(12, 8, Rgb5(30, 26, 4)));
    statics(tiles::kLantern, DrawBox(10, 18, Rgb5(28, 24, 10)));
    statics(tiles::kSword, DrawBox(4, 30, Rgb5(22, 22, 24)));
    statics(tiles::kCourseMap, DrawBox(16, 12, Rgb5(27, 24, 17)));
    // These helpers add their own items to the same writer, so they must run before it is
    // returned.
    AddCursorArt(art);
    AddEquipmentArt(art);
    AddContainerItemArt(art);
    AddTextWindowItemArt(art);
    AddSpellbookItemArt(art);
    return art;
}

bool WriteArtFiles(const std::string& dir) {
    const auto base = std::filesystem::path(dir);
    return MakeInstallArt().write((base / "artidx.mul").string(), (base / "art.mul").string());
}

// Textures use the same ids and base colours as the land tiles, so ground drawn either way
// matches. The last argument goes with the side: 1 for the 128-pixel stone texture, 0 for the
// 64-pixel ones.
IndexedFileWriter MakeInstallTexmaps() {
    IndexedFileWriter tex;
    tex.setItem(0, EncodeTexture(DrawTexture(64, Rgb5(12, 12, 12), 20, 0)), 0);
    tex.setItem(world::kLandWater, EncodeTexture(DrawTexture(64, Rgb5(3, 8, 20), 21, 1)), 0);
    tex.setItem(world::kLandGrass, EncodeTexture(DrawTexture(64, Rgb5(4, 17, 4), 22, 0)), 0);
    tex.setItem(world::kLandStone, EncodeTexture(DrawTexture(128, Rgb5(17, 17, 18), 23, 2)), 1);
    tex.setItem(world::kLandDirt, EncodeTexture(DrawTexture(64, Rgb5(16, 11, 5), 24, 0)), 0);
    return tex;
}

bool WriteTexmapFiles(const std::string& dir) {
    const auto base = std::filesystem::path(dir);
    return MakeInstallTexmaps().write((base / "texidx.mul").string(), (base / "texmaps.mul").string());
}

} // namespace datagen
