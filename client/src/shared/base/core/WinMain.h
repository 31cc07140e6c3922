#pragma once
#include <functional>
#include <string>

// The program entry: starts every manager in order, runs the main loop, returns the exit code.
int WinMain();
// Its two halves around the main loop: the start-up, and the clean-up after the loop that
// returns the exit code (a driver of the whole program runs the loop's passes between them).
void WinMainStart();
int WinMainFinish(int loopCode);

// Test hooks. The recorder sees the name of each start-up step as WinMain takes it. With fake
// managers, the steps that start or stop another subsystem's manager are named (and their
// shutdowns registered under their names) but not run; WinMain's own checks, the window and the
// loop run as always.
void WinMainSetStepRecorder(std::function<void(const std::string&)> recorder);
void WinMainSetFakeManagers(bool fake);
// Releases the "NvClientApp" lock WinMain took (tests run it more than once in one process).
void CloseInstanceMapping();
