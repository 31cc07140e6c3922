/*
 * Gives each world test a small world of its own that lives in memory. SetUp installs ReadMap and
 * ReadStatics as the map readers and then starts MapManager, so cells come from MapFn and statics
 * from the records AddStatic appends. MapFn and Statics are shared by the whole program, which is
 * why SetUp empties them. TearDown releases the objects before it clears the draw table and frees
 * the tiledata.
 */
#pragma once
// Shared fixture of the world tests: empty tiledata tables, an in-memory map, an empty draw
// table and object lists, the report log captured.
#include "core/CApp.h"
#include "core/NVReport.h"
#include "render/CLandTile.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/ObjectPools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace worldtest {

// The map the tests read: a function of the cell, replaceable per test.
inline std::function<void(int, int, uint16_t*, int8_t*)>& MapFn() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header sees the same hook.
    static std::function<void(int, int, uint16_t*, int8_t*)> fn;
    return fn;
}
inline void ReadMap(int x, int y, uint16_t* land, int8_t* z) {
    *land = 3;
    *z = 0;
    // The defaults are written first, so a test's function may set only the land or only the
    // height. An empty std::function would throw when called, hence the check.
    if (MapFn()) MapFn()(x, y, land, z);
}
// Statics blocks by block number: runs of 7-byte records.
inline std::map<int, std::vector<uint8_t>>& Statics() {
    static std::map<int, std::vector<uint8_t>> s;
    return s;
}
// The pointer leads into the block's vector; a later AddStatic to the same block may move the
// bytes.
inline const uint8_t* ReadStatics(int block, int32_t* length) {
    auto it = Statics().find(block);
    if (it == Statics().end()) {
        *length = 0;
        return nullptr;
    }
    *length = int32_t(it->second.size());
    return it->second.data();
}
// Blocks are 8x8 cells numbered column by column, 512 to a column. Cell (20, 9) falls in block 2 *
// 512 + 1 = 1025, at (4, 1) inside it.
inline void AddStatic(int x, int y, int z, int graphic, int hue = 0) {
    auto& b = Statics()[(x >> 3) * 512 + (y >> 3)];
    const uint8_t rec[7] = {uint8_t(graphic), uint8_t(graphic >> 8), uint8_t(x & 7), uint8_t(y & 7),
                            uint8_t(int8_t(z)),  uint8_t(hue),          uint8_t(hue >> 8)};
    b.insert(b.end(), rec, rec + 7);
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink holds this fixture's address, so TearDown has to remove it before the fixture
        // is destroyed.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) { reports.push_back({l, t}); });
        CObjectManager::FreeTileData();
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        MapFn() = nullptr;
        Statics().clear();
        MapManager::setCellReaderForTests(ReadMap);
        MapManager::setStaticsReaderForTests(ReadStatics);
        MapManager::startup();
        ResetDrawTable();
        DrawManager::clipRoofs = 0;
        DrawManager::roofClipZ = 0;
        ClearDirtyRects();
        ClearDeathRecords();
        CApp::footsteps = 1;
        showCriminalWarning = 1;
        savedPlayer = pPlayerObject;
        pPlayerObject = nullptr;
    }

    void TearDown() override {
        // Everything placed goes back; land tiles go with the draw table.
        for (int guard = 0; CObjectManager::worldObjects.head && guard < 100000; ++guard)
            CObjectManager::worldObjects.head->Release();
        // The guard bounds the loop in case a Release leaves the head in place, so a failing test
        // ends instead of hanging.
        for (int guard = 0; CObjectManager::allObjects.head && guard < 100000; ++guard)
            CObjectManager::allObjects.head->Release();
        PurgeDrawTable();
        ResetDrawTable();
        ClearDeathRecords();
        MapManager::setCellReaderForTests(nullptr);
        MapManager::setStaticsReaderForTests(nullptr);
        MapManager::startup();
        CObjectManager::FreeTileData();
        pPlayerObject = savedPlayer;
        NVReport::setSink(nullptr);
    }

    StaticTileData& Item(int g) { return *CObjectManager::ItemTileForWrite(g); }
    LandTileData& Land(int g) { return *CObjectManager::LandTileForWrite(g); }

    bool Saw(const std::string& fragment) const {
        for (auto& r : reports)
            if (r.second.find(fragment) != std::string::npos) return true;
        return false;
    }

    // Every item listed in the draw cell of map (x, y), head first.
    static std::vector<CDrawItem*> Cell(int x, int y) {
        // The table is 64x64 and wraps, row first: map cell (70, 5) is table[5][6], the same entry
        // as (6, 5).
        std::vector<CDrawItem*> v;
        for (CDrawItem* i = DrawMapThingie::table[y & 63][x & 63]; i; i = i->nextDraw) v.push_back(i);
        return v;
    }

    std::vector<std::pair<NVReportLevel, std::string>> reports;
    CPlayerMobile* savedPlayer = nullptr;
};

} // namespace worldtest
