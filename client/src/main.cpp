#include "core/ExitPath.h"
#include "core/WinMain.h"

// The program reads no arguments: everything it needs comes from the settings and nv.cfg.
int main() { return nvReturnFromMain(WinMain()); }
