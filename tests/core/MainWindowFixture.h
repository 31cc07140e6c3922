/*
 * Gives each test a fresh platform and known global values, and lends it raw pointers to the
 * platform's parts, so it can inject events or fire the timer and then read the results. Process
 * exits become thrown ExitCalled values. A derived fixture with its own SetUp calls this one
 * first, and its TearDown calls this one last, because the window and the platform go away here.
 */
#pragma once
// A headless shell for the tests of the entry and the main window: a null platform with a
// manual clock and a manual timer, private settings, lock and log folders, and captured reports.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/ExitPath.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/null/NullBackend.h"

namespace nvtest {

// What a replaced exit path throws.
struct ExitCalled {
    int code;
    // Passed on from the exit path. An exit asked for by NVReport has no such flag and sets false.
    bool immediate;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("nvshell-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        SetConfigFolderForTests(dir.string());
        NVReport::resetForTests();
        NVReport::setLogFolder(dir.string());
        // Only the text is kept; the level is dropped.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) { reports.push_back(t); });
        // The second string goes in front of the first with nothing between them, so a check must
        // expect them joined.
        NVReport::setBoxHook([this](const std::string& t, const std::string& c) { reportBoxes.push_back(c + t); });
        NVReport::setExitHook([](int code) { throw ExitCalled{code, false}; });
        nvSetExitHook([](int code, bool immediate) { throw ExitCalled{code, immediate}; });
        nvClearExitHandlersForTests();

        auto p = std::make_unique<nvplatform::Platform>();
        auto d = std::make_unique<nvplatform::NullDisplay>();
        d->boxesToStderr = false;
        auto e = std::make_unique<nvplatform::NullEvents>();
        auto c = std::make_unique<nvplatform::ManualClock>(1000);
        auto t = std::make_unique<nvplatform::NullTimer>();
        auto cb = std::make_unique<nvplatform::NullClipboard>();
        // Taken before the moves below, which leave the unique_ptrs null. The objects themselves
        // stay where they are, so these pointers hold for as long as the platform keeps its parts.
        display = d.get();
        events = e.get();
        clock = c.get();
        timer = t.get();
        clipboard = cb.get();
        p->display = std::move(d);
        p->events = std::move(e);
        p->clock = std::move(c);
        p->timer = std::move(t);
        p->clipboard = std::move(cb);
        // Install hands back the platform that was there before, which TearDown needs in order to
        // restore it.
        old = nvplatform::Install(std::move(p));
        ClearMessageQueueForTests();
        resetShellGlobals();
    }

    void TearDown() override {
        // Comes first, while the test's platform and the throwing hooks are still in place.
        DestroyMainWindow();
        ClearMessageQueueForTests();
        nvClearExitHandlersForTests();
        nvSetExitHook(nullptr);
        nvSetExitRecorder(nullptr);
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::resetForTests();
        // Drops the test's platform, so display, events, clock and the other raw pointers must not
        // be used after this.
        nvplatform::Install(std::move(old));
        nvplatform::Settings::setPathForTests("");
        ::unsetenv("NORVANE_RUNTIME_DIR");
        // With an error code, a file system failure during clean-up does not throw and so cannot
        // fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // These globals outlive a test, so values left by the previous one would otherwise leak into
    // the next.
    static void resetShellGlobals() {
        screenWidth = 640;
        screenHeight = 480;
        suspendDrawing = shutdownSequenceStarted = 0;
        gumpOffsetX = gumpOffsetY = 0;
        hMainWindow = 0;
        systemCursorShown = 1;
        introPlaying = 0;
        mouseTimerId = 0;
        busyFlag = inMouseTimer = displaySwitching = 0;
        lastKeyCode = lastKeyData = 0;
        CGumpManager::focusGump = nullptr;
        CApp::inGame = 0;
        CApp::targeting = 0;
        // Neither war (1) nor peace (0), so the first Tab press counts as a change and sends a
        // packet.
        CApp::pendingWarMode = -1;
        CApp::allowWindowResize = 1;
        CApp::firstMacro = nullptr;
        configValues().holdTabForCombat = true;
        configValues().frameSkipping = false;
    }

    std::filesystem::path dir;
    std::vector<std::string> reports;
    std::vector<std::string> reportBoxes;
    // These pointers own nothing; the installed platform does.
    nvplatform::NullDisplay* display = nullptr;
    nvplatform::NullEvents* events = nullptr;
    nvplatform::ManualClock* clock = nullptr;
    nvplatform::NullTimer* timer = nullptr;
    nvplatform::NullClipboard* clipboard = nullptr;
    std::unique_ptr<nvplatform::Platform> old;
};

} // namespace nvtest
