/*
 * Constructing the object installs a static reader that looks gump ids up in one process-wide map;
 * destroying it removes the reader before emptying the map. The map is shared between instances,
 * so a second one would clear the first one's art: keep one alive at a time.
 */
#pragma once
// Gump art served from memory instead of the cache, built with the data writer's encoder.
#include <cstdint>
#include <map>
#include <vector>

#include "gump/GumpArt.h"
#include "tools/datagen/lib/GumpArtWriter.h"

namespace testsupport {

class MemoryGumpArt {
public:
    MemoryGumpArt() {
        Items().clear();
        setGumpArtReaderForTests(Read);
    }
    ~MemoryGumpArt() {
        setGumpArtReaderForTests(nullptr);
        Items().clear();
    }
    MemoryGumpArt(const MemoryGumpArt&) = delete;
    MemoryGumpArt& operator=(const MemoryGumpArt&) = delete;

    // pixels: w x h, rows from the top.
    void Put(int id, int w, int h, const std::vector<uint16_t>& pixels) {
        Items()[id] = {datagen::EncodeGumpArt(w, h, pixels), datagen::GumpArtExtra(w, h)};
    }
    void Solid(int id, int w, int h, uint16_t colour) { Put(id, w, h, std::vector<uint16_t>(size_t(w) * h, colour)); }
    void Raw(int id, const std::vector<uint8_t>& bytes, int32_t extra) { Items()[id] = {bytes, extra}; }

private:
    struct Item {
        std::vector<uint8_t> bytes;
        int32_t extra = 0;
    };
    static std::map<int, Item>& Items() {
        static std::map<int, Item> items;
        return items;
    }
    // The returned bytes stay owned by the map, valid until that id is stored again or the map is
    // cleared. An unknown id gives null and length 0 and leaves extra untouched.
    static const uint8_t* Read(int id, int32_t* length, int32_t* extra) {
        auto it = Items().find(id);
        if (it == Items().end()) {
            *length = 0;
            return nullptr;
        }
        *length = int32_t(it->second.bytes.size());
        *extra = it->second.extra;
        return it->second.bytes.data();
    }
};

}  // namespace testsupport
