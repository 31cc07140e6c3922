// The main loop's timing, the key dispatch, the size rules, the paste, the cursor timer and the
// small services of the main window.
#include "core/Globals.h"
#include "core/MainWindow.h"

#include "core/MainWindowFixture.h"
#include "gump/CGump.h"
#include "gump/CInputWindow.h"
#include "gump/CMacro.h"
#include "gump/MouseManager.h"
#include "net/PacketManager.h"
#include "windows/OptionsGump.h"
#include "platform/ThreadTimer.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <string>
#include <vector>

namespace {
using nvtest::ExitCalled;

// ---------------------------------------------------------------- loop timing

TEST(MainLoopTiming, TicksOnTheFiftyMillisecondGrid) {
    struct Row {
        uint32_t last, now;
        bool frameSkipping;
        std::vector<int> ticks; // catch-up flags of the ticks run, in order
        uint32_t newLast;
    } rows[] = {
        {1000, 1049, false, {}, 1000},         // 49 ms: not due
        {1000, 1050, false, {0}, 1050},        // exactly one period
        {1000, 1070, false, {0}, 1050},        // 70 ms: one tick, the grid keeps its phase
        {1000, 1099, true, {0}, 1050},         // just under two periods
        {1000, 1100, true, {1, 0}, 1100},      // two periods late: catch-up first, grid restarts
        {1000, 1120, true, {1, 0}, 1120},      // 120 ms with frame skipping
        {1000, 1120, false, {0}, 1120},        // 120 ms without: the one tick draws
        {0xFFFFFFF0u, 0x00000040u, false, {0}, 0x00000022u}, // 80 ms across the wrap
        {0xFFFFFFF0u, 0x00000010u, false, {}, 0xFFFFFFF0u},  // 32 ms across the wrap
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.last) + " -> " + std::to_string(r.now));
        std::vector<int> ran;
        uint32_t got = MainLoopTimingStep(r.now, r.last, 50, r.frameSkipping, [&](int c) { ran.push_back(c); });
        EXPECT_EQ(ran, r.ticks);
        EXPECT_EQ(got, r.newLast);
    }
}

class MainWindowTest : public nvtest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        PacketManager::setSendHook([this](const uint8_t* p, size_t n) { sent.emplace_back(p, p + n); });
    }
    void TearDown() override {
        PacketManager::setSendHook(nullptr);
        delete pInputWindow;
        pInputWindow = nullptr;
        ShellTest::TearDown();
    }
    LRESULT key(uint32_t msg, uint32_t vk, bool repeat = false, uint32_t mods = 0) {
        uint32_t data = 1 | (repeat ? (1u << 30) : 0);
        return MainWndProc(1, msg, vk, MakeKeyLParam(data, mods));
    }
    int warPackets() const {
        int n = 0;
        for (auto& p : sent)
            if (!p.empty() && p[0] == 0x72) ++n;
        return n;
    }
    std::vector<std::vector<uint8_t>> sent;
};

// A gump that records what it is given.
class RecordingGump : public CGump {
public:
    explicit RecordingGump(bool singleLine = false) : singleLine_(singleLine) {}
    void OnChar(int code) override { chars.push_back(code); }
    bool IsInputControlGump() const override { return singleLine_; }
    std::vector<int> chars;

private:
    bool singleLine_;
};

// ---------------------------------------------------------------- keys

TEST_F(MainWindowTest, NavigationKeysReachTheFocusedGumpAsE000PlusCode) {
    RecordingGump g;
    CGumpManager::focusGump = &g;
    configValues().holdTabForCombat = false;
    const uint32_t nav[] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x2D, 0x2E};
    for (uint32_t vk : nav) EXPECT_EQ(key(WM_KEYDOWN, vk), 0);
    key(WM_KEYDOWN, 0x20); // not a navigation key: the default procedure
    key(WM_KEYDOWN, 0x2C);
    key(WM_KEYDOWN, 0x29);
    std::vector<int> want;
    for (uint32_t vk : nav) want.push_back(0xE000 + static_cast<int>(vk));
    EXPECT_EQ(g.chars, want);
    CGumpManager::focusGump = nullptr;
}

TEST_F(MainWindowTest, WithoutFocusKeysGoToTheSpeechLine) {
    pInputWindow = new CInputWindow;
    key(WM_KEYDOWN, 'A');
    EXPECT_EQ(pInputWindow->lastKey, uint32_t('A'));
    key(WM_KEYDOWN, 0x25);
    EXPECT_EQ(pInputWindow->lastKey, 0x25u);
}

TEST_F(MainWindowTest, TabHeldWithHoldTabForCombat) {
    configValues().holdTabForCombat = true;
    key(WM_KEYDOWN, 0x09);
    EXPECT_EQ(CApp::pendingWarMode, 1);
    EXPECT_EQ(warPackets(), 1);
    key(WM_KEYDOWN, 0x09, true); // auto-repeats while held change nothing
    key(WM_KEYDOWN, 0x09, true);
    EXPECT_EQ(warPackets(), 1);
    key(WM_KEYUP, 0x09);
    EXPECT_EQ(CApp::pendingWarMode, 0);
    EXPECT_EQ(warPackets(), 2);
    key(WM_KEYUP, 0x09); // already at peace
    EXPECT_EQ(warPackets(), 2);
}

TEST_F(MainWindowTest, TabTogglesWithoutHoldTabButNotOnRepeat) {
    configValues().holdTabForCombat = false;
    key(WM_KEYDOWN, 0x09);
    EXPECT_EQ(warPackets(), 1);
    key(WM_KEYDOWN, 0x09, true);
    EXPECT_EQ(warPackets(), 1);
    key(WM_KEYUP, 0x09);
    EXPECT_EQ(warPackets(), 1);
}

TEST_F(MainWindowTest, OptionsKeyFieldTakesThePressFirst) {
    configValues().holdTabForCombat = false;
    auto* options = new OptionsGump;
    auto* field = new RecordingGump;
    CGumpManager::startup();
    CGumpManager::AddGump(options, nullptr, 0);
    CGumpManager::AddGump(field, options, 0);
    options->keyField = field;
    CGumpManager::focusGump = field;
    CMacro m; // a macro on the same key must not run
    m.key = 0x25;
    CApp::firstMacro = &m;
    macroRuns = 0;
    MainWndProc(1, WM_KEYDOWN, 0x25, MakeKeyLParam(0x014B0001u, 0));
    EXPECT_EQ(options->keyChanges, 1);
    EXPECT_EQ(lastKeyCode, 0x25);
    EXPECT_EQ(static_cast<uint32_t>(lastKeyData), 0x014B0001u);
    EXPECT_TRUE(field->chars.empty());
    EXPECT_EQ(macroRuns, 0);
    CApp::firstMacro = nullptr;
    CGumpManager::shutdown();
}

TEST_F(MainWindowTest, FirstMatchingMacroRunsByIndex) {
    CMacro a, b, c;
    a.key = 'Q';                  // plain Q
    b.key = 'Q', b.ctrl = 1;      // Ctrl+Q
    c.key = 'Q', c.ctrl = 1;      // a later duplicate never runs
    a.next = &b;
    b.next = &c;
    CApp::firstMacro = &a;
    pInputWindow = new CInputWindow;
    macroRuns = 0;
    key(WM_KEYDOWN, 'Q', false, nvplatform::kModCtrl);
    EXPECT_EQ(lastMacroRun, 1);
    EXPECT_EQ(ctrlKeyDown, 1);
    key(WM_KEYDOWN, 'Q', false, nvplatform::kModCtrl | nvplatform::kModShift); // no macro: the speech line
    EXPECT_EQ(macroRuns, 1);
    EXPECT_EQ(pInputWindow->lastKey, uint32_t('Q'));
    CApp::firstMacro = nullptr;
}

TEST_F(MainWindowTest, AcceleratorTable142) {
    const uint8_t footsteps = CApp::footsteps;
    NVMsg m{1, WM_KEYDOWN, 'F', MakeKeyLParam(1, nvplatform::kModCtrl | nvplatform::kModShift)};
    EXPECT_EQ(TranslateAccelerator(1, m), CMD_FOOTSTEPS);
    EXPECT_NE(CApp::footsteps, footsteps);
    m.lParam = MakeKeyLParam(1, nvplatform::kModCtrl); // Ctrl+F alone is no accelerator
    EXPECT_EQ(TranslateAccelerator(1, m), 0u);
    m = {1, WM_KEYDOWN, 'Z', MakeKeyLParam(1, nvplatform::kModCtrl)};
    EXPECT_EQ(TranslateAccelerator(1, m), CMD_CTRL_Z);
    m = {1, WM_SYSKEYDOWN, 'Z', MakeKeyLParam(1, nvplatform::kModAlt)};
    EXPECT_EQ(TranslateAccelerator(1, m), CMD_ALT_Z);
    CApp::footsteps = footsteps;
}

// ---------------------------------------------------------------- sizes

TEST_F(MainWindowTest, SizeMessageRoundsTheGameArea) {
    struct Row {
        bool allowResize;
        int w, h;
        int wantW, wantH;
    } rows[] = {
        {true, 1001, 700, 1004, 700}, {true, 641, 481, 644, 484}, {true, 500, 400, 640, 480},
        {true, 800, 600, 800, 600},   {false, 1001, 700, 640, 480},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        CApp::allowWindowResize = r.allowResize;
        gumpOffsetX = -5;
        MainWndProc(1, WM_SIZE, 0, MakeLParam(r.w, r.h));
        EXPECT_EQ(screenWidth, r.wantW);
        EXPECT_EQ(screenHeight, r.wantH);
        EXPECT_EQ(gumpOffsetX, 0);
    }
}

TEST_F(MainWindowTest, MinimisingLeavesTheBackBufferAlone) {
    const int before = CGumpManager::backBufferRecreations;
    screenWidth = 1004;
    MainWndProc(1, WM_SIZE, 0, MakeLParam(0, 0));
    EXPECT_EQ(CGumpManager::backBufferRecreations, before);
    EXPECT_EQ(screenWidth, 1004);
    MainWndProc(1, WM_SIZE, 0, MakeLParam(700, 500));
    EXPECT_EQ(CGumpManager::backBufferRecreations, before + 1);
}

TEST_F(MainWindowTest, AResizeOfTheWindowIsCorrectedBeforeItArrives) {
    ASSERT_TRUE(CreateMainWindow(0));
    nvplatform::Event e;
    e.type = nvplatform::EventType::Resized;
    e.width = 1001;
    e.height = 700;
    events->inject(e);
    NVMsg m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, uint32_t(WM_SIZE));
    DispatchMessage(m);
    int w = 0, h = 0;
    display->getClientSize(w, h);
    EXPECT_EQ(w, 1004);
    EXPECT_EQ(screenWidth, 1004);

    CApp::allowWindowResize = 0; // snaps back to the game play size
    events->inject(e);
    ASSERT_TRUE(PeekMessage(m));
    DispatchMessage(m);
    display->getClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(screenWidth, 640);
}

TEST_F(MainWindowTest, WhileTheIntroductionPlaysTheWindowKeepsItsSize) {
    ASSERT_TRUE(CreateMainWindow(0));
    introPlaying = 1;
    nvplatform::Event e;
    e.type = nvplatform::EventType::Resized;
    e.width = 1001;
    e.height = 700;
    display->setClientSize(1001, 700);  // as the window manager left it
    events->inject(e);
    NVMsg m;
    ASSERT_TRUE(PeekMessage(m));
    DispatchMessage(m);
    int w = 0, h = 0;
    display->getClientSize(w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    introPlaying = 0;
}

// ---------------------------------------------------------------- window life

TEST_F(MainWindowTest, CloseDestroysSavesAndQuits) {
    ASSERT_TRUE(CreateMainWindow(0));
    EXPECT_TRUE(display->hasWindow());
    const int saves = CGumpManager::desktopSaves;
    PostMessage(hMainWindow, WM_COMMAND, CMD_EXIT, 0);
    EXPECT_EQ(MainLoop(), 0);
    EXPECT_FALSE(display->hasWindow());
    EXPECT_EQ(CGumpManager::desktopSaves, saves + 1);
    EXPECT_EQ(suspendDrawing, 1);
}

TEST_F(MainWindowTest, TitleFollowsTheAccount) {
    ASSERT_TRUE(CreateMainWindow(0));
    SetMainWindowTitle(nullptr);
    EXPECT_EQ(display->title(), "Norvane Online");
    SetMainWindowTitle("Shard One");
    EXPECT_EQ(display->title(), "Norvane Online - Shard One");
    SetMainWindowTitle(std::string(600, 'x').c_str());
    EXPECT_EQ(display->title().size(), 499u);
}

TEST_F(MainWindowTest, FatalErrorBoxEndsThroughTheExitPathWithCodeOne) {
    bool ran = false;
    static bool* flag = nullptr;
    flag = &ran;
    nvRegisterExitHandler("probe", [] { *flag = true; });
    try {
        ShowErrorBox("broken", "Oops", 1);
        FAIL() << "returned";
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_FALSE(e.immediate);
    }
    EXPECT_TRUE(ran);
    ASSERT_EQ(display->boxes.size(), 1u);
    EXPECT_EQ(display->boxes[0].text, "broken");
    ShowErrorBox("just saying", "Note", 0); // returns
    EXPECT_EQ(display->boxes.size(), 2u);
}

TEST_F(MainWindowTest, RestoreDefaultCursorPicksAutomaticOrNormal) {
    CApp::inGame = 1;
    struct Row {
        int id, want;
    } rows[] = {{1, 0}, {8, 0}, {31, 0}, {38, 0}, {0, 17}, {9, 17}, {30, 17}, {39, 17}, {19, 17}};
    for (auto r : rows) {
        MouseManager::requestedCursor = 99;
        RestoreDefaultCursor(r.id);
        EXPECT_EQ(MouseManager::requestedCursor.load(), r.want) << r.id;
    }
}

// ---------------------------------------------------------------- paste

TEST_F(MainWindowTest, PasteLimitsAndStopsByTarget) {
    // In the world, with the speech line's font: 1 pixel a character, so only the count stops it.
    std::vector<datagen::FontSlot> slots(25);
    slots[3] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 1; });
    const auto fonts = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(fonts.data(), fonts.size()), 1);
    CApp::inGame = 1;
    pInputWindow = new CInputWindow;
    clipboard->text = std::string(300, 'a');
    PasteClipboardText();
    EXPECT_EQ(pInputWindow->text.size(), CInputWindow::kMaxChars); // 240 typed; the speech line keeps its 128
    delete pInputWindow->inputGump;
    pInputWindow->inputGump = nullptr;
    CApp::inGame = 0;
    FontManager::clearFonts();

    RecordingGump single(true);
    CGumpManager::focusGump = &single;
    clipboard->text = std::string("ab\r\ncd");
    PasteClipboardText();
    EXPECT_EQ(single.chars, (std::vector<int>{'a', 'b'}));

    RecordingGump multi(false);
    CGumpManager::focusGump = &multi;
    PasteClipboardText();
    EXPECT_EQ(multi.chars, (std::vector<int>{'a', 'b', '\r', '\n', 'c', 'd'}));

    multi.chars.clear();
    clipboard->text = std::string("\xE9");
    PasteClipboardText();
    EXPECT_EQ(multi.chars, std::vector<int>{0xE9});

    multi.chars.clear();
    clipboard->text.reset(); // no text: nothing happens
    PasteClipboardText();
    EXPECT_TRUE(multi.chars.empty());
    CGumpManager::focusGump = nullptr;
}

// ---------------------------------------------------------------- cursor timer

TEST_F(MainWindowTest, CursorTimerSkipsWhileTheBusyLockIsHeld) {
    CApp::mouseThread = 1;
    ASSERT_TRUE(CreateMainWindow(0));
    ASSERT_NE(mouseTimerId.load(), 0u);
    MouseManager::ShowCursor(1);
    MouseManager::SetPosition(0, 0);
    MouseManager::DrawCursor(1);
    const int draws = MouseManager::cursorDraws;

    display->pointerX = 100;
    display->pointerY = 50;
    AcquireBusyLock();
    timer->fire();
    EXPECT_EQ(MouseManager::cursorDraws, draws); // skipped, nothing waited
    EXPECT_TRUE(IsBusyLockHeld());
    ReleaseBusyLock();

    timer->fire();
    EXPECT_EQ(MouseManager::cursorDraws, draws + 1);
    int x = 0, y = 0;
    MouseManager::GetPosition(&x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    EXPECT_FALSE(IsBusyLockHeld());

    KillMouseTimer();
    EXPECT_EQ(mouseTimerId.load(), 0u);
    EXPECT_EQ(timer->liveCount(), 0u);
}

// A redraw the timer posted is taken even when it cannot draw (the cursor was hidden before the
// message came): the timer posts the next one, so a later jump of the pointer is drawn.
TEST_F(MainWindowTest, CursorTimerPostsAgainAfterARedrawThatCouldNotDraw) {
    CApp::mouseThread = 1;
    ASSERT_TRUE(CreateMainWindow(0));
    // The normal pointer as a 4 x 4 image, over a frame on the window.
    const int normal = MouseManager::kNormalCursor + MouseManager::kPeaceOffset;
    const MouseManager::CursorRecord kept = MouseManager::cursors[normal];
    MouseManager::cursors[normal] = {MouseManager::kFirstCursorArt, MouseManager::kFirstCursorArt, 0, 0, 4, 4, 1};
    MouseManager::CursorImage& img = MouseManager::images[0];
    img.width = img.height = 4;
    img.pixels.assign(16, 0x7FFF);
    MouseManager::SetCursor(MouseManager::kNormalCursor);
    MouseManager::currentIndex = -1; // chosen again from the record above
    MouseManager::ShowCursor(1);
    MouseManager::SetPosition(0, 0);
    ASSERT_EQ(MouseManager::currentArt, MouseManager::kFirstCursorArt);
    const std::vector<uint16_t> frame(640 * 480, 0);
    display->present(frame.data(), 640, 480, 640, nvplatform::PixelFormat::RGB555);
    MouseManager::DrawCursor(0); // no redraw is pending
    EXPECT_TRUE(MouseManager::IsCursorOnWindowCurrent());
    auto redrawsQueued = [] {
        int n = 0;
        NVMsg m;
        while (PeekMessage(m)) {
            if (m.message == kCursorRedrawMessage) ++n;
            DispatchMessage(m);
        }
        return n;
    };
    redrawsQueued();
    display->pointerX = 100;
    display->pointerY = 50;
    timer->fire();
    MouseManager::ShowCursor(0); // hidden before the main thread takes the message
    EXPECT_EQ(redrawsQueued(), 1);
    MouseManager::ShowCursor(1);
    display->pointerX = 600;
    display->pointerY = 400;
    timer->fire();
    EXPECT_EQ(redrawsQueued(), 1) << "the far point is drawn";
    int x = 0, y = 0;
    MouseManager::GetPosition(&x, &y);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 400);

    // The timer takes a far point while drawing is suspended, so nothing is drawn; the move's
    // message then finds the position already there, and still the cursor is due: the next
    // tick draws it.
    suspendDrawing = 1;
    display->pointerX = 20;
    display->pointerY = 30;
    timer->fire();
    suspendDrawing = 0;
    EXPECT_EQ(redrawsQueued(), 0);
    EXPECT_FALSE(MouseManager::IsCursorOnWindowCurrent());
    MainWndProc(1, WM_MOUSEMOVE, 0, MakeLParam(20, 30));
    timer->fire();
    EXPECT_EQ(redrawsQueued(), 1) << "the cursor is drawn where the pointer is";
    EXPECT_TRUE(MouseManager::IsCursorOnWindowCurrent());
    KillMouseTimer();
    img = {};
    MouseManager::cursors[normal] = kept;
}

// The real timer thread: the mouse lock held by the main thread (a display switch, the kill)
// makes the cursor tick skip instead of wait, so killing the timer under that lock, which waits
// for a callback under way, cannot deadlock, and nothing is drawn meanwhile.
TEST_F(MainWindowTest, CursorTimerIsKilledUnderTheMouseLockWithoutDrawing) {
    nvplatform::Current().timer = std::make_unique<nvplatform::ThreadTimer>();
    timer = nullptr;
    CApp::mouseThread = 1;
    display->pointerX = 7;
    MouseManager::ShowCursor(1);
    MouseManager::SetPosition(0, 0);
    {
        std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
        MouseManager::cursorChanged = 1;
    }
    ASSERT_TRUE(CreateMainWindow(0));
    ASSERT_NE(mouseTimerId.load(), 0u);
    auto draws = [] {
        std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
        return MouseManager::cursorDraws;
    };
    const int before = draws();
    for (int i = 0; i < 400 && draws() == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(draws(), before) << "the timer never drew the cursor";

    {
        std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
        const int held = MouseManager::cursorDraws;
        MouseManager::cursorChanged = 1; // would be drawn at the next tick
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        KillMouseTimer();
        EXPECT_EQ(MouseManager::cursorDraws, held);
        EXPECT_EQ(mouseTimerId.load(), 0u);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(MouseManager::IsCursorChanged(), 1); // no tick after the kill
}

TEST_F(MainWindowTest, BusyLockIsTakenInTurns) {
    AcquireBusyLock();
    std::atomic<bool> got{false};
    std::thread other([&] {
        AcquireBusyLock(); // waits (sleeping on the manual clock) until the main thread lets go
        got = true;
        ReleaseBusyLock();
    });
    for (int i = 0; i < 20 && !got; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(got);
    ReleaseBusyLock();
    other.join();
    EXPECT_TRUE(got);
}

// ---------------------------------------------------------------- messages

TEST_F(MainWindowTest, EventsBecomeMessagesWithTheirData) {
    ASSERT_TRUE(CreateMainWindow(0));
    nvplatform::Event k;
    k.type = nvplatform::EventType::KeyDown;
    k.vk = 0x26;
    k.keyData = 0x01480001u | (1u << 24);
    k.mods = nvplatform::kModShift;
    events->inject(k);
    nvplatform::Event c;
    c.type = nvplatform::EventType::Char;
    c.ch = 0x20AC;
    events->inject(c);
    nvplatform::Event b;
    b.type = nvplatform::EventType::ButtonDown;
    b.button = 2;
    b.x = -3;
    b.y = 20;
    events->post(b); // as another thread would
    NVMsg m;
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, uint32_t(WM_RBUTTONDOWN)); // posted events come first
    DispatchMessage(m);
    int px = 0, py = 0;
    MouseManager::GetPosition(&px, &py); // the press moved the pointer
    EXPECT_EQ(px, -3);
    EXPECT_EQ(py, 20);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, uint32_t(WM_KEYDOWN));
    EXPECT_EQ(m.wParam, 0x26u);
    EXPECT_EQ(static_cast<uint32_t>(m.lParam), 0x01480001u | (1u << 24));
    EXPECT_EQ(CurrentKeyModifiers(), nvplatform::kModShift);
    ASSERT_TRUE(PeekMessage(m));
    EXPECT_EQ(m.message, uint32_t(WM_CHAR));
    EXPECT_EQ(m.wParam, 0x20ACu);
    EXPECT_FALSE(PeekMessage(m));
}
} // namespace
