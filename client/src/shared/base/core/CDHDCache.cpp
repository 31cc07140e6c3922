/*
 * Serves records and variable-length items from the game's data files. Files found on the hard
 * disk are memory-mapped and answered with pointers into the mapping; files found only on the CD
 * are copied block by block into a mapped cache file, where the least recently used block gives
 * way. Patches from verdata.mul are looked up before either. startup comes first, then Init, and
 * shutdown releases the mappings and removes the cache file. A pointer into the cache stays good
 * until a later request evicts its block, so callers have to use or copy the bytes before asking
 * again.
 */
#include "core/CDHDCache.h"

#include "core/CApp.h"
#include "core/CMMF.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/MainWindow.h"
#include "core/NVReport.h"
#include "platform/Files.h"
#include "platform/MappedFile.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the cache file and the data files are little-endian");

// Indexed by file id, so the rows must stand in id order. The numbers are records per cache block
// and bytes per record: 4096 index records of 12 bytes make a block of 49152 bytes. A record size
// of -1 marks files whose items vary in length; GetRecord refuses them and GetCacheItem finds
// their items through an index file.
const DataFileInfo dataFileInfo[NUM_CACHE_FILES] = {
    {CACHE_MAP0, 1, 196, "map0.mul"},         {CACHE_STAIDX0, 4096, 12, "staidx0.mul"},
    {CACHE_STATICS0, 1, -1, "statics0.mul"},  {CACHE_ARTIDX, 4096, 12, "artidx.mul"},
    {CACHE_ART, 1, -1, "art.mul"},            {CACHE_ANIMIDX, 4096, 12, "anim.idx"},
    {CACHE_ANIM, 1, -1, "anim.mul"},          {CACHE_SOUNDIDX, 4096, 12, "soundidx.mul"},
    {CACHE_SOUND, 1, -1, "sound.mul"},        {CACHE_TEXIDX, 4096, 12, "texidx.mul"},
    {CACHE_TEXMAPS, 1, -1, "texmaps.mul"},    {CACHE_GUMPIDX, 4096, 12, "gumpidx.mul"},
    {CACHE_GUMPART, 1, -1, "gumpart.mul"},    {CACHE_MULTIIDX, 4096, 12, "multi.idx"},
    {CACHE_MULTI, 1, -1, "multi.mul"},        {CACHE_SKILLSIDX, 256, 12, "skills.idx"},
    {CACHE_SKILLS, 1, -1, "skills.mul"},
};

// In units of 1000000 bytes: 25 gives 25000000 bytes and, at one header per 250 bytes, 100000
// block headers.
int CDHDCache::cacheSize = 25;
bool CDHDCache::useVerData = true;

namespace {
// Both counts must be powers of two, because buckets are chosen by masking with the count minus
// one.
constexpr int kLookupBuckets = 4096;
constexpr int kPatchBuckets = 1024;

// mmf is owned. A null base means that nothing can be read from the file, and onHD decides whether
// callers get pointers into base or copies in the cache. mapFile leaves hasPatches alone, but
// resetting the whole struct clears it.
struct FileState {
    CMMF* mmf = nullptr;
    const uint8_t* base = nullptr;
    int32_t size = 0;
    bool onHD = false;
    bool hasPatches = false;
};

// A node is either in one hash bucket, linked both ways, or in the free chain, which uses next
// alone.
struct LookupNode {
    int32_t fileId, key, header;
    int32_t next, prev; // node numbers, -1 = none
};

// offset counts from the start of the verdata.mul mapping. A length of 0 means that the patch
// removes the item.
struct VerdataPatch {
    int32_t index, offset, length, extra;
    VerdataPatch* next;
};

// head and hdr point into cacheMem and die with its mapping. A block header belongs to one of
// three lists: used, ordered from most to least recent; free, ordered by offset; or spare, for
// headers that describe no bytes. A null cacheMem means that there is no cache, which the cache
// functions test before touching the lists.
struct CacheState {
    bool initialised = false;
    FileState files[NUM_CACHE_FILES];
    std::string cacheFileName;
    bool cacheFileMade = false; // this run wrote the cache file (only then is it removed)
    CMMF_Wr* cacheMMF = nullptr;
    uint8_t* cacheMem = nullptr;
    int32_t cacheBytes = 0;
    int32_t bytesOverride = 0;
    int32_t numBlockHeaders = 0;
    CacheListHead* head = nullptr;
    CacheBlockHeader* hdr = nullptr;
    // lookup table
    std::vector<LookupNode> nodes;
    // Reverse of LookupNode::header, so that evicting a block finds its node without a search; -1
    // means none.
    std::vector<int32_t> nodeOfHeader;
    int32_t freeNode = -1;
    // startup fills these with -1, and lookups depend on it: 0 is a valid node number, not an
    // empty bucket.
    int32_t buckets[NUM_CACHE_FILES][kLookupBuckets];
    // patches
    VerdataPatch* patches[NUM_CACHE_FILES][kPatchBuckets] = {};
    CMMF* verdata = nullptr;
    const uint8_t* verBase = nullptr;
    int32_t verSize = 0;
    // Counts copies from files into the cache; hits do not raise it.
    int64_t copies = 0;
    CDHDCache::ErrorBoxHook errorBox = nullptr;
};
CacheState& S() {
    static CacheState* s = new CacheState(); // outlives every exit handler
    return *s;
}

bool validFile(int f) { return f >= 0 && f < NUM_CACHE_FILES; }

// A folder "data" gets a backslash before the file name, "data/" does not, and an empty or null
// folder gives the bare file name.
std::string folderName(const char* folder, const char* file) {
    std::string n = folder ? folder : "";
    if (!n.empty() && n.back() != '\\' && n.back() != '/') n += '\\';
    return n + file;
}

// The name as it exists on this host: exact case first, else found without regard to case.
std::string existing(const std::string& name) {
    if (nvplatform::FileExists(name)) return name;
    if (auto found = nvplatform::FindPathIgnoringCase(name)) return *found;
    return name;
}

// Opens the file for real, since a file can exist and still not be readable.
bool opensForReading(const std::string& name) {
    std::FILE* f = nvplatform::OpenFile(name, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// Resetting each state also drops hasPatches, so patches have to be added again after startup or
// shutdown.
void closeMappings() {
    CacheState& s = S();
    for (auto& f : s.files) {
        delete f.mmf;
        f = FileState{};
    }
}

// Replaces an earlier mapping, which makes pointers into it invalid. On failure base is null and
// size 0, so later requests for the file are refused.
bool mapFile(int id, const std::string& name, bool onHD) {
    CacheState& s = S();
    FileState& f = s.files[id];
    delete f.mmf;
    f.mmf = new CMMF(name.c_str());
    f.base = f.mmf->Open();
    f.size = f.base ? f.mmf->getSize() : 0;
    f.onHD = onHD;
    return f.base != nullptr;
}

// ---- lists of the cache file's headers
void unlinkFrom(int32_t& first, int32_t& last, int32_t h) {
    CacheBlockHeader* hd = S().hdr;
    // first and last must be the ends of the list that holds h, because removing an end header
    // writes to them. h leaves with both links at -1.
    int32_t n = hd[h].next, p = hd[h].prev;
    if (p != -1) hd[p].next = n; else first = n;
    if (n != -1) hd[n].prev = p; else last = p;
    hd[h].next = hd[h].prev = -1;
}
// h must be in no list: its old links are overwritten without repairing its neighbours.
void pushFront(int32_t& first, int32_t& last, int32_t h) {
    CacheBlockHeader* hd = S().hdr;
    hd[h].prev = -1;
    hd[h].next = first;
    if (first != -1) hd[first].prev = h;
    first = h;
    if (last == -1) last = h;
}
// The header must already be unlinked and its bytes given to a neighbouring block. A fileId of -1
// makes EvictBlock reject it.
void toSpare(int32_t h) {
    CacheState& s = S();
    s.hdr[h].size = 0;
    s.hdr[h].fileId = -1;
    s.hdr[h].index = -1;
    pushFront(s.head->spareFirst, s.head->spareLast, h);
}

// ---- lookup table
int32_t findNode(int file, int32_t key) {
    CacheState& s = S();
    // Buckets are kept per file, but keys 5 and 4101 share bucket 5, so the key itself has to be
    // compared.
    for (int32_t n = s.buckets[file][key & (kLookupBuckets - 1)]; n != -1; n = s.nodes[n].next)
        if (s.nodes[n].fileId == file && s.nodes[n].key == key) return n;
    return -1;
}
// Does not look for an existing node with the same key; duplicates are kept out by GetRecord and
// GetCacheItem, which look the key up first.
void addNode(int file, int32_t key, int32_t header) {
    CacheState& s = S();
    int32_t n = s.freeNode;
    if (n == -1) return; // one node per header: cannot run out
    s.freeNode = s.nodes[n].next;
    int32_t& b = s.buckets[file][key & (kLookupBuckets - 1)];
    s.nodes[n] = {file, key, header, b, -1};
    if (b != -1) s.nodes[b].prev = n;
    b = n;
    s.nodeOfHeader[size_t(header)] = n;
}
void removeNodeOfHeader(int32_t header) {
    CacheState& s = S();
    int32_t n = s.nodeOfHeader[size_t(header)];
    if (n == -1) return;
    LookupNode& node = s.nodes[n];
    int32_t& b = s.buckets[node.fileId][node.key & (kLookupBuckets - 1)];
    // No previous node means this one is the head of its bucket, so the bucket itself must move
    // on.
    if (node.prev != -1) s.nodes[node.prev].next = node.next; else b = node.next;
    if (node.next != -1) s.nodes[node.next].prev = node.prev;
    node.next = s.freeNode;
    node.prev = -1;
    s.freeNode = n;
    s.nodeOfHeader[size_t(header)] = -1;
}

const VerdataPatch* findPatch(int file, int32_t index) {
    CacheState& s = S();
    if (!CDHDCache::useVerData || !s.files[file].hasPatches) return nullptr;
    // addPatch puts new patches at the front, so of several patches for one item the last one
    // added is found.
    for (const VerdataPatch* p = s.patches[file][index & (kPatchBuckets - 1)]; p; p = p->next)
        if (p->index == index) return p;
    return nullptr;
}

void freePatches() {
    CacheState& s = S();
    for (auto& file : s.patches)
        for (auto& b : file) {
            // b refers to the bucket itself, so the loop leaves it null and no bucket points at
            // freed patches.
            while (b) {
                VerdataPatch* n = b->next;
                delete b;
                b = n;
            }
        }
    for (auto& f : s.files) f.hasPatches = false;
}

// Every patch and the mapping of verdata.mul they point into.
void releaseVerdata() {
    CacheState& s = S();
    freePatches();
    delete s.verdata;
    s.verdata = nullptr;
    s.verBase = nullptr;
    s.verSize = 0;
}

void cachingError() {
    const char* text = "Cache is entirely filled with versioned data.  Please increase your cache size, or buy an updated cd.";
    const char* caption = "Caching Error";
    CacheState& s = S();
    // An installed hook replaces the message box instead of adding to it.
    if (s.errorBox) {
        s.errorBox(text, caption);
        return;
    }
    ShowErrorBox(text, caption, 1);
}

// h must be a header in range and the cache must exist; neither is tested here.
uint8_t* blockData(int32_t h) { return S().cacheMem + S().hdr[h].offset; }
} // namespace

void CDHDCache::setCacheBytes(int32_t bytes) { S().bytesOverride = bytes; }
void CDHDCache::setErrorBoxHookForTests(ErrorBoxHook hook) { S().errorBox = hook; }

bool CDHDCache::remapFileForTests(int file) {
    CacheState& s = S();
    if (!s.initialised || !validFile(file) || !s.files[file].onHD) return false;
    return mapFile(file, existing(folderName(FileManager::getHDPath(), dataFileInfo[file].name)), true);
}

// The bytes are not copied, so data must stay alive while the file is served. The file must be
// marked onHD and there must be no cache memory: requests are then answered from base and do not
// need the mapping that is deleted here.
bool CDHDCache::serveFileFromMemoryForTests(int file, const uint8_t* data, int32_t size) {
    CacheState& s = S();
    if (!s.initialised || s.cacheMem || !validFile(file) || !s.files[file].onHD || size < 0) return false;
    FileState& f = s.files[file];
    delete f.mmf;
    f.mmf = nullptr;
    f.base = size > 0 ? data : nullptr;
    f.size = f.base ? size : 0;
    return true;
}

// onHD stays set, so requests for the file meet a null base and return null instead of turning to
// the cache.
void CDHDCache::unmapFileForTests(int file) {
    CacheState& s = S();
    if (!s.initialised || !validFile(file) || !s.files[file].onHD) return;
    FileState& f = s.files[file];
    delete f.mmf;
    f.mmf = nullptr;
    f.base = nullptr;
    f.size = 0;
}

// Puts the state back to an empty start; the building is left to Init. The cache pointers are
// dropped, not released, so an earlier run must have gone through shutdown. The instance number
// selects the file name, so instances 0 and 1 use separate cache files.
void CDHDCache::startup() {
    CacheState& s = S();
    NVReport::message("CDHDCache::startup(): begin.\n");
    for (auto& b : s.buckets)
        for (auto& n : b) n = -1;
    closeMappings();
    s.initialised = false;
    s.cacheMMF = nullptr;
    s.cacheMem = nullptr;
    s.head = nullptr;
    s.hdr = nullptr;
    s.copies = 0;
    if (useVerData) releaseVerdata();
    int instance = NVReport::getInstanceCount();
    if (instance == 0)
        s.cacheFileName = std::string(FileManager::getHDPath()) + "cache0.nv";
    else if (instance == 1)
        s.cacheFileName = std::string(FileManager::getHDPath()) + "cache1.nv";
    else
        NVReport::fatal("CDHDCache::startup: currently no support for running >2 god clients.\n");
}

void CDHDCache::Init() {
    CacheState& s = S();
    if (s.initialised) return;
    // Set before the work is done, so a second call does nothing even if this one returns early;
    // startup or shutdown clears it.
    s.initialised = true;
    NVReport::outputText("CDHDCache::Init(): begin.\n");
    const char* hd = FileManager::getHDPath();

    if (CApp::hdConfig == 1) {
        NVReport::outputText("CDHDCache::Init(): CApp::hdConfig == MaxHD.\n");
        std::string names[NUM_CACHE_FILES];
        // All names are checked before the first file is mapped, so a missing file leaves no
        // partial set of mappings.
        for (int i = 0; i < NUM_CACHE_FILES; ++i) {
            names[i] = existing(folderName(hd, dataFileInfo[i].name));
            if (!opensForReading(names[i])) {
                NVReport::error("CDHDCache::Init(): cannot open file '%s'.\n", names[i].c_str());
                NVReport::fatal("Failed to open '%s' from HD using a maximum install. Either this file is not readable, "
                                "your system needs to be rebooted, or the file does not exist and you either need to "
                                "reinstall or switch to a non-maximum install.\n",
                                dataFileInfo[i].name);
                return;
            }
        }
        for (int i = 0; i < NUM_CACHE_FILES; ++i) {
            mapFile(i, names[i], true);
            s.files[i].onHD = true;
        }
        return;
    }

    // CD mode: cacheBytes = CacheSize x 1000000 and one header per 250 bytes.
    int64_t bytes = s.bytesOverride > 0 ? s.bytesOverride : int64_t(cacheSize) * 1000000;
    // Sizes and offsets inside the cache are 32-bit, hence the upper limit. The lower limit of
    // 1000 bytes still gives four headers, so there are spare ones for splitting the first block.
    if (bytes > INT32_MAX) bytes = INT32_MAX;
    if (bytes < 1000) bytes = 1000;
    s.cacheBytes = int32_t(bytes);
    s.numBlockHeaders = int32_t(bytes / 250);
    s.nodes.assign(size_t(s.numBlockHeaders), LookupNode{-1, -1, -1, -1, -1});
    // Chains all nodes into the free list, the last one ending it with -1. There are as many nodes
    // as headers because a cached block needs at most one.
    for (int32_t i = 0; i < s.numBlockHeaders; ++i) s.nodes[size_t(i)].next = i + 1 < s.numBlockHeaders ? i + 1 : -1;
    s.freeNode = 0;
    s.nodeOfHeader.assign(size_t(s.numBlockHeaders), -1);
    NVReport::outputText("CDHDCache::Init(): making a cache of size %d bytes.\n", s.cacheBytes);

    bool made = false;
    // A cache file that another running copy holds mapped is never truncated under it.
    bool inUse = false;
    {
        nvplatform::MappedFile probe;
        // EWOULDBLOCK tells a file held by another copy from other failures, such as a file that
        // does not exist yet; those go on to the creation below.
        inUse = !probe.openReadWrite(s.cacheFileName) && probe.lastError() == EWOULDBLOCK;
    }
    if (inUse) {
        NVReport::error("CDHDCache::Init(): cache file '%s' is in use by another running copy.\n",
                        s.cacheFileName.c_str());
    } else if (std::FILE* f = nvplatform::OpenFile(s.cacheFileName, "wb")) {
        // Set once the file has been opened for writing, so shutdown also removes one that was
        // left incomplete.
        s.cacheFileMade = true;
        std::vector<uint8_t> zeros(65536, 0);
        int32_t left = s.cacheBytes;
        made = true;
        // Writing real zeros gives the file its full length before it is mapped, and a full disk
        // shows up here as a short write. 150000 bytes go out as 65536, 65536 and 18928.
        while (left > 0 && made) {
            size_t piece = size_t(left < 65536 ? left : 65536);
            made = std::fwrite(zeros.data(), 1, piece, f) == piece;
            left -= int32_t(piece);
        }
        // fclose stands on the left so that it runs after a failed write too; it can itself report
        // that the last bytes were not written.
        made = std::fclose(f) == 0 && made;
    }
    if (made) {
        NVReport::outputText("CDHDCache::Init(): creating cache...\n");
        s.cacheMMF = new CMMF_Wr(s.cacheFileName.c_str(), s.cacheBytes);
        NVReport::outputText("CDHDCache::Init(): opening cache...\n");
        s.cacheMem = s.cacheMMF->Open();
    }
    if (!s.cacheMem) {
        // Without a cache file items from the CD cannot be served; requests report and get null.
        NVReport::error("CDHDCache::Init(): cannot create the cache file '%s'.\n", s.cacheFileName.c_str());
        delete s.cacheMMF;
        s.cacheMMF = nullptr;
    } else {
        NVReport::outputText("CDHDCache::Init(): re-interpreting cache memory...\n");
        // The cache file starts with the list ends, followed by the headers, and the rest is block
        // data.
        s.head = reinterpret_cast<CacheListHead*>(s.cacheMem);
        s.hdr = reinterpret_cast<CacheBlockHeader*>(s.cacheMem + sizeof(CacheListHead));
        NVReport::outputText("CDHDCache::Init(): copying data into cache memory...\n");
        int32_t dataStart = int32_t(sizeof(CacheListHead) + sizeof(CacheBlockHeader) * size_t(s.numBlockHeaders));
        int32_t n = s.numBlockHeaders;
        s.head->usedFirst = -1;
        NVReport::outputText("1.\n");
        s.head->usedLast = -1;
        NVReport::outputText("2.\n");
        // At first header 0 is a single free block covering the whole data area, and all the
        // others are spare.
        s.head->freeFirst = 0;
        NVReport::outputText("3.\n");
        s.head->freeLast = 0;
        NVReport::outputText("4.\n");
        s.head->spareFirst = n > 1 ? 1 : -1;
        NVReport::outputText("5.\n");
        s.head->spareLast = n > 1 ? n - 1 : -1;
        NVReport::outputText("6.\n");
        s.hdr[0].size = s.cacheBytes - dataStart;
        NVReport::outputText("7.\n");
        s.hdr[0].fileId = -1;
        NVReport::outputText("8.\n");
        s.hdr[0].offset = dataStart;
        NVReport::outputText("9.\n");
        s.hdr[0].next = -1;
        NVReport::outputText("10.\n");
        s.hdr[0].prev = -1;
        NVReport::outputText("11.\n");
        s.hdr[0].index = -1;
        NVReport::outputText("12. numBlockHeaders=%d\n", n);
        // Links headers 1 to n - 1 into the spare list. Header 1 starts it, so its prev is -1 and
        // not 0, as header 0 is in the free list.
        for (int32_t i = 1; i < n; ++i) s.hdr[i] = {0, -1, 0, i + 1 < n ? i + 1 : -1, i > 1 ? i - 1 : -1, -1};
        NVReport::outputText("13.\n");
        NVReport::outputText("14.\n");
        NVReport::outputText("15.\n");
        NVReport::outputText("CDHDCache::Init(): building cache lookup table...\n");
    }

    NVReport::outputText("CDHDCache::Init(): memory-mapping CD files...\n");
    const char* cd = FileManager::getCDPath();
    // The hard disk copy is preferred, so a partial install serves what it has directly and takes
    // the rest from the CD.
    for (int i = 0; i < NUM_CACHE_FILES; ++i) {
        std::string hdName = existing(folderName(hd, dataFileInfo[i].name));
        NVReport::outputText("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", hdName.c_str());
        if (opensForReading(hdName)) {
            mapFile(i, hdName, true);
            continue;
        }
        std::string cdName = existing(folderName(cd, dataFileInfo[i].name));
        NVReport::outputText("CDHDCache::Init(): trying to open '%s', with mode 'rb'\n", cdName.c_str());
        // An empty CD path means that there is no CD folder to try; without this test the bare
        // file name would be looked up.
        if (*cd && opensForReading(cdName)) {
            mapFile(i, cdName, false);
            continue;
        }
        // One file that cannot be opened makes the whole set unusable, so the mappings made so far
        // are undone.
        for (int k = 0; k < i; ++k) {
            delete s.files[k].mmf;
            s.files[k] = FileState{};
        }
        NVReport::fatal("CDHDCache::Init(): cannot open file '%s' from either HD or CD. Please insert the Norvane Online "
                        "CD and try again. If the problems persist, try a re-installation of the game. For further "
                        "information write to support@norvane.invalid.\n",
                        dataFileInfo[i].name);
        return;
    }
}

// Returns a pointer to one fixed-size record, or null. The order is patch, hard disk mapping,
// cached block, and CacheIn for a miss.
const uint8_t* CDHDCache::GetRecord(int file, int record) {
    CacheState& s = S();
    if (!validFile(file) || dataFileInfo[file].recordSize <= 0 || record < 0) {
        NVReport::warning("CDHDCache::GetRecord: no record %d in file %d.\n", record, file);
        return nullptr;
    }
    // Comes before the range check, so a patch can also supply a record past the end of the file.
    if (const VerdataPatch* p = findPatch(file, record)) return p->length == 0 ? nullptr : s.verBase + p->offset;

    const FileState& f = s.files[file];
    const int64_t rs = dataFileInfo[file].recordSize;
    if (!f.base) return nullptr;
    // 64-bit arithmetic keeps a large record number from overflowing and passing the test.
    if ((int64_t(record) + 1) * rs > f.size) {
        NVReport::warning("CDHDCache::GetRecord: record %d lies outside file '%s' (%d bytes).\n", record,
                          dataFileInfo[file].name, f.size);
        return nullptr;
    }
    if (f.onHD) return f.base + rs * record;

    int32_t rpb = dataFileInfo[file].recordsPerBlock;
    // Whole blocks are cached under the number of their first record: with 4096 records in a
    // block, record 5000 has key 4096 and lies (5000 - 4096) * 12 = 10848 bytes into it.
    int32_t key = record - record % rpb;
    int32_t n = findNode(file, key);
    if (n != -1) {
        int32_t h = s.nodes[size_t(n)].header;
        // Moves the block away from the end of the used list, where GetCacheSpace takes its
        // victims.
        MakeMostRecent(h);
        return blockData(h) + (record - key) * rs;
    }
    return CacheIn(file, record);
}

// Handles a miss and does not check whether the block is already present; GetRecord does that
// first.
const uint8_t* CDHDCache::CacheIn(int file, int record) {
    CacheState& s = S();
    if (!s.cacheMem) {
        NVReport::warning("CDHDCache::CacheIn: code would have crashed. returning 0 instead.\n");
        return nullptr;
    }
    if (!validFile(file) || dataFileInfo[file].recordSize <= 0 || record < 0 || !s.files[file].base) return nullptr;
    const FileState& f = s.files[file];
    const int32_t rs = dataFileInfo[file].recordSize;
    const int32_t rpb = dataFileInfo[file].recordsPerBlock;
    if ((int64_t(record) + 1) * rs > f.size) return nullptr;
    int32_t key = rpb == 1 ? record : record - record % rpb;
    int32_t bytes = rs * rpb;
    // May evict other blocks, so cache pointers obtained earlier can be invalid after this.
    int h = GetCacheSpace(file, key, bytes);
    if (h < 0) return nullptr;
    uint8_t* dst = blockData(h);
    // The last block of a file may be short: copy what the file holds and zero the rest.
    int64_t from = int64_t(key) * rs;
    // For a file of 60000 bytes and key 4096, from is 49152 and have is 10848, leaving 38304 bytes
    // to zero. The range check above ensures that the requested record is within the copied part.
    int64_t have = f.size - from;
    if (have > bytes) have = bytes;
    f.mmf->Read(int32_t(from), int32_t(have), dst);
    if (have < bytes) std::memset(dst + have, 0, size_t(bytes - have));
    s.copies++;
    // Added after the copy, so a lookup cannot find the block before its data is there.
    addNode(file, key, h);
    return dst + (record - key) * rs;
}

// Looks the item up in the index file and returns its bytes from the data file, with length and
// extra as further results that may be null. A null return comes with a length of 0; extra may
// then be unset.
const uint8_t* CDHDCache::GetCacheItem(int indexFile, int dataFile, int item, int32_t* length, int32_t* extra) {
    CacheState& s = S();
    int32_t dummyLength, dummyExtra;
    if (!length) length = &dummyLength;
    if (!extra) extra = &dummyExtra;
    if (shutdownSequenceStarted) {
        NVReport::error("CDHDCache::GetCacheItem: 'shutdownSequenceStarted'. program would probably crash if we did not "
                        "set '*size = 0' and 'return NULL'!");
        *length = 0;
        return nullptr;
    }
    if (!validFile(indexFile) || !validFile(dataFile) || dataFileInfo[indexFile].recordSize != int32_t(sizeof(IdxRecord)) ||
        item < 0) {
        NVReport::warning("CDHDCache::GetCacheItem: no item %d of files %d/%d.\n", item, indexFile, dataFile);
        *length = 0;
        return nullptr;
    }
    // The patch is keyed by the data file and carries its own length and extra, so the index is
    // not read at all.
    if (const VerdataPatch* p = findPatch(dataFile, item)) {
        *length = p->length;
        *extra = p->extra;
        if (p->length == 0) return nullptr;
        return s.verBase + p->offset;
    }

    const FileState& idx = s.files[indexFile];
    const FileState& dat = s.files[dataFile];
    IdxRecord rec;
    if (idx.onHD && dat.onHD) {
        if (!idx.base) {
            NVReport::warning("CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n");
            *length = 0;
            return nullptr;
        }
        if ((int64_t(item) + 1) * int64_t(sizeof(IdxRecord)) > idx.size) {
            NVReport::warning("CDHDCache::GetCacheItem: item %d lies outside index file '%s' (%d bytes).\n", item,
                              dataFileInfo[indexFile].name, idx.size);
            *length = 0;
            return nullptr;
        }
        std::memcpy(&rec, idx.base + int64_t(item) * int64_t(sizeof(IdxRecord)), sizeof rec);
    } else {
        const uint8_t* r = GetRecord(indexFile, item);
        if (!r) {
            NVReport::warning("CDHDCache::GetCacheItem(2): code would have crashed. returning 0 instead.\n");
            *length = 0;
            return nullptr;
        }
        // The copy is needed: r may point into a cached index block, which GetCacheSpace below can
        // evict and reuse while making room for the data.
        std::memcpy(&rec, r, sizeof rec);
    }
    *length = rec.length;
    *extra = rec.extra;
    // An index record without an item brings no warning. extra keeps the value from the record.
    if (rec.offset < 0 || rec.length <= 0) {
        *length = 0;
        return nullptr;
    }
    // The sum is taken in 64 bits because offset and length together can pass the 32-bit limit.
    if (!dat.base || int64_t(rec.offset) + rec.length > dat.size) {
        NVReport::warning("CDHDCache::GetCacheItem: item %d of '%s' (offset %d, length %d) lies outside the file (%d "
                          "bytes).\n",
                          item, dataFileInfo[dataFile].name, rec.offset, rec.length, dat.size);
        *length = 0;
        return nullptr;
    }
    if (dat.onHD) return dat.base + rec.offset;

    // Items are cached whole under their own number, unlike index records, which are cached in
    // groups.
    int32_t n = findNode(dataFile, item);
    if (n != -1) {
        int32_t h = s.nodes[size_t(n)].header;
        if (s.hdr[h].size == rec.length) {
            MakeMostRecent(h);
            return blockData(h);
        }
        // A block of another size under this key cannot serve the item: let it go.
        EvictBlock(h);
    }
    int h = GetCacheSpace(dataFile, item, rec.length);
    if (h < 0) {
        *length = 0;
        return nullptr;
    }
    // The block has exactly rec.length bytes, since GetCacheSpace either finds an equal block or
    // splits one to size.
    dat.mmf->Read(rec.offset, rec.length, blockData(h));
    s.copies++;
    addNode(dataFile, item, h);
    return blockData(h);
}

// Returns a header from the used list whose block has exactly size bytes, or -1. The bytes still
// hold old contents: the caller fills them and adds the lookup node.
int CDHDCache::GetCacheSpace(int file, int key, int size) {
    CacheState& s = S();
    if (!s.cacheMem) {
        NVReport::warning("CDHDCache::GetCacheSpace: code would have crashed. returning 0 instead.\n");
        return -1;
    }
    CacheListHead* hd = s.head;
    CacheBlockHeader* h = s.hdr;
    int32_t dataArea = s.cacheBytes - int32_t(sizeof(CacheListHead) + sizeof(CacheBlockHeader) * size_t(s.numBlockHeaders));
    // A request larger than the whole data area could not be met even by evicting everything, so
    // it is turned down before any block is lost.
    if (size <= 0 || size > dataArea) {
        cachingError();
        return -1;
    }
    for (;;) {
        int32_t fit = -1;
        // The free list is ordered by offset, so this takes the lowest block that is large enough.
        for (int32_t b = hd->freeFirst; b != -1; b = h[b].next)
            if (h[b].size >= size) {
                fit = b;
                break;
            }
        int32_t use = -1;
        // An exact fit reuses the free block's own header, so it works even with no spare header
        // left.
        if (fit != -1 && h[fit].size == size) {
            unlinkFrom(hd->freeFirst, hd->freeLast, fit);
            use = fit;
        } else if (fit != -1 && hd->spareFirst != -1) {
            use = hd->spareFirst;
            unlinkFrom(hd->spareFirst, hd->spareLast, use);
            h[use].size = size;
            // The new block is cut from the upper end, so the free block keeps its offset and its
            // place in the ordered list. Taking 120 bytes from 500 at offset 1000 gives a block at
            // 1380 and leaves 380.
            h[use].offset = h[fit].offset + h[fit].size - size;
            h[fit].size -= size;
        }
        if (use != -1) {
            pushFront(hd->usedFirst, hd->usedLast, use);
            h[use].fileId = file;
            h[use].index = key;
            return use;
        }
        // No block fits, or one fits but there is no header left to split it: evict.
        int32_t victim = hd->usedLast;
        if (victim == -1) {
            cachingError();
            return -1;
        }
        // Freed neighbours merge, so repeated passes build up a large enough block or release a
        // header. Each pass shortens the used list, which bounds the loop.
        EvictBlock(victim);
    }
}

int CDHDCache::EvictBlock(int header) {
    CacheState& s = S();
    if (!s.cacheMem || header < 0 || header >= s.numBlockHeaders) return -1;
    // Only a used block (one with a lookup node or a file) can be evicted.
    if (s.hdr[header].fileId < 0) return -1;
    // From here on a lookup no longer finds the block. Unlinking it from the used list must
    // precede FreeCacheSpace, which writes the same link fields for the free list.
    removeNodeOfHeader(header);
    unlinkFrom(s.head->usedFirst, s.head->usedLast, header);
    return FreeCacheSpace(header);
}

// Expects a header that is in no list. Returns the free block that now holds its bytes, which is a
// different header when the block below absorbed it.
int CDHDCache::FreeCacheSpace(int header) {
    CacheState& s = S();
    if (!s.cacheMem || header < 0 || header >= s.numBlockHeaders) return -1;
    CacheListHead* hd = s.head;
    CacheBlockHeader* h = s.hdr;
    int32_t above = -1;
    for (int32_t b = hd->freeFirst; b != -1; b = h[b].next)
        if (h[b].offset > h[header].offset) {
            above = b;
            break;
        }
    // With nothing above, the last free block is the one below; that is -1 when the free list is
    // empty.
    int32_t below = above != -1 ? h[above].prev : hd->freeLast;
    h[header].fileId = -1;
    h[header].index = -1;
    int32_t result = header;
    // Blocks touch when one ends where the next begins: 380 bytes at 1000 end at 1380, so freeing
    // 120 bytes at 1380 gives 500 at 1000 again.
    if (below != -1 && h[below].offset + h[below].size == h[header].offset) {
        h[below].size += h[header].size;
        toSpare(header);
        result = below;
    } else {
        h[header].prev = below;
        h[header].next = above;
        if (below != -1) h[below].next = header; else hd->freeFirst = header;
        if (above != -1) h[above].prev = header; else hd->freeLast = header;
    }
    // result is either the header itself or the enlarged lower block, so a block freed between two
    // free ones joins all three. above must be unlinked before toSpare pushes it onto another
    // list.
    if (above != -1 && h[result].offset + h[result].size == h[above].offset) {
        h[result].size += h[above].size;
        unlinkFrom(hd->freeFirst, hd->freeLast, above);
        toSpare(above);
    }
    return result;
}

// The header must be in the used list, because both steps work on the ends of that list.
void CDHDCache::MakeMostRecent(int header) {
    CacheState& s = S();
    if (!s.cacheMem || header < 0 || header >= s.numBlockHeaders) return;
    if (s.head->usedFirst == header) return;
    unlinkFrom(s.head->usedFirst, s.head->usedLast, header);
    pushFront(s.head->usedFirst, s.head->usedLast, header);
}

// Pointers into the cache are dropped along with its mapping, and the file is removed after the
// mapping is closed. Pointers handed out by earlier requests are invalid from here on.
void CDHDCache::shutdown() {
    CacheState& s = S();
    NVReport::outputText("CDHDCache::shutdown: shutting down...\n");
    s.nodes.clear();
    s.nodes.shrink_to_fit();
    s.nodeOfHeader.clear();
    s.freeNode = -1;
    for (auto& b : s.buckets)
        for (auto& n : b) n = -1;
    delete s.cacheMMF; // flushes
    s.cacheMMF = nullptr;
    s.cacheMem = nullptr;
    s.head = nullptr;
    s.hdr = nullptr;
    closeMappings();
    if (useVerData) releaseVerdata();
    NVReport::outputText("CDHDCache::shutdown: removing cache file '%s'\n", s.cacheFileName.c_str());
    // Only the file this run made: in the MaxHD mode there is none, and a file of that name
    // may belong to another running copy.
    if (s.cacheFileMade && !s.cacheFileName.empty()) nvplatform::RemoveFile(s.cacheFileName);
    s.cacheFileMade = false;
    s.initialised = false;
    NVReport::outputText("CDHDCache::shutdown: shut down\n");
}

// A later patch for the same index goes in front of the earlier one and hides it. The offset is
// added to the verdata base at lookup time, so adoptVerdata must have supplied a mapping by then.
bool CDHDCache::addPatch(int fileId, int32_t index, int32_t offset, int32_t length, int32_t extra) {
    CacheState& s = S();
    if (!validFile(fileId) || index < 0) return false;
    VerdataPatch*& b = s.patches[fileId][index & (kPatchBuckets - 1)];
    b = new VerdataPatch{index, offset, length, extra, b};
    s.files[fileId].hasPatches = true;
    return true;
}

// Takes ownership of mapping and deletes the previous one, except when the same pointer is passed
// again. Base and size are read here once, so the mapping must already be open; null leaves no
// verdata.
void CDHDCache::adoptVerdata(CMMF* mapping) {
    CacheState& s = S();
    if (s.verdata != mapping) delete s.verdata;
    s.verdata = mapping;
    s.verBase = mapping ? mapping->getBase() : nullptr;
    s.verSize = mapping ? mapping->getSize() : 0;
}
const uint8_t* CDHDCache::getVerdataBase() { return S().verBase; }
int32_t CDHDCache::getVerdataSize() { return S().verSize; }

bool CDHDCache::isInitialised() { return S().initialised; }
bool CDHDCache::isOnHD(int file) { return validFile(file) && S().files[file].onHD; }
int32_t CDHDCache::getFileSize(int file) { return validFile(file) ? S().files[file].size : 0; }
const uint8_t* CDHDCache::getFileBase(int file) { return validFile(file) ? S().files[file].base : nullptr; }
const char* CDHDCache::getCacheFileName() { return S().cacheFileName.c_str(); }
uint8_t* CDHDCache::getCacheMemory() { return S().cacheMem; }
int32_t CDHDCache::getCacheBytes() { return S().cacheBytes; }
int32_t CDHDCache::getNumBlockHeaders() { return S().numBlockHeaders; }
const CacheListHead* CDHDCache::getListHead() { return S().head; }
// The result points into cache memory. It is null when there is no cache, as after shutdown, and
// for a number out of range.
const CacheBlockHeader* CDHDCache::getHeader(int h) {
    CacheState& s = S();
    return s.hdr && h >= 0 && h < s.numBlockHeaders ? &s.hdr[h] : nullptr;
}
// Does not count as a use, so the block keeps its place in the eviction order. For index files the
// key is the first record of a block: with 4096 records in a block, record 5000 is found under
// 4096.
int CDHDCache::lookupHeader(int file, int key) {
    if (!validFile(file) || S().nodes.empty()) return -1;
    int32_t n = findNode(file, key);
    return n == -1 ? -1 : S().nodes[size_t(n)].header;
}
int64_t CDHDCache::getCopyCount() { return S().copies; }
