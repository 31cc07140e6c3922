#pragma once

// The program entry: starts every manager in order, runs the main loop, returns the exit code.
int WinMain();
