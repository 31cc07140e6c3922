#pragma once
#include <atomic>
#include <cstdint>

// Shared globals of the program shell. They live for the whole run; everything but the busy
// lock's state is touched from the main thread only.

// Client size of the game area in pixels.
extern int screenWidth;
extern int screenHeight;
// Set when the main window is being destroyed: drawing and the connection-loss path stand down.
extern int suspendDrawing;
// Set by the first exit handler: the cache and music refuse further work from then on.
extern int shutdownSequenceStarted;
// Offsets added to gump coordinates on screen; 0 outside resizable windows.
extern int gumpOffsetX;
extern int gumpOffsetY;

// The main window; 0 until it exists. Handles are small numbers here, not pointers.
using NVWindowHandle = intptr_t;
extern NVWindowHandle hMainWindow;
// 1 on the NT family, 2 elsewhere; this client always reports 1.
extern int windowsPlatform;
extern int systemCursorShown;
// Set while the introduction movie plays: the window keeps its size, the system cursor is
// left alone.
extern int introPlaying;
// Read by the cursor timer's own thread, hence atomic.
extern std::atomic<unsigned int> mouseTimerId;
extern int busyFlag;
extern int inMouseTimer;
extern int displaySwitching;
extern int windowedClientWidth;
extern int windowedClientHeight;
// Modifier states taken at each key press (the walking code and macro matching read them).
extern int ctrlKeyDown;
extern int shiftKeyDown;
extern int altKeyDown;
// The last key press handed to the options window's key field.
extern int lastKeyCode;
extern int lastKeyData;

// Sets shutdownSequenceStarted; the first exit handler to run.
void MarkShutdownStarted();
