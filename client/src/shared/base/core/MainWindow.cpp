/*
 * Drives the client's single window: platform events become window messages, the messages are
 * handled in one procedure, and the main loop paces the game between them. PeekMessage takes a
 * queued message or polls the platform through translateEvent. MainLoopPass then gives it to
 * TranslateAccelerator and DispatchMessage, which calls MainWndProc, and what that does not handle
 * falls to DefWindowProc. The queue, the busy flag and the cursor timer's pace each have their own
 * mutex, because the timer callback works beside the loop. A platform must be current before the
 * window is created or the loop runs, and closing goes WM_CLOSE, WM_DESTROY, WM_QUIT.
 */
#include "core/MainWindow.h"

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/ExitPath.h"
#include "core/NVReport.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "gump/CInputWindow.h"
#include "gump/CMacro.h"
#include "gump/MouseManager.h"
#include "comms/LanguageTranslationServer.h"
#include "comms/TextManager.h"
#include "media/MusicManager.h"
#include "media/SoundManager.h"
#include "net/CClientSock.h"
#include "net/CGMSSock.h"
#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "platform/InstanceLock.h"
#include "platform/InstanceSlots.h"
#include "platform/Platform.h"
#include "platform/Sockets.h"
#include "render/GraphicManager.h"
#include "render/ViewRender.h"
#include "world/CObj.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

using nvplatform::EventType;

// TranslateAccelerator needs the key and all three modifiers to match exactly, so Ctrl+Shift+Z
// matches no row here.
const Accelerator acceleratorTable142[4] = {
    {'F', true, true, false, CMD_FOOTSTEPS},
    {0x0D, false, false, true, CMD_FULLSCREEN},
    {'Z', true, false, false, CMD_CTRL_Z},
    {'Z', false, false, true, CMD_ALT_Z},
};

// The clock reading up to which game ticks are accounted for. MainLoopTimingStep moves it by one
// period or up to the present, and an unchanged value tells MainLoopPass that no tick was due.
uint32_t mainLoopLastTick = 0;

namespace {
// There is one window, so its handle is a constant. It must not be 0, which hMainWindow uses for
// "no window".
constexpr NVWindowHandle kMainHandle = 1;
const char* const kWindowName = "Norvane Online";

// Guards gQueue. It is not recursive, so nothing that holds it may call pushMessage, takeQueued or
// MessagesQueued.
std::mutex gQueueLock;
std::deque<NVMsg> gQueue;
// Modifiers of the last key message that PeekMessage handed out, not the live state of the
// keyboard.
uint32_t gKeyMods = 0;
// Guards busyFlag only while it is tested or changed. The flag itself marks the long hold, so this
// mutex is never kept for the length of the work.
std::mutex gBusyLockSection;
// Lives as long as the window: CreateMainWindow fills it and DestroyMainWindow resets it.
std::unique_ptr<nvplatform::InstanceLock> gWindowLock;
int gIntroCalls = 0;

// Needs a current platform, so functions that may run without one test HasCurrent() first.
nvplatform::Display* display() { return nvplatform::Current().display.get(); }

void pushMessage(const NVMsg& m) {
    std::lock_guard<std::mutex> g(gQueueLock);
    gQueue.push_back(m);
}

// Turns one platform event into the messages it stands for.
void translateEvent(const nvplatform::Event& e) {
    // The handle may still be 0 here. DispatchMessage then puts in the main window's handle at the
    // time of dispatch.
    NVMsg m;
    m.hwnd = hMainWindow;
    switch (e.type) {
    case EventType::KeyDown:
    case EventType::KeyUp:
        m.message = e.type == EventType::KeyDown ? (e.sysKey ? WM_SYSKEYDOWN : WM_KEYDOWN)
                                                 : (e.sysKey ? WM_SYSKEYUP : WM_KEYUP);
        m.wParam = e.vk;
        // Key data sits in the low 32 bits and the modifiers from bit 32 up, where onKeyDown and
        // keyMods read them. The modifiers thus travel with the press and stay right even if the
        // message waits in the queue.
        m.lParam = MakeKeyLParam(e.keyData, e.mods);
        break;
    case EventType::Char:
        m.message = WM_CHAR;
        m.wParam = e.ch;
        m.lParam = 1;
        break;
    case EventType::MouseMove:
        m.message = WM_MOUSEMOVE;
        m.lParam = MakeLParam(e.x, e.y);
        break;
    case EventType::ButtonDown:
    case EventType::ButtonUp:
        // Other buttons leave before the push, so they produce no message at all.
        if (e.button != 1 && e.button != 2) return;
        if (e.type == EventType::ButtonDown)
            m.message = e.button == 1 ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
        else
            m.message = e.button == 1 ? WM_LBUTTONUP : WM_RBUTTONUP;
        m.lParam = MakeLParam(e.x, e.y);
        break;
    case EventType::Wheel:
        m.message = WM_MOUSEWHEEL;
        // The wheel distance goes into the high word as a 16-bit value. One step back is -120,
        // stored as 0xFF88, and MainWndProc's cast to int16_t turns it back into -120.
        m.wParam = static_cast<WPARAM>(static_cast<uint32_t>((e.wheel * 120) & 0xFFFF) << 16);
        m.lParam = MakeLParam(e.x, e.y);
        break;
    case EventType::FocusGained:
    case EventType::FocusLost:
        m.message = WM_ACTIVATE;
        m.wParam = e.type == EventType::FocusGained ? 1 : 0;
        break;
    case EventType::Resized: {
        // A zero width or height skips both corrections below and is passed on as it is; the
        // WM_SIZE case ignores it.
        int w = e.width, h = e.height;
        if (w > 0 && h > 0 && fullScreenActive) {
            // In full screen the window covers the desktop but the screen is the full-screen
            // mode, which the display scales up: the size message says the mode's size.
            w = screenWidth;
            h = screenHeight;
        } else if (w > 0 && h > 0) {
            // The window manager's size request passes through the same rules as
            // WM_WINDOWPOSCHANGING; a corrected size is given back to the window. While the
            // introduction plays the window keeps the size it has.
            int aw = w, ah = h;
            if (introPlaying) {
                aw = screenWidth;
                ah = screenHeight;
            } else {
                AdjustResizeRequest(aw, ah);
            }
            // Asks the window for a new size only if the rules changed it. A corrected size passes
            // the rules unchanged (801 becomes 804, and 804 stays 804), so the resize event this
            // may raise does not start a loop.
            if ((aw != w || ah != h) && nvplatform::HasCurrent()) display()->setClientSize(aw, ah);
            w = aw;
            h = ah;
        }
        m.message = WM_SIZE;
        m.lParam = MakeLParam(w, h);
        break;
    }
    case EventType::Moved:
        m.message = WM_MOVE;
        m.lParam = MakeLParam(e.x, e.y);
        break;
    case EventType::Exposed: m.message = WM_PAINT; break;
    case EventType::Close: m.message = WM_CLOSE; break;
    case EventType::Quit:
        m.message = WM_QUIT;
        // The platform's code travels in wParam and ends as MainLoop's return value.
        m.wParam = static_cast<WPARAM>(e.code);
        break;
    case EventType::User:
        m.message = e.code;
        m.wParam = static_cast<WPARAM>(e.data);
        break;
    // Nothing is queued for other events, and PeekMessage goes on to poll the next one.
    default: return;
    }
    pushMessage(m);
}

// On an empty queue it returns false and leaves out untouched. MainLoopPass relies on this when it
// looks at its last message again.
bool takeQueued(NVMsg& out) {
    std::lock_guard<std::mutex> g(gQueueLock);
    if (gQueue.empty()) return false;
    out = gQueue.front();
    gQueue.pop_front();
    return true;
}

// Virtual keys 0x21 to 0x28 run from Page Up to the Down arrow; 0x2D is Insert and 0x2E is Delete.
// They yield no character, so onKeyDown has to pass them to the focused gump itself.
bool isNavigationKey(uint32_t vk) { return (vk >= 0x21 && vk <= 0x28) || vk == 0x2D || vk == 0x2E; }

// The signed 16-bit coordinates of a mouse message.
int SignedX(LPARAM lParam) { return static_cast<int16_t>(LoWord(static_cast<uintptr_t>(lParam))); }
// The sign matters because a captured mouse can be above or left of the window: a word of 0xFFFB
// must read as -5, not 65531.
int SignedY(LPARAM lParam) { return static_cast<int16_t>(HiWord(static_cast<uintptr_t>(lParam))); }

uint32_t keyMods(LPARAM lParam) { return static_cast<uint32_t>(static_cast<uint64_t>(lParam) >> 32) & 7; }

// Runs at the start of every MainWndProc call. The system pointer is hidden while the window has
// the keyboard focus and either is in full screen or has the pointer inside its area, where the
// game draws its own cursor.
void updateSystemCursor() {
    if (introPlaying || !nvplatform::HasCurrent()) return;
    nvplatform::Display* d = display();
    int px = 0, py = 0;
    d->pointerPosition(px, py);
    bool hide = d->hasKeyboardFocus() &&
                (fullScreenActive || (px >= 0 && px < screenWidth && py >= 0 && py < screenHeight));
    int wantShown = hide ? 0 : 1;
    // systemCursorShown remembers the last request, so the display is called only on a change and
    // not for each message.
    if (wantShown != systemCursorShown) {
        d->showSystemCursor(wantShown != 0);
        systemCursorShown = wantShown;
    }
}

void onActivate() {
    if (CApp::targeting) MouseManager::SetCursor(17);
}

// Whether the last Tab press went to the focused window rather than to war mode.
bool tabTakenByFocus = false;

// Offers the key in a fixed order: war mode for Tab, the options key field, the macros, the
// focused gump, then the input window. The first taker ends the search, except that Tab goes on
// down the list after its war mode request.
LRESULT onKeyDown(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    const uint32_t vk = static_cast<uint32_t>(wParam);
    const uint32_t keyData = static_cast<uint32_t>(lParam & 0xFFFFFFFF);
    const bool holdTab = configValues().holdTabForCombat;

    // Tab belongs to a window that holds the keyboard focus (a text box moves on to its next
    // box with it); it is war mode only when no window has the keys. The release follows the
    // press, so a Tab typed into a box never ends a war mode begun elsewhere.
    if (vk == 0x09) tabTakenByFocus = CGumpManager::focusGump != nullptr;
    if (vk == 0x09 && !tabTakenByFocus) {
        if (holdTab) {
            // Repeats of a held Tab send nothing more once war mode is on or a request for it is
            // pending.
            if (!WarModeIsOn()) CApp::RequestWarMode(1);
        } else if (!(keyData & (1u << 30))) {
            // Bit 30 of the key data says the key was already down. Without this test the
            // auto-repeat of a held Tab would toggle war mode over and over.
            CApp::RequestWarMode(-1);
        }
    }

    CGump* focus = CGumpManager::focusGump;
    // Must come before the macro search: the options field records the pressed key, and a key
    // already bound to a macro would otherwise run that macro instead of being captured.
    if (focus && focus->parent && focus->parent->IsOptionsGump() && focus->parent->KeyField() == focus) {
        lastKeyCode = static_cast<int>(vk);
        lastKeyData = static_cast<int>(keyData);
        focus->parent->OnChildChanged(focus);
        return 0;
    }

    const uint32_t mods = keyMods(lParam);
    // Taken from the message rather than the keyboard, so the macro test below compares the
    // modifiers held at the time of the press.
    ctrlKeyDown = (mods & nvplatform::kModCtrl) ? 1 : 0;
    shiftKeyDown = (mods & nvplatform::kModShift) ? 1 : 0;
    altKeyDown = (mods & nvplatform::kModAlt) ? 1 : 0;
    int index = 0;
    // index counts list positions in step with m, since RunMacro takes a position. The modifiers
    // must match exactly, and the first match wins even when a gump has the focus.
    for (CMacro* m = CApp::firstMacro; m; m = m->next, ++index) {
        if (m->key == vk && (m->ctrl != 0) == (ctrlKeyDown != 0) && (m->alt != 0) == (altKeyDown != 0) &&
            (m->shift != 0) == (shiftKeyDown != 0)) {
            CApp::RunMacro(index);
            return 0;
        }
    }

    if (focus) {
        if (isNavigationKey(vk)) {
            // Adding 0xE000 moves the key into Unicode's private use area, so it cannot be
            // mistaken for typed text: Left, 0x25, arrives as 0xE025, while a plain 0x25 would be
            // a percent sign.
            focus->OnChar(0xE000 + static_cast<int>(vk));
            return 0;
        }
        // Other keys reach a focused gump as WM_CHAR, so here only the default handling is left,
        // and the input window is not asked.
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    if (pInputWindow && pInputWindow->OnKeyDown(vk, keyData)) return 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Only the low word of wParam names the command. The high word, which TranslateAccelerator sets to
// 1, is ignored.
LRESULT onCommand(NVWindowHandle hwnd, WPARAM wParam, LPARAM lParam) {
    switch (LoWord(wParam)) {
    // Uses the same path as the window's close button: DefWindowProc destroys the window, and
    // WM_DESTROY posts the quit.
    case CMD_EXIT: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
    case CMD_OPTIONS:
    case CMD_OPTIONS_2:
        if (CApp::inGame) CGumpManager::OpenGump(nullptr, 5000, nullptr, 0);
        return 0;
    case CMD_FULLSCREEN_MENU:
    case CMD_FULLSCREEN:
        // Set for the whole switch so that a WM_DESTROY arriving during it neither saves the
        // desktop nor quits the program.
        displaySwitching = 1;
        if (fullScreenActive)
            LeaveFullScreen();
        else
            EnterFullScreen();
        displaySwitching = 0;
        return 0;
    case CMD_MUSIC: MusicManager::Enable(!MusicManager::enabled); return 0;
    case CMD_SOUND: SoundManager::Enable(!SoundManager::enabled); return 0;
    case CMD_WARMODE:
        if (CApp::inGame) CApp::RequestWarMode(-1);
        return 0;
    case CMD_SPELLBOOK:
        if (CApp::inGame) CApp::RequestSpellbook();
        return 0;
    case CMD_RADAR:
        if (CApp::inGame) CGumpManager::OpenGump(nullptr, 5010, nullptr, 0);
        return 0;
    case CMD_OBSCENITY: CApp::obscenityFilter = !CApp::obscenityFilter; return 0;
    case CMD_HELP: {
        uint8_t packet[PacketBuffer::kMaxPacket];
        PacketManager::BuildHelpRequest(packet, "");
        PacketManager::Send(packet);
        return 0;
    }
    case CMD_FOOTSTEPS: CApp::footsteps = !CApp::footsteps; return 0;
    default: return DefWindowProc(hwnd, WM_COMMAND, wParam, lParam);
    }
}
} // namespace

bool WarModeIsOn() {
    // A pending request answers before the player's own state: 1 means on, -1 means nothing is
    // pending, and other values mean off. This keeps key repeats from asking again while a request
    // waits.
    if (CApp::pendingWarMode == 1) return true;
    if (CApp::pendingWarMode != -1) return false;
    const CMobile* player = pPlayerObject;
    return player && player->warMode;
}

// Changes w and h in place. With resizing off, the gameplay window's size replaces whatever was
// asked for; otherwise the size is raised to at least that and kept within the screen.
void AdjustResizeRequest(int& w, int& h) {
    const int gw = GraphicManager::getGameplayWindowPixelWidth();
    const int gh = GraphicManager::getGameplayWindowPixelHeight();
    if (!CApp::allowWindowResize) {
        w = gw;
        h = gh;
        return;
    }
    // Rounds up to a multiple of four: 801 gives 804 and 800 stays. The WM_SIZE case rounds the
    // same way, so the window and screenWidth agree.
    w = (std::max(w, gw) + 3) & ~3;
    h = (std::max(h, gh) + 3) & ~3;
    if (nvplatform::HasCurrent()) {
        int sw = 0, sh = 0, fw = 0, fh = 0, ch = 0;
        display()->screenSize(sw, sh);
        display()->frameMetrics(fw, fh, ch);
        // Rounds down here, since rounding up could push the window past the screen: 1366 less two
        // 4-pixel borders is 1358, which gives 1356.
        const int maxW = (sw - 2 * fw) & ~3, maxH = (sh - ch - 2 * fh) & ~3;
        // The cap applies only if it leaves room for the gameplay window. On a smaller screen the
        // minimum size wins and the window may be larger than the screen.
        if (maxW >= gw) w = std::min(w, maxW);
        if (maxH >= gh) h = std::min(h, maxH);
    }
}

namespace {
// The cursor timer's pace: whether it looks slowly, and for how many of its ticks nothing changed.
std::mutex gCursorPaceLock;
bool gCursorResting = false;
int gCursorQuietTicks = 0;

// Called before the timer is started at its fast period, so that the flag matches the timer's real
// pace.
void resetCursorPace() {
    std::lock_guard<std::mutex> g(gCursorPaceLock);
    gCursorResting = false;
    gCursorQuietTicks = 0;
}

// Called on each cursor tick that gets the mouse lock. Activity restores the fast period at once,
// while slowing down takes kCursorRestTicks quiet ticks in a row. The lock keeps the flag and the
// timer's period in step with CursorTimerPointerMoved.
void paceCursorTimer(unsigned id, bool active) {
    std::lock_guard<std::mutex> g(gCursorPaceLock);
    if (active) {
        gCursorQuietTicks = 0;
        if (gCursorResting) {
            gCursorResting = false;
            nvplatform::Current().timer->setPeriod(id, kCursorTimerMs);
        }
    } else if (!gCursorResting && ++gCursorQuietTicks >= kCursorRestTicks) {
        // The counter stops growing from here, because the condition tests the flag before it
        // increments.
        gCursorResting = true;
        nvplatform::Current().timer->setPeriod(id, kCursorRestingMs);
    }
}
} // namespace

// Wakes a resting timer as soon as a mouse move is handled, so the cursor need not wait for the
// end of a slow period. A timer id of 0 means that none runs.
void CursorTimerPointerMoved() {
    const unsigned id = mouseTimerId.load();
    if (!id || !nvplatform::HasCurrent()) return;
    std::lock_guard<std::mutex> g(gCursorPaceLock);
    gCursorQuietTicks = 0;
    if (!gCursorResting) return;
    gCursorResting = false;
    nvplatform::Current().timer->setPeriod(id, kCursorTimerMs);
}

LRESULT MainWndProc(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    updateSystemCursor();
    switch (message) {
    case WM_CREATE:
        if (CApp::mouseThread && nvplatform::HasCurrent()) {
            resetCursorPace();
            // The final 1 is the user value that MouseTimerProc demands. A tick that fires before
            // the id is stored here fails the id test there and is merely skipped.
            mouseTimerId = nvplatform::Current().timer->start(
                kCursorTimerMs, [](unsigned id, uintptr_t user) { MouseTimerProc(id, user); }, 1);
        }
        return 0;
    case WM_DESTROY:
        // Saving comes first, while the gumps and the window still exist. The quit message is only
        // queued, so DestroyMainWindow can finish before the loop sees it.
        if (!displaySwitching) {
            CGumpManager::SaveDesktop();
            suspendDrawing = 1;
            PostQuitMessage(0);
        }
        return 0;
    case WM_SIZE: {
        // CreateMainWindow sends the first WM_SIZE before it stores the handle, so the handle is
        // set here for the code that this case calls.
        if (hMainWindow == 0) hMainWindow = hwnd;
        const int w = LoWord(static_cast<uintptr_t>(lParam)), h = HiWord(static_cast<uintptr_t>(lParam));
        if (w != 0 && h != 0) {
            if (CApp::allowWindowResize) {
                screenWidth = std::max(w, GraphicManager::getGameplayWindowPixelWidth());
                screenHeight = std::max(h, GraphicManager::getGameplayWindowPixelHeight());
                // Only negative offsets are pulled back to 0; positive ones survive a resize.
                gumpOffsetX = std::max(gumpOffsetX, 0);
                gumpOffsetY = std::max(gumpOffsetY, 0);
                screenWidth = (screenWidth + 3) & ~3;
                screenHeight = (screenHeight + 3) & ~3;
            } else {
                // With resizing off, the size in the message is ignored and the view returns to
                // the gameplay window's size and origin.
                gumpOffsetX = gumpOffsetY = 0;
                screenWidth = GraphicManager::getGameplayWindowPixelWidth();
                screenHeight = GraphicManager::getGameplayWindowPixelHeight();
            }
            // Comes last, when the new screen size and offsets are in place.
            CGumpManager::RecreateBackBuffer();
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (LoWord(wParam) != 0) onActivate();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MDIACTIVATE:
        if (lParam == hMainWindow) onActivate();
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
        // The last frame again, at the window's present size: nothing is left unpainted
        // until the next frame is drawn.
        if (nvplatform::HasCurrent()) display()->refresh();
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return onKeyDown(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        // Ends war mode only in hold mode and only if the press itself was not taken by a focused
        // gump, which tabTakenByFocus remembers from onKeyDown.
        if (wParam == 0x09 && !tabTakenByFocus && configValues().holdTabForCombat && WarModeIsOn())
            CApp::RequestWarMode(0);
        return 0;
    case WM_CHAR: CApp::HandleChar(static_cast<int>(wParam & 0xFFFF)); return 0;
    case WM_COMMAND: return onCommand(hwnd, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        if (nvplatform::HasCurrent()) {
            // Capture keeps the mouse messages coming when a drag leaves the window, so the
            // release is not lost. The button-up case ends it.
            display()->captureMouse(true);
            display()->takeKeyboardFocus();
        }
        const int x = SignedX(lParam), y = SignedY(lParam);
        if (message == WM_LBUTTONDOWN) MouseManager::OnLButtonDown(x, y);
        else MouseManager::OnRButtonDown(x, y);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        if (nvplatform::HasCurrent()) display()->captureMouse(false);
        const int x = SignedX(lParam), y = SignedY(lParam);
        if (message == WM_LBUTTONUP) MouseManager::OnLButtonUp(x, y);
        else MouseManager::OnRButtonUp(x, y);
        return 0;
    }
    case WM_HOTKEY:
        // wParam is the macro's list position. Hotkeys can arrive while another program is in
        // front, so the macro runs only if this window has the keyboard focus.
        if (nvplatform::HasCurrent() && display()->hasKeyboardFocus()) CApp::RunMacro(static_cast<int>(wParam));
        return 0;
    case MM_MCINOTIFY: MusicManager::PlayNextSong(); return 0;
    case WM_MOUSEWHEEL:
        MouseManager::OnWheel(SignedX(lParam), SignedY(lParam), static_cast<int16_t>(HiWord(wParam)));
        return 0;
    case kCursorRedrawMessage: MouseManager::DrawCursor(0); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Handles what MainWndProc and its helpers pass on: closing, pointer moves and Alt+F4. Everything
// else is accepted and returns 0.
LRESULT DefWindowProc(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: DestroyMainWindow(); return 0;
    case WM_MOUSEMOVE:
        // The pointer position the software cursor follows.
        CursorTimerPointerMoved();
        MouseManager::OnMouseMove(SignedX(lParam), SignedY(lParam));
        return 0;
    case WM_SYSKEYDOWN:
        // The close is posted rather than sent, so the window is not destroyed in the middle of
        // handling the key.
        if (wParam == 0x73 /* F4 */ && (keyMods(lParam) & nvplatform::kModAlt)) PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    default: return 0;
    }
}

// Sends WM_DESTROY while the window and its handle are still valid, then drops the window, the
// instance lock and the handle in that order. A second call finds handle 0 and does nothing.
void DestroyMainWindow() {
    if (hMainWindow == 0) return;
    const NVWindowHandle h = hMainWindow;
    MainWndProc(h, WM_DESTROY, 0, 0);
    if (nvplatform::HasCurrent()) display()->destroyWindow();
    gWindowLock.reset();
    hMainWindow = 0;
}

// Queued messages come before platform events that have not been polled yet. It does not wait:
// with nothing to hand out it returns false.
bool PeekMessage(NVMsg& out) {
    bool got = takeQueued(out);
    if (!got && nvplatform::HasCurrent()) {
        nvplatform::Event e;
        // Polls one event at a time until one yields a message, since some events translate to
        // nothing. Later events stay with the platform until the next call.
        while (!got && nvplatform::Current().events->poll(e)) {
            translateEvent(e);
            got = takeQueued(out);
        }
    }
    if (!got) return false;
    if (out.message == WM_KEYDOWN || out.message == WM_SYSKEYDOWN || out.message == WM_KEYUP || out.message == WM_SYSKEYUP)
        gKeyMods = keyMods(out.lParam);
    return true;
}

// Only queues the message; it is handled when the loop reaches it, after those already waiting.
void PostMessage(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    pushMessage({hwnd, message, wParam, lParam});
}

// Runs the window procedure at once on the caller's thread, ahead of everything in the queue, and
// returns its result.
LRESULT SendMessage(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam) {
    return MainWndProc(hwnd, message, wParam, lParam);
}

LRESULT DispatchMessage(const NVMsg& msg) {
    if (msg.message == WM_QUIT) return 0;
    return MainWndProc(msg.hwnd ? msg.hwnd : hMainWindow, msg.message, msg.wParam, msg.lParam);
}

// The quit waits its turn behind messages already queued, so those are still dispatched. The code
// becomes MainLoop's return value.
void PostQuitMessage(int code) { pushMessage({0, WM_QUIT, static_cast<WPARAM>(code), 0}); }

uint32_t TranslateAccelerator(NVWindowHandle hwnd, const NVMsg& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
    const uint32_t mods = keyMods(msg.lParam);
    const bool ctrl = mods & nvplatform::kModCtrl, shift = mods & nvplatform::kModShift, alt = mods & nvplatform::kModAlt;
    for (const Accelerator& a : acceleratorTable142) {
        if (a.vk == msg.wParam && a.ctrl == ctrl && a.shift == shift && a.alt == alt) {
            // Sent, not posted, so the command has been carried out by the time its number is
            // returned.
            SendMessage(hwnd, WM_COMMAND, (1u << 16) | a.command, 0);
            return a.command;
        }
    }
    return 0;
}

uint32_t CurrentKeyModifiers() { return gKeyMods; }

void ClearMessageQueueForTests() {
    std::lock_guard<std::mutex> g(gQueueLock);
    gQueue.clear();
}

// With reuse set and a window present, only the plain title and visibility are restored. Otherwise
// it creates the window and returns 0 if that fails.
NVWindowHandle CreateMainWindow(int reuse) {
    nvplatform::Display* d = display();
    if (reuse && hMainWindow) {
        SetMainWindowTitle(nullptr);
        d->show();
        return hMainWindow;
    }
    int sw = 640, sh = 480;
    d->screenSize(sw, sh);
    // The window starts at 640 by 480, or at the screen's size where that is smaller.
    const int w = std::min(sw, 640), h = std::min(sh, 480);
    windowsPlatform = 1;

    bool made = d->createWindow(kWindowName, w, h);
    if (!made && CApp::unicodeSpeech) {
        d->messageBox("CreateWindow?() returned a NULL window handle, Unicode speech disabled, trying CreateWindow()",
                      "Unicode Speech Error", nvplatform::MessageBoxKind::Error);
        CApp::unicodeSpeech = 0;
    }
    // Also reached when Unicode speech was off already, so a failed first attempt is always tried
    // once more.
    if (!made) made = d->createWindow(kWindowName, w, h);
    if (!made) return 0; // the program runs on with no window

    // Other copies find the running client by this lock (the window-class check).
    bool existed = false;
    gWindowLock = nvplatform::InstanceLock::create(kWindowName, existed);

    // Stands in for the messages a system would send during creation: WM_CREATE starts the cursor
    // timer, and WM_SIZE sets the screen size and makes the back buffer.
    MainWndProc(kMainHandle, WM_CREATE, 0, 0);
    MainWndProc(kMainHandle, WM_SIZE, 0, MakeLParam(w, h));
    hMainWindow = kMainHandle;

    if (CApp::acctID[0] && CApp::acctLastName[0]) {
        std::string t = std::string(kWindowName) + " - " + CApp::acctID + " " + CApp::acctLastName;
        d->setTitle(t);
    } else {
        d->setTitle(kWindowName);
    }
    d->show();
    // Must follow the WM_SIZE above, because EnterFullScreen remembers screenWidth and
    // screenHeight as the size to return to.
    if (CApp::fullScreen) SendMessage(hMainWindow, WM_COMMAND, CMD_FULLSCREEN, 0);
    return hMainWindow;
}

void SetMainWindowTitle(const char* text) {
    if (!nvplatform::HasCurrent()) return;
    std::string t = kWindowName;
    if (text) {
        t += " - ";
        t += text;
        if (t.size() > 499) t.resize(499); // the title buffer holds 500 characters
    }
    display()->setTitle(t);
}

void ToggleFullScreen() { SendMessage(hMainWindow, WM_COMMAND, CMD_FULLSCREEN, 0); }

void LeaveFullScreenMode() {
    if (!fullScreenActive) return;
    ToggleFullScreen();
    gumpOffsetX = gumpOffsetY = 0;
    DirtyWholeView();
}

void SetFullScreenMode(int wanted) {
    // Compares truth values, so a wanted value of 2 counts as equal to an active 1. The toggle
    // below would otherwise leave the mode that was asked for.
    if ((wanted != 0) == (fullScreenActive != 0)) return;
    ToggleFullScreen();
    gumpOffsetX = gumpOffsetY = 0;
    DirtyWholeView();
}

void EnterFullScreen() {
    {
        // Holding the mouse lock makes MouseTimerProc skip its ticks, so no cursor is drawn while
        // the display changes.
        std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
        // Remembered before the switch, as screenWidth holds the full-screen mode's size
        // afterwards. LeaveFullScreen gives these values back to the window.
        windowedClientWidth = screenWidth;
        windowedClientHeight = screenHeight;
        InitDirectDraw();
    }
    // This is the saved preference that CreateMainWindow reads, separate from fullScreenActive,
    // the present state. It is saved after the mouse lock is released, so the cursor is not held
    // up.
    CApp::fullScreen = 1;
    SaveConfigOptions();
}

void LeaveFullScreen() {
    {
        std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
        ReleaseDirectDraw();
        // Without a remembered windowed size the window keeps the size it has.
        if (nvplatform::HasCurrent() && windowedClientWidth > 0 && windowedClientHeight > 0)
            display()->setClientSize(windowedClientWidth, windowedClientHeight);
    }
    CApp::fullScreen = 0;
    SaveConfigOptions();
}

// Feeds the clipboard through HandleChar one byte at a time, as if typed. With no focus it takes
// up to 240 bytes, an input control takes 80, and both stop at a carriage return. Any other
// focused gump takes 1000, returns included.
void PasteClipboardText() {
    if (!nvplatform::HasCurrent()) return;
    auto text = nvplatform::Current().clipboard->getText();
    if (!text) return;
    CGump* focus = CGumpManager::focusGump;
    size_t limit = 240;
    bool stopAtReturn = true;
    if (focus) {
        if (focus->IsInputControlGump() || focus->IsUnicodeInputControlGump()) {
            limit = 80;
        } else {
            limit = 1000;
            stopAtReturn = false;
        }
    }
    size_t n = std::min(limit, text->size());
    for (size_t i = 0; i < n; ++i) {
        // The cast keeps bytes above 127 positive: 0xE9 must arrive as 233, not -23.
        const int c = static_cast<unsigned char>((*text)[i]);
        if (stopAtReturn && c == '\r') break;
        CApp::HandleChar(c);
    }
}

// Takes at most one message per call and returns 1 when the introduction should stop. The key or
// button that stops it is not dispatched, so it does not also act on the game.
int IntroPlayerCallback() {
    ++gIntroCalls;
    NVMsg m;
    if (!PeekMessage(m)) return 0;
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: return 1;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of this value itself, so they are masked off before
        // the comparison.
        if ((m.wParam & 0xFFF0) == 0xF120 /* restore */) return 1;
        break;
    default: break;
    }
    DispatchMessage(m);
    return 0;
}

void RestoreDefaultCursor(int id) {
    if ((id >= 1 && id <= 8) || (id >= 31 && id <= 38))
        MouseManager::SetCursor(0);
    else
        MouseManager::SetCursor(17);
}

// While this is 0, ShowErrorBox puts up a modal box even for errors that are not fatal.
int programRunning = 0;

void ShowErrorBox(const char* text, const char* caption, int fatal) {
    const char* t = text ? text : "";
    const char* c = caption ? caption : "";
    if (!fatal && programRunning) {
        // Once the program runs, what raises such a box comes from the server or the data it
        // asks for. A modal box would stop the network, the drawing and the window's close
        // until someone dismisses it: it goes to the report log and the game's messages.
        static std::map<std::string, long> seen;
        static bool inside = false; // a box raised while the message itself is drawn
        // Counts by caption and text together, so the same text under another caption is a
        // separate report.
        const long n = ++seen[std::string(c) + "\n" + t];
        bool shown = false;
        // Checks whether n is a power of ten. For n = 10, p goes 1, 10 and matches; for n = 25 it
        // goes 1, 10, then passes 25 with no match.
        for (long p = 1; p <= n && !shown; p *= 10) shown = p == n;
        if (!shown) return; // the same report again: only the 1st, 10th, 100th... are kept
        if (n == 1)
            NVReport::error("%s %s\n", c, t);
        else
            NVReport::error("%s %s (%ld times)\n", c, t, n);
        if (n == 1 && !inside) {
            inside = true;
            AddSystemMessage(0, 3, t);
            inside = false;
        }
        return;
    }
    nvplatform::ShowMessageBox(t, c, fatal != 0);
    // A fatal report ends the program after the box is dismissed, whether or not programRunning is
    // set.
    if (fatal) nvExitProgram(kFatalExitCode);
}

void SetMainWindowPos(int x, int y, int clientWidth, int clientHeight) {
    if (!nvplatform::HasCurrent()) return;
    // The platform sizes windows by their client area; the frame is the window manager's.
    display()->setPosition(x, y);
    display()->setClientSize(clientWidth, clientHeight);
}

// Either pointer may be null if the caller wants only one value. Without a platform the position
// is 0, 0.
void GetMainWindowPos(int* x, int* y) {
    int px = 0, py = 0;
    if (nvplatform::HasCurrent()) display()->getPosition(px, py);
    if (x) *x = px;
    if (y) *y = py;
}

void MaximizeMainWindow() {
    if (nvplatform::HasCurrent()) display()->maximize();
}

bool IsMainWindowMaximized() { return nvplatform::HasCurrent() && display()->isMaximized(); }

void FocusMainWindow() {
    if (nvplatform::HasCurrent()) display()->takeKeyboardFocus();
}

// Waits until the flag is free, then takes it. It does not count holds: a thread that calls it
// twice without ReleaseBusyLock waits for itself forever.
void AcquireBusyLock() {
    for (;;) {
        {
            std::lock_guard<std::mutex> g(gBusyLockSection);
            if (!busyFlag) {
                busyFlag = 1;
                return;
            }
        }
        // Sleeps outside the guarded block, since ReleaseBusyLock needs the same mutex to clear
        // the flag.
        if (nvplatform::HasCurrent())
            nvplatform::Current().clock->sleep(1);
    }
}

bool TryAcquireBusyLock() {
    std::lock_guard<std::mutex> g(gBusyLockSection);
    if (busyFlag) return false;
    busyFlag = 1;
    return true;
}

// Clears the flag without checking who set it, so only the holder may call this.
void ReleaseBusyLock() {
    std::lock_guard<std::mutex> g(gBusyLockSection);
    busyFlag = 0;
}

// The answer may be out of date once it returns. To take the lock, use TryAcquireBusyLock, which
// tests and sets in one step.
bool IsBusyLockHeld() {
    std::lock_guard<std::mutex> g(gBusyLockSection);
    return busyFlag != 0;
}

// One cursor tick. It takes the busy flag, then tries the mouse lock, redraws if the pointer or
// its image changed, and lets the result set the timer's pace.
void MouseTimerProc(unsigned id, uintptr_t user) {
    {
        std::lock_guard<std::mutex> g(gBusyLockSection);
        if (busyFlag) return; // music or sound holds the lock: skip this tick
        busyFlag = 1;
    }
    if (id == mouseTimerId && user == 1 && !inMouseTimer) {
        // The mouse lock is held while the display switches and while this timer is killed (the
        // kill waits for a callback under way). The tick is skipped rather than waited for, so
        // neither of them can deadlock against it and the cursor is never drawn meanwhile.
        std::unique_lock<std::recursive_mutex> mouse(MouseManager::lock, std::try_to_lock);
        // The id is tested again under the lock, because KillMouseTimer may have set it to 0
        // between the first test and this one.
        if (mouse.owns_lock() && id == mouseTimerId) {
            inMouseTimer = 1;
            int x = 0, y = 0;
            if (nvplatform::HasCurrent()) display()->pointerPosition(x, y);
            int ox = 0, oy = 0;
            MouseManager::GetPosition(&ox, &oy);
            // Must run before IsCursorChanged, so that an animated or newly chosen image counts as
            // activity even when the pointer rests.
            MouseManager::UpdateCursorImage();
            const bool active = x != ox || y != oy || MouseManager::IsCursorChanged();
            if (active) {
                MouseManager::SetPosition(x, y);
                MouseManager::DrawCursor(1);
            }
            // Still under the mouse lock, so KillMouseTimer cannot end the timer while its period
            // is being changed.
            paceCursorTimer(id, active);
            inMouseTimer = 0;
        }
    }
    std::lock_guard<std::mutex> g(gBusyLockSection);
    busyFlag = 0;
}

void KillMouseTimer() {
    std::lock_guard<std::recursive_mutex> g(MouseManager::lock);
    // The id is cleared before the kill, so a tick that starts late fails its id test and draws
    // nothing.
    const unsigned id = mouseTimerId.exchange(0);
    if (id && nvplatform::HasCurrent()) nvplatform::Current().timer->kill(id);
}

// Runs the ticks that are due and returns the new lastTick. With period 50 and lastTick 1000, now
// = 1040 runs none and returns 1000. At 1070 one tick runs and 1050 is returned, so the spare 20
// ms count towards the next.
uint32_t MainLoopTimingStep(uint32_t now, uint32_t lastTick, uint32_t period, bool frameSkipping,
                            const std::function<void(int)>& tick) {
    const uint32_t elapsed = now - lastTick; // unsigned: a wrap of the counter is harmless
    if (elapsed < period) return lastTick;
    if (elapsed < 2 * period) {
        tick(0);
        return lastTick + period;
    }
    // Two or more periods behind: at 1130 in the same example there is one extra catch-up tick if
    // frameSkipping is on, then a normal one. Returning now drops the remaining backlog, so a long
    // stall does not cause a burst of ticks.
    if (frameSkipping) tick(1);
    tick(0);
    return now;
}

namespace {
bool MessagesQueued() {
    std::lock_guard<std::mutex> g(gQueueLock);
    return !gQueue.empty();
}

bool SocketWantsService(const CSocket* s, int sendCount) {
    if (!s || !s->IsOpen()) return false;
    nvplatform::SocketReady ready;
    // The timeout of 0 makes this a look, not a wait. Writability is asked for only with data to
    // send, because an idle socket is nearly always writable and would end every wait at once.
    if (!nvplatform::sockets().select(s->handle, true, sendCount > 0, 0, ready)) return false;
    return ready.readable || ready.writable || ready.exception;
}
} // namespace

// Sleeps up to ms milliseconds, but returns early for a window event or for a socket that needs
// service, so network traffic need not wait for the next tick.
void MainLoopIdleWait(uint32_t ms) {
    nvplatform::Platform& p = nvplatform::Current();
    const bool game = pClientSock && pClientSock->IsOpen(), messenger = pGMSSock && pGMSSock->IsOpen();
    if (!game && !messenger) {
        p.events->waitFor(ms, *p.clock);
        return;
    }
    // One wait takes the window's events and the sockets together where the sockets are the
    // system's own; other sockets (a test's scripted ones) are looked at between slices.
    nvplatform::WaitSocket waits[2];
    int count = 0;
    bool waitable = true;
    auto add = [&](const CSocket* s, int sendCount) {
        const int h = nvplatform::sockets().waitHandle(s->handle);
        // One socket without a system handle is enough to send both down the sliced path below.
        if (h < 0) waitable = false;
        else waits[count++] = {h, sendCount > 0};
    };
    if (game) add(pClientSock, pClientSock->SendCount());
    if (messenger) add(pGMSSock, pGMSSock->SendCount());
    if (waitable) {
        p.events->waitForAny(ms, *p.clock, waits, count);
        return;
    }
    const uint32_t start = p.clock->ticks();
    for (;;) {
        if (SocketWantsService(pClientSock, game ? pClientSock->SendCount() : 0) ||
            SocketWantsService(pGMSSock, messenger ? pGMSSock->SendCount() : 0))
            return;
        // Unsigned subtraction, so the time spent stays right when the clock's counter wraps.
        const uint32_t spent = p.clock->ticks() - start;
        if (spent >= ms) return;
        const uint32_t slice = std::min(ms - spent, kSocketWaitSliceMs);
        if (p.events->waitFor(slice, *p.clock)) return;
        // A queue that woke before its time lets the loop run now.
        if (p.clock->ticks() - start - spent < slice) return;
    }
}

namespace {
// Set from a signal handler: the loop then closes the window the orderly way.
std::atomic<int> gStopSignal{0};
// Only sets an atomic, as little else is allowed inside a signal handler. MainLoopPass reads and
// clears it later on its own thread.
extern "C" void onStopSignal(int) { gStopSignal = 1; }
} // namespace

// One turn of the loop: drain the messages, poll the sockets, run the due ticks, then sleep if
// none was due. It returns false once WM_QUIT has been seen, and run.msg then holds the exit code.
bool MainLoopPass(MainLoopRun& run) {
    NVMsg& msg = run.msg;
    nvplatform::Clock& clock = *nvplatform::Current().clock;
    while (PeekMessage(msg)) {
        if (msg.message == WM_QUIT) return false;
        TranslateAccelerator(hMainWindow, msg);
        DispatchMessage(msg);
        // Updated after each message too, so a long run of messages does not hold up the sound.
        SoundManager::Update();
        LanguageTranslationServer::update();
    }
    // An empty queue leaves msg as it was, so a further call after the quit, with nothing queued,
    // ends here before touching sockets or the game.
    if (msg.message == WM_QUIT) return false;
    if (pClientSock) pClientSock->Poll();
    if (pGMSSock) pGMSSock->Poll();
    SoundManager::Update();

    const uint32_t before = mainLoopLastTick;
    // A frame period of zero or less falls back to 50 ms, which is 20 ticks a second.
    const uint32_t period = CApp::framePeriod > 0 ? static_cast<uint32_t>(CApp::framePeriod) : 50;
    mainLoopLastTick = MainLoopTimingStep(clock.ticks(), mainLoopLastTick, period, configValues().frameSkipping,
                                          [&](int catchUp) {
                                              CApp::GameTick(catchUp);
                                              ++run.ticks;
                                          });
    if ((run.maxTicks > 0 && run.ticks >= run.maxTicks) || gStopSignal.exchange(0)) {
        // Cleared so that the tick limit asks for the close once and not on every later pass.
        run.maxTicks = 0;
        // WM_CLOSE does nothing without a window, so in that case the quit message is posted
        // directly.
        if (hMainWindow)
            PostMessage(hMainWindow, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0);
    }
    // Nothing was due: sleep until the next tick unless an event or the network comes first.
    if (mainLoopLastTick == before && !MessagesQueued()) {
        // Measured afresh, since the work above took time. If the period has run out meanwhile,
        // the next pass starts without sleeping.
        const uint32_t elapsed = clock.ticks() - mainLoopLastTick;
        if (elapsed < period) MainLoopIdleWait(period - elapsed);
    }
    return true;
}

// Returns 0 when the variable is unset or empty and -1 when it is malformed, in which case
// problem, if given, receives the message.
long MaxTicksFromEnvironment(std::string* problem) {
    const char* e = std::getenv("NORVANE_MAX_TICKS");
    if (!e || !*e) return 0;
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(e, &end, 10);
    // The end test rejects "12x" and errno rejects numbers too large for a long. The digit test
    // rejects a leading space or plus sign, which strtol would accept.
    if (errno == 0 && end && *end == 0 && n > 0 && std::isdigit(static_cast<unsigned char>(*e))) return n;
    if (problem)
        *problem = std::string("NORVANE_MAX_TICKS='") + e +
                   "' is not a number of ticks: give a whole number above 0, or leave it unset to run until quit.";
    return -1;
}

int MainLoop() {
    // Cleared before the handlers are installed, so a signal left over from an earlier run does
    // not close this one at once.
    gStopSignal = 0;
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    MainLoopRun run;
    // A malformed setting gives -1, which is raised to 0 and so means no limit.
    run.maxTicks = std::max(0L, MaxTicksFromEnvironment());
    while (MainLoopPass(run)) {
    }
    // The default handling returns once the loop is over, as nobody reads gStopSignal any more and
    // a signal during shutdown would otherwise have no effect.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    return static_cast<int>(run.msg.wParam);
}
