/*
 * Builds a small world from fixed rules and writes its map, statics index and statics files. Land
 * and height are pure functions of a cell's position, which WorldMapBlock samples for 8 x 8 cells
 * at a time, and WorldStatics lists the objects standing on them. WriteWorldFiles places both by
 * block number, counted down each column of blocks, so the map and the index must use the same
 * formula.
 */
#include "WorldWriter.h"

#include "ByteWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace datagen {

namespace world {
int RiverX(int y) {
    // A gentle meander: one cell east or west every 8 rows.
    static const int bend[] = {0, 1, 2, 1, 0, -1, -2, -1};
    // Row 1040 is 16 rows in, so bend[2] puts the river at 1060. The mask keeps the index in 0..7,
    // and the pattern repeats after 64 rows.
    return 1058 + bend[((y - kOriginY) / 8) & 7];
}
} // namespace world

namespace {
using namespace world;

bool InArea(int x, int y) { return x >= kOriginX && y >= kOriginY && x < kOriginX + kSize && y < kOriginY + kSize; }
bool InYard(int x, int y) { return x >= kYardX0 && x <= kYardX1 && y >= kYardY0 && y <= kYardY1; }
// Counts cells along the row only; the river covers three cells, from r to r + 2.
int RiverDistance(int x, int y) {
    int r = RiverX(y);
    if (x < r) return r - x;
    if (x > r + 2) return x - (r + 2);
    return 0;
}
} // namespace

uint16_t WorldLandAt(int x, int y) {
    if (!InArea(x, y)) return 0; // the unwritten map: land 0
    if (RiverDistance(x, y) == 0) return kLandWater;
    if (RiverDistance(x, y) == 1) return kLandDirt; // the banks
    if (InYard(x, y)) return (x == kGateX && y > kHouseY1) ? kLandStone : kLandDirt; // a stone path to the gate
    return kLandGrass;
}

int8_t WorldHeightAt(int x, int y) {
    if (!InArea(x, y)) return 0;
    // River, banks and yard are settled before the hills, so the yard stays flat at 0, where its
    // walls and the house floor are placed.
    int rd = RiverDistance(x, y);
    if (rd == 0) return kRiverZ;
    if (rd == 1) return -2;
    if (InYard(x, y)) return 0;
    // Two round hills north of the yard and a ridge beyond the river.
    auto hill = [&](int cx, int cy, int radius, int top) {
        int dx = x - cx, dy = y - cy;
        int d2 = dx * dx + dy * dy;
        int r2 = radius * radius;
        // Falls off with the squared distance, from top at the centre to 0 at the radius: for
        // radius 9 and top 30, three cells out gives 30 * 72 / 81 = 26.
        return d2 >= r2 ? 0 : top * (r2 - d2) / r2;
    };
    // Where hills overlap the higher one counts, not the sum, so z stays within 0..40 and fits
    // int8_t.
    int z = std::max({hill(1036, 1030, 9, 30), hill(1048, 1028, 6, 18), hill(1074, 1050, 10, 40)});
    return int8_t(z);
}

std::vector<WorldStatic> WorldStatics() {
    std::vector<WorldStatic> out;
    auto add = [&](int x, int y, int z, const StaticKind& k) { out.push_back({x, y, int8_t(z), k.graphic, 0}); };

    // The yard's wall with a gate in the south side.
    for (int x = kYardX0; x <= kYardX1; ++x) {
        const StaticKind& k = (x == kYardX0 || x == kYardX1) ? kWallCorner : kWall;
        add(x, kYardY0, 0, k);
        if (x != kGateX) add(x, kYardY1, 0, k);
    }
    // Starts and ends one row in, because the loop above has already placed the corners.
    for (int y = kYardY0 + 1; y < kYardY1; ++y) {
        add(kYardX0, y, 0, kWall);
        add(kYardX1, y, 0, kWall);
    }

    // The house: floor, walls with a door on the south side, stairs and the roof.
    for (int y = kHouseY0; y < kHouseY1; ++y)
        for (int x = kHouseX0; x < kHouseX1; ++x) add(x, y, 0, kFloor);
    for (int x = kHouseX0; x < kHouseX1; ++x) {
        add(x, kHouseY0, 0, kWall);
        // The gap at x = 1036 is the door. House bounds exclude their upper end, so the south wall
        // stands on kHouseY1 - 1.
        if (x != kHouseX0 + 4) add(x, kHouseY1 - 1, 0, kWall);
    }
    for (int y = kHouseY0 + 1; y < kHouseY1 - 1; ++y) {
        add(kHouseX0, y, 0, kWall);
        add(kHouseX1 - 1, y, 0, kWall);
    }
    // Steps at z 0, 5, 10 and 15, each 5 high, end at 20, which is kRoofZ.
    for (int i = 0; i < 4; ++i) add(kHouseX0 + 1 + i, kHouseY1 - 2, 5 * i, kStairs);
    for (int y = kHouseY0; y < kHouseY1; ++y)
        for (int x = kHouseX0; x < kHouseX1; ++x) add(x, y, kRoofZ, kRoof);

    // Trees on the hills and along the river.
    const int trees[][2] = {{1030, 1026}, {1041, 1033}, {1046, 1024}, {1052, 1034}, {1055, 1046},
                            {1063, 1030}, {1064, 1058}, {1070, 1044}, {1078, 1060}, {1026, 1070}};
    // Trees take their z from the ground: the one at (1030, 1026) stands on a slope at 10.
    for (const auto& t : trees) add(t[0], t[1], WorldHeightAt(t[0], t[1]), kTree);
    return out;
}

// A record is 4 + 64 * 3 = 196 bytes, with x running fastest.
std::vector<uint8_t> WorldMapBlock(int bx, int by) {
    ByteWriter w;
    w.u32(0);
    for (int cy = 0; cy < 8; ++cy)
        for (int cx = 0; cx < 8; ++cx) {
            int x = bx * 8 + cx, y = by * 8 + cy;
            w.u16(WorldLandAt(x, y));
            w.i8(WorldHeightAt(x, y));
        }
    return w.data();
}

namespace {
// Writes pieces at their offsets into a file of `size` bytes; the gaps stay holes.
bool WriteSparse(const std::string& path, int64_t size, const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& pieces) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (const auto& [at, bytes] : pieces) {
        // After a failure the remaining pieces are skipped, but the file is still closed below.
        ok = ok && std::fseek(f, long(at), SEEK_SET) == 0;
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    // Buffered data may only reach the disk here, so a failed close counts as a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return false;
    // Extends the file past the last piece to its full size; the added part reads as zeros.
    std::filesystem::resize_file(path, uint64_t(size), ec);
    return !ec;
}
} // namespace

bool WriteWorldFiles(const std::string& dir) {
    std::string base = dir;
    // An empty dir stays empty and means the current folder; adding a slash would point at the
    // root.
    if (!base.empty() && base.back() != '/') base += '/';
    const int64_t blocks = int64_t(kMapBlocksWide) * kMapBlocksHigh;

    std::vector<std::pair<int64_t, std::vector<uint8_t>>> mapPieces;
    // The first block is 128 * 512 + 128 = 65664, and the loops go on in ascending file order.
    const int bx0 = kOriginX / 8, by0 = kOriginY / 8, nb = kSize / 8;
    for (int bx = bx0; bx < bx0 + nb; ++bx)
        for (int by = by0; by < by0 + nb; ++by)
            mapPieces.emplace_back(int64_t(bx * kMapBlocksHigh + by) * 196, WorldMapBlock(bx, by));
    if (!WriteSparse(base + "map0.mul", blocks * 196, mapPieces)) return false;

    // Statics grouped by block number, in the order given.
    std::vector<std::pair<int, WorldStatic>> byBlock;
    for (const WorldStatic& s : WorldStatics()) byBlock.emplace_back((s.x >> 3) * kMapBlocksHigh + (s.y >> 3), s);
    // An index record holds just one start and one length, so a block's statics must lie together.
    // The stable sort also keeps their order from WorldStatics.
    std::stable_sort(byBlock.begin(), byBlock.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ByteWriter data;
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> idxPieces;
    for (size_t i = 0; i < byBlock.size();) {
        int block = byBlock[i].first;
        int32_t start = int32_t(data.size());
        // Moves the outer loop's i on to the next block's first static.
        for (; i < byBlock.size() && byBlock[i].first == block; ++i) {
            const WorldStatic& s = byBlock[i].second;
            data.u16(s.graphic);
            // Only the position inside the block is stored: x = 1036 becomes 4.
            data.i8(int8_t(s.x & 7));
            data.i8(int8_t(s.y & 7));
            data.i8(s.z);
            data.u16(s.hue);
        }
        ByteWriter rec;
        rec.i32(start);
        // The length is in bytes, 7 for each static, so three statics give 21.
        rec.i32(int32_t(data.size()) - start);
        rec.i32(0);
        idxPieces.emplace_back(int64_t(block) * 12, rec.data());
    }
    // Blocks without statics have no piece, so their index records read as zeros. A failure here
    // leaves the map file already written in place.
    if (!WriteSparse(base + "staidx0.mul", blocks * 12, idxPieces)) return false;
    return WriteFileBytes(base + "statics0.mul", data.data());
}

} // namespace datagen
