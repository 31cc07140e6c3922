#pragma once
#include <atomic>
#include <mutex>

class CGump;

// The pointer, the software cursor and mouse input to the gumps. The cursor timer's thread
// shares the state, so it is read and written under lock.
class MouseManager {
public:
    static void startup();
    static void shutdown();
    static void LoadCursors();

    static void ShowCursor(int on);
    static void SetCursor(int cursorId);
    static void GetPosition(int* x, int* y);
    static void SetPosition(int x, int y);
    static void UpdateCursorImage();
    static int IsCursorChanged();
    static void DrawCursor(int flag);
    static void DrawCursorIntoFrame();
    static void RestoreUnderCursor();
    static void Update();
    // The pointer lies inside the ellipse 9 dx^2 + 16 dy^2 <= 409600 around the game area's centre.
    static bool IsNearCenter();
    static void SetCapture(CGump* gump);
    static void BeginBusy();
    static void EndBusy();

    static void OnLButtonDown(int x, int y);
    static void OnLButtonUp(int x, int y);
    static void OnRButtonDown(int x, int y);
    static void OnRButtonUp(int x, int y);
    static void OnMouseMove(int x, int y);
    static void OnWheel(int x, int y, int delta);

    // Held while a frame is presented, while the display switches and while the cursor timer
    // is killed.
    static std::recursive_mutex lock;

    // State (read under lock from the timer's thread).
    static inline int pointerX = 0, pointerY = 0;
    static inline std::atomic<int> requestedCursor{17};
    static inline int cursorShown = 0;
    static inline int cursorChanged = 0;
    static inline int busyCount = 0;
    static inline int cursorDraws = 0;
    static inline CGump* captureGump = nullptr;
    static inline int started = 0;
    // The last button event, for tests: 1 left down, 2 left up, 3 right down, 4 right up.
    static inline int lastButtonEvent = 0;
    static inline int lastButtonX = 0, lastButtonY = 0;
};
