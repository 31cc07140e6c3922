#include "core/ExitPath.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

void nvExitProgram(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

void nvExitImmediately(int code) {
    std::fflush(nullptr);
    _exit(code);
}

void nvRegisterExitHandler(const char* /*name*/, void (*fn)()) { std::atexit(fn); }
