#include "InstallWriter.h"

#include "ByteWriter.h"
#include "IndexedFileWriter.h"
#include "MapWriter.h"
#include "SkillsWriter.h"
#include "TileDataWriter.h"
#include "VerdataWriter.h"
#include "platform/Settings.h"

#include <cstdint>

namespace datagen {

namespace {
std::string at(const std::string& dir, const char* name) {
    std::string p = dir;
    if (!p.empty() && p.back() != '/') p += '/';
    return p + name;
}

// A few blocks of varied ground near the map origin: grass, dirt, a hill and a pond floor.
uint16_t landAt(int x, int y) {
    if ((x / 8 + y / 8) % 3 == 0) return 3;  // grass
    if ((x ^ y) % 7 == 0) return 6;          // dirt
    return 3;
}
int8_t heightAt(int x, int y) {
    int dx = x - 12, dy = y - 12;
    int d2 = dx * dx + dy * dy;
    if (d2 < 16) return int8_t(20 - d2); // the hill
    if (x >= 24 && y >= 24) return -5;   // low ground
    return 0;
}
} // namespace

std::vector<uint8_t> MakeLandTileArt(uint16_t colour) {
    ByteWriter w;
    for (int k = 0; k < 44; ++k) {
        int n = k < 22 ? 2 * (k + 1) : 2 * (44 - k);
        for (int i = 0; i < n; ++i) w.u16(colour);
    }
    return w.data();
}

bool WriteCacheDataFiles(const std::string& dir) {
    bool ok = true;

    // map0.mul and statics: 4 x 4 blocks around the origin.
    MapWriter map;
    StaticsWriter statics;
    for (int bx = 0; bx < 4; ++bx)
        for (int by = 0; by < 4; ++by) map.fillBlock(bx, by, landAt, heightAt);
    for (int x = 4; x < 10; ++x) statics.add(x, 4, 0, 0x0064); // a wall
    for (int y = 5; y < 10; ++y) statics.add(4, y, 0, 0x0065);
    statics.add(20, 6, 0, 0x0CCA);                             // trees
    statics.add(22, 9, 0, 0x0CCA);
    statics.add(6, 6, 0, 0x0496);                              // a floor tile
    statics.setBlockCount(MapWriter::blockNumber(3, 3) + 1);
    ok = map.write(at(dir, "map0.mul")) && ok;
    ok = statics.write(at(dir, "staidx0.mul"), at(dir, "statics0.mul")) && ok;

    // art: land tiles 0..7 in distinct colours (statics art comes from its own writer).
    IndexedFileWriter art;
    const uint16_t colours[8] = {0x0000, 0x2108, 0x4210, 0x0280, 0x4A52, 0x0200, 0x3DA0, 0x7FFF};
    for (int i = 0; i < 8; ++i) art.setItem(i, MakeLandTileArt(colours[i]));
    ok = art.write(at(dir, "artidx.mul"), at(dir, "art.mul")) && ok;

    // The other pairs get one small item each until their own writers fill them.
    struct Pair {
        const char* idx;
        const char* mul;
    } pairs[] = {{"anim.idx", "anim.mul"},     {"soundidx.mul", "sound.mul"}, {"texidx.mul", "texmaps.mul"},
                 {"gumpidx.mul", "gumpart.mul"}, {"multi.idx", "multi.mul"}};
    for (const Pair& p : pairs) {
        IndexedFileWriter w;
        w.setItem(0, std::vector<uint8_t>(16, 0), 0);
        ok = w.write(at(dir, p.idx), at(dir, p.mul)) && ok;
    }
    ok = WriteSkillsFiles(at(dir, "skills.idx"), at(dir, "skills.mul")) && ok;
    return ok;
}

bool WriteVerdata(const std::string& dir) {
    VerdataWriter v;
    // Land tile 7 drawn in a patched colour, so a run shows that patches are read.
    v.addItem(4, 7, MakeLandTileArt(0x7C00));
    // The arrow's tiledata group as tiledata.mul has it, with the arrow patched: it weighs
    // kPatchedArrowWeight and is also a light source.
    TileDataWriter table = MakeInstallTileData();
    const int group = tiles::kArrow / 32;
    std::vector<VerdataWriter::StaticTile> records;
    for (int i = 0; i < 32; ++i) records.push_back(table.Item(group * 32 + i));
    ItemTileRecord& arrow = records[tiles::kArrow % 32];
    arrow.flags |= kPatchedArrowFlag;
    arrow.weight = kPatchedArrowWeight;
    v.addStaticGroup(group, records);
    return v.write(at(dir, "verdata.mul"));
}

bool WriteInstallSettings(const std::string& settingsPath, const std::string& installDir) {
    std::string folder = installDir;
    if (folder.empty() || folder.back() != '/') folder += '/';
    nvplatform::Settings::setPathForTests(settingsPath);
    bool ok = nvplatform::Settings::set("ExePath", folder);
    nvplatform::Settings::setPathForTests("");
    return ok;
}

} // namespace datagen
