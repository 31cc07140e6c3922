#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CGump;
struct DIB16;

// One of the 46 cursors: its art range, hot spot and largest size.
struct MouseCursorRecord {
    int32_t firstArt = -1;
    int32_t lastArt = -1;
    uint8_t hotX = 0, hotY = 0;
    int32_t width = 0, height = 0;
    int32_t valid = 0;
};
// A decoded cursor art (width rounded down to even; 0 transparent).
struct MouseCursorImage {
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};

// The pointer: mouse input to the gumps (capture, hover, leave, drag, ticks), the cursor's
// choice among 46 records, and the software cursor drawn into every frame (or, in the mouse
// thread mode, refreshed from the 25 ms timer). The timer's thread shares the cursor state,
// so it is read and written under lock.
class MouseManager {
public:
    static constexpr int kCursorCount = 46;
    static constexpr int kFirstCursorArt = 24659;
    static constexpr int kCursorArtCount = 39;  // 24659 .. 24697
    static constexpr uint16_t kHotSpotMarker = 992;  // pure green in 5-5-5
    // Cursor ids (war mode; + kPeaceOffset in peace).
    static constexpr int kNormalCursor = 17, kTargetCursor = 19, kBusyCursor = 20, kPeaceOffset = 23;

    using CursorRecord = MouseCursorRecord;
    using CursorImage = MouseCursorImage;

    static void startup();
    static void shutdown();
    static void LoadCursors();

    static void ShowCursor(int on);
    static void SetCursor(int cursorId);
    static int GetCursor();
    static int IsCursorChanged();
    static void BeginBusy();
    static void EndBusy();
    // The hot point (image position plus the current record's hot spot).
    static void GetPosition(int* x, int* y);
    // Places the image so that its hot point is x, y, then chooses the image again.
    static void SetPosition(int x, int y);
    static void UpdateCursorImage();
    // 0 .. 7 toward the hot point from the game area's centre, or -1 outside the game area
    // (unless anywhere).
    static int GetWalkDirection(int anywhere);
    // The pointer lies inside the ellipse 9 dx^2 + 16 dy^2 <= 409600 around the game area's centre.
    static bool IsNearCenter();
    static void GetMapPosAt(int x, int y, int* mapX, int* mapY);
    static void SetCapture(CGump* gump);

    // The window procedure's button messages, the move and the wheel (client-area points).
    static void OnLButtonDown(int x, int y);
    static void OnLButtonUp(int x, int y);
    static void OnRButtonDown(int x, int y);
    static void OnRButtonUp(int x, int y);
    static void OnMouseMove(int x, int y);
    static void OnWheel(int x, int y, int delta);

    // Once per frame tick: help hovering, drag, hover and leave, ticks.
    static void Update();
    static void UpdateHelpHovering();

    // The software cursor: into the back buffer just before a frame is shown and out again just
    // after; DrawCursor shows it over the last frame at once (the mouse thread mode; from the
    // timer's thread it asks the main thread to do so).
    static void DrawCursorIntoFrame();
    static void RestoreUnderCursor();
    // Between the two: where a w x h frame's cursor changes the window (the place the window
    // shows it now, and the one drawn into the frame), as x, y, width, height each; how many.
    static int CursorChangeRects(int out[2][4], int w, int h);
    static void DrawCursor(int fromTimer);
    // Whether the window shows the cursor as it now is (its image at its place), or none when
    // none is shown.
    static bool IsCursorOnWindowCurrent();

    // Held while a frame is presented, while the display switches and while the cursor timer
    // is killed; a whole DrawCursor runs under it.
    static std::recursive_mutex lock;

    static inline CGump* pCapture = nullptr;
    static inline CursorRecord cursors[kCursorCount];
    static inline CursorImage images[kCursorArtCount];
    // The requested id (0 automatic) and the changed flag, written with exchanges.
    static inline std::atomic<int> requestedCursor{0};
    static inline std::atomic<int> cursorChanged{0};
    static inline int busyCount = 0;
    static inline int cursorShown = 0;
    static inline int currentIndex = -1;
    static inline int currentArt = -1;
    static inline int hotX = 0, hotY = 0, cursorWidth = 0, cursorHeight = 0;
    // Top-left corner of the cursor image on the screen.
    static inline int imageX = 0, imageY = 0;
    // How often the cursor was drawn on the window (mouse thread mode), for tests.
    static inline int cursorDraws = 0;
    static inline int started = 0;

    // The popup help hover machine.
    static inline int helpState = 0;
    static inline uint32_t helpStartTick = 0, helpRequestTick = 0;
    static inline int helpLastX = -1, helpLastY = -1;
    static inline uint32_t helpHoveredSerial = 0;
    // Searches of the view under the pointer for the hover (made only when the pointer or the
    // view moved), for tests.
    static inline long hoverSearches = 0;

private:
    static void buttonPoint(int x, int y);
    static void drawCursorInto(uint16_t* ring, int ringWidth, int ringHeight, int ringOffset);
};

// The window message the cursor timer posts for DrawCursor on the main thread.
constexpr uint32_t kCursorRedrawMessage = 0x0400 + 0x5A;
