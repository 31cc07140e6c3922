#pragma once
#include <cstddef>
#include <cstdint>

// The heap wrappers and the object-pointer check. Blocks from GetMem and objects that carry the
// validity word are kept in a registry of live addresses, so checking a pointer to something
// already freed is a lookup and never reads the dead memory.
class MemoryManager {
public:
    static constexpr uint32_t VALID_OBJECT_BIT_PATTERN = 0xFEEDBEEFu;
    static constexpr uintptr_t FREED_MEMORY_PATTERN = 0xDDDDDDDDu;

    static void start();
    static void shutdown();

    static void* GetMem(long size);
    // Frees a block from GetMem and returns null; null and 0xDDDDDDDD come back unchanged, and
    // so does a pointer GetMem never gave (reported, not freed).
    static void* FreeMem(void* p, const char* tag);

    // The check as the callers make it: they read the word from a non-null pointer themselves
    // and pass VALID_OBJECT_BIT_PATTERN for a null one.
    static bool validateRawPointer(const void* p, uint32_t validationCode, const char* file, int line);

    // The safe form: the word is read only when p is a live registered object (or a live GetMem
    // block, whose first word is taken); a dead or unknown pointer counts as word 0.
    static bool validateObject(const void* p, const char* file, int line);
    // Objects that carry the validity word register it while they live.
    static void registerObject(const void* object, const uint32_t* validityWord);
    static void unregisterObject(const void* object);
    static bool isLive(const void* p);
    static size_t liveBlockCount();

    static inline uint8_t running = 0;
    static inline long counter = 0;
};

#define NV_VALIDATE_OBJECT(p) MemoryManager::validateObject((p), __FILE__, __LINE__)
