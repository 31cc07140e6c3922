#include "core/WinMain.h"

#include "core/ExitPath.h"
#include "core/NVReport.h"

int WinMain() {
    NVReport::start();
    nvRegisterExitHandler("NVReport::stop", NVReport::stop);
    NVReport::message("reached winmain!\n");
    return 0;
}
