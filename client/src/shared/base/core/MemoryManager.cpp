/*
 * Wraps malloc and free with a registry of live addresses, so a pointer can be checked by lookup
 * before anything is read through it. GetMem enters a block and FreeMem removes it, while objects
 * with a validity word enter and leave through registerObject and unregisterObject. validateObject
 * finds the word for a pointer and hands it to validateRawPointer, which judges and reports. One
 * mutex guards both tables; start and shutdown only switch a flag that allocation doesn't consult.
 */
#include "core/MemoryManager.h"

#include "core/AddressTable.h"
#include "core/NVReport.h"

#include <cstdlib>
#include <mutex>

namespace {
struct Registry {
    std::mutex lock;
    AddressTable blocks;   // live block -> its size
    AddressTable objects;  // live object -> the address of its validity word
};
Registry& R() {
    static Registry* r = new Registry; // outlives every static object that unregisters itself
    return *r;
}
bool isFreedPattern(const void* p) { return reinterpret_cast<uintptr_t>(p) == MemoryManager::FREED_MEMORY_PATTERN; }
} // namespace

void MemoryManager::start() {
    NVReport::outputText("MemoryManager::start\n");
    if (!running) {
        running = 1;
        NVReport::outputText("MemoryManager::started\n");
    }
}

void MemoryManager::shutdown() {
    NVReport::outputText("MemoryManager::shutdown: stopping...\n");
    if (running) {
        NVReport::outputText("MemoryManager::report:\n");
        NVReport::outputText(" MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n");
    }
    // The registry is left alone, so blocks still held can be freed after shutdown.
    counter = 0;
    running = 0;
    NVReport::outputText("MemoryManager::stopped.\n");
}

void* MemoryManager::GetMem(long size) {
    if (size <= 0) NVReport::error("MemoryManager::GetMem: size <= 0\n");
    // A negative size would become a huge request; it is tried as zero bytes instead.
    void* m = std::malloc(size > 0 ? static_cast<size_t>(size) : 0);
    if (!m && size > 0) {
        NVReport::fatal("MemoryManager::GetMem: m == 0\n");
        return nullptr;
    }
    // malloc(0) may return null or a unique pointer; a non-null one is registered with size 0 so
    // FreeMem accepts it.
    if (m) {
        std::lock_guard<std::mutex> g(R().lock);
        R().blocks.Set(m, size > 0 ? static_cast<uintptr_t>(size) : 0);
    }
    return m;
}

void* MemoryManager::FreeMem(void* p, const char* /*tag*/) {
    if (!p || isFreedPattern(p)) return p;
    {
        std::lock_guard<std::mutex> g(R().lock);
        // The entry goes before the memory does: once freed, the address could be handed to
        // another thread's GetMem, and a late erase would remove that new block's entry.
        if (!R().blocks.Erase(p)) {
            NVReport::warning("MemoryManager::FreeMem: %p was not given by GetMem or is already free\n", p);
            return p;
        }
        // Also drops an object still registered at this address, whose word might lie in the
        // memory about to be freed.
        R().objects.Erase(p);
    }
    std::free(p);
    return nullptr;
}

bool MemoryManager::validateRawPointer(const void* p, uint32_t code, const char* file, int line) {
    if (!file) file = "";
    if (!p) {
        NVReport::warning("MemoryManager::validateRawPointer: p == 0, from file '%s', line '%d'\n", file, line);
        return false;
    }
    if (isFreedPattern(p)) {
        NVReport::warning("MemoryManager::validateRawPointer: p == 0xdddddddd, from file '%s', line '%d'\n", file, line);
        return false;
    }
    if (code != VALID_OBJECT_BIT_PATTERN) {
        NVReport::warning("MemoryManager::validateRawPointer: validation_code != "
                          "MemoryManager::VALID_OBJECT_BIT_PATTERN, from file '%s', line '%d'\n",
                          file, line);
        return false;
    }
    return true;
}

bool MemoryManager::validateObject(const void* p, const char* file, int line) {
    uint32_t code = 0;
    if (!p || isFreedPattern(p)) {
        // The matching pattern gets past the word test, so the report names the bad pointer
        // itself.
        code = VALID_OBJECT_BIT_PATTERN;
    } else {
        std::lock_guard<std::mutex> g(R().lock);
        // A registered word wins over the block's first bytes. A block under 4 bytes, say 3, is
        // too small to read and leaves code at 0, which fails. The lock is held during the read so
        // FreeMem can't release the block meanwhile.
        if (const uintptr_t* word = R().objects.Find(p))
            code = *reinterpret_cast<const uint32_t*>(*word);
        else if (const uintptr_t* size = R().blocks.Find(p); size && *size >= sizeof(uint32_t))
            code = *static_cast<const uint32_t*>(p);
    }
    return validateRawPointer(p, code, file, line);
}

// The word may lie anywhere in the object, but must stay readable until unregisterObject;
// registering again replaces the address.
void MemoryManager::registerObject(const void* object, const uint32_t* word) {
    if (!object || !word) return;
    std::lock_guard<std::mutex> g(R().lock);
    R().objects.Set(object, reinterpret_cast<uintptr_t>(word));
}

void MemoryManager::unregisterObject(const void* object) {
    std::lock_guard<std::mutex> g(R().lock);
    R().objects.Erase(object);
}

bool MemoryManager::isLive(const void* p) {
    std::lock_guard<std::mutex> g(R().lock);
    return R().objects.Contains(p) || R().blocks.Contains(p);
}

size_t MemoryManager::liveBlockCount() {
    std::lock_guard<std::mutex> g(R().lock);
    return R().blocks.size();
}
