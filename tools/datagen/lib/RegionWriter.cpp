/*
 * Turns region records into the bytes of one of three file layouts and writes a small sample set
 * in layout C.
 */
#include "RegionWriter.h"

#include "ByteWriter.h"

namespace datagen {

std::vector<uint8_t> RegionWriter::bytes(RegionLayout layout) const {
    ByteWriter w;
    if (layout == RegionLayout::B) w.u16(kTagB);
    if (layout == RegionLayout::C) w.u16(tagC_);
    for (const RegionRecord& r : records_) {
        w.text(r.name, 40);
        w.u16(r.id);
        for (uint16_t v : r.values) w.u16(v);
        w.u32(r.unused);
        // A layout A record ends here at 40 + 2 + 12 + 4 = 58 bytes. Layout B adds 40 + 4 + 1 for
        // 103, and C two more 16-bit values for 107. The order of these writes is the file format.
        if (layout == RegionLayout::A) continue;
        w.text(r.name2, 40);
        w.u16(r.trailing[0]);
        w.u16(r.trailing[1]);
        if (layout == RegionLayout::C) w.u16(r.trailing3);
        w.u8(r.byteValue);
        if (layout == RegionLayout::C) w.u16(r.lastValue);
    }
    return w.data();
}

bool RegionWriter::write(const std::string& path, RegionLayout layout) const {
    return WriteFileBytes(path, bytes(layout));
}

bool WriteRegionFiles(const std::string& dir) {
    RegionWriter w;
    const struct {
        const char* name;
        const char* name2;
        uint16_t id;
        uint16_t x0, y0, x1, y1;
    } regions[] = {
        {"Greywater Hamlet", "hamlet", 1, 1024, 1024, 1056, 1056},
        {"Thornfield", "fields", 2, 1056, 1024, 1088, 1056},
        {"Saltmere Shallows", "shore", 3, 1024, 1056, 1088, 1088},
    };
    // The corners fill values 0 to 3, leaving 4 and 5 at zero. The first trailing value is derived
    // from the id, so region 2 stores 20.
    for (const auto& g : regions) {
        RegionRecord r;
        r.name = g.name;
        r.name2 = g.name2;
        r.id = g.id;
        r.values[0] = g.x0;
        r.values[1] = g.y0;
        r.values[2] = g.x1;
        r.values[3] = g.y1;
        r.trailing[0] = uint16_t(g.id * 10);
        r.byteValue = 1;
        w.add(r);
    }
    std::string path = dir;
    // An empty dir gets no slash, which keeps the path relative to the working directory instead
    // of the root.
    if (!path.empty() && path.back() != '/') path += '/';
    return w.write(path + "regions.mul", RegionLayout::C);
}

} // namespace datagen
