/*
 * Checks how facts about a machine become the fixed-size hardware record, how that record is
 * turned into bytes and stored, and how programs and web pages are launched. The fill tests start
 * from one set of plausible facts and change the field under test, so a failure points at one
 * conversion rule. The storage and launch tests share a fixture that redirects settings, reports
 * and messages into a temporary folder and into its own members. Because those redirections, the
 * TZ variable and localTimeZone are process-wide, the fixtures undo what they set.
 */
#include "core/HardwareProfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/CWaitingGump.h"
#include "platform/Browser.h"
#include "platform/Process.h"
#include "platform/Settings.h"

namespace fs = std::filesystem;
using namespace hwprofile;

namespace {

// The ull suffix keeps the arithmetic in 64 bits; products such as 2000 * GB would not fit in 32.
constexpr uint64_t MB = 1ull << 20;
constexpr uint64_t GB = 1ull << 30;

// Baseline that fills without hitting a limit: kind 586 gives type 3 and 500 MHz lies under the
// 750 cutoff. The time zone has to be present, since FillHardwareProfile returns 0 early without
// it. fixedDrives and the modem texts stay at their defaults.
HardwareFacts plainFacts() {
    HardwareFacts f;
    f.processorKind = 586;
    f.clockMHz = 500;
    f.processorCount = 2;
    f.timeZoneBias = 300;
    f.deviceClassesReadable = true;
    f.videoCard[0] = "Adapter One";
    f.totalRAMBytes = 512 * MB;
    return f;
}

// Builds a readable drive with clusters of 512 * 8 = 4096 bytes. The division drops any remainder,
// so pass multiples of 4096 when the exact size matters; the rows near 1 MB spell out their
// geometry for that reason.
DriveGeometry drive(uint64_t bytes) { return {true, 512, 8, bytes / 4096}; }

// The limit is inclusive: 750 is kept and 751 becomes 0. Faster clocks are not clamped to 750, so
// a stored 0 means either unknown or too fast.
TEST(HardwareProfileFill, ProcessorClockAbove750IsStoredAsZero) {
    struct Row {
        uint32_t clock;
        uint16_t stored;
    } rows[] = {{800, 0}, {750, 750}, {751, 0}, {0, 0}, {233, 233}, {3600, 0}, {70000, 0}};
    for (auto& r : rows) {
        HWProfile p;
        auto f = plainFacts();
        f.clockMHz = r.clock;
        ASSERT_EQ(FillHardwareProfile(p, f), 1);
        EXPECT_EQ(p.processorClock, r.stored) << r.clock;
    }
}

// Kinds 386, 486 and 586 map to 1, 2 and 3. Both 686 and the unknown kind 0 end up as 4, so 4 acts
// as the fallback.
TEST(HardwareProfileFill, ProcessorTypeAndCount) {
    struct Row {
        int kind;
        uint8_t type;
    } rows[] = {{386, 1}, {486, 2}, {586, 3}, {686, 4}, {0, 4}};
    for (auto& r : rows) {
        HWProfile p;
        auto f = plainFacts();
        f.processorKind = r.kind;
        FillHardwareProfile(p, f);
        EXPECT_EQ(p.processorType, r.type) << r.kind;
    }
    // The count is held in one byte and has to saturate. Plain narrowing would turn 256 into 0 and
    // 300 into 44.
    for (auto [count, stored] : {std::pair<uint32_t, int>{1, 1}, {255, 255}, {256, 255}, {300, 255}}) {
        HWProfile p;
        auto f = plainFacts();
        f.processorCount = count;
        FillHardwareProfile(p, f);
        EXPECT_EQ(p.nProcessors, stored) << count;
    }
}

// The largest drive wins wherever it stands in the list, hence the same pair in both orders. Sizes
// are not added up: 2 GB and 10 GB give 10 * 1024 = 10240. The last row is 4096 * 2^40 = 2^52
// bytes, or 2^32 MB, which would become 0 if cut to 32 bits before the clamp.
TEST(HardwareProfileFill, LargestFixedDriveInMegabytesClampedTo16Bits) {
    struct Row {
        std::vector<DriveGeometry> drives;
        uint16_t mb;
    } rows[] = {
        {{drive(2 * GB), drive(10 * GB)}, 10240},
        {{drive(10 * GB), drive(2 * GB)}, 10240},
        {{drive(10 * GB), DriveGeometry{}, drive(3 * GB)}, 10240}, // unreadable counts 0
        {{}, 0},
        {{DriveGeometry{}}, 0},
        {{DriveGeometry{true, 512, 1, 2047}}, 0},        // just under one MB
        {{DriveGeometry{true, 512, 1, 2049}}, 1},        // one MB and a bit, truncated
        {{drive(65535 * MB)}, 65535},
        {{drive(64 * GB), drive(2 * GB)}, 65535},        // 65536 MB does not wrap to 0
        {{drive(2000 * GB)}, 65535},
        {{DriveGeometry{true, 4096, 1, 1ull << 40}}, 65535},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        HWProfile p;
        auto f = plainFacts();
        f.fixedDrives = rows[i].drives;
        ASSERT_EQ(FillHardwareProfile(p, f), 1);
        EXPECT_EQ(p.largestPartitionInMB, rows[i].mb) << "row " << i;
    }
    EXPECT_EQ(DriveSizeMB(drive(10 * GB)), 10240u);
    // 512 * 8 * 2^20 is exactly 2^32 bytes, so a 32-bit product would give 0 instead of 4096 MB.
    EXPECT_EQ(DriveSizeMB(DriveGeometry{true, 512, 8, 1u << 20}), 4096u);
}

// Division comes before the clamp: 8 GB plus half a megabyte stays 8192, and one byte short of 1
// MB gives 0. 64 GB is 65536 MB, which would wrap to 0 in 16 bits without the limit.
TEST(HardwareProfileFill, MemoryInMegabytesTruncatedAndClamped) {
    struct Row {
        uint64_t bytes;
        uint16_t mb;
    } rows[] = {{512 * MB, 512}, {8 * GB + 512 * 1024, 8192}, {MB - 1, 0},
                {65535 * MB + MB - 1, 65535}, {64 * GB, 65535}, {128 * GB, 65535}};
    for (auto& r : rows) {
        HWProfile p;
        auto f = plainFacts();
        f.totalRAMBytes = r.bytes;
        FillHardwareProfile(p, f);
        EXPECT_EQ(p.totalRAMInMB, r.mb) << r.bytes;
    }
}

// The record keeps the bias in minutes, while the global localTimeZone gets hours rounded toward
// zero: -330 / 60 is -5.5 and becomes -5, not -6. Positive values lie west of UTC.
TEST(HardwareProfileFill, TimeZoneBiasAndLocalTimeZoneInWholeHours) {
    struct Row {
        int32_t bias;
        int hours;
    } rows[] = {{0, 0}, {300, 5}, {-60, -1}, {-330, -5}, {570, 9}, {-765, -12}, {59, 0}};
    for (auto& r : rows) {
        HWProfile p;
        auto f = plainFacts();
        f.timeZoneBias = r.bias;
        // No row expects 99, so a fill that forgot to write the global cannot pass on a value left
        // by an earlier row.
        localTimeZone = 99;
        ASSERT_EQ(FillHardwareProfile(p, f), 1);
        EXPECT_EQ(p.timeZoneBias, r.bias);
        EXPECT_EQ(localTimeZone, r.hours) << r.bias;
    }
}

// A missing time zone ends the fill with 0 after the processor fields. The odd starting values
// show that nothing later was touched; had the fill gone on, the 10 GB drive would have replaced
// 88 with 10240.
TEST(HardwareProfileFill, WithoutTimeZoneOnlyTheProcessorFieldsAreFilled) {
    HWProfile p;
    std::strcpy(p.szVideoCardDescrip1, "old adapter");
    p.totalRAMInMB = 77;
    p.largestPartitionInMB = 88;
    p.timeZoneBias = -42;
    auto f = plainFacts();
    f.timeZoneBias.reset();
    f.fixedDrives = {drive(10 * GB)};
    localTimeZone = 3;
    EXPECT_EQ(FillHardwareProfile(p, f), 0);
    EXPECT_EQ(p.processorType, 3);
    EXPECT_EQ(p.processorClock, 500);
    EXPECT_EQ(p.nProcessors, 2);
    EXPECT_STREQ(p.szVideoCardDescrip1, "old adapter");
    EXPECT_EQ(p.totalRAMInMB, 77);
    EXPECT_EQ(p.largestPartitionInMB, 88);
    EXPECT_EQ(p.timeZoneBias, -42);
    EXPECT_EQ(localTimeZone, 3);
}

TEST(HardwareProfileFill, DeviceTexts) {
    HWProfile p;
    std::strcpy(p.szModemManufacturer, "old modem maker");
    std::strcpy(p.szVideoCardDescrip2, "old second");
    auto f = plainFacts();
    f.videoCard[0] = std::string(40, 'V');
    // The tab and the byte 0xE9 lie outside printable ASCII and each become a question mark. The
    // result is 10 characters long, which is why the check for zeros below starts at index 10.
    f.videoCard[1] = "Tab\there \xe9";
    FillHardwareProfile(p, f);
    // Cut to 31 characters and the NUL; the fields that are read are cleared first.
    EXPECT_EQ(std::string(p.szVideoCardDescrip1), std::string(31, 'V'));
    EXPECT_EQ(p.szVideoCardDescrip1[31], 0);
    EXPECT_STREQ(p.szVideoCardDescrip2, "Tab?here ?");
    // The facts hold no modem, yet the old maker is gone: a readable device list clears a text
    // even when it has nothing to put there.
    EXPECT_STREQ(p.szModemManufacturer, "");
    EXPECT_STREQ(p.szModemDescrip, "");
    // Nothing after the NUL is left over to be sent.
    for (int i = 10; i < 32; ++i) EXPECT_EQ(p.szVideoCardDescrip2[i], 0) << i;

    // Without the device class list the four texts stay as they were.
    HWProfile q;
    std::strcpy(q.szModemDescrip, "kept");
    f.deviceClassesReadable = false;
    FillHardwareProfile(q, f);
    EXPECT_STREQ(q.szModemDescrip, "kept");
    // The facts still carry a video card here, so the flag decides, not whether a text is
    // available.
    EXPECT_STREQ(q.szVideoCardDescrip1, "");
}

// Pins the byte layout: multi-byte numbers are little endian, and the four 32-byte texts begin at
// 5, 37, 69 and 101. The last text ends at 132, followed by the reserved byte 133 and the memory
// size at 134. Moving or resizing a field shifts the offsets after it.
TEST(HardwareProfileBytes, FieldPositionsInTheRecordImage) {
    HWProfile p;
    p.processorType = 3;
    p.processorClock = 0x02EE; // 750
    p.nProcessors = 8;
    std::strcpy(p.szVideoCardDescrip1, "VA");
    std::strcpy(p.szVideoCardDescrip2, "VB");
    std::strcpy(p.szModemManufacturer, "MM");
    std::strcpy(p.szModemDescrip, "MD");
    p.totalRAMInMB = 0x1234;
    p.largestPartitionInMB = 0xABCD;
    p.timeZoneBias = -330; // 0xFFFFFEB6
    p.reserved0 = 0x55;    // never part of the image
    p.reserved133 = 0x66;

    auto b = HardwareProfileBytes(p);
    ASSERT_EQ(b.size(), 144u);
    // Starting from zeros also states what is expected of the bytes not set below: the reserved
    // bytes 0 and 133, the gap at 138 and 139, and the unused tail of each text.
    std::array<uint8_t, 144> want{};
    want[1] = 3;
    want[2] = 0xEE, want[3] = 0x02;
    want[4] = 8;
    want[5] = 'V', want[6] = 'A';
    want[37] = 'V', want[38] = 'B';
    want[69] = 'M', want[70] = 'M';
    want[101] = 'M', want[102] = 'D';
    want[134] = 0x34, want[135] = 0x12;
    want[136] = 0xCD, want[137] = 0xAB;
    want[140] = 0xB6, want[141] = 0xFE, want[142] = 0xFF, want[143] = 0xFF;
    for (size_t i = 0; i < 144; ++i) EXPECT_EQ(b[i], want[i]) << "byte " << i;

    // The round trip is compared as images, because the reserved members set above are left out of
    // the image and cannot come back.
    HWProfile back = HardwareProfileFromBytes(b.data());
    EXPECT_EQ(HardwareProfileBytes(back), b);
    EXPECT_EQ(back.timeZoneBias, -330);
    EXPECT_EQ(back.processorClock, 750);
}

// ---- the stored profile ----

class HardwareProfileStore : public ::testing::Test {
protected:
    // The process id and test name give each running test its own folder, and removing it first
    // drops leftovers from an earlier run. The settings path is switched before a test body runs,
    // so the user's own settings stay untouched.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("nvhwprofile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Browser::setDesktopOpenerForTests(std::string());
        NVReport::setLogFolder(dir.string());
        NVReport::setSink([this](NVReportLevel, const std::string& t) { reports += t; });
        SetWebPageMessageHook([this](const char* t) { shown.push_back(t); });
    }
    // The hook and the sink capture this fixture, which is destroyed after the test. They must be
    // cleared here, or a later message or report would write into a dead object.
    void TearDown() override {
        SetWebPageMessageHook(nullptr);
        NVReport::setSink(nullptr);
        nvplatform::Browser::setDesktopOpenerForTests(std::nullopt);
        nvplatform::Settings::setPathForTests("");
        fs::remove_all(dir);
    }
    // Picks values that are awkward to store in a text settings file: an equals sign and a
    // backslash, an empty text, the largest 16-bit number and a negative bias.
    static HWProfile sample() {
        HWProfile p;
        p.processorType = 3;
        p.processorClock = 700;
        p.nProcessors = 4;
        std::strcpy(p.szVideoCardDescrip1, "Adapter = one\\two");
        std::strcpy(p.szVideoCardDescrip2, "");
        std::memset(p.szModemManufacturer, 'M', 32); // a full field without a NUL
        std::strcpy(p.szModemDescrip, "Model 56k");
        p.totalRAMInMB = 65535;
        p.largestPartitionInMB = 10240;
        p.timeZoneBias = -60;
        return p;
    }
    std::string script(const std::string& name, const std::string& body) {
        fs::path p = dir / name;
        // The temporary stream is closed at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        ::chmod(p.c_str(), 0755);
        return p.string();
    }
    fs::path dir;
    std::string reports;
    std::vector<std::string> shown;
};

TEST_F(HardwareProfileStore, SaveThenLoadGivesTheSameImage) {
    HWProfile saved = sample();
    ASSERT_EQ(SaveHardwareProfile(saved), 1);
    // Ten keys, one per real field; the reserved members are not stored.
    EXPECT_EQ(nvplatform::Settings::keysWithPrefix("HWProfile/").size(), 10u);
    EXPECT_EQ(nvplatform::Settings::get("HWProfile/processorClock"), "bc02"); // 700, LE bytes
    HWProfile loaded;
    ASSERT_EQ(LoadHardwareProfile(loaded), 1);
    EXPECT_EQ(HardwareProfileBytes(loaded), HardwareProfileBytes(saved));
}

// Loading is all or nothing: a single absent, malformed or wrongly sized value makes it return 0.
TEST_F(HardwareProfileStore, LoadNeedsAllTenValuesWithTheirSizes) {
    const char* names[] = {"processorType",       "processorClock",      "nProcessors",
                           "szVideoCardDescrip1", "szVideoCardDescrip2", "szModemManufacturer",
                           "szModemDescrip",      "totalRAMInMB",        "largestPartitionInMB",
                           "timeZoneBias"};
    HWProfile p;
    EXPECT_EQ(LoadHardwareProfile(p), 0) << "nothing stored";
    for (const char* missing : names) {
        // Saving again puts back the key removed in the previous round, so exactly one is missing
        // each time.
        ASSERT_EQ(SaveHardwareProfile(sample()), 1);
        ASSERT_TRUE(nvplatform::Settings::remove(std::string("HWProfile/") + missing));
        EXPECT_EQ(LoadHardwareProfile(p), 0) << "nine of ten, without " << missing;
    }
    // Numbers are stored as hex pairs, so the digit count must match the field: "bc" is one byte
    // of two, "bc0200" is three, and "c4ffff" is three of the four bytes of -60. "zz" is not hex,
    // and 33 characters exceed the 32-byte text.
    struct Bad {
        const char* name;
        std::string value;
    } bad[] = {
        {"processorClock", "bc"},          {"processorClock", "bc0200"},
        {"timeZoneBias", "c4ffff"},        {"processorType", "zz"},
        {"nProcessors", ""},               {"szModemDescrip", std::string(33, 'x')},
    };
    for (auto& b : bad) {
        ASSERT_EQ(SaveHardwareProfile(sample()), 1);
        nvplatform::Settings::set(std::string("HWProfile/") + b.name, b.value);
        EXPECT_EQ(LoadHardwareProfile(p), 0) << b.name << "=" << b.value;
    }
}

TEST_F(HardwareProfileStore, SaveReportsAFailedWrite) {
    // A settings path that is a folder cannot be written, whoever runs the test.
    fs::create_directories(dir / "taken" / "inside");
    nvplatform::Settings::setPathForTests((dir / "taken").string());
    EXPECT_EQ(SaveHardwareProfile(sample()), 0);
}

// ---- the Linux gathering ----

TEST(HardwareProfileLinux, CpuInfoAndMemInfo) {
    const std::string x86 = "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                            "model name\t: Some CPU\ncpu MHz\t\t: 2445.904\n\nprocessor\t: 1\n"
                            "cpu MHz\t\t: 1200.000\n";
    // Family 6 is reported as 586, as is 25 below, so newer x86 processors share the highest kind.
    // Text without a family line, like the ARM sample, yields 0, which the fill stores as type 4.
    EXPECT_EQ(ProcessorKindFromCpuInfo(x86), 586);
    EXPECT_EQ(ProcessorKindFromCpuInfo("vendor_id : GenuineIntel\ncpu family : 4\n"), 486);
    EXPECT_EQ(ProcessorKindFromCpuInfo("vendor_id : GenuineIntel\ncpu family : 3\n"), 386);
    EXPECT_EQ(ProcessorKindFromCpuInfo("vendor_id : AuthenticAMD\ncpu family : 25\n"), 586);
    const std::string arm = "processor\t: 0\nBogoMIPS\t: 48.00\nCPU implementer\t: 0x41\n";
    EXPECT_EQ(ProcessorKindFromCpuInfo(arm), 0);

    EXPECT_EQ(TotalRAMBytesFromMemInfo("MemTotal:       16337412 kB\nMemFree: 1 kB\n"),
              16337412ull * 1024);
    // A missing MemTotal line gives 0 rather than an error.
    EXPECT_EQ(TotalRAMBytesFromMemInfo("MemFree: 1 kB\n"), 0u);
    // 16337412 kB is 15954.5 MB: truncated to 15954.
    HWProfile p;
    auto f = plainFacts();
    f.totalRAMBytes = TotalRAMBytesFromMemInfo("MemTotal: 16337412 kB\n");
    FillHardwareProfile(p, f);
    EXPECT_EQ(p.totalRAMInMB, 15954);
}

class TimeZoneEnv : public ::testing::Test {
protected:
    // Copies the text, since a later setenv may invalidate the pointer from getenv. The optional
    // keeps an unset TZ apart from an empty one, so TearDown knows whether to restore or remove
    // it.
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        if (tz) old = tz;
    }
    void TearDown() override {
        if (old) ::setenv("TZ", old->c_str(), 1);
        else ::unsetenv("TZ");
        ::tzset();
    }
    std::optional<std::string> old;
};

// POSIX TZ offsets count positive to the west, matching the sign of the bias: EST5EDT gives 300
// and IST-5:30 gives -330. The 300 is expected on any date, so daylight saving time must not be
// included.
TEST_F(TimeZoneEnv, CollectFromThisMachine) {
    struct Row {
        const char* tz;
        int32_t bias;
        int hours;
    } rows[] = {{"UTC0", 0, 0}, {"EST5EDT", 300, 5}, {"IST-5:30", -330, -5}, {"JST-9", -540, -9}};
    for (auto& r : rows) {
        ::setenv("TZ", r.tz, 1);
        HWProfile p;
        ASSERT_EQ(CollectHardwareProfile(p), 1) << r.tz;
        EXPECT_EQ(p.timeZoneBias, r.bias) << r.tz;
        EXPECT_EQ(localTimeZone, r.hours) << r.tz;
        // The hardware differs from machine to machine, so these checks test ranges instead of
        // exact values.
        EXPECT_GE(p.processorType, 1);
        EXPECT_LE(p.processorType, 4);
        EXPECT_LE(p.processorClock, 750);
        EXPECT_GE(p.nProcessors, 1);
        EXPECT_GT(p.totalRAMInMB, 0);
        EXPECT_GT(p.largestPartitionInMB, 0);
        EXPECT_EQ(p.szVideoCardDescrip1[31], 0);
        EXPECT_EQ(p.szModemDescrip[31], 0);
    }
}

// ---- processes and the browser ----

TEST_F(HardwareProfileStore, LaunchProcessFromACommandLine) {
    fs::create_directories(dir / "my work");
    std::string prog = script("write it", "printf '%s|%s|' \"$1\" \"$2\" > out.txt; pwd >> out.txt\n");
    std::string line = "\"" + prog + "\" \"one arg\" $(two)";
    int pid = LaunchProcess(nullptr, line.c_str(), (dir / "my work").c_str());
    ASSERT_GT(pid, 0);
    ASSERT_EQ(nvplatform::Process::wait(pid, 5000), 0);
    std::ifstream in(dir / "my work" / "out.txt");
    std::stringstream s;
    s << in.rdbuf();
    // pwd prints the resolved path, so the expected one is made canonical in case the temporary
    // folder is reached through a symbolic link.
    EXPECT_EQ(s.str(), "one arg|$(two)|" + fs::canonical(dir / "my work").string() + "\n");
    EXPECT_FALSE(LastLaunchFailedOnWorkingFolder());

    EXPECT_EQ(LaunchProcess(nullptr, line.c_str(), (dir / "nowhere").c_str()), -1);
    EXPECT_TRUE(LastLaunchFailedOnWorkingFolder());
    // The flag describes the latest launch alone: a missing program clears what the missing folder
    // had just set.
    EXPECT_EQ(LaunchProcess(nullptr, "/no/such/program", ""), -1);
    EXPECT_FALSE(LastLaunchFailedOnWorkingFolder());
    EXPECT_EQ(LaunchProcess(nullptr, "", nullptr), -1);
    EXPECT_EQ(LaunchProcess(nullptr, nullptr, nullptr), -1);
}

// The browser is looked up in two steps, from .html to a class name and from there to its open
// command. This command has no %1 placeholder, so the address has to be appended as an argument.
TEST_F(HardwareProfileStore, OpenWebPageStartsTheRegisteredBrowser) {
    std::string fake = script("browser", "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n");
    nvplatform::Settings::set("Classes/.html", "htmlfile");
    nvplatform::Settings::set("Classes/htmlfile/shell/open/command", fake);
    EXPECT_EQ(OpenWebPage("https://example.com/account"), 1);
    EXPECT_TRUE(shown.empty());
    // The browser was forgotten by the caller, so wait for its output file instead.
    std::string got;
    // Polls for at most about 5 seconds (1000 * 5000 microseconds). Waiting for the final newline
    // avoids comparing a half-written file.
    for (int i = 0; i < 1000; ++i) {
        std::ifstream in(dir / "args.txt");
        std::stringstream s;
        s << in.rdbuf();
        got = s.str();
        if (!got.empty() && got.back() == '\n') break;
        ::usleep(5000);
    }
    EXPECT_EQ(got, "https://example.com/account\n");

    // LaunchBrowser keeps the working folder failure apart.
    EXPECT_EQ(LaunchBrowser(nullptr, "http://example.com", (dir / "nowhere").c_str()), -1);
    EXPECT_TRUE(LastLaunchFailedOnWorkingFolder());
    int pid = LaunchBrowser(nullptr, "http://example.com", dir.c_str());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(nvplatform::Process::wait(pid, 5000), 0);
}

// LaunchBrowser fails silently with -1, while OpenWebPage returns 0 and shows the message. That is
// why two failed calls leave one entry in shown.
TEST_F(HardwareProfileStore, NoBrowserShowsTheMessage) {
    EXPECT_EQ(LaunchBrowser(nullptr, "http://example.com", ""), -1);
    EXPECT_EQ(OpenWebPage("http://example.com"), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Web browser not found!");

    // A browser that is registered but cannot be started.
    nvplatform::Settings::set("Classes/.html", "htmlfile");
    nvplatform::Settings::set("Classes/htmlfile/shell/open/command", "/no/such/browser \"%1\"");
    EXPECT_EQ(OpenWebPage("http://example.com"), 0);
    EXPECT_EQ(shown.size(), 2u);

    // A refused address is reported and shows the same message; a null one too.
    std::string fake = script("browser", "exit 0\n");
    nvplatform::Settings::set("Classes/htmlfile/shell/open/command", fake);
    reports.clear();
    EXPECT_EQ(OpenWebPage("file:///etc/passwd"), 0);
    EXPECT_NE(reports.find("address refused"), std::string::npos);
    EXPECT_EQ(OpenWebPage(nullptr), 0);
    EXPECT_EQ(shown.size(), 4u);
}

} // namespace

namespace {
// With no hook set, the message becomes a CWaitingGump in the manager's list. The loop finds it by
// type and keeps the last match.
TEST_F(HardwareProfileStore, WithoutAHookTheMessageIsAWaitingBox) {
    SetWebPageMessageHook(nullptr);
    EXPECT_EQ(OpenWebPage("http://example.com"), 0);
    CWaitingGump* box = nullptr;
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* w = dynamic_cast<CWaitingGump*>(g)) box = w;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text, "Web browser not found!");
    // Nothing else in the test frees the box, so it is deleted here.
    delete box;
}
} // namespace
