// A movie file from the install: whatever its chunk tags, sizes, audio headers and frames say,
// the player reads, decodes and presents only inside its rings, slots and surfaces, and ends.
// The input is the whole file; the player runs on a clock that moves only when it sleeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "FuzzSupport.h"
#include "media/movie/QmMovie.h"
#include "platform/Clock.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    static bool installed = [] {
        auto p = std::make_unique<nvplatform::Platform>();
        p->clock = std::make_unique<nvplatform::ManualClock>(1000);
        nvplatform::Install(std::move(p));
        return true;
    }();
    (void)installed;
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!f) return 0;
    QmMovieParams m;
    m.flags = QM_CALLER_FILE | QM_DOUBLE_WIDTH | QM_SCAN_LINES | (size % 2 ? QM_CENTRE_X | QM_CENTRE_Y : 0);
    m.file = f;
    // A small screen: the centring and clipping of the present are the same at any size, and a
    // screen the size of the real one is a large zeroed buffer made and freed for every input.
    m.screenWidth = 160;
    m.screenHeight = 120;
    QmPlayMovie(nullptr, 0, &m);
    std::fclose(f);
    return 0;
}
