/*
 * Defines the shell's shared sizes, flags and input states with their start values, such as a game
 * area of 640 by 480, and the function that raises the shutdown flag.
 */
#include "core/Globals.h"

int screenWidth = 640;
int screenHeight = 480;
int suspendDrawing = 0;
int shutdownSequenceStarted = 0;
int gumpOffsetX = 0;
int gumpOffsetY = 0;

NVWindowHandle hMainWindow = 0;
int windowsPlatform = 1;
int systemCursorShown = 1;
int introPlaying = 0;
std::atomic<unsigned int> mouseTimerId{0};
int busyFlag = 0;
int inMouseTimer = 0;
int displaySwitching = 0;
int windowedClientWidth = 0;
int windowedClientHeight = 0;
int ctrlKeyDown = 0;
int shiftKeyDown = 0;
int altKeyDown = 0;
int lastKeyCode = 0;
int lastKeyData = 0;

void MarkShutdownStarted() { shutdownSequenceStarted = 1; }
