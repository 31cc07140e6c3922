// texidx.mul and texmaps.mul come from the install: whatever offsets, lengths and size indexes
// the index holds, GetTexture hands out only textures that lie whole in the data file, 64 or
// 128 pixels square as their size index says, and refuses the rest with a report. The input
// is cut in two (SplitPoint): the index, then the data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "render/LandBlit.h"
#include "tools/datagen/lib/InstallWriter.h"

#include "FuzzSupport.h"

namespace {
std::string gFolder;
void NoBox(const char*, const char*) { throw nvfuzz::Fatal(); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 17) return 0;
    // The install and the cache are started once, as the program starts them, at the first input
    // (not the empty one the fuzzer runs first, whose coverage it does not count); each input's
    // two parts are served in place of their files.
    static const bool ready = [] {
        nvfuzz::QuietReportsNoLog();
        CMMF::setBoxHookForTests([](const std::string&, const std::string&) {});
        CDHDCache::setErrorBoxHookForTests(NoBox);
        gFolder = nvfuzz::MakePrivateFolder("textures");
        datagen::WriteCacheDataFiles(gFolder);
        nvplatform::Settings::set("ExePath", gFolder + "/");
        nvplatform::Settings::set("InstCDPath", gFolder + "/cd/");
        CApp::hdConfig = 1;
        CDHDCache::setCacheBytes(1 << 20);
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        return CDHDCache::isOnHD(CACHE_TEXIDX) && CDHDCache::isOnHD(CACHE_TEXMAPS);
    }();
    if (!ready) std::abort();
    const size_t split = nvfuzz::SplitPoint(data, size);
    std::vector<uint8_t> index, maps;
    nvfuzz::ServeInputFile(gFolder, CACHE_TEXIDX, data + 2, split - 2, index);
    nvfuzz::ServeInputFile(gFolder, CACHE_TEXMAPS, data + split, size - split, maps);
    try {
        const int items = int((split - 2) / 12) + 2;
        for (int id = -1; id < items && id < 1000; ++id) {
            int sizeIndex = 7;
            const uint16_t* t = GetTexture(id, &sizeIndex);
            if (!t) {
                if (sizeIndex != -1) std::abort();
                continue;
            }
            const int side = TextureSide(sizeIndex);
            if (side != 64 && side != 128) std::abort();
            // Every pixel of the square is read: the sanitizer catches one past the data.
            volatile uint16_t sum = 0;
            for (int i = 0; i < side * side; ++i) sum = uint16_t(sum + t[i]);
            (void)sum;
        }
    } catch (const nvfuzz::Fatal&) {
    }
    CDHDCache::unmapFileForTests(CACHE_TEXIDX);
    CDHDCache::unmapFileForTests(CACHE_TEXMAPS);
    return 0;
}
