#pragma once
// The synthetic world's map and statics read through the data cache as the program reads them,
// for the benchmarks of the map and of the walking rules on it. The files go into a folder of
// the run's own, removed at the end.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchInstall.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"
#include "render/DrawManager.h"
#include "render/ViewRender.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/WorldWriter.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace nvbench {

struct World {
    std::string dir;
    World() {
        dir = FreshDataFolder("world");
        datagen::WriteCacheDataFiles(dir);
        datagen::WriteArtFiles(dir);
        datagen::WriteTexmapFiles(dir);
        datagen::WriteWorldFiles(dir);
        StartReadingData(dir);
        CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
        CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
        // Textured grass and dirt, so the hills and banks are stretched tiles.
        CObjectManager::landTileData[datagen::world::kLandGrass].texture = 1;
        CObjectManager::landTileData[datagen::world::kLandDirt].texture = 2;
        for (const auto& k : datagen::world::kKinds) {
            CObjectManager::itemTileData[k.graphic].height = k.height;
            CObjectManager::itemTileData[k.graphic].flags = k.flags;
        }
        MapManager::startup();
        ResetDrawTable();
    }
    ~World() {
        Clear();
        CObjectManager::FreeTileData();
        StopReadingData(dir);
    }
    // Everything gone, as after a teleport far away.
    static void Clear() {
        while (CObj* o = CObjectManager::worldObjects.head) o->Release();
        MapManager::Reset();
        ClearDirtyRects();
    }
};

} // namespace nvbench
