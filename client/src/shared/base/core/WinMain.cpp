/*
 * Brings the program up in a fixed order, hands over to the main loop and cleans up after it.
 * WinMainStart starts the managers, refuses to run beside another copy or on an unsuitable
 * display, then loads patches and creates the window, sound and network objects. Shutdowns are
 * registered as exit handlers along the way, while WinMainFinish deletes the objects that must go
 * as soon as the loop ends. Start-up steps pass through step or external, so a test can record
 * their order and leave out the real managers. The globals are reset on the way in because one
 * process may run the whole sequence more than once.
 */
#include "core/WinMain.h"

#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/Config.h"
#include "core/ExitPath.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "core/MainWindow.h"
#include "core/MemoryManager.h"
#include "core/MonochromeMonitor.h"
#include "core/NVReport.h"
#include "core/Version.h"
#include "core/VersionFile.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "gump/MouseManager.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/CClientSock.h"
#include "net/CGMSSock.h"
#include "net/CNetInfo.h"
#include "net/PacketManager.h"
#include "platform/InstanceLock.h"
#include "platform/InstanceSlots.h"
#include "platform/Platform.h"
#include "render/DrawManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/LoadAnimData.h"
#include "render/SkipDrawHandler.h"
#include "render/thelightthingie.h"
#include "windows/Skills.h"
#include "world/CMultiPreview.h"
#include "world/CObj.h"
#include "world/CObjectManager.h"
#include "world/MapManager.h"
#include "world/MzezuDanager.h"
#include "world/ObjectRefList.h"
#include "world/PathManager.h"
#include "world/RegionManager.h"
#include "world/WeatherManager.h"

#include <cstdio>
#include <memory>

namespace {
std::function<void(const std::string&)> gRecorder;
// Read at the moment a step runs or a handler is registered, so it has to be set before
// WinMainStart.
bool gFake = false;
// Holding this object is what keeps the "NvClientApp" lock; resetting it lets the lock go.
std::unique_ptr<nvplatform::InstanceLock> gInstanceMapping;

void noop() {}

// A step of this program's own.
void step(const char* name) {
    // Callers name a step before doing its work, so a step that ends the process still appears in
    // the record.
    if (gRecorder) gRecorder(name);
}
// A step that starts another subsystem's manager: skipped with fake managers.
template <class F>
void external(const char* name, F&& fn) {
    step(name);
    if (!gFake) fn();
}
void atExit(const char* name, void (*fn)()) { nvRegisterExitHandler(name, fn); }
// The choice between fn and noop is made at registration; changing gFake later does not alter
// handlers already registered.
void atExitExternal(const char* name, void (*fn)()) { nvRegisterExitHandler(name, gFake ? noop : fn); }

nvplatform::Display& display() { return *nvplatform::Current().display; }
} // namespace

void WinMainSetStepRecorder(std::function<void(const std::string&)> r) { gRecorder = std::move(r); }
void WinMainSetFakeManagers(bool fake) { gFake = fake; }
// Resetting an empty pointer does nothing, so a test may call this and the exit handler may call
// it again.
void CloseInstanceMapping() { gInstanceMapping.reset(); }

namespace {
// Created in WinMainStart and deleted in WinMainFinish; it stays null with fake managers.
CNetInfo* gNetInfo = nullptr;
} // namespace

int WinMain() {
    WinMainStart();
    return WinMainFinish(MainLoop());
}

void WinMainStart() {
    // This process is the program; a helper forked from it later is not (see the exit path).
    nvplatform::RecordOwnerProcess();
    // Stays 0 during the whole start-up and becomes 1 as its last act, so code running in between
    // can tell that the loop has not begun.
    programRunning = 0;
    // The backend is settled first, so that even the earliest fatal box shows on the display.
    nvplatform::Current();
    step("NVReport::start");
    // Reporting comes up before the checks below, because they end the program through
    // NVReport::fatal.
    NVReport::beginRun();
    atExit("NVReport::stop", NVReport::stop);
    NVReport::message("reached winmain!\n");
    // An empty reason means that a window can be opened.
    if (const std::string why = display().unavailableReason(); !why.empty())
        NVReport::fatal("WinMain: no window can be opened here (%s). Start it on an X or Wayland display, or set "
                        "NORVANE_BACKEND=null to run without a window.\n",
                        why.c_str());
    // A negative result marks an unusable setting, and problem then holds the text to show.
    if (std::string problem; MaxTicksFromEnvironment(&problem) < 0) NVReport::fatal("WinMain: %s\n", problem.c_str());
    if (const std::string problem = nvplatform::EnvironmentProblem(); !problem.empty())
        NVReport::fatal("WinMain: %s\n", problem.c_str());

    // A running client holds the lock of its main window (the window-class check).
    step("FindWindow");
    if (nvplatform::InstanceLock::exists("Norvane Online")) {
        nvplatform::ShowMessageBox("Another copy of NV is already running!", "Error", false);
        // This refusal takes the normal exit path, unlike the later ones: the only exit handler
        // registered here so far is the one for the report.
        nvExitProgram(kFatalExitCode);
    }

    step("MemoryManager::start");
    MemoryManager::start();
    // Shutdowns are registered right after the matching start, so an exit halfway through start-up
    // does not shut down managers that were not reached. Keep the pairs together when adding a
    // manager.
    atExit("MemoryManager::shutdown", MemoryManager::shutdown);
    step("MonochromeMonitor::startup");
    MonochromeMonitor::startup();
    MonochromeMonitor::setMode(2);
    external("FileManager::startup", FileManager::startup);
    atExitExternal("FileManager::shutdown", FileManager::shutdown);
    external("MouseManager::startup", MouseManager::startup);
    atExitExternal("MouseManager::shutdown", MouseManager::shutdown);
    external("GraphicManager::startup", GraphicManager::startup);
    atExitExternal("GraphicManager::shutdown", GraphicManager::shutdown);
    external("ResetDrawTable", ResetDrawTable);
    external("DrawManager::startup", DrawManager::startup);
    external("TextManager::startup", TextManager::startup);
    atExitExternal("TextManager::shutdown", TextManager::shutdown);
    external("MapManager::startup", MapManager::startup);
    external("SkipDrawHandler::startup", SkipDrawHandler::startup);
    step("CVersionManager::startup");
    // Called directly and not through external, so it runs with fake managers too, as do
    // MemoryManager and MonochromeMonitor.
    CVersionManager::startup();
    atExit("CVersionManager::shutdown", CVersionManager::shutdown);
    external("HueManager::startup", HueManager::startup);
    external("FontManager::startup", FontManager::startup);
    atExitExternal("FontManager::shutdown", FontManager::shutdown);
    external("CObjectManager::startup", CObjectManager::startup);
    atExitExternal("CObjectManager::shutdown", CObjectManager::shutdown);
    external("CGumpManager::startup", CGumpManager::startup);
    atExitExternal("CGumpManager::shutdown", CGumpManager::shutdown);
    external("PacketManager::startup", PacketManager::startup);

    NVReport::message("CWinApp::startup(): begin.\n");
    mouseTimerId = 0;
    displaySwitching = 0;
    // An earlier run in this process may have ended with drawing stopped, shutdown begun, a
    // connection that was to be re-made when lost, the system cursor hidden over its window, or
    // at the main menu, which holds the window's size: none of that holds for this one.
    suspendDrawing = 0;
    shutdownSequenceStarted = 0;
    CApp::reconnectOnLoss = 0;
    connectionLossCountdown = 0;
    // The desktop size check further down only ever turns this off, so it must be turned on again
    // here for a second run.
    CApp::allowWindowResize = 1;
    systemCursorShown = 1;
    external("CDHDCache::startup", CDHDCache::startup);
    atExitExternal("CDHDCache::shutdown", CDHDCache::shutdown);
    // The translation-server directives of nv.cfg reach the link as they are read.
    LanguageTranslationServer::connectSettings();
    external("CApp::startup", CApp::startup);
    atExitExternal("CApp::shutdown", CApp::shutdown);
    external("MusicManager::CMusicManager", MusicManager::CMusicManager);
    atExitExternal("MusicManager::shutdown", MusicManager::shutdown);
    external("SoundManager::CSoundManager", SoundManager::CSoundManager);
    atExitExternal("SoundManager::shutdown", SoundManager::shutdown);
    external("PathManager::startup", PathManager::startup);
    atExitExternal("PathManager::shutdown", PathManager::shutdown);
    external("InitObjectRefList", InitObjectRefList);
    external("MzezuDanager::startup", MzezuDanager::startup);
    external("RegionManager::startup", RegionManager::startup);
    external("WeatherManager::startup", WeatherManager::startup);
    atExitExternal("WeatherManager::shutdown", WeatherManager::shutdown);
    external("LoadAnimData", LoadAnimData);
    external("thelightthingie::startup", thelightthingie::startup);
    atExitExternal("thelightthingie::shutdown", thelightthingie::shutdown);

    // The refusals below end the process at once: no exit handler may touch the files of the
    // copy that is already running.
    step("NvClientApp");
    bool existed = false;
    // The result goes into a global because a local object would release the lock when this
    // function returns, and a second copy could then start during the main loop.
    gInstanceMapping = nvplatform::InstanceLock::create("NvClientApp", existed);
    if (existed) {
        nvplatform::ShowMessageBox("Another instance of NV is already running.", "ERROR", true);
        nvExitImmediately(kFatalExitCode);
    }
    step("NvPatchApp");
    // Only looks for the patch program's lock and does not take it.
    if (nvplatform::InstanceLock::exists("NvPatchApp")) {
        nvplatform::ShowMessageBox("An instance of NV Patch is already running.", "ERROR", true);
        nvExitImmediately(kFatalExitCode);
    }
    step("ColorMode");
    // A 16-bit desktop passes; an 8-bit one is refused.
    if (display().desktopBitsPerPixel() < 16) {
        nvplatform::ShowMessageBox("ERROR: Norvane Online requires that Windows be in 16-bit color mode in order to "
                                   "run.\n\nPlease go to the Windows Display Settings in the Control Panel and change "
                                   "the color setting before attempting to run NV.",
                                   "Error: Color Mode", true);
        nvExitImmediately(kFatalExitCode);
    }

    step("WaitCursor");
    display().setWaitCursor(true);
    // Registered after the refusals, when the lock is known to belong to this process.
    atExit("CloseInstanceMapping", CloseInstanceMapping);
    atExit("KillMouseTimer", KillMouseTimer);
    step("CMultiPreview");
    // WinMainFinish does not delete this object, so a second start in the same process frees the
    // earlier one here. Deleting a null pointer does nothing.
    delete pMultiPreview;
    pMultiPreview = new CMultiPreview;
    step("InitCommonControls"); // nothing to start on this platform
    external("CApp::LoadFilterLists", CApp::LoadFilterLists);

    // Window resizing default: a desktop no larger than the game area cannot hold a bigger one.
    step("WindowResizeDefault");
    {
        int sw = 0, sh = 0;
        display().screenSize(sw, sh);
        // On a 640 by 480 desktop resizing is turned off whatever game area is configured.
        if (sw == 640 && sh == 480) CApp::allowWindowResize = 0;
        int gw = 640, gh = 480;
        // Both numbers must be read. A setting of "800" fills gw only and returns 1, so the pair
        // goes back to 640 by 480 and no half-read size is used.
        if (std::sscanf(configValues().gamePlayWindowSize, "%dx%d", &gw, &gh) != 2) gw = 640, gh = 480;
        // With an 800 by 600 desktop, a configured 800 by 600 area turns resizing off, while 640
        // by 480 leaves it on.
        if (sw == 800 && sh == 600 && gw == 800 && gh == 600) CApp::allowWindowResize = 0;
    }

    external("CDHDCache::Init", CDHDCache::Init);
    // Must follow the start of the cache, since it reads CDHDCache::useVerData and enters its
    // patches there. It also comes before the cursors, player file and skill names are loaded.
    external("LoadVersionFile", LoadVersionFile);
    external("MouseManager::LoadCursors", MouseManager::LoadCursors);
    external("CApp::LoadPlayerFile", CApp::LoadPlayerFile);
    external("LoadSkillNames", LoadSkillNames);

    step("CreateMainWindow");
    CreateMainWindow(0);
    step("ShowCursor");
    // The flag was set to 1 earlier in this function so that the cursor gets hidden over the new
    // window. It is cleared together with the call to keep flag and display in step.
    if (systemCursorShown == 1) {
        display().showSystemCursor(false);
        systemCursorShown = 0;
    }
    MouseManager::ShowCursor(1);
    // Needs hMainWindow, so the sound device cannot be set up before CreateMainWindow.
    external("SoundManager::InitDirectSound", [] { SoundManager::InitDirectSound(hMainWindow); });

    external("CNetInfo", [] { gNetInfo = new CNetInfo; });
    // The language manager hands the user's language to the translation-server link.
    LanguageManager::hooks() = {LanguageTranslationServer::install, LanguageTranslationServer::uninstall,
                                LanguageTranslationServer::setUserLanguageCode};
    external("LanguageManager::startup", LanguageManager::startup);

    step("PlayIntroMovie");
    // The movie plays when the option is on, and on a first launch even when it is off.
    if (configValues().showIntroAnim || configValues().clientFirstLaunch) {
        if (!gFake) PlayIntroMovie();  // the movie needs the real file and sound managers
        if (configValues().clientFirstLaunch) {
            configValues().clientFirstLaunch = false;
            // Saves the cleared flag, so the next run follows the option alone. With fake managers
            // only the value in memory changes and the user's settings stay as they were.
            external("saveConfigDirective", [] { saveConfigDirective(CFG_ClientFirstLaunch, "no"); });
        }
    }

    step("CGMSSock");
    // As with the multi preview, an object left from an earlier run is freed first, and the link's
    // state is reset before the new object exists.
    delete pGMSSock;
    ResetMessengerLink();
    pGMSSock = new CGMSSock;
    step("LoadAccelerators"); // table 142 is built in
    // Ends the wait cursor that was turned on after the instance checks.
    display().setWaitCursor(false);
    external("GraphicManager::createInitialGumps", GraphicManager::createInitialGumps);
    step("CInputWindow");
    pInputWindow = new CInputWindow;
    FocusMainWindow();
    // With fake managers pClientSock is not assigned here; the delete in WinMainFinish accepts a
    // null pointer.
    external("CClientSock", [] { pClientSock = new CClientSock; });

    step("MainLoop");
    // Read after the slow steps, such as the movie, so the stored tick lies close to the start of
    // the loop.
    mainLoopLastTick = nvplatform::Current().clock->ticks();
    MusicManager::PlaySong(8, 1, 0);
    // Registered last, so an exit during start-up does not mark the shutdown as started.
    atExit("MarkShutdownStarted", MarkShutdownStarted);
    NVReport::outputText("WinMain: just before main program loop.\n");
    programRunning = 1;
}

int WinMainFinish(int code) {
    programRunning = 0;
    external("LanguageManager::shutdown", LanguageManager::shutdown);
    // Also registered as an exit handler, so it is called again when the process ends and must
    // allow for that.
    KillMouseTimer();
    // The world goes before the player object that stands in it (and the shutdown finds it gone).
    if (!gFake) CObjectManager::ReleaseWorldAtEnd();
    delete pPlayerObject;
    // The pointers are cleared after each delete because exit handlers still run after this
    // function and could otherwise meet freed objects.
    pPlayerObject = nullptr;
    delete pInputWindow;
    pInputWindow = nullptr;
    delete pClientSock;
    pClientSock = nullptr;
    delete gNetInfo;
    gNetInfo = nullptr;
    if (IsJournalFileOpen()) CloseJournalFile();
    // The loop's code passes through unchanged and becomes the result of WinMain.
    return code;
}
