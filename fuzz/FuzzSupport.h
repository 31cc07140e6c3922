#pragma once
// Shared plumbing of the fuzz targets: a private runtime folder, quiet report hooks, a private
// install, blank tile data, the world clean-up between inputs, the framing that cuts an input
// into packets and the one body of the packet harnesses.
// Header-only: every fuzz/*.cpp is a program of its own.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "comms/MessengerStore.h"
#include "comms/SpeechDisplay.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "net/PacketBuffer.h"
#include "net/PacketDispatch.h"
#include "net/PacketManager.h"
#include "net/PacketManagerRecvLogin.h"
#include "net/PacketManagerRecvState.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "render/GraphicManager.h"
#include "tests/support/DrawingInstall.h"
#include "render/LightLevels.h"
#include "windows/CBBGump.h"
#include "windows/CMapGump.h"
#include "windows/Skills.h"
#include "windows/StatusInfo.h"
#include "world/CMobile.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MovingEffects.h"
#include "world/PlayerWalk.h"
#include "world/WeatherManager.h"

namespace nvfuzz {

// Every target takes its instance slots (and lock files) in a folder of its own, made when the
// program starts: the slots are machine-wide otherwise, and two other copies of the client
// running under the same user would leave the target none.
inline const std::string& PrivateRuntimeFolder() {
    static const std::string made = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/nv-fuzz-run-XXXXXX";
        std::vector<char> folder(pattern.begin(), pattern.end());
        folder.push_back('\0');
        if (!mkdtemp(folder.data())) std::abort();
        return std::string(folder.data());
    }();
    return made;
}
inline const bool kPrivateRuntimeDir = [] {
    const std::string& made = PrivateRuntimeFolder();
    ::setenv("NORVANE_RUNTIME_DIR", made.c_str(), 1);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(PrivateRuntimeFolder(), ec);
    });
    return true;
}();

// What the exit hook throws, so that a fatal report ends the input, not the program.
struct Fatal : std::runtime_error {
    Fatal() : std::runtime_error("fatal") {}
};

// Reports go nowhere but the log, which lies in the private folder (in memory, and not shared
// with other targets running at the same time), message boxes are dropped and a fatal report
// throws Fatal.
inline void QuietReportsFatalThrows() {
    NVReport::setLogFolder(PrivateRuntimeFolder());
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    NVReport::setExitHook([](int) { throw Fatal(); });
}

// The same, done on the first call only: for the first input of a target.
inline void QuietReportsOnce() {
    static const bool once = (QuietReportsFatalThrows(), true);
    (void)once;
}

// Quiet reports as above, but no log is kept: for readers that report nearly every bad record
// of an input with numbers of its own (a new line each, written and flushed), in targets that
// test the reader and not the log (NVReport's tests do). Reports are still formatted and their
// box and exit hooks run; the log is meant for a folder that is never made, so it never opens.
inline void QuietReportsNoLog() {
    QuietReportsFatalThrows();
    NVReport::setLogFolder(PrivateRuntimeFolder() + "/no-log");
    NVReport::setSink(nullptr);
}

// The log remembers the last NVReport::kRepeatMemory distinct reports, to count repeats. Until
// it is full, an input that reports something new (a count, a block number) leaves that memory
// behind, and libFuzzer runs the input again and scans the whole heap for a leak. Filled once at
// start, each new report takes the place of an old one.
inline void FillReportMemory() {
    for (size_t i = 0; i < NVReport::kRepeatMemory; ++i) NVReport::message("fuzz: report memory %zu.\n", i);
}

// Fatal reports are printed (the harness then sees the exit), message boxes are dropped.
inline void FatalReportsToStderr() {
    NVReport::setSink([](NVReportLevel level, const std::string& text) {
        if (level == NVREPORT_FATAL) std::fprintf(stderr, "fatal: %s", text.c_str());
    });
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
}

// A fresh folder nv-fuzz-<tag>-XXXXXX holding the Settings file; returns the folder. It is made
// in memory (/dev/shm) where there is one: targets that write their input as a file every run
// would otherwise wait on the disk.
inline std::string MakePrivateFolder(const char* tag) {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/nv-fuzz-" + tag + "-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (!mkdtemp(folder.data())) std::abort();
    static std::string made;
    if (made.empty())
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(made, ec);
        });
    made = folder.data();
    nvplatform::Settings::setPathForTests(std::string(folder.data()) + "/settings.ini");
    return folder.data();
}

// A private, empty install: the handlers that reach the data files (language sections, the
// map) find nothing there and carry on.
inline std::string StartEmptyInstall(const char* tag) {
    const std::string folder = MakePrivateFolder(tag);
    nvplatform::Settings::set("ExePath", folder + "/");
    FileManager::startup();
    LanguageManager::setPreloadEnabled(false);
    LanguageManager::startup();
    return folder;
}

// A private install with what windows draw from (tests/support/DrawingInstall.h). Returns the
// folder.
inline std::string StartDrawingInstall(const char* tag) {
    const std::string folder = MakePrivateFolder(tag);
    if (!nvtest::StartDrawingInstallIn(folder)) std::abort();
    return folder;
}

// Quiet reports and a private, empty install, made on the first call; returns its folder.
inline const std::string& QuietInstallOnce(const char* tag) {
    static const std::string folder = (QuietReportsFatalThrows(), StartEmptyInstall(tag));
    return folder;
}

// Writes `size` bytes as the file `name` of `folder` (replacing it); a failed write ends the run.
inline void WriteInputFile(const std::string& folder, const char* name, const uint8_t* data, size_t size) {
    const std::string path = folder + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) std::abort();
}

// Serves `size` bytes of the input as data file `file` of a running maximum install's cache,
// from a copy in `copy` (kept by the caller until the input ends): the sanitizer knows where the
// bytes end to the byte, not to the page, and they start aligned, as a mapped file does. No
// bytes are written as an empty file of the install's folder and mapped, as the program meets
// one (it does not map, and the file is served as none).
inline void ServeInputFile(const std::string& folder, int file, const uint8_t* data, size_t size,
                           std::vector<uint8_t>& copy) {
    if (size == 0) {
        WriteInputFile(folder, dataFileInfo[file].name, data, 0);
        CDHDCache::remapFileForTests(file);
        return;
    }
    copy.assign(data, data + size);
    if (size > INT32_MAX || !CDHDCache::serveFileFromMemoryForTests(file, copy.data(), int32_t(size))) std::abort();
}

// Where the input is cut in two: the first two bytes (little-endian) modulo the rest's size.
inline size_t SplitPoint(const uint8_t* data, size_t size) {
    if (size < 2) return size;
    return 2 + (size_t(data[0] | data[1] << 8) % (size - 1));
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

// The world packet harnesses' common start: a private, empty install, fatal reports on stderr,
// blank tile data with the container and map ranges marked, no tips, and sends dropped. Returns
// the folder.
inline std::string StartWorldPacketInstall(const char* tag) {
    std::string folder = StartEmptyInstall(tag);
    FatalReportsToStderr();
    InstallBlankTileData();
    MarkContainersAndMaps();
    CApp::showTips = 0;
    PacketManager::setSendHook([](const uint8_t*, size_t) {});
    return folder;
}

// The player the packets act on (made again when an input or the reset removed it), and the
// map centre on it.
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

// What one input of a packet harness may leave behind, undone, so that every input starts from
// the same state (a crash then reproduces from its file alone, and nothing an input made
// outlives it, which keeps the leak check meaningful): the windows, every object and the
// player (made anew by PlaceFuzzPlayer), the held item, the journal, queued window messages,
// messenger lines, the weather, the walk, skill and status tables, the pending board, prompt,
// attack and target requests, and the other session values the handlers set.
inline void ResetSession() {
    WeatherManager::Clear();  // before the windows go: its particles are windows
    WeatherManager::targetCount = 0;
    WeatherManager::fadeTimer = WeatherManager::gustActive = WeatherManager::gustMax = 0;
    WeatherManager::gustStep = WeatherManager::wind = WeatherManager::gustLength = 0;
    while (CGumpManager::firstGump) delete CGumpManager::firstGump;
    CGumpManager::modalGump = nullptr;
    ReleaseWorldObjects();
    if (pPlayerObject) pPlayerObject->Release();
    pPlayerObject = nullptr;
    holdingItem = 0;
    heldItem = HeldItem{};
    TextManager::journal.clear();
    TextManager::barkPrefixMode = 0;
    TextManager::speakerName[0] = 0;
    ClearMessageQueueForTests();
    messengerMessages.clear();
    CApp::inGame = 0;
    CApp::loginConfirmed = 0;
    CApp::reconnectOnLoss = 0;
    CApp::targeting = 0;
    CApp::targetType = 0;
    CApp::targetCallback = nullptr;
    CApp::targetCursorId = 0;
    CApp::targetFlag = 0;
    CApp::lastTarget = 0xFFFFFFFFu;
    CApp::lastTargetKind = 0;
    CApp::messengerId = -1;
    CApp::warModeBytes[0] = CApp::warModeBytes[1] = 0;
    CApp::warModeBytes[2] = 4;
    CApp::gameHour = CApp::gameMinute = CApp::gameSecond = 0;
    CApp::lastTip = -1;
    ResetWalkState();
    resyncRequested = 0;
    numSkills = 0;
    for (int i = 0; i < kMaxSkills; ++i) {
        skillUsable[i] = skillLocks[i] = 0;
        skillValues[i] = skillBaseValues[i] = 0;
        skillNames[i][0] = 0;
    }
    statusInfo = StatusInfo{};
    lastUnicodeSpeech = ShownUnicodeSpeech{};
    lastMovingEffect = LastMovingEffect{};
    bbPendingValue = bbRequestPending = 0;
    containerContentsLoading = 0;
    currentCombatant = 0;
    chatFeatureEnabled = 0;
    showCriminalWarning = 1;
    pendingAttackSerial = pendingTargetSerial = 0;
    CInputWindow::promptPending = CInputWindow::promptUnicode = 0;
    CInputWindow::promptSerial = CInputWindow::promptId = 0;
    globalLightLevel = personalLightLevel = 0;
    deathFadeStep = 0;
    MapManager::boundsId = -1;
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

// The framing of most packet harnesses: ids from a table, a u16 length, bodies no longer than
// a packet may be, from byte `start` on.
template <size_t N>
Framing TableFraming(const uint8_t (&ids)[N], size_t start = 0, size_t maxBody = PacketBuffer::kMaxPacket - 1) {
    Framing f;
    f.ids = ids;
    f.idCount = N;
    f.lengthBytes = 2;
    f.maxBody = maxBody;
    f.start = start;
    return f;
}

// How a packet harness plays its input.
struct PacketRun {
    Framing framing;
    // The player placed first, and the run ended by a packet that removes it.
    bool withPlayer = true;
    // Where the pseudo-id 0's packets go (the player's clicks and keys) instead of a handler.
    void (*act)(const std::vector<uint8_t>& packet) = nullptr;
    // Around each routed packet.
    void (*beforeEach)() = nullptr;
    void (*afterEach)() = nullptr;
    size_t maxPackets = SIZE_MAX;
};

// The packet harnesses' one body: the bytes [0, end) cut into packets and each routed to its
// handler as the run says.
inline void RoutePackets(const uint8_t* data, size_t end, const PacketRun& run) {
    if (run.withPlayer) PlaceFuzzPlayer();
    size_t packets = 0;
    ForEachPacket(data, end, run.framing, [&](std::vector<uint8_t>& packet) {
        if (run.act && packet[0] == 0x00) {
            run.act(packet);
        } else {
            if (run.beforeEach) run.beforeEach();
            PacketDispatch::Route(packet.data(), int(packet.size()));
            if (run.afterEach) run.afterEach();
        }
        return (!run.withPlayer || pPlayerObject != nullptr) && ++packets < run.maxPackets;
    });
}

// A whole input routed, then the session reset.
inline int RunPacketInput(const uint8_t* data, size_t size, const PacketRun& run) {
    RoutePackets(data, size, run);
    ResetSession();
    return 0;
}

}  // namespace nvfuzz
