/*
 * Runs the whole program inside the test process, one main loop pass at a time on the test's own
 * thread. Start prepares the folder, environment and null platform and calls WinMainStart; from
 * then on the loop moves only in pass(), which script steps, tick waits and Stop all go through.
 * The program's exit path becomes a ProgramExited exception, which Start and pass() catch and keep
 * as the exit code. Start replaces process-wide state (platform, working folder, exit hook), and
 * Stop puts it back.
 */
#include "support/ProgramDriver.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/CApp.h"
#include "core/ExitPath.h"
#include "core/MainWindow.h"
#include "core/WinMain.h"
#include "platform/InputEvents.h"
#include "platform/Platform.h"
#include "platform/Process.h"
#include "platform/null/NullBackend.h"
#include "support/PngWriter.h"
#include "tools/datagen/lib/ConfigWriter.h"

namespace nvtest {
namespace {
// What the exit path throws instead of ending the test program.
struct ProgramExited {
    int code;
};

// A bound on the passes of any one wait: far more than any tick needs on the manual clock.
constexpr int kPassesPerTick = 2000;

// Parameterised tests have slashes in their names, as in "Suite/Case.Test/0"; left in, they would
// name folders in the path of the saved frame. Outside a running test there is no info, and the
// name is "program".
std::string testName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return "program";
    std::string n = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : n)
        if (c == '/') c = '_';
    return n;
}
} // namespace

// Defined here so the header needs no main loop types. The run state has to outlive a single pass,
// since each MainLoopPass continues from it.
struct ProgramDriver::Loop {
    MainLoopRun run;
};

ProgramDriver::ProgramDriver() : ProgramDriver(Options{}) {}
ProgramDriver::ProgramDriver(Options options) : options_(std::move(options)), loop_(std::make_unique<Loop>()) {}

// A running program is stopped while its files still exist. Only a folder made by Start is
// removed; one named in the options stays. The error_code form keeps a failed removal from
// throwing out of the destructor.
ProgramDriver::~ProgramDriver() {
    if (running_) Stop();
    if (!dir_.empty() && options_.folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
}

// The order matters: environment variables, configuration files and the platform must all be in
// place before WinMainStart runs.
bool ProgramDriver::Start() {
    char tmpl[] = "/tmp/nvdrive-XXXXXX";
    // mkdtemp fills in the template in place and returns that same local buffer, so dir_ takes a
    // copy.
    const char* d = !options_.folder.empty() ? options_.folder.c_str() : ::mkdtemp(tmpl);
    if (!d) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    dir_ = d;
    installDir_ = dir_ + "/install";
    const std::string settings = dir_ + "/settings.ini";
    ::setenv("NORVANE_SETTINGS", settings.c_str(), 1);
    ::setenv("NORVANE_RUNTIME_DIR", dir_.c_str(), 1);
    // The run's report log goes to its own data folder.
    ::setenv("XDG_DATA_HOME", dir_.c_str(), 1);

    // The install, exactly as norvane-mkdata writes it (once: a second run finds it there).
    const bool again = std::filesystem::exists(installDir_ + "/nv.cfg");
    // A reused install starts no process and counts as exit code 0. A process that did not start
    // leaves the result empty, which fails just as a nonzero code does.
    const int pid =
        again ? 0 : nvplatform::Process::start({std::string(NV_BINARY_DIR) + "/norvane-mkdata", installDir_}, "");
    const auto made = again ? std::optional<int>(0) : pid > 0 ? nvplatform::Process::wait(pid, 120000) : std::nullopt;
    if (!made || *made != 0) {
        ADD_FAILURE() << "norvane-mkdata failed";
        return false;
    }
    // The shard starts before login.cfg is written, because the file needs the port the shard was
    // given.
    if (options_.withShard) {
        shard_ = std::make_unique<testshard::TestShard>(options_.shard);
        if (!shard_->Start()) {
            ADD_FAILURE() << "the test shard did not start";
            return false;
        }
        datagen::WriteConfigFile(installDir_ + "/login.cfg",
                                 datagen::LoginCfg({"127.0.0.1," + std::to_string(shard_->LoginPort())}));
    }
    // A reused install without extra lines keeps its nv.cfg. With extra lines the file is built
    // again from the defaults, so values from the earlier run do not carry over.
    if (!again || !options_.config.empty()) {
        // A fresh install plays the introduction at its first launch; tests start past it
        // unless they ask for it.
        datagen::ConfigLines cfg = datagen::DefaultNvCfg();
        // The test's lines come after this one and the last value for a name wins: with
        // {"ClientFirstLaunch", "yes"} in the options, the line is set to "no" and then to "yes".
        std::vector<std::pair<std::string, std::string>> lines = {{"ClientFirstLaunch", "no"}};
        lines.insert(lines.end(), options_.config.begin(), options_.config.end());
        for (const auto& [name, value] : lines) {
            bool replaced = false;
            for (auto& line : cfg)
                if (line.first == name) line.second = value, replaced = true;
            if (!replaced) cfg.emplace_back(name, value);
        }
        datagen::WriteConfigFile(installDir_ + "/nv.cfg", cfg);
    }
    if (options_.prepareInstall) options_.prepareInstall(installDir_);

    // The null backend, on a clock and a timer that move only when the driver says.
    auto platform = nvplatform::CreatePlatform(nvplatform::BackendKind::Null);
    // Plain pointers into objects the platform owns, taken before Install receives it. The casts
    // hold because the Null backend was asked for.
    display_ = static_cast<nvplatform::NullDisplay*>(platform->display.get());
    events_ = static_cast<nvplatform::NullEvents*>(platform->events.get());
    clipboard_ = static_cast<nvplatform::NullClipboard*>(platform->clipboard.get());
    display_->boxesToStderr = true;
    if (!options_.wholeIdleWaits) events_->idleStepMs = 1;
    if (options_.preparePlatform) options_.preparePlatform(*display_, *events_);
    auto clock = std::make_unique<nvplatform::ManualClock>(1000);
    auto timer = std::make_unique<nvplatform::NullTimer>();
    // Taken before the moves below, which leave the local pointers empty.
    clock_ = clock.get();
    timer_ = timer.get();
    platform->clock = std::move(clock);
    platform->timer = std::move(timer);
    oldPlatform_ = nvplatform::Install(std::move(platform));

    char cwd[4096];
    // Left empty when the folder cannot be read; Stop then does not try to go back.
    oldCwd_ = ::getcwd(cwd, sizeof cwd) ? cwd : "";
    if (::chdir(installDir_.c_str()) != 0) {
        ADD_FAILURE() << "cannot enter " << installDir_;
        return false;
    }
    // Throwing unwinds from anywhere in the program back to Start or pass(), so an exit does not
    // end the test process and the tests after it.
    nvSetExitHook([](int code, bool) { throw ProgramExited{code}; });
    running_ = true;
    try {
        WinMainStart();
    } catch (const ProgramExited& e) {
        running_ = false;
        exited_ = true;
        exitCode_ = e.code;
        ADD_FAILURE() << "the program ended during start-up with code " << e.code;
        return false;
    }
    // At most 4 × 2000 = 8000 passes; the loop also ends early if the program exits before its
    // first frame.
    for (int i = 0; i < kPassesPerTick * 4 && running_ && display_->presentCount == 0; ++i) pass();
    if (display_->presentCount == 0) {
        ADD_FAILURE() << "the program presented no frame";
        return false;
    }
    return running_;
}

uint32_t ProgramDriver::ClockNow() const { return clock_ ? clock_->ticks() : 0; }
long ProgramDriver::WaitsRun() const { return events_ ? events_->waits : 0; }

// One turn of the main loop. The program can end in two ways: MainLoopPass returns false, and
// WinMainFinish makes the exit code from the last message's wParam before the exit handlers run;
// or the exit hook throws, from the loop or from that clean-up. A tick is counted when the pass
// changed CApp::lastTickTime.
void ProgramDriver::pass() {
    if (!running_) return;
    ++passes_;
    try {
        const uint32_t lastTick = CApp::lastTickTime;
        if (!MainLoopPass(loop_->run)) {
            running_ = false;
            exitCode_ = WinMainFinish(static_cast<int>(loop_->run.msg.wParam));
            nvRunExitHandlers();
        }
        if (CApp::lastTickTime != lastTick) ++ticks_;
    } catch (const ProgramExited& e) {
        running_ = false;
        exited_ = true;
        exitCode_ = e.code;
    }
    // The shard takes its turn on this same thread after the program's, so the two alternate in a
    // fixed order.
    if (shard_) shard_->Step(0);
}

// Each tick has its own bound, so WaitTicks(3) runs at most 3 × 2000 = 6000 passes, and stops
// sooner if the program ends.
void ProgramDriver::WaitTicks(int n) {
    for (int t = 0; t < n && running_; ++t) {
        const uint32_t last = CApp::lastTickTime;
        for (int i = 0; i < kPassesPerTick && running_ && CApp::lastTickTime == last; ++i) pass();
    }
}

void ProgramDriver::inject(const nvplatform::Event& e) { events_->inject(e); }

// Passes until the program took every queued event (each pass handles all that wait).
void ProgramDriver::handleInputs() {
    // The extra pass after the loop gives FireTimer, which queues no event, at least one pass as
    // well.
    for (int i = 0; i < 8 && running_ && events_->pending(); ++i) pass();
    pass();
}

// Move stores the pointer position and later button and wheel steps reuse it: after Move(10, 20),
// both Press() and Release() happen at (10, 20). Steps that end in break have their events
// injected below; Wait and FireTimer do their own passes and skip that part.
void ProgramDriver::Run(const std::vector<InputStep>& script) {
    using nvplatform::Event;
    using nvplatform::EventType;
    for (const InputStep& s : script) {
        if (!running_) {
            ADD_FAILURE() << "the program is not running";
            return;
        }
        std::deque<Event> queued;
        switch (s.kind) {
        case InputStep::Kind::Move: {
            Event e;
            e.type = EventType::MouseMove;
            e.x = pointerX_ = s.x;
            e.y = pointerY_ = s.y;
            queued.push_back(e);
            break;
        }
        case InputStep::Kind::Press:
        case InputStep::Kind::Release: {
            Event e;
            e.type = s.kind == InputStep::Kind::Press ? EventType::ButtonDown : EventType::ButtonUp;
            e.button = s.button;
            e.x = pointerX_;
            e.y = pointerY_;
            queued.push_back(e);
            break;
        }
        case InputStep::Kind::Wheel: {
            Event e;
            e.type = EventType::Wheel;
            e.wheel = s.amount;
            e.x = pointerX_;
            e.y = pointerY_;
            queued.push_back(e);
            break;
        }
        // One step queues both the press and the release, with the same modifiers, so no key stays
        // down between steps.
        case InputStep::Kind::Key:
            if (!nvplatform::AppendKeyEvents(s.usage, true, false, s.mods, queued) ||
                !nvplatform::AppendKeyEvents(s.usage, false, false, s.mods, queued))
                ADD_FAILURE() << "no key code for usage " << s.usage;
            break;
        case InputStep::Kind::Text: nvplatform::AppendTextEvents(s.text.c_str(), queued); break;
        case InputStep::Kind::Wait: WaitTicks(s.amount); continue;
        case InputStep::Kind::FireTimer:
            for (int i = 0; i < s.amount; ++i) timer_->fire();
            handleInputs();
            continue;
        }
        for (const Event& e : queued) inject(e);
        handleInputs();
    }
}

// The Close event takes the same queue as scripted input, and pass() sets exitCode_ when the loop
// ends. When the program has already ended, only the restoring below is done and the stored code
// is returned.
int ProgramDriver::Stop() {
    if (running_) {
        nvplatform::Event close;
        close.type = nvplatform::EventType::Close;
        inject(close);
        for (int i = 0; i < kPassesPerTick && running_; ++i) pass();
        if (running_) ADD_FAILURE() << "the program did not end after the window was closed";
    }
    // Taken off only after the passes, because the clean-up in the last one can still reach the
    // exit path.
    nvSetExitHook(nullptr);
    // The frames whose changed places the drawing code named changed nowhere else.
    if (display_ && display_->pixelsChangedOutsideNamed)
        ADD_FAILURE() << display_->pixelsChangedOutsideNamed << " pixels of the " << display_->namedChangePresents
                      << " frames presented with their changes named changed outside them";
    // The moved-from pointer is empty afterwards, so a second Stop does not install anything
    // again.
    if (oldPlatform_) nvplatform::Install(std::move(oldPlatform_));
    if (!oldCwd_.empty() && ::chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldCwd_;
    oldCwd_.clear();
    return exitCode_;
}

bool ProgramDriver::ReadFrame() {
    if (!display_ || !display_->readBack(frame_, frameW_, frameH_)) return false;
    // The pixel format is kept with the frame, so Pixel decodes it correctly even if the program
    // changes CApp::use565 later.
    frame565_ = CApp::use565 != 0;
    return true;
}

uint16_t ProgramDriver::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= frameW_ || y >= frameH_) return 0;
    const uint16_t v = frame_[size_t(y) * frameW_ + x];
    // In 5-6-5 green has six bits; shifting by 6 instead of 5 drops the lowest and gives 5-5-5.
    // Full green 0x07E0 becomes 0x03E0, and white 0xFFFF becomes 0x7FFF.
    return frame565_ ? static_cast<uint16_t>(((v >> 11) & 31) << 10 | ((v >> 6) & 31) << 5 | (v & 31)) : v;
}

bool ProgramDriver::SaveFrame(const std::string& label) {
    if (!ReadFrame()) return false;
    const std::string folder = std::string(NV_BINARY_DIR) + "/frames";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + testName() + (label.empty() ? "" : "-" + label) + ".png";
    return WritePng16(path, frame_, frameW_, frameH_, frame565_);
}

int ProgramDriver::PresentCount() const { return display_ ? display_->presentCount : 0; }

testshard::ShardRecord ProgramDriver::ShardSeen() const { return shard_ ? shard_->Record() : testshard::ShardRecord{}; }

} // namespace nvtest
