// The start-up order, the reverse shutdown order and which refusal runs which exit handlers.
#include "core/WinMain.h"

#include "core/MainWindowFixture.h"
#include "platform/InstanceLock.h"

namespace {
using nvtest::ExitCalled;

// Compared as a whole with the recorded steps, so an added, missing or swapped step fails.
// LanguageManager::shutdown belongs here because WinMain performs it itself after the loop, not
// through an exit handler.
const std::vector<std::string> kStartupOrder = {
    "NVReport::start", "FindWindow", "MemoryManager::start", "MonochromeMonitor::startup",
    "FileManager::startup", "MouseManager::startup", "GraphicManager::startup", "ResetDrawTable",
    "DrawManager::startup", "TextManager::startup", "MapManager::startup", "SkipDrawHandler::startup",
    "CVersionManager::startup", "HueManager::startup", "FontManager::startup", "CObjectManager::startup",
    "CGumpManager::startup", "PacketManager::startup", "CDHDCache::startup", "CApp::startup",
    "MusicManager::CMusicManager", "SoundManager::CSoundManager", "PathManager::startup", "InitObjectRefList",
    "MzezuDanager::startup", "RegionManager::startup", "WeatherManager::startup", "LoadAnimData",
    "thelightthingie::startup", "NvClientApp", "NvPatchApp", "ColorMode", "WaitCursor", "CMultiPreview",
    "InitCommonControls", "CApp::LoadFilterLists", "WindowResizeDefault", "CDHDCache::Init", "LoadVersionFile",
    "MouseManager::LoadCursors", "CApp::LoadPlayerFile", "LoadSkillNames", "CreateMainWindow", "ShowCursor",
    "SoundManager::InitDirectSound", "CNetInfo", "LanguageManager::startup", "PlayIntroMovie",
    "saveConfigDirective", "CGMSSock", "LoadAccelerators", "GraphicManager::createInitialGumps", "CInputWindow",
    "CClientSock", "MainLoop",
    // after the loop
    "LanguageManager::shutdown",
};

// Last registered first, as the exit path runs them.
const std::vector<std::string> kExitOrder = {
    "MarkShutdownStarted", "KillMouseTimer", "CloseInstanceMapping", "thelightthingie::shutdown",
    "WeatherManager::shutdown", "PathManager::shutdown", "SoundManager::shutdown", "MusicManager::shutdown",
    "CApp::shutdown", "CDHDCache::shutdown", "CGumpManager::shutdown", "CObjectManager::shutdown",
    "FontManager::shutdown", "CVersionManager::shutdown", "TextManager::shutdown", "GraphicManager::shutdown",
    "MouseManager::shutdown", "FileManager::shutdown", "MemoryManager::shutdown", "NVReport::stop",
};

// Records start-up steps and exit handlers in two separate lists while WinMain runs with fake
// managers. A refusal reaches the tests as a thrown ExitCalled, which carries the exit code and
// whether the exit was immediate.
class WinMainTest : public nvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        WinMainSetFakeManagers(true);
        // The recorder captures this fixture, so TearDown has to detach it before the object goes
        // away.
        WinMainSetStepRecorder([this](const std::string& s) { steps.push_back(s); });
        nvSetExitRecorder([this](const std::string& s) { exits.push_back(s); });
        configValues().clientFirstLaunch = true;
        // With the intro switched off, PlayIntroMovie is still recorded as a step, so the expected
        // order keeps it.
        configValues().showIntroAnim = false;
    }
    void TearDown() override {
        WinMainSetStepRecorder(nullptr);
        WinMainSetFakeManagers(false);
        // A run that ended at once did not get to the handler that closes the mapping, so it is
        // closed here before another test starts.
        CloseInstanceMapping();
        ShellTest::TearDown();
    }
    // Runs WinMain to its refusal; returns how it ended.
    ExitCalled runToExit() {
        try {
            WinMain();
        } catch (const ExitCalled& e) {
            return e;
        }
        // Reaching this point means nothing was thrown. The code -1 matches no expected exit code,
        // so the caller's checks fail as well.
        ADD_FAILURE() << "WinMain returned instead of exiting";
        return {-1, false};
    }
    std::vector<std::string> steps, exits;
};

TEST_F(WinMainTest, StartsInOrderAndShutsDownInReverse) {
    nvplatform::Event quit;
    // The event is queued before WinMain starts, so the main loop finds it and ends without
    // outside help. Close takes the window's closing path, which the desktop save below depends
    // on.
    quit.type = nvplatform::EventType::Close;
    events->inject(quit);
    const int code = WinMain();
    EXPECT_EQ(code, 0); // the quit message WM_DESTROY posts carries 0
    EXPECT_EQ(steps, kStartupOrder);
    EXPECT_TRUE(exits.empty()) << "no handler may run before the exit path";

    // The window opened with the title and size of the framed start.
    EXPECT_EQ(display->title(), "Norvane Online");
    EXPECT_EQ(CGumpManager::desktopSaves, 1); // closing saved the desktop
    EXPECT_TRUE(suspendDrawing);

    // WinMain returns without running the handlers, so the test runs them itself and can look at
    // the state before and after.
    nvRunExitHandlers();
    EXPECT_EQ(exits, kExitOrder);
    EXPECT_TRUE(shutdownSequenceStarted);
}

TEST_F(WinMainTest, SecondCopyWithAWindowRefusesThroughTheNormalExit) {
    bool existed = false;
    // The lock object must stay in scope while WinMain runs, since it plays the copy that is
    // already running.
    auto running = nvplatform::InstanceLock::create("Norvane Online", existed);
    ASSERT_TRUE(running);
    ExitCalled e = runToExit();
    EXPECT_EQ(e.code, kFatalExitCode); // a refusal is a failure to a script
    EXPECT_FALSE(e.immediate);
    // The refusal comes at FindWindow, the second step, when only NVReport has started, so its
    // handler is the only one to run.
    EXPECT_EQ(exits, std::vector<std::string>{"NVReport::stop"});
    ASSERT_EQ(display->boxes.size(), 1u);
    EXPECT_EQ(display->boxes[0].text, "Another copy of NV is already running!");
    EXPECT_EQ(display->boxes[0].kind, nvplatform::MessageBoxKind::Information);
}

TEST_F(WinMainTest, LateRefusalsEndAtOnceWithoutExitHandlers) {
    // The rows follow the order of the checks: the third leaves both locks free so that the run
    // gets as far as ColorMode, where 15 bits is one below the accepted depth.
    struct Row {
        const char* lock;      // the lock another program holds, or null
        int bitsPerPixel;
        const char* text;
        const char* caption;
        const char* lastStep;
    } rows[] = {
        {"NvClientApp", 32, "Another instance of NV is already running.", "ERROR", "NvClientApp"},
        {"NvPatchApp", 32, "An instance of NV Patch is already running.", "ERROR", "NvPatchApp"},
        {nullptr, 15,
         "ERROR: Norvane Online requires that Windows be in 16-bit color mode in order to run.\n\nPlease go to the "
         "Windows Display Settings in the Control Panel and change the color setting before attempting to run NV.",
         "Error: Color Mode", "ColorMode"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption + std::string(" ") + r.lastStep);
        steps.clear();
        exits.clear();
        display->boxes.clear();
        display->bitsPerPixel = r.bitsPerPixel;
        // Declared inside the loop, so the lock is released at the end of its row and cannot block
        // the next one.
        std::unique_ptr<nvplatform::InstanceLock> other;
        if (r.lock) {
            bool existed = false;
            other = nvplatform::InstanceLock::create(r.lock, existed);
            ASSERT_TRUE(other);
        }
        ExitCalled e = runToExit();
        EXPECT_EQ(e.code, 1);
        EXPECT_TRUE(e.immediate);
        // By now many managers have registered handlers; an empty list proves that the immediate
        // exit skips them all.
        EXPECT_TRUE(exits.empty());
        ASSERT_FALSE(steps.empty());
        // The last recorded step shows which check refused, and that nothing was started after it.
        EXPECT_EQ(steps.back(), r.lastStep);
        ASSERT_EQ(display->boxes.size(), 1u);
        EXPECT_EQ(display->boxes[0].text, r.text);
        EXPECT_EQ(display->boxes[0].caption, r.caption);
        // The refused run leaves its registrations behind; the next row starts clean.
        nvClearExitHandlersForTests();
        // The skipped handlers include the one that closes the mapping, so it has to be done by
        // hand between rows.
        CloseInstanceMapping();
        NVReport::resetForTests();
    }
}

TEST_F(WinMainTest, SixteenBitsPerPixelIsEnough) {
    // The lowest depth that passes; the refusal above uses 15.
    display->bitsPerPixel = 16;
    nvplatform::Event quit;
    quit.type = nvplatform::EventType::Quit;
    events->inject(quit);
    EXPECT_EQ(WinMain(), 0);
    EXPECT_TRUE(display->boxes.empty());
    // Runs the handlers this successful start registered, so that its managers shut down before
    // the fixture is torn down.
    nvRunExitHandlers();
}

TEST_F(WinMainTest, ADesktopOfExactlyTheGameSizeTurnsResizingOff) {
    // Both dimensions equal the game size, the case in which allowWindowResize must end up 0.
    display->screenW = 640;
    display->screenH = 480;
    nvplatform::Event quit;
    quit.type = nvplatform::EventType::Quit;
    events->inject(quit);
    WinMain();
    EXPECT_EQ(CApp::allowWindowResize, 0);
    nvRunExitHandlers();
}
} // namespace
