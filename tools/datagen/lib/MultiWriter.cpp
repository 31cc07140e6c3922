/*
 * Builds a house and a small boat as lists of placed pieces, packs each list into fixed-size
 * records and writes both items to an index and data file pair. Piece offsets are relative to the
 * multi's own cell, and each list opens with one flags 0 record at that cell.
 */
#include "MultiWriter.h"

#include "ByteWriter.h"
#include "IndexedFileWriter.h"
#include "WorldWriter.h"

namespace datagen {

std::vector<uint8_t> MultiItemBytes(const std::vector<MultiPart>& parts) {
    ByteWriter w;
    for (const MultiPart& p : parts) {
        w.u16(p.graphic);
        // The cast keeps the two's complement bits, so an offset of -2 is stored as 0xFFFE.
        w.u16(uint16_t(p.dx));
        w.u16(uint16_t(p.dy));
        w.u16(uint16_t(p.dz));
        w.u32(p.flags);
    }
    return w.data();
}

std::vector<MultiPart> HouseMultiParts() {
    using namespace world;
    std::vector<MultiPart> out;
    // The multi object itself shows the floor at its own cell.
    out.push_back({kFloor.graphic, 0, 0, 0, 0});
    auto add = [&](int x, int y, int z, const StaticKind& k) {
        out.push_back({k.graphic, int16_t(x - kHouseMultiX), int16_t(y - kHouseMultiY), int16_t(z), 1});
    };
    // The same pieces, in the same order, as the house among the world's statics.
    for (int y = kHouseY0; y < kHouseY1; ++y)
        for (int x = kHouseX0; x < kHouseX1; ++x) add(x, y, 0, kFloor);
    for (int x = kHouseX0; x < kHouseX1; ++x) {
        add(x, kHouseY0, 0, kWall);
        // This row leaves its fifth cell open, the one gap in the ring of walls.
        if (x != kHouseX0 + 4) add(x, kHouseY1 - 1, 0, kWall);
    }
    // The two rows above already hold the corners, so the sides start and stop one cell short.
    for (int y = kHouseY0 + 1; y < kHouseY1 - 1; ++y) {
        add(kHouseX0, y, 0, kWall);
        add(kHouseX1 - 1, y, 0, kWall);
    }
    // Four steps at z 0, 5, 10 and 15, each one cell further along x.
    for (int i = 0; i < 4; ++i) add(kHouseX0 + 1 + i, kHouseY1 - 2, 5 * i, kStairs);
    for (int y = kHouseY0; y < kHouseY1; ++y)
        for (int x = kHouseX0; x < kHouseX1; ++x) add(x, y, kRoofZ, kRoof);
    return out;
}

std::vector<MultiPart> BoatMultiParts() {
    using namespace world;
    std::vector<MultiPart> out;
    out.push_back({kFloor.graphic, 0, 0, 0, 0});
    // A deck of 3 x 7 cells around the centre, rails along the long sides, a mast amidships.
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -1; dx <= 1; ++dx) out.push_back({kFloor.graphic, int16_t(dx), int16_t(dy), 0, 1});
    // The rails stand one cell outside the deck. The whole item comes to 1 + 21 + 14 + 1 = 37
    // records, 444 bytes.
    for (int dy = -3; dy <= 3; ++dy) {
        out.push_back({kWall.graphic, -2, int16_t(dy), 0, 1});
        out.push_back({kWall.graphic, 2, int16_t(dy), 0, 1});
    }
    out.push_back({kTree.graphic, 0, 0, 0, 1});
    return out;
}

bool WriteMultiFiles(const std::string& dir) {
    IndexedFileWriter w;
    w.setItem(kHouseMultiId, MultiItemBytes(HouseMultiParts()));
    w.setItem(kBoatMultiId, MultiItemBytes(BoatMultiParts()));
    return w.write(dir + "/multi.idx", dir + "/multi.mul");
}

} // namespace datagen
