#pragma once

// The normal exit path: exit handlers run in reverse order of registration, logs are flushed.
[[noreturn]] void nvExitProgram(int code);
// Ends the process at once, without exit handlers (the start-up refusals that must not touch
// the running copy's files).
[[noreturn]] void nvExitImmediately(int code);

// Registers a shutdown step to run at exit (reverse order). The name is kept for tests that
// record the order.
void nvRegisterExitHandler(const char* name, void (*fn)());
