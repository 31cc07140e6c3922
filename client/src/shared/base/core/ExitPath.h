#pragma once
#include <functional>
#include <string>
#include <vector>

// The code every fatal report and every start-up refusal ends the process with: a script must
// be able to tell a broken install or a refused start from a normal end.
constexpr int kFatalExitCode = 1;
static_assert(kFatalExitCode != 0, "a fatal end must never look like a normal one");

// The normal exit path: exit handlers run in reverse order of registration, logs are flushed.
[[noreturn]] void nvExitProgram(int code);
// Ends the process at once, without exit handlers (the start-up refusals that must not touch
// the running copy's files).
[[noreturn]] void nvExitImmediately(int code);

// Registers a shutdown step to run at exit (reverse order). The name is kept for tests that
// record the order. Handlers run once: from nvExitProgram, or as main returns (nvReturnFromMain;
// the atexit call is the fallback for any other end).
void nvRegisterExitHandler(const char* name, void (*fn)());

// Runs the registered handlers now, last registered first, and forgets them (what the exit path
// does; tests call it after WinMain returned).
void nvRunExitHandlers();
// What main returns through: the handlers run here, before any static object is destroyed.
// Left to the atexit call alone they would run after the statics first used since the first
// registration, which the shutdowns still use.
int nvReturnFromMain(int code);
// Names of the handlers registered and not yet run, in registration order.
std::vector<std::string> nvExitHandlerNames();

// Test hooks. The recorder sees the name of each handler as it runs. The exit hook replaces the
// end of the process: it receives the code and whether the end is immediate (no handlers); it
// must not return (a test throws from it). nvExitProgram runs the handlers before calling it.
void nvSetExitRecorder(std::function<void(const std::string&)> recorder);
void nvSetExitHook(std::function<void(int code, bool immediate)> hook);
// Drops every registered handler without running it.
void nvClearExitHandlersForTests();
