// Index files and verdata.mul come from the install: any offsets, lengths and counts in them
// must give absent items, never a read past a mapping. The input is split into an art index,
// a verdata.mul and an install mode; both install modes (mapped in place, or through the
// cache file) are walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "core/VersionFile.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/ByteWriter.h"
#include "tools/datagen/lib/InstallWriter.h"

#include "FuzzSupport.h"  // its private runtime folder

namespace {
using nvfuzz::Fatal;
// Set once in the first run, then reused: later runs overwrite the files in this folder.
std::string gDir;
std::vector<uint8_t> gArt;
// Throwing unwinds to the nearest catch below, so an error box ends the current item or the
// startup instead of the process.
void noBox(const char*, const char*) { throw Fatal(); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool once = [] {
        NVReport::setLogFolder(nvfuzz::PrivateRuntimeFolder());
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        NVReport::setExitHook([](int) { throw Fatal(); });
        CMMF::setBoxHookForTests([](const std::string&, const std::string&) {});
        CDHDCache::setErrorBoxHookForTests(noBox);
        // The process id keeps parallel fuzzing processes out of each other's files.
        gDir = (std::filesystem::temp_directory_path() / ("nv-fuzz-idx-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(gDir);
        // Exit handlers run in reverse order, so this runs before gDir is destroyed. The
        // error_code overload stops a failed removal from throwing during exit.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(gDir, ec);
        });
        datagen::WriteCacheDataFiles(gDir);
        gArt = datagen::MakeLandTileArt(0x1234);
        gArt.insert(gArt.end(), gArt.begin(), gArt.end());
        datagen::WriteFileBytes(gDir + "/cd/client/art.mul", gArt);
        nvplatform::Settings::setPathForTests(gDir + "/settings.ini");
        nvplatform::Settings::set("ExePath", gDir + "/");
        nvplatform::Settings::set("InstCDPath", gDir + "/cd/");
        return true;
    }();
    (void)once;
    if (size < 3 || size > 16384) return 0;
    int mode = data[0] & 1;
    // The split lies between 3 and size inclusive, so either part may be empty. With size 15 and a
    // split word of 5, 5 % 13 gives split 8: five index bytes, then seven of verdata. The size
    // check above keeps the divisor at 1 or more.
    size_t split = 3 + (size_t(data[1] | (data[2] << 8)) % (size - 2));
    std::vector<uint8_t> idx(data + 3, data + split), ver(data + split, data + size);
    // Mapped in place from the install folder, or the art pair from the CD through the cache.
    if (mode) {
        datagen::WriteFileBytes(gDir + "/artidx.mul", idx);
        datagen::WriteFileBytes(gDir + "/art.mul", gArt);
    } else {
        datagen::WriteFileBytes(gDir + "/cd/client/artidx.mul", idx);
        // An earlier run in the other mode may have left its pair here, and this mode wants the
        // art pair found only on the CD side.
        std::filesystem::remove(gDir + "/artidx.mul");
        std::filesystem::remove(gDir + "/art.mul");
    }
    datagen::WriteFileBytes(gDir + "/verdata.mul", ver);

    try {
        CApp::hdConfig = mode ? 1 : 0;
        CDHDCache::setCacheBytes(60000);
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        LoadVersionFile();
        int32_t len, extra;
        // Index records are 12 bytes. A 24-byte index gives 4, so the loop tries -1 to 3: one
        // before the two records and two after them.
        int items = int(idx.size() / 12) + 2;
        for (int i = -1; i < items && i < 600; ++i) {
            // Caught per item, so one fatal record doesn't end the walk over the rest.
            try {
                const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, i, &len, &extra);
                if (p) {
                    // Volatile keeps the compiler from dropping the reads, so every byte of the
                    // reported length is really touched.
                    volatile uint8_t sum = 0;
                    for (int32_t k = 0; k < len; ++k) sum = uint8_t(sum + p[k]);
                    (void)sum;
                } else if (len != 0) {
                    // An absent item must also set its length to zero; len otherwise holds an
                    // earlier item's value.
                    std::abort();
                }
                const uint8_t* r = CDHDCache::GetRecord(CACHE_ARTIDX, i);
                if (r) {
                    // The last byte of the 12-byte record shows that all of it is readable.
                    volatile uint8_t b = r[11];
                    (void)b;
                }
                const uint8_t* m = CDHDCache::GetRecord(CACHE_MAP0, i);
                if (m) {
                    volatile uint8_t b = m[195];
                    (void)b;
                }
            } catch (const Fatal&) {
            }
        }
    } catch (const Fatal&) {
    }
    // Reached even when startup or loading threw, because the next run starts both managers again
    // in this process.
    try {
        CDHDCache::shutdown();
        FileManager::shutdown();
    } catch (const Fatal&) {
    }
    return 0;
}
