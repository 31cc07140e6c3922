// The data-file cache: item lookup with everything mapped from the hard disk, and the CD
// mode's copy of items into the cache file beside a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/NVReport.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"

namespace {

constexpr int kItems = 1024;
constexpr int kItemBytes = 4096;

struct Install {
    std::string dir;
    explicit Install(bool cd) {
        dir = (std::filesystem::temp_directory_path() / ("nv-bench-cache-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir);
        std::string src = cd ? dir + "/cd/client" : dir;
        std::filesystem::create_directories(src);
        // Its own lock folder: copies of the program running beside it take no slot from it.
        ::setenv("NORVANE_RUNTIME_DIR", dir.c_str(), 1);
        datagen::WriteCacheDataFiles(dir);
        datagen::IndexedFileWriter gumps;
        std::vector<uint8_t> bytes(kItemBytes);
        for (int i = 0; i < kItems; ++i) {
            for (int k = 0; k < kItemBytes; ++k) bytes[size_t(k)] = uint8_t(i + k);
            gumps.setItem(i, bytes, i);
        }
        gumps.write(dir + "/gumpidx.mul", src + "/gumpart.mul");
        if (cd) std::filesystem::remove(dir + "/gumpart.mul");
        NVReport::setLogFolder("/tmp");
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        nvplatform::Settings::setPathForTests(dir + "/settings.ini");
        nvplatform::Settings::set("ExePath", dir + "/");
        nvplatform::Settings::set("InstCDPath", dir + "/cd/");
        CApp::hdConfig = cd ? 0 : 1;
        // A cache of a quarter of the items, so that a sweep over all of them always copies.
        CDHDCache::setCacheBytes(cd ? kItems * kItemBytes / 4 : 0);
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }
    ~Install() {
        CDHDCache::shutdown();
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
        std::filesystem::remove_all(dir);
    }
};

void BM_GetCacheItemMaxHD(benchmark::State& state) {
    Install install(false);
    int32_t len = 0, extra = 0;
    int i = 0;
    for (auto _ : state) {
        const uint8_t* p = CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, i, &len, &extra);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (kItems - 1);
    }
}
BENCHMARK(BM_GetCacheItemMaxHD);

void BM_CdModeCopyIn(benchmark::State& state) {
    Install install(true);
    int32_t len = 0, extra = 0;
    int i = 0;
    int64_t before = CDHDCache::getCopyCount();
    for (auto _ : state) {
        const uint8_t* p = CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, i, &len, &extra);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (kItems - 1);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemBytes);
    state.counters["copies_per_call"] =
        double(CDHDCache::getCopyCount() - before) / double(state.iterations() ? state.iterations() : 1);
}
BENCHMARK(BM_CdModeCopyIn);

// The same bytes from the same mapped file into a buffer of the cache's size.
void BM_MemcpyOfTheSameItems(benchmark::State& state) {
    Install install(true);
    const uint8_t* src = CDHDCache::getFileBase(CACHE_GUMPART);
    std::vector<uint8_t> dst(size_t(kItems) * kItemBytes / 4);
    size_t slots = dst.size() / kItemBytes;
    int i = 0;
    for (auto _ : state) {
        std::memcpy(dst.data() + size_t(i % int(slots)) * kItemBytes, src + size_t(i) * kItemBytes, kItemBytes);
        benchmark::DoNotOptimize(dst.data());
        i = (i + 1) & (kItems - 1);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kItemBytes);
}
BENCHMARK(BM_MemcpyOfTheSameItems);

} // namespace

BENCHMARK_MAIN();
