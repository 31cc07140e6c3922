#pragma once
#include <string>
#include <cstdint>
#include <functional>

#include "core/Globals.h"

// The main window and its messages. Platform events are turned into the window messages the
// window procedure was written for, so its logic runs the same on every backend and in tests.

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

enum : uint32_t {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MOUSEWHEEL = 0x020A,
    WM_MDIACTIVATE = 0x0222,
    WM_HOTKEY = 0x0312,
    MM_MCINOTIFY = 0x03B9,
    WM_USER = 0x0400,
};

// Menu command ids (they arrive through accelerator table 142 or from code).
enum : uint32_t {
    CMD_EXIT = 40001,
    CMD_OPTIONS = 40004,
    CMD_FULLSCREEN_MENU = 40043,
    CMD_MUSIC = 40073,
    CMD_SOUND = 40074,
    CMD_FULLSCREEN = 40089,
    CMD_CTRL_Z = 40114,
    CMD_WARMODE = 40115,
    CMD_SPELLBOOK = 40116,
    CMD_ALT_Z = 40117,
    CMD_RADAR = 40120,
    CMD_OBSCENITY = 40124,
    CMD_OPTIONS_2 = 40125,
    CMD_HELP = 40140,
    CMD_FOOTSTEPS = 40143,
};

struct NVMsg {
    NVWindowHandle hwnd = 0;
    uint32_t message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>((static_cast<uint32_t>(hi & 0xFFFF) << 16) | static_cast<uint32_t>(lo & 0xFFFF));
}
// The key data of a key message in the low 32 bits; the Ctrl, Shift and Alt states of the press
// (kMod* bits) travel above them, so the handler sees the state the key was pressed with.
inline LPARAM MakeKeyLParam(uint32_t keyData, uint32_t mods) {
    return static_cast<LPARAM>((static_cast<uint64_t>(mods & 7) << 32) | keyData);
}
inline int LoWord(uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
inline int HiWord(uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }

struct Accelerator {
    uint32_t vk;
    bool ctrl, shift, alt;
    uint32_t command;
};
extern const Accelerator acceleratorTable142[4];

// ---- the window
NVWindowHandle CreateMainWindow(int reuse);
LRESULT MainWndProc(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
void DestroyMainWindow();

// ---- the message queue (PostMessage may be called from any thread)
bool PeekMessage(NVMsg& out);
void PostMessage(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(NVWindowHandle hwnd, uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const NVMsg& msg);
void PostQuitMessage(int code);
// Sends WM_COMMAND for a key press that matches the table; returns the command or 0.
uint32_t TranslateAccelerator(NVWindowHandle hwnd, const NVMsg& msg);
// Ctrl, Shift and Alt (kMod* bits) as of the last key message taken from the queue.
uint32_t CurrentKeyModifiers();
// Drops every queued message (tests).
void ClearMessageQueueForTests();

// ---- small services
void SetMainWindowTitle(const char* text);
void ToggleFullScreen();
void LeaveFullScreenMode();
void SetFullScreenMode(int wanted);
void EnterFullScreen();
void LeaveFullScreen();
void PasteClipboardText();
int IntroPlayerCallback();
void RestoreDefaultCursor(int cursorId);
// A fatal box (or any box before the main loop runs) is modal; later a box that is not fatal
// does not stop the program: it becomes a report-log line and a game message.
void ShowErrorBox(const char* text, const char* caption, int fatal);
// Set by WinMain once its start-up is done and the main loop is about to run.
extern int programRunning;
void SetMainWindowPos(int x, int y, int clientWidth, int clientHeight);
void GetMainWindowPos(int* x, int* y);
// The framed main window maximised, and whether it is.
void MaximizeMainWindow();
bool IsMainWindowMaximized();
void FocusMainWindow();
void AcquireBusyLock();
void ReleaseBusyLock();
// Takes the busy lock when it is free; never waits (the audio thread).
bool TryAcquireBusyLock();
// Whether the busy flag is set now (tests).
bool IsBusyLockHeld();
// The cursor timer follows the pointer every kCursorTimerMs; once the pointer and the cursor's
// image have rested for kCursorRestTicks of its ticks it looks only every kCursorRestingMs, and
// a pointer move taken by the main thread brings it back at once. (It keeps looking, slowly, so
// that a pointer moved while the main thread is busy is still followed.)
void MouseTimerProc(unsigned id, uintptr_t user);
void KillMouseTimer();
constexpr uint32_t kCursorTimerMs = 25, kCursorRestingMs = 250;
constexpr int kCursorRestTicks = 8;
// A pointer move reached the window procedure: the cursor timer runs at its full pace.
void CursorTimerPointerMoved();

// The client size a resize asks for, as WM_WINDOWPOSCHANGING adjusts it: with AllowWindowResize,
// at least the game play size, rounded up to multiples of 4 and kept on the screen; without it,
// the game play size.
void AdjustResizeRequest(int& clientWidth, int& clientHeight);

// Whether war mode is on for the key handling: the pending request, or with none pending the
// player's own state.
bool WarModeIsOn();

// ---- the main loop
// One timing step of the loop on the 50 ms grid: runs the ticks that are due through tick (its
// argument is the catch-up flag) and returns the new time of the last tick.
uint32_t MainLoopTimingStep(uint32_t now, uint32_t lastTick, uint32_t period, bool frameSkipping,
                            const std::function<void(int catchUp)>& tick);
// The state of a run of the main loop: the last message taken, the ticks run and the number of
// ticks after which the window is closed (0: no limit).
struct MainLoopRun {
    NVMsg msg;
    long maxTicks = 0;
    long ticks = 0;
};
// One pass of the loop: the waiting messages, the sockets, the tick when it is due, and when
// none was due a wait for the next tick, a window event or an open socket's data; false once
// WM_QUIT was taken (its wParam is in run.msg).
bool MainLoopPass(MainLoopRun& run);
// Waits at most ms for a window event or for the game or messenger socket to have data (or
// room for what waits to be sent). The sockets are looked at every kSocketWaitSliceMs.
void MainLoopIdleWait(uint32_t ms);
constexpr uint32_t kSocketWaitSliceMs = 16;
// Runs until WM_QUIT; returns its wParam.
int MainLoop();
// NORVANE_MAX_TICKS: 0 when unset (run until quit), else a whole number of ticks above 0.
// Anything else is refused: the text then says what was wrong and the result is -1.
long MaxTicksFromEnvironment(std::string* problem = nullptr);
// The time of the last tick of the main loop.
extern uint32_t mainLoopLastTick;
