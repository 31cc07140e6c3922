// palette.mul and animinfo.mul come from the install: files of any length (short ones, a last
// entry cut in half, any signed frame counts) fill what they hold and leave the defaults in
// the rest, and the walk timing that reads the frame counts stays inside the table. The input
// is cut in two (SplitPoint): palette.mul, then animinfo.mul.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/GraphicManager.h"
#include "world/CMobile.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = nvfuzz::QuietInstallOnce("palette");
    if (size < 2 || size > 8192) return 0;
    const size_t split = nvfuzz::SplitPoint(data, size);
    nvfuzz::WriteInputFile(folder, "palette.mul", data + 2, split - 2);
    nvfuzz::WriteInputFile(folder, "animinfo.mul", data + split, size - split);
    const bool wholePalette = GraphicManager::LoadPalette();
    if (wholePalette != (split - 2 >= 768)) std::abort();
    const bool wholeInfo = GraphicManager::LoadAnimInfo();
    if (wholeInfo != (size - split >= 2000)) std::abort();
    // Bodies the file did not reach keep 4 and 2.
    const size_t reached = (size - split) / 2;
    for (size_t b = reached; b < 1000; ++b)
        if (GraphicManager::animInfo[b].first != 4 || GraphicManager::animInfo[b].second != 2) std::abort();
    for (int body : {-1, 0, 1, 400, 999, 1000, 0xFFFF}) {
        CMobile m(0x5000, body, 0);
        for (int running = 0; running < 2; ++running) {
            m.running = running;
            (void)FramesPerTile(&m);
        }
    }
    return 0;
}
