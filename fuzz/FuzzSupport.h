#pragma once
// Shared plumbing of the fuzz targets: quiet report hooks, a private empty install, blank tile
// data, the world clean-up between inputs and the framing that cuts an input into packets.
// Header-only: every fuzz/*.cpp is a program of its own.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"
#include "net/PacketBuffer.h"
#include "platform/Settings.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"

namespace nvfuzz {

// What the exit hook throws, so that a fatal report ends the input, not the program.
struct Fatal : std::runtime_error {
    Fatal() : std::runtime_error("fatal") {}
};

// Reports go nowhere, message boxes are dropped and a fatal report throws Fatal.
inline void QuietReportsFatalThrows() {
    NVReport::setLogFolder("/tmp");
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    NVReport::setExitHook([](int) { throw Fatal(); });
}

// The same, done on the first call only: for the first input of a target.
inline void QuietReportsOnce() {
    static const bool once = (QuietReportsFatalThrows(), true);
    (void)once;
}

// Fatal reports are printed (the harness then sees the exit), message boxes are dropped.
inline void FatalReportsToStderr() {
    NVReport::setSink([](NVReportLevel level, const std::string& text) {
        if (level == NVREPORT_FATAL) std::fprintf(stderr, "fatal: %s", text.c_str());
    });
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
}

// A fresh folder /tmp/nv-fuzz-<tag>-XXXXXX holding the Settings file; returns the folder.
inline std::string MakePrivateFolder(const char* tag) {
    std::string pattern = std::string("/tmp/nv-fuzz-") + tag + "-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) std::abort();
    nvplatform::Settings::setPathForTests(std::string(folder.data()) + "/settings.ini");
    return folder.data();
}

// A private, empty install: the handlers that reach the data files (language sections, the
// map) find nothing there and carry on.
inline void StartEmptyInstall(const char* tag) {
    const std::string folder = MakePrivateFolder(tag);
    nvplatform::Settings::set("ExePath", folder + "/");
    FileManager::startup();
    LanguageManager::setPreloadEnabled(false);
    LanguageManager::startup();
}

inline void InstallBlankTileData() {
    CObjectManager::landTileData = new LandTileData[CObjectManager::kTileRecords]();
    CObjectManager::itemTileData = new StaticTileData[CObjectManager::kTileRecords]();
}

// Graphic ranges the world packets can name as containers and course maps.
inline void MarkContainersAndMaps() {
    for (int g = 0x0E00; g < 0x0F00; ++g) CObjectManager::itemTileData[g].flags = 0x200000;  // containers
    for (int g = 0x1400; g < 0x1500; ++g) CObjectManager::itemTileData[g].flags = 0x100000;  // maps
    CObjectManager::itemTileData[0x0EED].flags = 0x800;
}

// The player the packets act on, made again if an input removed it, and the map centre on it.
inline void PlaceFuzzPlayer() {
    if (!pPlayerObject) {
        CApp::playerSerial = 0x100;
        pPlayerObject = new CPlayerMobile(0x100, 400, 0);
        pPlayerObject->AddToWorld(1040, 1056, 0);
    }
    MapManager::centerX = 1040;
    MapManager::centerY = 1056;
}

// Every object but the player released, and the saved barks freed.
inline void ReleaseWorldObjects() {
    for (;;) {
        CDynamicObj* o = CObjectManager::allObjects.head;
        while (o && o == pPlayerObject) o = LiveLink(o->allLinks.next);
        if (!o) break;
        o->Release();
    }
    FreeSavedBarks();
}

// How an input is cut into packets, from byte `start` on.
struct Framing {
    // Null: the first header byte is the id. Otherwise it picks ids[byte % idCount].
    const uint8_t* ids = nullptr;
    size_t idCount = 0;
    // 1: one length byte; 2: a big-endian u16. The length counts the bytes after the id.
    int lengthBytes = 1;
    // The most bytes after the id a packet may have.
    size_t maxBody = SIZE_MAX;
    size_t start = 0;
};

// Cuts the input into packets (a variable id gets its length field filled in) and hands each
// to `each`, which returns false to stop.
template <class Each>
void ForEachPacket(const uint8_t* data, size_t size, const Framing& f, Each&& each) {
    const size_t header = 1 + size_t(f.lengthBytes);
    size_t at = f.start;
    std::vector<uint8_t> packet;
    while (at + header <= size) {
        const uint8_t id = f.ids ? f.ids[data[at] % f.idCount] : data[at];
        size_t n = f.lengthBytes == 2 ? size_t(data[at + 1]) << 8 | data[at + 2] : data[at + 1];
        at += header;
        if (n > size - at) n = size - at;
        if (n > f.maxBody) n = f.maxBody;
        packet.assign(1, id);
        packet.insert(packet.end(), data + at, data + at + n);
        at += n;
        if (PacketBuffer::IsVariable(id) && packet.size() >= 3) {
            packet[1] = uint8_t(packet.size() >> 8);
            packet[2] = uint8_t(packet.size());
        }
        if (!each(packet)) break;
    }
}

}  // namespace nvfuzz
