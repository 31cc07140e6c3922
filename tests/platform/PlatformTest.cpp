// The platform layer's pure parts and its null backend: key codes, key data, named locks,
// instance slots, the clock's wrap, the event queue across threads, the backend choice.
#include "platform/InstanceLock.h"
#include "platform/InstanceSlots.h"
#include "platform/KeyMap.h"
#include "platform/Platform.h"
#include "platform/null/NullBackend.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {
using namespace nvplatform;

// Gives each test its own runtime folder through NORVANE_RUNTIME_DIR, so a lock or slot name taken
// in one test is not found by the next.
class RuntimeDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid keeps two runs at the same time apart, and the test's name keeps apart the tests
        // of one process.
        dir = std::filesystem::temp_directory_path() /
              ("nvplat-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("NORVANE_RUNTIME_DIR");
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Rows 40 and 88 share both the virtual key and the scan code, as do 224 and 228, so the extended
// flag alone tells them apart. Rows 225 and 229 are the other kind: one virtual key, two scan
// codes, neither extended.
TEST(KeyMap, UsagesGiveVirtualKeysAndSetOneScanCodes) {
    struct Row {
        int usage;
        uint32_t vk, scan;
        bool ext;
    } rows[] = {
        {4, 'A', 0x1E, false},   {29, 'Z', 0x2C, false},  {30, '1', 0x02, false}, {39, '0', 0x0B, false},
        {40, 0x0D, 0x1C, false}, {41, 0x1B, 0x01, false}, {43, 0x09, 0x0F, false}, {44, 0x20, 0x39, false},
        {58, 0x70, 0x3B, false}, {67, 0x79, 0x44, false}, {69, 0x7B, 0x58, false}, {75, 0x21, 0x49, true},
        {78, 0x22, 0x51, true},  {77, 0x23, 0x4F, true},  {74, 0x24, 0x47, true},  {80, 0x25, 0x4B, true},
        {82, 0x26, 0x48, true},  {79, 0x27, 0x4D, true},  {81, 0x28, 0x50, true},  {73, 0x2D, 0x52, true},
        {76, 0x2E, 0x53, true},  {88, 0x0D, 0x1C, true},  {98, 0x60, 0x52, false}, {224, 0x11, 0x1D, false},
        {228, 0x11, 0x1D, true}, {226, 0x12, 0x38, false}, {225, 0x10, 0x2A, false}, {229, 0x10, 0x36, false},
    };
    for (const Row& r : rows) {
        KeyCodes k;
        // k starts uninitialised, so the test stops here on a failed mapping instead of comparing
        // codes that may not have been filled in.
        ASSERT_TRUE(MapHidUsage(r.usage, k)) << r.usage;
        EXPECT_EQ(k.vk, r.vk) << r.usage;
        EXPECT_EQ(k.scan, r.scan) << r.usage;
        EXPECT_EQ(k.extended, r.ext) << r.usage;
    }
    KeyCodes k;
    // A usage without a key gives false, both at the bottom of the range and past a byte's 255.
    EXPECT_FALSE(MapHidUsage(0, k));
    EXPECT_FALSE(MapHidUsage(300, k));
}

TEST(KeyMap, KeyDataCarriesRepeatScanAndFlags) {
    KeyCodes up{0x26, 0x48, true};
    // The low word holds a repeat count of 1, the scan code starts at bit 16 and the extended flag
    // is bit 24: 0x00480000 + 0x01000000 + 1 = 0x01480001.
    EXPECT_EQ(MakeKeyData(up, true, false, false), 0x01480001u);
    EXPECT_EQ(MakeKeyData(up, true, true, false), 0x41480001u);       // auto-repeat: bit 30
    EXPECT_EQ(MakeKeyData(up, false, false, false), 0xC1480001u);     // release: bits 30 and 31
    KeyCodes a{'A', 0x1E, false};
    EXPECT_EQ(MakeKeyData(a, true, false, true), 0x201E0001u);        // Alt held: bit 29
}

TEST_F(RuntimeDirTest, NamedLocksAreSeenByOtherHolders) {
    EXPECT_FALSE(InstanceLock::exists("NvPatchApp"));
    // Starts as the opposite of the expected answer, so the check below passes only if create()
    // writes to it.
    bool existed = true;
    auto first = InstanceLock::create("NvPatchApp", existed);
    ASSERT_TRUE(first);
    EXPECT_FALSE(existed);
    EXPECT_TRUE(InstanceLock::exists("NvPatchApp"));
    // Both holders are in one process here, and the second is still refused: it gets an empty
    // result, with existed telling that the name was taken.
    auto second = InstanceLock::create("NvPatchApp", existed);
    EXPECT_FALSE(second);
    EXPECT_TRUE(existed);
    first.reset(); // a holder that goes away leaves nothing behind
    EXPECT_FALSE(InstanceLock::exists("NvPatchApp"));
    auto third = InstanceLock::create("NvPatchApp", existed);
    EXPECT_TRUE(third);
}

TEST_F(RuntimeDirTest, EachCopyTakesTheLowestFreeSlot) {
    // Slots live as long as the process: in one process every call takes the next one.
    EXPECT_EQ(AcquireInstanceSlot("slots-test"), 0);
    EXPECT_EQ(AcquireInstanceSlot("slots-test"), 1);
    EXPECT_EQ(AcquireInstanceSlot("slots-test"), 2); // a third copy never shares the second's number
}

TEST_F(RuntimeDirTest, NoSlotWhenTheLockFolderIsUnusable) {
    ::setenv("NORVANE_RUNTIME_DIR", (dir / "missing").c_str(), 1);
    // The folder named above was not created, and the call answers -1 instead of making it or
    // handing out a slot without a lock.
    EXPECT_EQ(AcquireInstanceSlot("slots-test"), -1);
}

// Where a person's logs and locks go when nothing is overridden: the per-user runtime folder
// (made the user's own, mode 0700), else a folder of the user's own under /tmp; logs in the
// per-user data folder.
TEST(UserFolders, LocksAndLogsLiveInThePerUserFolders) {
    // The environment belongs to the whole process, so the variables changed below are saved first
    // and put back at the end for the tests that follow.
    const std::vector<const char*> vars = {"NORVANE_RUNTIME_DIR", "XDG_RUNTIME_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    // The value is copied into a string because a later setenv or unsetenv may invalidate getenv's
    // pointer. The optional keeps a variable that was unset apart from one set to empty.
    for (const char* v : vars) saved.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("nvplat-folders-" + std::to_string(::getpid()));
    // Just "run" is made here. The "norvane" folder inside it has to come from RuntimeDir()
    // itself, which the stat below confirms.
    std::filesystem::create_directories(base / "run");
    ::unsetenv("NORVANE_RUNTIME_DIR");

    ::setenv("XDG_RUNTIME_DIR", (base / "run").c_str(), 1);
    EXPECT_EQ(RuntimeDir(), (base / "run" / "norvane").string());
    struct stat st {};
    ASSERT_EQ(::stat((base / "run" / "norvane").c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(RuntimeDir(), "/tmp/norvane-" + std::to_string(::getuid()));
    ::setenv("NORVANE_RUNTIME_DIR", (base / "own").c_str(), 1);
    // The override is returned as it stands, with no "norvane" added, unlike the folder under
    // XDG_RUNTIME_DIR.
    EXPECT_EQ(RuntimeDir(), (base / "own").string());

    ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    // Not even "data" exists before this call, so LogDir() has to create the whole chain of
    // folders. NORVANE_RUNTIME_DIR is still set and has no effect on where logs go.
    EXPECT_EQ(LogDir(), (base / "data" / "norvane" / "logs").string());
    EXPECT_TRUE(std::filesystem::is_directory(base / "data" / "norvane" / "logs"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", (base / "home").c_str(), 1);
    EXPECT_EQ(LogDir(), (base / "home" / ".local" / "share" / "norvane" / "logs").string());
    ::unsetenv("HOME");
    EXPECT_EQ(LogDir(), ""); // nowhere of the user's: the current folder

    for (size_t i = 0; i < vars.size(); ++i) {
        if (saved[i])
            ::setenv(vars[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(vars[i]);
    }
    std::filesystem::remove_all(base);
}

// The title goes in front, and just the missing part of ": " is added: both characters after
// "Error", a space after "NVReport::startup:", nothing after a title that already ends in ": ". An
// empty title adds no separator.
TEST(Display, BoxLineOfStandardError) {
    EXPECT_EQ(Display::boxLine("Another copy of NV is already running!", "Error"),
              "Error: Another copy of NV is already running!");
    EXPECT_EQ(Display::boxLine("cannot open 'fonts.mul'.", "NVReport::fatal: "), "NVReport::fatal: cannot open 'fonts.mul'.");
    EXPECT_EQ(Display::boxLine("Cannot CreateMutex.", "NVReport::startup:"), "NVReport::startup: Cannot CreateMutex.");
    EXPECT_EQ(Display::boxLine("just the text", ""), "just the text");
}

TEST(Clock, ManualClockWrapsAsUnsigned) {
    ManualClock c(0xFFFFFFF0u);
    const uint32_t start = c.ticks();
    // 0xFFFFFFF0 + 0x30 passes 2^32 and leaves 0x20. The unsigned difference from start is still
    // 0x30, so elapsed times have to be taken by subtraction, not by comparing two tick values.
    c.advance(0x30);
    EXPECT_EQ(c.ticks(), 0x20u);
    EXPECT_EQ(c.ticks() - start, 0x30u);
    // Sleeping on the manual clock moves its time on by the same amount: 0x20 + 5 = 0x25.
    c.sleep(5);
    EXPECT_EQ(c.ticks(), 0x25u);
    SystemClock s;
    const uint32_t a = s.ticks();
    s.sleep(2);
    // Only a lower bound is checked, since a real sleep may last longer than asked on a busy
    // machine.
    EXPECT_GE(s.ticks() - a, 2u);
}

TEST(NullEvents, OtherThreadsMayPost) {
    NullEvents q;
    Event injected;
    injected.type = EventType::KeyDown;
    injected.vk = 'A';
    q.inject(injected);
    std::thread t([&] {
        for (int i = 0; i < 100; ++i) {
            Event e;
            e.type = EventType::User;
            e.code = 0x3B9;
            e.data = i;
            q.post(e);
        }
    });
    // Joining before the first poll means the 101 events are already queued, so an empty queue
    // ends the loop below for good and the counts don't depend on timing.
    t.join();
    int users = 0, keys = 0;
    Event e;
    while (q.poll(e)) {
        if (e.type == EventType::User) {
            // users counts the events seen so far, so it is also the number the next one must
            // carry.
            EXPECT_EQ(e.data, users); // in posting order
            ++users;
        } else {
            ++keys;
        }
    }
    EXPECT_EQ(users, 100);
    EXPECT_EQ(keys, 1);
    EXPECT_FALSE(q.pending());
}

TEST(NullDisplay, PresentedFrameReadsBack) {
    NullDisplay d;
    ASSERT_TRUE(d.createWindow("t", 4, 2));
    // Each row is 4 pixels and 2 of padding. If the pitch were ignored, the second row would read
    // 99, 99, 5, 6; the frame read back has to be packed, without the padding.
    std::vector<uint16_t> pixels = {1, 2, 3, 4, 99, 99, 5, 6, 7, 8, 99, 99}; // pitch 6
    d.present(pixels.data(), 4, 2, 6, PixelFormat::RGB555);
    std::vector<uint16_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(d.readBack(back, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(back, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(Backend, EnvironmentForcesTheChoice) {
    const char* old = std::getenv("NORVANE_BACKEND");
    // Copied before the variable is changed, because getenv's pointer may not outlive the setenv
    // below.
    std::string saved = old ? old : "";
    ::setenv("NORVANE_BACKEND", "null", 1);
    EXPECT_EQ(ChooseBackend(), BackendKind::Null);
    ::setenv("NORVANE_BACKEND", "sdl", 1);
    EXPECT_EQ(ChooseBackend(), BackendKind::Sdl);
    ::unsetenv("NORVANE_BACKEND");
    const char* disp = std::getenv("DISPLAY");
    const char* way = std::getenv("WAYLAND_DISPLAY");
    std::string sd = disp ? disp : "", sw = way ? way : "";
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(ChooseBackend(), BackendKind::Null); // no display: headless
    // Variables that were unset at the start are already unset by now, so only those that had a
    // value need putting back.
    if (disp) ::setenv("DISPLAY", sd.c_str(), 1);
    if (way) ::setenv("WAYLAND_DISPLAY", sw.c_str(), 1);
    if (old) ::setenv("NORVANE_BACKEND", saved.c_str(), 1);
}
} // namespace
