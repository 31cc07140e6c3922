/*
 * Runs the client's tick, speech throttle, key handling, name check, saved lists, login server
 * tables and command targeting without a game server or a real clock. CAppTest puts fake clocks, a
 * send hook and a temporary folder in place of the outside world; tests then move the clock, call
 * CApp and look at its static state, the journal and the captured packets. That state is shared by
 * the whole program, so SetUp resets it before each test and TearDown takes the hooks out again.
 * Tests that put a local object behind a global pointer must restore the pointer before they end.
 */
#include "support/SystemMessageFont.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "core/UnicodeHelpers.h"
#include "comms/SpeechSenders.h"
#include "comms/TextManager.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "net/CClientSock.h"
#include "net/PacketManager.h"
#include "platform/Settings.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"
#include "world/CObj.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Milliseconds, read by CApp through tickSource. Time moves only when a test changes this, so tick
// results do not depend on the speed of the machine.
uint32_t g_now = 0;
// Seconds, kept apart from g_now: the keep-alive test moves this clock by 100 while the tick clock
// moves by only 100 ms.
uint32_t g_calendar = 0;
uint32_t FakeTicks() { return g_now; }
uint32_t FakeCalendar() { return g_calendar; }

// Packets in the order they were sent, one entry for each call of the send hook, with the packet
// id in byte 0.
std::vector<std::vector<uint8_t>> g_sent;

// The folder is made on the first call and stays the same for the whole run. It has to, because
// the file manager is started once, with ExePath pointing here, and is then kept across tests.
fs::path TestFolder() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("nv-capp-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// The shared folder goes when the program's tests are done.
class RemoveTestFolder : public ::testing::Environment {
public:
    void TearDown() override {
        // With an error code, a failed removal is ignored instead of throwing while the test
        // program shuts down.
        std::error_code ec;
        fs::remove_all(TestFolder(), ec);
    }
};
// Registered while globals are initialised, before the tests run. Google Test owns and deletes the
// environment, so nothing here frees it; the constant exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kRemoveTestFolder =
    ::testing::AddGlobalTestEnvironment(new RemoveTestFolder);

// Every test starts at tick 100000 and calendar second 5000, with an empty packet list and
// journal, no prompt pending and no focused gump.
class CAppTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp runs and destroyed after TearDown, so it covers the
    // whole test.
    nvtest::SystemMessageFont systemMessageFont;
    void SetUp() override {
        // The lambda holds this fixture's address, so TearDown must remove the sink before the
        // fixture is destroyed.
        NVReport::setSink([this](NVReportLevel l, const std::string& t) { reports.push_back(t); });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        // Throwing stops the code that asked to exit, as a real exit would, but leaves the test
        // program running to report the failure.
        NVReport::setExitHook([](int code) { throw code; });
        fs::path dir = TestFolder();
        fs::path settings = dir / "settings.cfg";
        // The settings path and ExePath are set before FileManager::startup, so the file manager
        // finds the test folder when it starts.
        nvplatform::Settings::setPathForTests(settings.string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        if (!FileManager::isStarted()) FileManager::startup();
        CApp::resetForTests();
        CApp::tickSource = FakeTicks;
        CApp::clockSource = FakeCalendar;
        g_now = 100000;
        g_calendar = 5000;
        // The time marks are set to the fake clock's present value, so that the first tick
        // measures only what the test adds. A mark left at 0 would make TickAfter(50) look like
        // 100050 ms and the tick would run.
        CApp::lastTickTime = g_now;
        CApp::lastClockStep = g_now;
        CApp::speechCostTime = g_now;
        g_sent.clear();
        // The bytes are copied because the tests look at them long after the sending call has
        // returned.
        PacketManager::setSendHook([](const uint8_t* p, size_t n) { g_sent.emplace_back(p, p + n); });
        TextManager::journal.clear();
        CInputWindow::promptPending = 0;
        CGumpManager::focusGump = nullptr;
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        CApp::resetForTests();
        delete pPlayerObject;
        // The pointer is cleared so that the next TearDown, which deletes it again, gets null and
        // not a freed player.
        pPlayerObject = nullptr;
        // Emptied, not removed: the file manager treats a known file that vanished as fatal.
        for (const char* f : {"chardata.mul", "ignore.lst", "nvobscene.lst"})
            if (fs::exists(TestFolder() / f)) std::ofstream(TestFolder() / f, std::ios::binary | std::ios::trunc);
        NVReport::setSink(nullptr);
        NVReport::setBoxHook(nullptr);
        NVReport::setExitHook(nullptr);
    }
    // Advances the fake clock and runs one tick.
    void TickAfter(uint32_t ms, int catchUp = 0) {
        g_now += ms;
        CApp::GameTick(catchUp);
    }
    // Returns copies of everything sent with this id since g_sent was last cleared. Counts
    // therefore add up through a test: a second packet shows as size 2, not 1.
    std::vector<std::vector<uint8_t>> SentWithId(uint8_t id) const {
        std::vector<std::vector<uint8_t>> out;
        for (auto& p : g_sent)
            if (!p.empty() && p[0] == id) out.push_back(p);
        return out;
    }
    // 1 + 2 + 1 + 2 + 2 = 8 bytes come before the text. The string is built from a bare pointer,
    // so the packet must carry a terminating zero.
    static std::string SpeechText(const std::vector<uint8_t>& p) {
        // 0x03: id, u16 length, mode, hue, font, then the text
        return std::string(reinterpret_cast<const char*>(p.data()) + 8);
    }
    void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
        // Opening for output empties an existing file, so a shorter content fully replaces a
        // longer one.
        std::ofstream f(TestFolder() / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> reports;
};

// ------------------------------------------------------------------ the tick

TEST_F(CAppTest, TickRunsAtMostEvery76Milliseconds) {
    // A refused tick leaves lastTickTime alone, so waiting time adds up: 50, then 75, then 76 ms
    // after the same mark. If refused calls moved the mark, frequent calls would keep the tick
    // from ever running.
    uint32_t start = g_now;
    TickAfter(50);  // 50 ms after the last tick: returns at once
    EXPECT_EQ(CApp::lastTickTime, start);
    TickAfter(25);  // 75 ms
    EXPECT_EQ(CApp::lastTickTime, start);
    TickAfter(1);  // 76 ms: runs
    EXPECT_EQ(CApp::lastTickTime, start + 76);

    // The main loop's grid: ticks 50 ms apart run every second call.
    uint32_t base = CApp::lastTickTime;
    TickAfter(50);
    EXPECT_EQ(CApp::lastTickTime, base);
    TickAfter(50);
    EXPECT_EQ(CApp::lastTickTime, base + 100);

    // A catch-up tick and the normal tick right after it: the second returns at once.
    TickAfter(200, 1);
    uint32_t caught = CApp::lastTickTime;
    // base + 100 from the tick before, plus the 200 ms just added. The catch-up tick moves the
    // same mark, which is why the normal call below finds 0 ms elapsed.
    EXPECT_EQ(caught, base + 300);
    CApp::GameTick(0);
    EXPECT_EQ(CApp::lastTickTime, caught);

    // The tick count wraps: the difference is taken unsigned.
    CApp::lastTickTime = 0xFFFFFFF0u;
    g_now = 0x50;  // 0x60 = 96 ms later
    // 0x50 minus 0xFFFFFFF0 is 0x60 in 32-bit unsigned arithmetic, and 96 is at least 76, so the
    // tick runs. A signed or plain comparison would see time going backwards.
    CApp::GameTick(0);
    EXPECT_EQ(CApp::lastTickTime, 0x50u);
}

TEST_F(CAppTest, GameClockStepsOncePerSecondAndWrapsAtMidnight) {
    // A game minute has 20 game seconds: nineteen one-second ticks give 0:19 and the twentieth
    // gives 1:00.
    for (int i = 0; i < 19; ++i) TickAfter(1000);
    EXPECT_EQ(CApp::gameMinute, 0);
    EXPECT_EQ(CApp::gameSecond, 19);
    TickAfter(1000);
    EXPECT_EQ(CApp::gameMinute, 1);
    EXPECT_EQ(CApp::gameSecond, 0);
    TickAfter(500);  // not a full second since the last step
    EXPECT_EQ(CApp::gameSecond, 0);

    CApp::gameHour = 23;
    CApp::gameMinute = 59;
    CApp::gameSecond = 19;
    // 1500 ms have passed since the last step, counting the 500 above, yet the clock moves one
    // step only. Second 19, minute 59 and hour 23 all roll over in it; a second step would leave
    // gameSecond at 1.
    TickAfter(1000);
    EXPECT_EQ(CApp::gameHour, 0);
    EXPECT_EQ(CApp::gameMinute, 0);
    EXPECT_EQ(CApp::gameSecond, 0);
}

TEST_F(CAppTest, FirstKeepAliveGoesOut61SecondsAfterLogin) {
    // 500 calendar seconds go by before login. If the timer did not follow the clock here, the
    // first ping would fall due right after login instead of 61 seconds later.
    for (int i = 0; i < 5; ++i) {
        g_calendar += 100;
        TickAfter(100);
    }
    EXPECT_TRUE(SentWithId(0x73).empty());  // not connected: the timer follows the clock
    CApp::loginConfirmed = 1;
    uint32_t loggedIn = g_calendar;
    for (int s = 1; s <= 60; ++s) {
        g_calendar = loggedIn + s;
        // Each call moves the tick clock by a full second, well over the 76 ms gate, so only the
        // calendar decides whether a ping goes out.
        TickAfter(1000);
    }
    EXPECT_TRUE(SentWithId(0x73).empty());
    g_calendar = loggedIn + 61;
    TickAfter(1000);
    auto pings = SentWithId(0x73);
    ASSERT_EQ(pings.size(), 1u);
    EXPECT_EQ(pings[0][1], 0);  // sequence byte 0
    // 60 seconds after the first ping nothing is due; at 61 the second one goes. The gap has to
    // pass 60, not just reach it.
    g_calendar = loggedIn + 121;
    TickAfter(1000);
    EXPECT_EQ(SentWithId(0x73).size(), 1u);
    g_calendar = loggedIn + 122;
    TickAfter(1000);
    EXPECT_EQ(SentWithId(0x73).size(), 2u);
}

// ------------------------------------------------------------------ speech throttle

TEST_F(CAppTest, ThrottleQueuesAndReleasesInOrder) {
    std::string forty(40, 'a');
    // The line goes out at once and its 40 characters become the cost. That is above the limit of
    // 30, so the next lines are held.
    SendSpeech(forty.c_str(), 40, 0);
    EXPECT_EQ(SentWithId(0x03).size(), 1u);
    EXPECT_EQ(CApp::speechCost, 40);
    EXPECT_FALSE(CApp::IsSpeechAllowed());

    SendSpeech("first", 5, 0);
    SendSpeech("second", 6, 0);
    // Still the one packet: both lines wait in the queue, and each attempt adds its own report to
    // the journal.
    EXPECT_EQ(SentWithId(0x03).size(), 1u);
    EXPECT_EQ(CApp::speechQueue.count, 2);
    ASSERT_GE(TextManager::journal.size(), 2u);
    // (40 + 0 - 30) / 30 = 0, then (40 + 5 - 30) / 30 = 0
    EXPECT_EQ(TextManager::Texts()[0], "[Spam detected, speech queued for 0 seconds]");

    // 100 ms at 30 a second removes 3 a tick: 37, 34, 31, 28 -> out at the fourth tick.
    for (int i = 0; i < 3; ++i) TickAfter(100);
    // 31 is still above 30, so nothing leaves yet. The fourth tick brings the cost to 28 and frees
    // the first line.
    EXPECT_EQ(CApp::speechCost, 31);
    EXPECT_EQ(SentWithId(0x03).size(), 1u);
    TickAfter(100);
    auto spoken = SentWithId(0x03);
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(SpeechText(spoken[1]), "first");
    // A released line is charged like a fresh one, 28 + 5 = 33. That takes the cost over the limit
    // again, so a single tick does not empty the whole queue.
    EXPECT_EQ(CApp::speechCost, 28 + 5);
    // 33 -> 30 -> 27: the second line follows two ticks later.
    TickAfter(100);
    EXPECT_EQ(SentWithId(0x03).size(), 2u);
    TickAfter(100);
    spoken = SentWithId(0x03);
    ASSERT_EQ(spoken.size(), 3u);
    EXPECT_EQ(SpeechText(spoken[2]), "second");
    EXPECT_EQ(CApp::speechQueue.count, 0);
}

TEST_F(CAppTest, ReportedWaitGrowsWithTheQueue) {
    CApp::speechCost = 100;
    std::string line(50, 'b');
    // The line is queued before the report so that its 50 characters count. The other way round
    // the wait would be (100 + 0 - 30) / 30 = 2.
    CApp::QueueSpeech(line.c_str(), 50, 0);
    CApp::ReportSpamQueued();  // (100 + 50 - 30) / 30 = 4
    ASSERT_FALSE(TextManager::journal.empty());
    EXPECT_EQ(TextManager::Texts().back(), "[Spam detected, speech queued for 4 seconds]");
}

TEST_F(CAppTest, SmallOrZeroSpamLimitStillLetsSpeechOut) {
    // At limit 5 a 100 ms tick is worth half a character, so fractions must add up across ticks or
    // the cost would never fall. From 40 down to 5 takes about 70 ticks, within the 80 allowed.
    // Zero and negative limits must still let the line out within 10.
    struct Row { int limit; int ticksAtMost; } rows[] = {{0, 10}, {-4, 10}, {5, 80}, {9, 50}};
    for (auto& r : rows) {
        CApp::speechQueue.Clear();
        g_sent.clear();
        CApp::spamLimit = r.limit;
        CApp::speechCost = 40;
        // Cost, carry and time are all set again for each row, so that no remainder from one limit
        // shortens the wait of the next.
        CApp::speechCostCarry = 0;
        CApp::speechCostTime = g_now;
        SendSpeech("held", 4, 0);  // reports (no division by zero) and queues
        ASSERT_EQ(CApp::speechQueue.count, 1) << r.limit;
        int ticks = 0;
        // The bound of 1000 turns a queue that never empties into a failed check below instead of
        // an endless loop.
        while (CApp::speechQueue.count && ticks < 1000) {
            TickAfter(100);
            ++ticks;
        }
        EXPECT_EQ(CApp::speechQueue.count, 0) << "SpamLimit " << r.limit;
        EXPECT_LE(ticks, r.ticksAtMost) << "SpamLimit " << r.limit;
        EXPECT_EQ(SentWithId(0x03).size(), 1u);
    }
}

TEST_F(CAppTest, SpeechQueueIsBounded) {
    // The cost is far over the limit and no tick runs in this test, so each line is queued and
    // none leaves. The last 10 find the queue full and are dropped.
    CApp::speechCost = 1000;
    for (int i = 0; i < CApp::kMaxQueuedSpeech + 10; ++i) SendSpeech("x", 1, 0);
    EXPECT_EQ(CApp::speechQueue.count, CApp::kMaxQueuedSpeech);
    std::vector<uint16_t> wide = {'h', 'i', 0};
    // The 16-bit overload shares the queue and its limit, so this line is dropped as well.
    CApp::QueueSpeech(wide.data(), 2, 0);
    EXPECT_EQ(CApp::speechQueue.count, CApp::kMaxQueuedSpeech);
}

// ------------------------------------------------------------------ keys

TEST_F(CAppTest, EscapeAnswersAPromptBeforeCancellingATarget) {
    CInputWindow::promptPending = 1;
    CApp::targeting = 1;
    // One Escape does one thing. The first answers the prompt and leaves targeting on with no
    // cancel packet; only the second, with no prompt left, cancels the target.
    CApp::HandleChar(27);
    EXPECT_EQ(CInputWindow::promptPending, 0);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_TRUE(SentWithId(0x6C).empty());

    CApp::HandleChar(27);
    EXPECT_EQ(CApp::targeting, 0);
    auto cancels = SentWithId(0x6C);
    ASSERT_EQ(cancels.size(), 1u);
}

TEST_F(CAppTest, CharactersGoToTheSpeechLineWithoutFocusInTheWorldOnly) {
    std::vector<datagen::FontSlot> slots(25);
    // Only slot 3 gets glyphs, each 5 pixels wide. This load affects the global font table, which
    // is why the test empties it at the end.
    slots[3] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 5; });
    const auto fonts = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(fonts.data(), fonts.size()), 1);
    CInputWindow line;
    // The global now points at a local object, so it must be set back to null before the function
    // returns.
    pInputWindow = &line;
    // On the login screens the line takes nothing, and Enter sends nothing.
    for (int c : {int('h'), int('i'), 13}) CApp::HandleChar(c);
    EXPECT_TRUE(line.text.empty());
    EXPECT_TRUE(SentWithId(0x03).empty());
    // The same keys that were ignored above are taken once this flag is set; nothing else changes
    // between the two halves.
    CApp::inGame = 1;
    CApp::HandleChar('h');
    CApp::HandleChar('i');
    CApp::HandleChar(9);   // Tab without focus: nothing
    CApp::HandleChar(27);  // Escape with nothing pending: like Tab
    EXPECT_EQ(line.text, "hi");
    // The gump is deleted while the line that holds its pointer still exists, and the global is
    // cleared right after.
    delete line.inputGump;
    pInputWindow = nullptr;
    FontManager::clearFonts();
}

// ------------------------------------------------------------------ names

TEST(NameCheck, Table) {
    // The rows are near misses. Lordan is refused while Al Lord passes, so that word counts at the
    // start, even inside a longer one. Mage is refused as a whole word in any place or case, but
    // Mageling passes. One dash may end a name (Bob-), while two dashes or a space and a dash
    // together may not stand.
    struct Row { const char* name; bool refused; } rows[] = {
        {"A", false},          {"Lordan", true},      {"Al Lord", false},   {"Bob--Smith", true},
        {"Bob -Smith", true},  {"9Lives", true},      {"Bob-", false},      {"Mageling", false},
        {"Sir Mage", true},    {"mage", true},        {"Mage the Bold", true}, {"Grandmastery", false},
        {"Lady Jane", true},   {"gm Bob", true},      {"Seer", true},       {"Velcaster", true},
        {"Ann.Frozen", true},  {"", true},            {"Bob_Smith", true},  {"O'Neil", false},
        {"Caelith", true},     {"Morvain Hale", true}, {"Big Nv", true},    {"Navy", false},
    };
    for (auto& r : rows) EXPECT_EQ(CApp::IsInvalidCharacterName(r.name) != 0, r.refused) << r.name;
    // Null is answered like an empty name, with a refusal, and is not read.
    EXPECT_NE(CApp::IsInvalidCharacterName(nullptr), 0);
    EXPECT_TRUE(CApp::IsIllegalNameChar('1'));
    EXPECT_FALSE(CApp::IsIllegalNameChar('\''));
}

TEST(OldPasswordForm, ScrambleIsReversibleAndStaysPrintable) {
    char text[128];
    // Codes 32 to 126 fill indexes 0 to 94, each printable character once, and the terminator goes
    // at 95.
    for (int c = 32; c < 127; ++c) text[c - 32] = static_cast<char>(c);
    text[95] = '\0';
    std::string before = text;
    CApp::ScramblePassword(text);
    EXPECT_NE(before, text);
    // The result must stay within 32 to 126. A zero in the middle would cut the string short, and
    // unscrambling could not bring back the rest.
    for (int i = 0; i < 95; ++i) {
        EXPECT_GE(static_cast<unsigned char>(text[i]), 32);
        EXPECT_LE(static_cast<unsigned char>(text[i]), 126);
    }
    CApp::UnscramblePassword(text);
    EXPECT_EQ(before, text);
}

// ------------------------------------------------------------------ files

TEST_F(CAppTest, CharDataFullAndShort) {
    // No file at all (never opened before in this program): the defaults stay.
    CApp::charSpeechHues[3] = 1;
    CApp::LoadCharData();
    // The entry was 1 before the load, so 690 shows that loading writes the defaults first and
    // does not merely leave old values standing.
    EXPECT_EQ(CApp::charSpeechHues[3], 690);
    EXPECT_EQ(CApp::charEmoteHues[3], 549);

    // Ten 16-bit values, low byte first: five speech hues (100 to 104), then five emote hues (105
    // to 109).
    std::vector<uint8_t> full;
    for (int i = 0; i < 10; ++i) {
        uint16_t v = static_cast<uint16_t>(100 + i);
        full.push_back(v & 0xFF);
        full.push_back(v >> 8);
    }
    WriteFile("chardata.mul", full);
    CApp::defaultChar = 2;
    CApp::LoadCharData();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CApp::charSpeechHues[i], 100 + i);
        EXPECT_EQ(CApp::charEmoteHues[i], 105 + i);
    }
    // defaultChar is 2, so loading also sets the current hues from entry 2 of both lists: 100 + 2
    // and 105 + 2.
    EXPECT_EQ(CApp::speechHue, 102);
    EXPECT_EQ(CApp::emoteHue, 107);

    // 12 bytes hold six values: the five speech hues and the first emote hue. The other emote hues
    // return to 549 and do not keep 106 to 109 from the load before.
    WriteFile("chardata.mul", std::vector<uint8_t>(full.begin(), full.begin() + 12));
    CApp::LoadCharData();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(CApp::charSpeechHues[i], 100 + i);
    EXPECT_EQ(CApp::charEmoteHues[0], 105);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(CApp::charEmoteHues[i], 549);

    // Saved and read back.
    CApp::charEmoteHues[4] = 0x1234;
    CApp::SaveCharData();
    // Ten values of two bytes each. The whole table is written, although the last load found only
    // part of it.
    EXPECT_EQ(fs::file_size(TestFolder() / "chardata.mul"), 20u);
    CApp::LoadCharData();
    EXPECT_EQ(CApp::charEmoteHues[4], 0x1234);

    // A file that exists but is empty gives the same defaults as no file.
    WriteFile("chardata.mul", {});
    CApp::LoadCharData();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CApp::charSpeechHues[i], 690);
        EXPECT_EQ(CApp::charEmoteHues[i], 549);
    }
}

// Builds one 34-byte record: a name field of 30 bytes padded with zeros, then the serial, low byte
// first, so 0x1234 becomes 34 12 00 00. A name of 30 characters fills the field and leaves no
// terminator.
std::vector<uint8_t> IgnoreRecord(const char* name, uint32_t serial) {
    std::vector<uint8_t> r(34, 0);
    std::memcpy(r.data(), name, std::min<size_t>(std::strlen(name), 30));
    for (int i = 0; i < 4; ++i) r[30 + i] = static_cast<uint8_t>(serial >> (8 * i));
    return r;
}

TEST_F(CAppTest, IgnoreListRecordsAndBounds) {
    std::vector<uint8_t> bytes;
    auto add = [&](std::vector<uint8_t> r) { bytes.insert(bytes.end(), r.begin(), r.end()); };
    add(IgnoreRecord("Gorvath", 0x00001234));
    add(IgnoreRecord(std::string(30, 'Z').c_str(), 0xA1B2C3D4));  // no terminator in the field
    WriteFile("ignore.lst", bytes);
    CApp::LoadFilterLists();
    ASSERT_EQ(CApp::numIgnored, 2);
    EXPECT_STREQ(CApp::ignoreNames[0], "Gorvath");
    EXPECT_EQ(CApp::ignoreSerials[0], 0x1234u);
    // 30 letters went in and 29 come out: the last place is given to a terminator. The serial
    // after it is still read from its own offset, so the cut does not shift the record.
    EXPECT_EQ(std::string(CApp::ignoreNames[1]), std::string(29, 'Z'));
    EXPECT_EQ(CApp::ignoreSerials[1], 0xA1B2C3D4u);
    EXPECT_TRUE(CApp::IsIgnoredSerial(0xA1B2C3D4u));
    EXPECT_FALSE(CApp::IsIgnoredSerial(0x1235u));

    // More records than the table holds: the first 20 are kept.
    bytes.clear();
    // Serials run from 1000 to 1024. With 20 kept, 1019 is the last one found and 1020 the first
    // one missing.
    for (int i = 0; i < 25; ++i) add(IgnoreRecord(("P" + std::to_string(i)).c_str(), 1000u + i));
    WriteFile("ignore.lst", bytes);
    CApp::LoadFilterLists();
    EXPECT_EQ(CApp::numIgnored, CApp::kMaxIgnored);
    EXPECT_TRUE(CApp::IsIgnoredSerial(1019));
    EXPECT_FALSE(CApp::IsIgnoredSerial(1020));

    // Saved and read back byte for byte.
    CApp::numIgnored = 0;
    CApp::AddIgnored("Tess", 7);
    // Argument 1 writes the ignore list and 0, used in the next test, the word list.
    CApp::SaveFilterList(1);
    std::ifstream in(TestFolder() / "ignore.lst", std::ios::binary);
    std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
    // Comparing the whole file also shows that the 25 older records are gone and that the name
    // field is padded with zeros.
    EXPECT_EQ(saved, IgnoreRecord("Tess", 7));
}

TEST_F(CAppTest, ObsceneWordListRoundTripAndBounds) {
    auto word = [](const char* s) {
        std::vector<uint16_t> v;
        for (; *s; ++s) v.push_back(static_cast<unsigned char>(*s));
        v.push_back(0);
        return v;
    };
    CApp::AddObsceneWord(word("grot").data());
    // Units above 0xFF check that both bytes of a unit survive the save and load.
    std::vector<uint16_t> cjk = {0x4E00, 0x4E8C, 0};
    CApp::AddObsceneWord(cjk.data());
    CApp::SaveFilterList(0);
    // Not plain UTF-16 on disk.
    std::ifstream in(TestFolder() / "nvobscene.lst", std::ios::binary);
    std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), {});
    // Four units and a line end, then two units and a line end, at two bytes each: 16 bytes. A
    // saved line ends in one unit, not in a CR LF pair.
    ASSERT_EQ(raw.size(), (4 + 1 + 2 + 1) * 2u);
    EXPECT_NE(raw[0], 'g');
    CApp::numObsceneWords = 0;
    CApp::LoadFilterLists();
    ASSERT_EQ(CApp::numObsceneWords, 2);
    EXPECT_EQ(UnicodeStrCmp(CApp::obsceneWords[0], word("grot").data()), 0);
    EXPECT_EQ(UnicodeStrCmp(CApp::obsceneWords[1], cjk.data()), 0);

    // A file written by hand: CR LF line ends, an empty line, an over-long word, 90 words.
    std::vector<uint8_t> bytes;
    // Writes one unit as the loader expects it, scrambled first and then low byte first. Line ends
    // pass through here too, so they are scrambled like the letters.
    auto put = [&](uint16_t u) {
        uint16_t s = CApp::ScrambleWordUnit(u);
        bytes.push_back(s & 0xFF);
        bytes.push_back(s >> 8);
    };
    auto line = [&](const std::string& w) {
        for (char c : w) put(static_cast<unsigned char>(c));
        put('\r');
        put('\n');
    };
    line(std::string(45, 'q'));
    line("");
    for (int i = 0; i < 90; ++i) line("w" + std::to_string(i));
    WriteFile("nvobscene.lst", bytes);
    CApp::LoadFilterLists();
    EXPECT_EQ(CApp::numObsceneWords, CApp::kMaxObsceneWords);
    // The 45 letters are cut to 29 and the rest is discarded. Had the rest been taken as another
    // word, entry 1 would not be w0; the empty line takes no entry either.
    EXPECT_EQ(UnicodeStrLen(CApp::obsceneWords[0]), 29);
    EXPECT_EQ(UnicodeStrCmp(CApp::obsceneWords[1], word("w0").data()), 0);
    // The long word holds entry 0, so w0 to w78 fill 1 to 79. Words after the table is full are
    // ignored.
    EXPECT_EQ(UnicodeStrCmp(CApp::obsceneWords[79], word("w78").data()), 0);
}

// ------------------------------------------------------------------ login servers

TEST_F(CAppTest, ShardAndCityListsHoldCountPlusOneEntries) {
    CApp::AllocShardList(3);
    ASSERT_EQ(CApp::numShards, 3);
    // The loop includes index 3: a list of 3 has four usable entries, and the extra one starts
    // cleared like the rest.
    for (int i = 0; i <= 3; ++i) {
        EXPECT_EQ(CApp::shardInfo.names[i], nullptr);
        EXPECT_EQ(CApp::shardInfo.ids[i], 0);
        EXPECT_EQ(CApp::shardInfo.pingScores[i], 0);
        EXPECT_EQ(CApp::shardInfo.timeZones[i], 0);
        EXPECT_EQ(CApp::shardAddrs[i], 0u);
    }
    // Names are allocated with new[] because the list owns them and frees them when it is replaced
    // or released.
    CApp::shardInfo.names[0] = new char[6]{'A', 'l', 'p', 'h', 'a', 0};
    CApp::shardInfo.names[3] = new char[2]{'Z', 0};  // the extra entry is owned too
    CApp::AllocShardList(1);                          // a new list replaces the old one and its names
    EXPECT_EQ(CApp::numShards, 1);
    // Index 1 is the extra entry of a list of one, so reading it is within bounds.
    EXPECT_EQ(CApp::shardInfo.names[1], nullptr);

    CApp::AllocCityList(2);
    ASSERT_EQ(CApp::numCities, 2);
    CApp::cityInfo.texts[2] = new char[10]{'T', 'o', 'w', 'n', ':', ' ', 'I', 'n', 'n', 0};
    CApp::cityInfo.indices[2] = 2;
    CApp::FreeCityList();
    EXPECT_EQ(CApp::numCities, 0);
    EXPECT_EQ(CApp::cityInfo.texts, nullptr);

    CApp::AllocShardList(-4);  // a bad count makes an empty list
    EXPECT_EQ(CApp::numShards, 0);
    // An empty list still has its arrays, with the one extra entry. They become null only after
    // FreeShardList.
    ASSERT_NE(CApp::shardAddrs, nullptr);
    CApp::FreeShardList();
    EXPECT_EQ(CApp::shardAddrs, nullptr);
    EXPECT_EQ(CApp::shardInfo.names, nullptr);
}

TEST_F(CAppTest, LoginServerTablesAreBounded) {
    // The port encodes the position, 7000 + i, so that the test can tell which entry was chosen:
    // index 7 must give 7007. The first argument picks the main (0) or backup (1) table.
    for (int i = 0; i < 10; ++i) CApp::AddLoginServerEntry(0, 0x7F000001, static_cast<uint16_t>(7000 + i), nullptr);
    EXPECT_EQ(CApp::numLoginServers, CApp::kMaxLoginServers);
    EXPECT_EQ(CApp::loginServerIndex, 0);
    CApp::loginServerIndex = 7;
    ChooseServer(0);
    EXPECT_EQ(CApp::serverAddr, 0x7F000001u);
    EXPECT_EQ(CApp::serverPort, 7007);
    for (int i = 0; i < 9; ++i) CApp::AddLoginServerEntry(1, 0x0A000001, 80, nullptr);
    EXPECT_EQ(CApp::numBackupLoginServers, CApp::kMaxLoginServers);
}

TEST_F(CAppTest, ChooseServerWithoutEntryInUse) {
    CClientSock* saved = pClientSock;
    CClientSock sock;
    sock.gameMode = 1;  // left over from the last game server
    sock.scramblerBypass = 1;
    pClientSock = &sock;
    CApp::serverAddr = 0x01020304;
    CApp::loginConfirmed = 1;
    // With no entry to choose, the address stays as it was, but the login and socket flags are
    // still cleared for a new connection.
    ChooseServer(0);
    EXPECT_EQ(CApp::serverAddr, 0x01020304u);  // unchanged
    EXPECT_EQ(CApp::loginConfirmed, 0);
    EXPECT_EQ(sock.gameMode, 0);
    EXPECT_EQ(sock.scramblerBypass, 0);
    EXPECT_EQ(suspendDrawing, 1);
    // ChooseServer left drawing suspended. The test lifts that by hand, and puts the socket
    // pointer back before the local socket goes out of scope.
    suspendDrawing = 0;
    pClientSock = saved;
}

TEST_F(CAppTest, ConnectWithNoLoginServerFailsCleanly) {
    CClientSock* saved = pClientSock;
    CClientSock sock;
    pClientSock = &sock;
    EXPECT_EQ(CApp::ConnectToLoginServer(), 0);  // no division by zero
    // With nothing to connect to, the reconnect flag stays off; the test below sees it on after a
    // connection succeeds.
    EXPECT_EQ(CApp::reconnectOnLoss, 0);
    pClientSock = saved;
}

TEST_F(CAppTest, ConnectToAListeningLoginServer) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(0x7F000001);
    // The port was left at 0, so the system picks a free one, which getsockname then reads back.
    // This avoids a clash with a port already in use.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    ::listen(listener, 4);
    // sockaddr_in holds the port in network order, while the server table is given it in host
    // order.
    uint16_t port = ntohs(addr.sin_port);

    CClientSock* saved = pClientSock;
    auto* sock = new CClientSock;
    pClientSock = sock;
    CApp::AddLoginServerEntry(0, 0x7F000001, port, nullptr);
    // Nobody calls accept. The system completes the connection from the listen backlog, so the
    // client side opens all the same.
    EXPECT_EQ(CApp::ConnectToLoginServer(), 1);
    EXPECT_EQ(CApp::reconnectOnLoss, 1);
    EXPECT_TRUE(sock->IsOpen());
    EXPECT_EQ(CApp::ConnectToLoginServer(), 1);  // already open
    delete sock;
    pClientSock = saved;
    ::close(listener);
}

// ------------------------------------------------------------------ war mode and commands

TEST_F(CAppTest, WarModeToggleAndAnswer) {
    // The player needs no delete here: TearDown frees pPlayerObject.
    pPlayerObject = new CPlayerMobile;
    // -1 asks for the opposite of the present mode. The new player is at peace, so the packet asks
    // for 1.
    CApp::RequestWarMode(-1);
    auto war = SentWithId(0x72);
    ASSERT_EQ(war.size(), 1u);
    EXPECT_EQ(war[0][1], 1);
    // Before the server's first war-mode packet the trailing bytes go out as 4, 0, 0.
    EXPECT_EQ(war[0][2], 4);
    EXPECT_EQ(war[0][3], 0);
    EXPECT_EQ(war[0][4], 0);
    EXPECT_EQ(CApp::pendingWarMode, 1);
    EXPECT_TRUE(SentWithId(0x2C).empty());
    CApp::SetWarMode(1);
    // -1 means that no request is waiting. SetWarMode, standing for the server's answer, clears
    // the pending value and puts the mode on the player.
    EXPECT_EQ(CApp::pendingWarMode, -1);
    EXPECT_TRUE(pPlayerObject->warMode);

    pPlayerObject->graphic = 402;  // a ghost: the dead player first chooses to stay one
    CApp::RequestWarMode(-1);
    auto res = SentWithId(0x2C);
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(res[0][1], 0);
    // The player is in war mode by now, so the same toggle asks for 0, and it goes out along with
    // the ghost's 0x2C packet.
    EXPECT_EQ(SentWithId(0x72).back()[1], 0);
}

TEST_F(CAppTest, CommandTargets) {
    // Skips the four bytes before the text; the fourth of them, index 3, is the command type
    // checked separately below.
    auto commandText = [](const std::vector<uint8_t>& p) { return std::string(reinterpret_cast<const char*>(p.data()) + 4); };
    // Kind 0 sends at once.
    CApp::RequestTargetForCommand("where", 0, 0);
    auto sent = SentWithId(0x12);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0][3], 0x27);
    EXPECT_EQ(commandText(sent[0]), "where");

    // Kind 2 on a static item: nothing is sent and targeting ends.
    CApp::RequestTargetForCommand("inspect", 2, 0);
    EXPECT_EQ(CApp::targeting, 1);
    EXPECT_EQ(CApp::targetCallback, &CApp::SendCommandTarget);
    CObj wall;
    CApp::targetCallback(&wall);
    // The count is still 1, from the command sent at once. The callback ends targeting and clears
    // itself even when it sends nothing, so a later click cannot reuse it.
    EXPECT_EQ(SentWithId(0x12).size(), 1u);
    EXPECT_EQ(CApp::targeting, 0);
    EXPECT_EQ(CApp::targetCallback, nullptr);

    // Kind 2 on a mobile with a number.
    CApp::RequestTargetForCommand("", 2, 12);
    CMobile m;
    m.serial = 0x1234;
    CApp::targetCallback(&m);
    sent = SentWithId(0x12);
    ASSERT_EQ(sent.size(), 2u);
    // A command given by number goes out as type 0x2F, where the text commands use 0x27. The
    // serial follows in decimal: 0x1234 is 4660.
    EXPECT_EQ(sent[1][3], 0x2F);
    EXPECT_EQ(commandText(sent[1]), "12 4660");

    // Kind 1 on a place.
    CApp::RequestTargetForCommand("mark", 1, 0);
    CObj spot;
    spot.locX = 100;
    spot.locY = 200;
    spot.z = -5;
    CApp::targetCallback(&spot);
    sent = SentWithId(0x12);
    ASSERT_EQ(sent.size(), 3u);
    // The place is added to the text as x, y and z in decimal, and a negative height keeps its
    // sign.
    EXPECT_EQ(commandText(sent[2]), "mark 100 200 -5");
    // Kind 1 without a place ends without sending.
    CApp::RequestTargetForCommand("mark", 1, 0);
    CApp::targetCallback(nullptr);
    EXPECT_EQ(SentWithId(0x12).size(), 3u);
    EXPECT_EQ(CApp::targeting, 0);
}

TEST(ClearRingArea, SplitsRowsAtTheBufferEnd) {
    const int w = 8, h = 4;
    std::vector<uint16_t> buf(w * h, 0xFFFF);
    // Start 6 pixels before the end: row 0 covers 26..29 (width 4); row 1 starts at 34 -> 2.
    ClearRingArea(buf.data(), w, h, 26, 4, 2);
    std::vector<uint16_t> expect(w * h, 0xFFFF);
    for (int i = 26; i < 30; ++i) expect[i] = 0;
    // Row 1 starts at 26 + 8 = 34, which wraps in the 32-pixel buffer to 2.
    for (int i = 2; i < 6; ++i) expect[i] = 0;
    EXPECT_EQ(buf, expect);
    // A row that passes the end: from 30, width 4 -> 30, 31 and 0, 1.
    std::fill(buf.begin(), buf.end(), 0xFFFF);
    ClearRingArea(buf.data(), w, h, 30, 4, 1);
    std::fill(expect.begin(), expect.end(), 0xFFFF);
    // 30 + 4 = 34 passes the end at 32, so two pixels are cleared at the end and the other two at
    // the start.
    expect[30] = expect[31] = expect[0] = expect[1] = 0;
    EXPECT_EQ(buf, expect);
    // Sizes beyond the buffer are cut to it.
    std::fill(buf.begin(), buf.end(), 0xFFFF);
    // 100 by 100 is cut to 8 by 4. From start 3 those 32 pixels wrap around and cover the whole
    // buffer without writing outside it.
    ClearRingArea(buf.data(), w, h, 3, 100, 100);
    EXPECT_EQ(buf, std::vector<uint16_t>(w * h, 0));
}

} // namespace
