#pragma once
#include <cstdint>

// The numbers of the seventeen data files, and the patch kinds of verdata.mul.
enum CacheFileId : int32_t {
    CACHE_MAP0 = 0,
    CACHE_STAIDX0 = 1,
    CACHE_STATICS0 = 2,
    CACHE_ARTIDX = 3,
    CACHE_ART = 4,
    CACHE_ANIMIDX = 5,
    CACHE_ANIM = 6,
    CACHE_SOUNDIDX = 7,
    CACHE_SOUND = 8,
    CACHE_TEXIDX = 9,
    CACHE_TEXMAPS = 10,
    CACHE_GUMPIDX = 11,
    CACHE_GUMPART = 12,
    CACHE_MULTIIDX = 13,
    CACHE_MULTI = 14,
    CACHE_SKILLSIDX = 15,
    CACHE_SKILLS = 16,
    NUM_CACHE_FILES = 17,
    VERDATA_TILEDATA = 30,
    VERDATA_ANIMDATA = 31,
    VERDATA_HUES = 32,
    VERDATA_FONT = 33,
};

// The 12-byte entry of every index file (little-endian).
struct IdxRecord {
    int32_t offset; // negative: no item
    int32_t length;
    int32_t extra;
};
static_assert(sizeof(IdxRecord) == 12);

// One 20-byte record of verdata.mul (after its int32 count).
struct VerdataRecord {
    int32_t fileId;
    int32_t index;
    int32_t offset;
    int32_t length;
    int32_t extra;
};
static_assert(sizeof(VerdataRecord) == 20);

struct DataFileInfo {
    CacheFileId id;
    int32_t recordsPerBlock;
    int32_t recordSize; // -1: items of variable size
    const char* name;
};
extern const DataFileInfo dataFileInfo[NUM_CACHE_FILES];

// Layout of the cache file: the list head, then numBlockHeaders headers, then the data area.
struct CacheListHead {
    int32_t usedFirst, usedLast, freeFirst, freeLast, spareFirst, spareLast;
};
struct CacheBlockHeader {
    int32_t size, fileId, offset, next, prev, index;
};
static_assert(sizeof(CacheListHead) == 24 && sizeof(CacheBlockHeader) == 24);

// The door to the big data files: items and fixed-size records are returned as pointers that
// stay owned by the cache (see GetCacheItem).
class CDHDCache {
public:
    static void startup();
    static void Init();
    static void shutdown();

    // Item `item` of a data file through its index file. A missing or bad item gives null with
    // *length 0. The pointer is valid until shutdown (mapped files, verdata) or until the block
    // is evicted by a later request (CD mode cache).
    static const uint8_t* GetCacheItem(int indexFile, int dataFile, int item, int32_t* length, int32_t* extra);
    // Fixed-size record `record` of a file (map blocks, index records).
    static const uint8_t* GetRecord(int file, int record);

    static const uint8_t* CacheIn(int file, int record);
    // Header number of a used block of exactly `size` bytes, or -1 when there is no cache.
    static int GetCacheSpace(int file, int key, int size);
    static int FreeCacheSpace(int header);
    static void MakeMostRecent(int header);
    // Takes a used block out of the cache (lookup node, used list) and frees its space;
    // returns the free block header that now holds it, or -1.
    static int EvictBlock(int header);

    // nv.cfg values (set by the configuration reader before Init).
    static int cacheSize; // CacheSize, decimal megabytes, default 25
    static bool useVerData; // UseVerData, default on
    // Byte size of the cache file; 0 means cacheSize x 1000000. Tests use a few kilobytes.
    static void setCacheBytes(int32_t bytes);
    // Maps one data file again after it was written anew, the rest of the cache left as it is:
    // for the fuzz targets, whose inputs are two of the install's files. False unless the cache
    // serves that file from the hard disk and the file maps. Unmapping lets go of the mapping
    // (the file is served as empty) until the next remap, so that an input ends holding nothing
    // it did not hold when it began.
    static bool remapFileForTests(int file);
    static void unmapFileForTests(int file);
    // Serves one data file from the `size` bytes at `data` (the caller keeps them until the next
    // remap, unmap or shutdown) in place of its mapping: for the fuzz targets, whose input then
    // needs no file, and whose sanitizer knows where the bytes end to the byte, not to the page.
    // Only in the maximum install, which copies nothing into a cache; false (and nothing
    // changed) otherwise. No bytes serve the file as none, as an empty file that does not map.
    static bool serveFileFromMemoryForTests(int file, const uint8_t* data, int32_t size);

    // Introspection for tests and diagnostics.
    static bool isInitialised();
    static bool isOnHD(int file);
    static int32_t getFileSize(int file);
    static const uint8_t* getFileBase(int file);
    static const char* getCacheFileName();
    static uint8_t* getCacheMemory();
    static int32_t getCacheBytes();
    static int32_t getNumBlockHeaders();
    static const CacheListHead* getListHead();
    static const CacheBlockHeader* getHeader(int h);
    static int lookupHeader(int file, int key); // -1 when not cached
    // Number of copies into the cache since Init (items and record blocks).
    static int64_t getCopyCount();

    // verdata.mul (filled by LoadVersionFile)
    static bool addPatch(int fileId, int32_t index, int32_t offset, int32_t length, int32_t extra);
    // Takes over the mapping of verdata.mul (kept until shutdown; patches point into it).
    static void adoptVerdata(class CMMF* mapping);
    static const uint8_t* getVerdataBase();
    static int32_t getVerdataSize();

    // The "Caching Error" box, which ends the program; tests replace it (a hook that returns
    // makes the request fail with null instead).
    using ErrorBoxHook = void (*)(const char* text, const char* caption);
    static void setErrorBoxHookForTests(ErrorBoxHook hook);
};
