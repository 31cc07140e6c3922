/*
 * Drives the data file cache through its static interface over small generated files. With
 * hdConfig 1 requests are answered by pointers into mapped files; with hdConfig 0 data found on
 * the CD is copied into blocks of a cache file, whose used, free and spare lists the tests walk. A
 * test writes its files first, then starts the managers in a fixed order, then compares returned
 * bytes, lengths and report lines. The cache, its settings and the version file handlers are
 * static, so they outlive a test and the fixture puts them back.
 */
#include "core/DataFilesFixture.h"

#include "core/CApp.h"
#include "core/Globals.h"
#include "core/VersionFile.h"
#include "render/CFont.h"
#include "render/FontManager.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/IndexedFileWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/MapWriter.h"
#include "tools/datagen/lib/VerdataWriter.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

// Thrown by the error box hook so that a request which ends in a box unwinds to EXPECT_THROW
// instead of carrying on after it. It is empty because the text travels in gBoxText.
struct CachingErrorBox {};
std::string gBoxText;
// Stores caption and text joined by a bar, as in "Caching Error|Cache is ...", before it throws,
// so one comparison covers both and the text is still there once the exception has been caught.
void throwingBox(const char* text, const char* caption) {
    gBoxText = std::string(caption) + "|" + text;
    throw CachingErrorBox{};
}

// Byte i is seed + 7 * i modulo 256, so pattern(3, 250) gives 250, 1, 8. As 7 is odd, 256
// neighbouring bytes are distinct and a copy shifted by one byte fails the compare; two different
// seeds differ at each position.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
    return v;
}

class CDHDCacheTest : public DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        writeSettings();
        CDHDCache::setErrorBoxHookForTests(throwingBox);
        // The text is a global and would otherwise still hold the box of an earlier test.
        gBoxText.clear();
    }
    void TearDown() override {
        // The assignments below undo what single tests change: the cache size, useVerData,
        // hdConfig and the shutdown flag. Without them a test that sets shutdownSequenceStarted
        // would make the next one get null items.
        DataFilesTest::TearDown();
        CDHDCache::setErrorBoxHookForTests(nullptr);
        CDHDCache::setCacheBytes(0);
        CDHDCache::useVerData = true;
        CApp::hdConfig = 1;
        shutdownSequenceStarted = 0;
        // The handlers set by a test capture its local variables by reference, so they must not
        // stay registered once the test body has returned.
        VersionFile::clearHandlers();
    }

    // All seventeen files into `folder` (relative to the test folder).
    void writeBaseFiles(const std::string& folder) {
        std::filesystem::create_directories(dir / folder);
        // A failed ASSERT leaves only this helper, not the test that called it; the test then runs
        // on and reports its own failures as well.
        ASSERT_TRUE(datagen::WriteCacheDataFiles(path(folder)));
    }
    // Index and data take separate folders so that one pair can be split, for example the index on
    // the hard disk and the art on the CD. That decides which of the two goes through the cache.
    void writePair(const std::string& idxFolder, const char* idx, const std::string& mulFolder, const char* mul,
                   const datagen::IndexedFileWriter& w) {
        std::filesystem::create_directories(dir / idxFolder);
        std::filesystem::create_directories(dir / mulFolder);
        ASSERT_TRUE(w.write(path(idxFolder + "/" + idx), path(mulFolder + "/" + mul)));
    }
    // The order matters: hdConfig and the cache size must be set before Init reads them, and the
    // version file is loaded last, onto files that are already open. Handlers and useVerData
    // therefore have to be set before this call. A fatal report in Init leaves it as an exception,
    // and LoadVersionFile is then not reached.
    void start(int hdConfig, int32_t cacheBytes = 0) {
        CApp::hdConfig = hdConfig;
        CDHDCache::setCacheBytes(cacheBytes);
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
        LoadVersionFile();
    }
    // The cache memory begins with a list head of 24 bytes, followed by 24 bytes for each block
    // header; item data starts after them. With 80 headers that is 24 + 1920 = 1944. The sizes
    // used in these tests give one header per 250 bytes.
    int32_t dataStart() const { return int32_t(24 + 24 * CDHDCache::getNumBlockHeaders()); }
    // The largest single block the cache can ever hold. For 2000 bytes and 8 headers it is 2000 -
    // 216 = 1784.
    int32_t dataArea() const { return CDHDCache::getCacheBytes() - dataStart(); }

    // Every header in exactly one list, the lists linked both ways, free blocks in offset order
    // and never adjacent, and the used and free blocks tiling the data area exactly.
    void checkCacheLists() {
        const CacheListHead* h = CDHDCache::getListHead();
        ASSERT_NE(h, nullptr);
        int n = CDHDCache::getNumBlockHeaders();
        // Counts the visits to each header; at the end each entry has to be exactly 1.
        std::vector<int> in(size_t(n), 0);
        std::vector<std::pair<int32_t, int32_t>> spans;
        auto walk = [&](int32_t first, int32_t last, bool isFree, bool isUsed) {
            int32_t prev = -1;
            for (int32_t b = first; b != -1; b = CDHDCache::getHeader(b)->next) {
                ASSERT_GE(b, 0);
                ASSERT_LT(b, n);
                // The old count is tested before the increment takes effect, so a second visit
                // fails here. This also ends the walk when a damaged list runs in a circle.
                ASSERT_EQ(in[size_t(b)]++, 0) << "header " << b << " in two lists";
                const CacheBlockHeader* hb = CDHDCache::getHeader(b);
                ASSERT_EQ(hb->prev, prev);
                if (isFree && prev != -1) {
                    const CacheBlockHeader* hp = CDHDCache::getHeader(prev);
                    // The comparison is strict: an end equal to the next offset means two touching
                    // free blocks that should have been merged, and a greater one means overlap or
                    // wrong order.
                    ASSERT_LT(hp->offset + hp->size, hb->offset) << "free blocks adjacent or out of order";
                }
                // Spare headers describe no bytes, so their offset and size are left out of the
                // tiling check.
                if (isFree || isUsed) spans.push_back({hb->offset, hb->size});
                prev = b;
            }
            // Ties the tail to the last block reached. For an empty list prev is still -1, so
            // first and last both have to be -1.
            ASSERT_EQ(prev, last);
        };
        walk(h->usedFirst, h->usedLast, false, true);
        walk(h->freeFirst, h->freeLast, true, false);
        walk(h->spareFirst, h->spareLast, false, false);
        for (int i = 0; i < n; ++i) ASSERT_EQ(in[size_t(i)], 1) << "header " << i << " in no list";
        // The used list runs by recency and not by position, so the spans must be sorted by offset
        // before gaps and overlaps can show.
        std::sort(spans.begin(), spans.end());
        // Each span has to begin where the one before it ended, from the end of the headers to the
        // last byte of the cache. A lost block shows as a gap, a doubled one as an overlap.
        int32_t at = dataStart();
        for (auto& [off, size] : spans) {
            ASSERT_EQ(off, at);
            ASSERT_GT(size, 0);
            at += size;
        }
        ASSERT_EQ(at, CDHDCache::getCacheBytes());
    }
    int listLength(int32_t first) {
        int k = 0;
        for (int32_t b = first; b != -1; b = CDHDCache::getHeader(b)->next) ++k;
        return k;
    }
};

TEST_F(CDHDCacheTest, MaxHdItemsComeStraightFromTheMappedFiles) {
    writeBaseFiles("hd");
    datagen::IndexedFileWriter art;
    art.setItem(0, pattern(10, 1), 0x00100020);
    art.setItem(1, pattern(33, 2), 0x00300040);
    art.setRawRecord(2, -1, 0, 77);         // no item
    art.setRawRecord(3, 40, 10000, 5);      // reaches past art.mul
    // The end, 0x7FFFFFF0 + 64, does not fit in a signed 32-bit number. A bounds check that let it
    // wrap would see a negative end and accept the record.
    art.setRawRecord(4, 0x7FFFFFF0, 64, 5); // offset far outside
    writePair("hd", "artidx.mul", "hd", "art.mul", art);
    start(1);

    int32_t len = -5, extra = -5;
    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra);
    // Item 0 takes the first 10 bytes of art.mul, so item 1 starts at offset 10. Pointer equality
    // shows that nothing was copied.
    EXPECT_EQ(p, CDHDCache::getFileBase(CACHE_ART) + 10);
    EXPECT_EQ(len, 33);
    EXPECT_EQ(extra, 0x00300040);
    EXPECT_EQ(std::memcmp(p, pattern(33, 2).data(), 33), 0);

    p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 2, &len, &extra);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(len, 0);
    // The extra value of the index record is handed out even though the item is absent, while the
    // length is set to zero.
    EXPECT_EQ(extra, 77);
    EXPECT_FALSE(std::filesystem::exists(CDHDCache::getCacheFileName())); // no cache file in this mode

    // Bad records and numbers past the index: absent, with a report line.
    for (int item : {3, 4, 5, 100000, -1}) {
        SCOPED_TRACE(item);
        seen.clear();
        // A value the call has to overwrite: a length left over from an earlier item would
        // otherwise pass for a result of this one.
        len = 99;
        EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, item, &len, &extra), nullptr);
        EXPECT_EQ(len, 0);
        EXPECT_FALSE(texts(NVREPORT_WARNING).empty());
    }

    // Map blocks are fixed records of 196 bytes; one past the file is refused.
    const int32_t blocks = CDHDCache::getFileSize(CACHE_MAP0) / 196;
    // Record 513 starts at 513 * 196 = 100548. The count of whole blocks is itself the first
    // number past the end, which the next check expects to be refused.
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_MAP0, 513), CDHDCache::getFileBase(CACHE_MAP0) + 513 * 196);
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_MAP0, blocks), nullptr);
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_ART, 0), nullptr); // variable items are not records

    // The same item was served above, so the null below comes from the flag alone. The refusal
    // also clears the length and leaves a report.
    shutdownSequenceStarted = 1;
    seen.clear();
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_TRUE(saw("CDHDCache::GetCacheItem: 'shutdownSequenceStarted'."));
}

TEST_F(CDHDCacheTest, MissingDataFileEndsAMaxHdStart) {
    writeBaseFiles("hd");
    // A maximum install has no second folder to fall back on, so one absent file is enough to end
    // Init. The exit hook turns that end into a FatalReport the test can catch.
    std::filesystem::remove(dir / "hd" / "gumpart.mul");
    EXPECT_THROW(start(1), FatalReport);
    EXPECT_EQ(count(NVREPORT_ERROR, "CDHDCache::Init(): cannot open file '" + path("hd") + "/gumpart.mul'.\n"), 1);
    EXPECT_NE(boxes.back().find("Failed to open 'gumpart.mul' from HD using a maximum install."), std::string::npos);
}

TEST_F(CDHDCacheTest, VerdataHidesAndReplacesItemsAndTheLaterRecordWins) {
    writeBaseFiles("hd");
    datagen::IndexedFileWriter art;
    // Item i carries seed 10 * i and extra i, which makes the source of a returned item
    // recognisable: item 4 must show pattern(20, 40) and extra 4 if its patch was ignored.
    for (int i = 0; i < 5; ++i) art.setItem(i, pattern(20, uint8_t(10 * i)), i);
    writePair("hd", "artidx.mul", "hd", "art.mul", art);

    datagen::VerdataWriter v;
    v.addDeletion(CACHE_ART, 2);
    v.addItem(CACHE_ART, 3, pattern(8, 100), 1111);
    v.addItem(CACHE_ART, 3, pattern(9, 200), 2222); // later: wins
    v.addRawRecord(CACHE_ART, 4, 1 << 20, 16, 3333); // data outside verdata.mul: ignored
    v.addItem(CACHE_MAP0, 1, pattern(196, 50));      // a whole map block
    v.addItem(CACHE_MAP0, 2, pattern(100, 60));      // shorter than a block: ignored
    v.addRawRecord(99, 0, 0, 0);                     // unknown kind: skipped silently
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));
    start(1);

    int32_t len = -1, extra = -1;
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 2, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);

    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 3, &len, &extra);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 9);
    EXPECT_EQ(extra, 2222);
    EXPECT_EQ(std::memcmp(p, pattern(9, 200).data(), 9), 0);
    // Together with the next check this places the nine bytes inside the mapping of verdata.mul: a
    // replaced item is served from there and is not written over the one in art.mul.
    EXPECT_GE(p, CDHDCache::getVerdataBase());
    EXPECT_LE(p + 9, CDHDCache::getVerdataBase() + CDHDCache::getVerdataSize());

    p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 4, &len, &extra);
    ASSERT_NE(p, nullptr); // the art.mul item, untouched
    EXPECT_EQ(extra, 4);
    EXPECT_EQ(std::memcmp(p, pattern(20, 40).data(), 20), 0);

    p = CDHDCache::GetRecord(CACHE_MAP0, 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, pattern(196, 50).data(), 196), 0);
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_MAP0, 2), CDHDCache::getFileBase(CACHE_MAP0) + 2 * 196);
    // One warning for the data outside verdata.mul and one for the short map block. The unknown
    // kind adds none, and neither does the earlier of the two records for item 3.
    EXPECT_EQ(texts(NVREPORT_WARNING).size(), 2u);
}

TEST_F(CDHDCacheTest, VerdataIsIgnoredWhenTurnedOff) {
    writeBaseFiles("hd");
    datagen::VerdataWriter v;
    v.addDeletion(CACHE_ART, 0);
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));
    // Must come before start(), because the version file is read inside it.
    CDHDCache::useVerData = false;
    start(1);
    int32_t len = 0, extra = 0;
    EXPECT_NE(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), nullptr);
    // The length of item 0 in the base files, 2024 bytes; had the deletion been applied, the
    // pointer would be null and the length 0.
    EXPECT_EQ(len, 1012 * 2);
}

TEST_F(CDHDCacheTest, TablePatchesAreParsedAndBoundsChecked) {
    writeBaseFiles("hd");
    datagen::VerdataWriter v;
    datagen::VerdataWriter::HueEntry hue;
    hue.colors[0] = 0x1234;
    hue.colors[31] = 0x7FFF;
    hue.tableStart = 5;
    hue.tableEnd = 6;
    // 32 characters for a name field that keeps 19 and a terminating zero, so the reader has to
    // cut it.
    hue.name = "AVeryLongHueNameOfMoreThanTwenty";
    v.addHueGroup(7, {hue});
    v.addHueGroup(375, {hue}); // outside the hue table
    datagen::VerdataWriter::StaticTile st;
    st.flags = 0x200000;
    st.height = 12;
    st.name = "chest";
    v.addStaticGroup(3, {st});
    datagen::VerdataWriter::AnimData an;
    an.frameCount = 200; // limited to 64
    v.addAnimDataGroup(1, {an});
    // A font patch has 224 glyphs, one for each character code from 32 to 255, so index 1 is '!'.
    // Its width of 2 and height of 3 ask for the six pixels listed.
    std::vector<datagen::VerdataWriter::Glyph> glyphs(224);
    glyphs[1] = {2, 3, 9, {1, 2, 3, 4, 5, 6}};
    v.addFont(2, glyphs);
    v.addFont(25, glyphs); // no such font
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));

    int hueGroup = -1, staticGroup = -1, animGroup = -1, font = -1;
    VerdataHueEntry gotHue{};
    VerdataStaticTile gotStatic{};
    uint8_t gotFrames = 0;
    std::vector<VerdataGlyph> gotGlyphs;
    // Registered before start(), since the patches are delivered while the version file loads. The
    // starting values of -1 show whether a handler ran at all, and a group 375 handed over after
    // group 7 would show up in hueGroup.
    VersionFile::setHuesHandler([&](int g, const VerdataHueEntry(&e)[8]) {
        hueGroup = g;
        gotHue = e[0];
    });
    VersionFile::setTiledataStaticHandler([&](int g, const VerdataStaticTile(&t)[32]) {
        staticGroup = g;
        gotStatic = t[0];
    });
    VersionFile::setAnimDataHandler([&](int g, const VerdataAnimData(&a)[8]) {
        animGroup = g;
        gotFrames = a[0].frameCount;
    });
    // The glyph list is copied out so that it can be examined after the load. As with the hues,
    // font 25 must not arrive here and take the place of 2.
    VersionFile::setFontHandler([&](int f, const std::vector<VerdataGlyph>& gl) {
        font = f;
        gotGlyphs = gl;
    });
    start(1);

    EXPECT_EQ(hueGroup, 7);
    EXPECT_EQ(gotHue.colors[0], 0x1234);
    EXPECT_EQ(gotHue.colors[31], 0x7FFF);
    EXPECT_EQ(gotHue.tableStart, 5);
    EXPECT_EQ(gotHue.tableEnd, 6);
    EXPECT_EQ(std::string(gotHue.name), std::string("AVeryLongHueNameOfM")); // 19 characters and the zero
    EXPECT_EQ(staticGroup, 3);
    EXPECT_EQ(gotStatic.flags, 0x200000u);
    EXPECT_EQ(gotStatic.height, 12);
    EXPECT_EQ(std::string(gotStatic.name, 5), "chest");
    EXPECT_EQ(gotStatic.name[5], 0);
    EXPECT_EQ(animGroup, 1);
    EXPECT_EQ(gotFrames, 64);
    EXPECT_EQ(font, 2);
    ASSERT_EQ(gotGlyphs.size(), 224u);
    EXPECT_EQ(gotGlyphs[1].width, 2);
    EXPECT_EQ(gotGlyphs[1].height, 3);
    EXPECT_EQ(gotGlyphs[1].header, 9);
    uint16_t px[6];
    std::memcpy(px, gotGlyphs[1].pixels, sizeof px);
    EXPECT_EQ(px[5], 6);
    EXPECT_TRUE(saw("hue group 375 outside its table"));
    EXPECT_TRUE(saw("font 25 outside its table"));
}

TEST_F(CDHDCacheTest, VerdataCountPastTheFileIsCut) {
    writeBaseFiles("hd");
    datagen::VerdataWriter v;
    v.addDeletion(CACHE_ART, 0);
    // The header claims a million records while one is present. The count is cut to what the file
    // can hold, and the one real record, the deletion of item 0, still has to take effect.
    v.setCountOverride(1000000);
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));
    start(1);
    EXPECT_TRUE(saw("count 1000000, but verdata.mul"));
    int32_t len = 1, extra = 0;
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), nullptr);
}

TEST_F(CDHDCacheTest, CdModeCopiesAnItemOnceAndMakesTheCacheFile) {
    writeBaseFiles("cd/client");
    datagen::IndexedFileWriter gumps;
    gumps.setItem(0, pattern(300, 3), 0x00100010);
    gumps.setItem(1, pattern(500, 4), 0x00200020);
    writePair("cd/client", "gumpidx.mul", "cd/client", "gumpart.mul", gumps);
    start(0, 120000);

    EXPECT_FALSE(CDHDCache::isOnHD(CACHE_GUMPART));
    EXPECT_EQ(std::filesystem::file_size(CDHDCache::getCacheFileName()), 120000u);
    EXPECT_EQ(std::string(CDHDCache::getCacheFileName()), path("hd") + "/cache0.nv");
    EXPECT_EQ(CDHDCache::getNumBlockHeaders(), 480);

    int32_t len = 0, extra = 0;
    // The counter is compared as a difference, so copies made during the start do not matter.
    int64_t before = CDHDCache::getCopyCount();
    const uint8_t* a = CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, 1, &len, &extra);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(len, 500);
    EXPECT_EQ(extra, 0x00200020);
    EXPECT_EQ(std::memcmp(a, pattern(500, 4).data(), 500), 0);
    // The index block and the item: two copies.
    EXPECT_EQ(CDHDCache::getCopyCount() - before, 2);
    const uint8_t* b = CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, 1, &len, &extra);
    EXPECT_EQ(b, a);
    // The second request finds both the index block and the item in the cache. An unchanged
    // counter proves this, where an equal pointer alone could also come from a fresh copy to the
    // same place.
    EXPECT_EQ(CDHDCache::getCopyCount() - before, 2);
    EXPECT_GE(a, CDHDCache::getCacheMemory() + dataStart());
    checkCacheLists();

    std::string name = CDHDCache::getCacheFileName();
    CDHDCache::shutdown();
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(CDHDCacheTest, RecordsAreCachedInBlocksThatEndAt4096Records) {
    writeBaseFiles("cd/client");
    // A statics index of 4100 records (the second block is short) and the map blocks.
    datagen::IndexedFileWriter sidx;
    for (int i = 0; i < 4100; ++i) sidx.setRawRecord(i, i * 7, 7, i);
    writePair("cd/client", "staidx0.mul", "cd/client", "statics0.mul", sidx);
    // The raw records bring no data with them, so the file is sized by hand. The last record ends
    // at 4099 * 7 + 7 = 28700, which makes each range lie inside the file.
    std::filesystem::resize_file(dir / "cd/client/statics0.mul", 4100 * 7);
    // The size has to hold two index blocks of 4096 * 12 = 49152 bytes at once. With 480 headers
    // the data area is 120000 - 11544 = 108456, so 98304 bytes fit without an eviction and the
    // pointers compared below stay valid.
    start(0, 120000);

    const uint8_t* r4095 = CDHDCache::GetRecord(CACHE_STAIDX0, 4095);
    ASSERT_NE(r4095, nullptr);
    IdxRecord rec;
    std::memcpy(&rec, r4095, 12);
    EXPECT_EQ(rec.offset, 4095 * 7);
    EXPECT_EQ(rec.extra, 4095);
    // A cached block is found under the number of its first record: record 4095 lives in block 0
    // and record 4096 starts a block of its own.
    int h0 = CDHDCache::lookupHeader(CACHE_STAIDX0, 0);
    ASSERT_NE(h0, -1);
    EXPECT_EQ(CDHDCache::getHeader(h0)->size, 4096 * 12);

    const uint8_t* r4096 = CDHDCache::GetRecord(CACHE_STAIDX0, 4096);
    ASSERT_NE(r4096, nullptr);
    std::memcpy(&rec, r4096, 12);
    EXPECT_EQ(rec.extra, 4096);
    int h1 = CDHDCache::lookupHeader(CACHE_STAIDX0, 4096);
    ASSERT_NE(h1, -1);
    EXPECT_NE(h1, h0);
    // The block keeps its full size although only four records, 4096 to 4099, are left in the
    // file.
    EXPECT_EQ(CDHDCache::getHeader(h1)->size, 4096 * 12);
    EXPECT_EQ(CDHDCache::getHeader(h1)->index, 4096);
    // Past the file's last record the block is zero.
    const uint8_t* block1 = r4096;
    EXPECT_EQ(std::count(block1 + 4 * 12, block1 + 4096 * 12, 0), 4092 * 12);
    // Record 4100 would lie inside the cached block, but the limit is the end of the file, so the
    // zero filling is not handed out as a record.
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_STAIDX0, 4100), nullptr);

    // A neighbouring record comes from the same block, no new copy.
    int64_t copies = CDHDCache::getCopyCount();
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_STAIDX0, 4097), r4096 + 12);
    EXPECT_EQ(CDHDCache::getCopyCount(), copies);

    const uint8_t* m = CDHDCache::GetRecord(CACHE_MAP0, 513);
    ASSERT_NE(m, nullptr);
    // Map records are cached one by one and not in groups of 4096, so the key is the record number
    // itself and the size is one record.
    int hm = CDHDCache::lookupHeader(CACHE_MAP0, 513);
    ASSERT_NE(hm, -1);
    EXPECT_EQ(CDHDCache::getHeader(hm)->size, 196);
    checkCacheLists();
}

// Index on the hard disk, gump art from the CD: only the items go through the cache.
class CDHDCacheLruTest : public CDHDCacheTest {
protected:
    void startWithItems(int count, int size, int32_t cacheBytes) {
        writeBaseFiles("cd/client");
        // The base files put an index on the CD as well; it is removed so that the only one left
        // is the one written to the hard disk. Index reads then take no cache space, and the block
        // counts in these tests depend on the items alone.
        std::filesystem::remove(dir / "cd/client/gumpidx.mul");
        datagen::IndexedFileWriter gumps;
        for (int i = 0; i < count; ++i) gumps.setItem(i, pattern(size_t(size), uint8_t(i)), i);
        writePair("hd", "gumpidx.mul", "cd/client", "gumpart.mul", gumps);
        start(0, cacheBytes);
        ASSERT_TRUE(CDHDCache::isOnHD(CACHE_GUMPIDX));
        ASSERT_FALSE(CDHDCache::isOnHD(CACHE_GUMPART));
    }
    // Drops length and extra value; callers use it for the pointer and for its side effect of
    // making the item the most recent one.
    const uint8_t* get(int item) {
        int32_t len = 0, extra = 0;
        return CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, item, &len, &extra);
    }
};

TEST_F(CDHDCacheLruTest, EvictsTheLeastRecentlyReturnedBlockFirst) {
    // 2000 bytes: 8 headers, a data area of 1784 bytes: four items of 400 fit.
    startWithItems(8, 400, 2000);
    // The list head and 8 headers take 216 bytes. Four items use 1600 of the 1784, and the 184
    // bytes left cannot take a fifth, so the next new item forces an eviction.
    ASSERT_EQ(dataArea(), 1784);
    for (int i = 0; i < 4; ++i) ASSERT_NE(get(i), nullptr);
    get(0); // 0 is now the most recent; 1 the least
    ASSERT_NE(get(4), nullptr);
    EXPECT_EQ(CDHDCache::lookupHeader(CACHE_GUMPART, 1), -1);
    // Looking up a header does not count as use: if it did, item 0 would become the oldest after
    // this loop and go next, while the test expects item 2 to go.
    for (int i : {0, 2, 3, 4}) EXPECT_NE(CDHDCache::lookupHeader(CACHE_GUMPART, i), -1) << i;
    ASSERT_NE(get(5), nullptr); // next goes 2
    EXPECT_EQ(CDHDCache::lookupHeader(CACHE_GUMPART, 2), -1);
    EXPECT_NE(CDHDCache::lookupHeader(CACHE_GUMPART, 0), -1);
    const uint8_t* p = get(3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, pattern(400, 3).data(), 400), 0);
    // The front of the used list is the item returned last, so evictions start from its other end.
    EXPECT_EQ(CDHDCache::getListHead()->usedFirst, CDHDCache::lookupHeader(CACHE_GUMPART, 3));
    checkCacheLists();
}

TEST_F(CDHDCacheLruTest, FreeingBetweenTwoFreeBlocksMergesAllThree) {
    startWithItems(1, 16, 2000);
    // Points at the live list head, so the fields read through it below follow each change without
    // fetching it again.
    const CacheListHead* h = CDHDCache::getListHead();
    // Space is cut from the upper end of the free block. In a cache of 2000 bytes a, b and c begin
    // at 1900, 1800 and 1700, and the rest stays free from 216 to 1700.
    int a = CDHDCache::GetCacheSpace(CACHE_GUMPART, 100, 100); // at the top of the data area
    int b = CDHDCache::GetCacheSpace(CACHE_GUMPART, 101, 100); // below a
    int c = CDHDCache::GetCacheSpace(CACHE_GUMPART, 102, 100); // below b, above the rest
    ASSERT_GE(a, 0);
    EXPECT_EQ(CDHDCache::getHeader(a)->offset, CDHDCache::getCacheBytes() - 100);
    EXPECT_EQ(CDHDCache::getHeader(c)->offset + 100, CDHDCache::getHeader(b)->offset);
    CDHDCache::EvictBlock(a); // free on its own: b below is used
    EXPECT_EQ(listLength(h->freeFirst), 2);
    CDHDCache::EvictBlock(c); // joins the rest below it
    EXPECT_EQ(listLength(h->freeFirst), 2);
    int spareBefore = listLength(h->spareFirst);
    // The header that survives a merge need not be the one passed in, so the result is used from
    // here on. Three blocks become one, which sends two headers back to the spare list.
    int merged = CDHDCache::EvictBlock(b); // between two free blocks
    EXPECT_EQ(listLength(h->freeFirst), 1);
    EXPECT_EQ(h->freeFirst, merged);
    EXPECT_EQ(h->freeLast, merged);
    EXPECT_EQ(CDHDCache::getHeader(merged)->offset, dataStart());
    EXPECT_EQ(CDHDCache::getHeader(merged)->size, dataArea());
    EXPECT_EQ(listLength(h->spareFirst), spareBefore + 2);
    EXPECT_EQ(h->usedFirst, -1);
    checkCacheLists();
}

TEST_F(CDHDCacheLruTest, RequestLargerThanTheDataAreaShowsTheCachingErrorBox) {
    startWithItems(2, 1800, 2000); // items of 1800 bytes, a data area of 1784
    EXPECT_THROW(get(0), CachingErrorBox);
    EXPECT_EQ(gBoxText, "Caching Error|Cache is entirely filled with versioned data.  Please increase your cache size, "
                        "or buy an updated cd.");
    // One byte more than the data area is the smallest size that no amount of eviction can
    // satisfy.
    EXPECT_THROW(CDHDCache::GetCacheSpace(CACHE_GUMPART, 9, dataArea() + 1), CachingErrorBox);
    // The exception leaves from inside the request, so the lists have to be whole at the moment
    // the box is shown.
    checkCacheLists();
}

TEST_F(CDHDCacheLruTest, ManySmallBlocksWithFewHeadersStayConsistent) {
    // 1000 bytes: 4 headers only, so splitting soon needs evictions to free a header.
    const int kItems = 40;
    writeBaseFiles("cd/client");
    std::filesystem::remove(dir / "cd/client/gumpidx.mul");
    datagen::IndexedFileWriter gumps;
    // A fixed seed repeats the same sizes and requests in each run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<int> sizes;
    for (int i = 0; i < kItems; ++i) {
        // Sizes run from 1 to 300 bytes. The data area is 1000 - 120 = 880 bytes, so each item
        // fits on its own but the forty together do not.
        sizes.push_back(1 + int(rng() % 300));
        gumps.setItem(i, pattern(size_t(sizes.back()), uint8_t(i)), i);
    }
    writePair("hd", "gumpidx.mul", "cd/client", "gumpart.mul", gumps);
    start(0, 1000);
    ASSERT_EQ(CDHDCache::getNumBlockHeaders(), 4);
    for (int round = 0; round < 400; ++round) {
        int item = int(rng() % kItems);
        int32_t len = 0, extra = 0;
        const uint8_t* p = CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, item, &len, &extra);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(len, sizes[size_t(item)]);
        int h = CDHDCache::lookupHeader(CACHE_GUMPART, item);
        ASSERT_NE(h, -1);
        ASSERT_EQ(CDHDCache::getHeader(h)->size, len);
        // Compared before the next request, which may evict this block and reuse its bytes.
        ASSERT_EQ(std::memcmp(p, pattern(size_t(len), uint8_t(item)).data(), size_t(len)), 0);
        checkCacheLists();
        // The asserts inside checkCacheLists return only from that helper; this stops the rounds
        // at the first broken state instead of repeating the failure up to 400 times.
        if (HasFatalFailure()) return;
    }
}

TEST_F(CDHDCacheTest, SecondRunningClientUsesCache1) {
    // The fixture's report log holds the first slot, as another running copy would.
    NVReport::resetForTests();
    NVReport::setSink([this](NVReportLevel l, const std::string& t) { seen.push_back({l, t}); });
    // The hook throws in place of ending the process, so a fatal report can be caught as a
    // FatalReport.
    NVReport::setExitHook([](int code) { throw FatalReport{code}; });
    NVReport::start();
    ASSERT_EQ(NVReport::getInstanceCount(), 1);
    writeBaseFiles("cd/client");
    start(0, 20000);
    std::string name = CDHDCache::getCacheFileName();
    // The instance number becomes part of the name, so two running copies do not share one cache
    // file.
    EXPECT_EQ(name, path("hd") + "/cache1.nv");
    EXPECT_TRUE(std::filesystem::exists(name));
    CDHDCache::shutdown();
    EXPECT_FALSE(std::filesystem::exists(name));

    // A third copy has no cache file name.
    NVReport::resetForTests();
    NVReport::setExitHook([](int code) { throw FatalReport{code}; });
    NVReport::setBoxHook([this](const std::string& t, const std::string& c) { boxes.push_back(c + "|" + t); });
    NVReport::start();
    ASSERT_EQ(NVReport::getInstanceCount(), 2);
    // The limit is already enforced in startup, before Init could open or create a cache file.
    EXPECT_THROW(CDHDCache::startup(), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |CDHDCache::startup: currently no support for running >2 god clients.\n");
}

// The reports of a CD-mode start, in their order, and of the shutdown.
TEST_F(CDHDCacheTest, CdModeStartReportsEveryStep) {
    writeBaseFiles("cd/client");
    // The steps of start() are written out here because the captured reports have to be cleared
    // between them, so that each list holds the lines of one step.
    CApp::hdConfig = 0;
    CDHDCache::setCacheBytes(20000);
    FileManager::startup();
    seen.clear();
    CDHDCache::startup();
    EXPECT_EQ(count(NVREPORT_MESSAGE, "CDHDCache::startup(): begin.\n"), 1);
    seen.clear();
    CDHDCache::Init();
    std::vector<std::string> expected = {
        "CDHDCache::Init(): begin.\n",
        "CDHDCache::Init(): making a cache of size 20000 bytes.\n",
        "CDHDCache::Init(): creating cache...\n",
        "CDHDCache::Init(): opening cache...\n",
        "CDHDCache::Init(): re-interpreting cache memory...\n",
        "CDHDCache::Init(): copying data into cache memory...\n",
    };
    // Step 12 also reports the header count, 80 for a cache of 20000 bytes; the other steps print
    // just their number.
    for (int i = 1; i <= 15; ++i)
        expected.push_back(i == 12 ? "12. numBlockHeaders=80\n" : std::to_string(i) + ".\n");
    expected.push_back("CDHDCache::Init(): building cache lookup table...\n");
    expected.push_back("CDHDCache::Init(): memory-mapping CD files...\n");
    // For each file the hard disk folder is tried first and the CD folder second, in the order of
    // dataFileInfo. Both attempts appear because the hd folder holds none of these files.
    for (const DataFileInfo& f : dataFileInfo) {
        expected.push_back("CDHDCache::Init(): trying to open '" + path("hd") + "/" + f.name + "', with mode 'rb'\n");
        expected.push_back("CDHDCache::Init(): trying to open '" + path("cd") + "/client/" + f.name +
                           "', with mode 'rb'\n");
    }
    EXPECT_EQ(texts(NVREPORT_OUTPUT), expected);
    EXPECT_TRUE(texts(NVREPORT_ERROR).empty());

    // Header 0 is the one free block; 1 .. 79 are spare, in order.
    const CacheListHead* h = CDHDCache::getListHead();
    EXPECT_EQ(h->usedFirst, -1);
    EXPECT_EQ(h->usedLast, -1);
    EXPECT_EQ(h->freeFirst, 0);
    EXPECT_EQ(h->freeLast, 0);
    EXPECT_EQ(h->spareFirst, 1);
    EXPECT_EQ(h->spareLast, 79);
    EXPECT_EQ(CDHDCache::getHeader(0)->offset, 24 + 24 * 80);
    // The single free block begins right after the headers at 1944 and takes the remaining 18056
    // bytes.
    EXPECT_EQ(CDHDCache::getHeader(0)->size, 20000 - (24 + 24 * 80));
    EXPECT_EQ(CDHDCache::getHeader(5)->next, 6);
    EXPECT_EQ(CDHDCache::getHeader(5)->prev, 4);

    seen.clear();
    LoadVersionFile(); // none there: the search for it, and nothing mapped
    EXPECT_EQ(texts(NVREPORT_OUTPUT).front(), "LoadVersionFile(): begin.\n");
    EXPECT_FALSE(saw("LoadVersionFile(): mapping file"));

    seen.clear();
    // A copy of the name, as it is needed for the comparison after the cache has been shut down.
    std::string name = CDHDCache::getCacheFileName();
    CDHDCache::shutdown();
    EXPECT_EQ(texts(NVREPORT_OUTPUT), (std::vector<std::string>{"CDHDCache::shutdown: shutting down...\n",
                                                                "CDHDCache::shutdown: removing cache file '" + name + "'\n",
                                                                "CDHDCache::shutdown: shut down\n"}));
}

TEST_F(CDHDCacheTest, DataFileOnNeitherFolderEndsACdModeStart) {
    writeBaseFiles("cd/client");
    // The hard disk folder has no copy either, so both attempts fail. In contrast to a maximum
    // install, the absence of a file from one folder alone would not end the start.
    std::filesystem::remove(dir / "cd/client/skills.mul");
    EXPECT_THROW(start(0, 20000), FatalReport);
    EXPECT_EQ(boxes.back(), "NVReport::fatal: |CDHDCache::Init(): cannot open file 'skills.mul' from either HD or CD. "
                            "Please insert the Norvane Online CD and try again. If the problems persist, try a "
                            "re-installation of the game. For further information write to support@norvane.invalid.\n");
    // The files mapped before it are closed again.
    for (int f = 0; f < NUM_CACHE_FILES; ++f) EXPECT_EQ(CDHDCache::getFileBase(f), nullptr) << f;
}

// The cache file of another running copy (held by its read-write mapping) is neither truncated
// nor removed; without cache memory every CD request reports and gets null.
TEST_F(CDHDCacheTest, CacheFileInUseIsLeftAloneAndRequestsGetNull) {
    writeBaseFiles("cd/client");
    std::filesystem::create_directories(dir / "hd");
    // A file of 100 bytes filled with 0xAB makes both kinds of damage visible: truncation or
    // growth changes the size, and a write changes the contents.
    CMMF_Wr other(path("hd/cache0.nv").c_str(), 100);
    uint8_t* theirs = other.Open();
    ASSERT_NE(theirs, nullptr);
    std::memset(theirs, 0xAB, 100);
    start(0, 20000);
    // The conflict is reported as an error but does not end the start; the cache goes on without
    // memory of its own, which the requests below run into.
    EXPECT_EQ(count(NVREPORT_ERROR, "CDHDCache::Init(): cache file '" + path("hd") + "/cache0.nv' is in use by another "
                                    "running copy.\n"),
              1);
    EXPECT_EQ(std::filesystem::file_size(dir / "hd/cache0.nv"), 100u);
    EXPECT_EQ(std::count(theirs, theirs + 100, 0xAB), 100);

    seen.clear();
    EXPECT_EQ(CDHDCache::GetRecord(CACHE_MAP0, 0), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::CacheIn: code would have crashed. returning 0 instead.\n"), 1);
    int32_t len = 7, extra = 0;
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_GUMPIDX, CACHE_GUMPART, 0, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem(2): code would have crashed. returning 0 instead.\n"), 1);
    // This call returns a header number, for which 0 would be valid, so failure is -1 although the
    // report speaks of returning 0.
    EXPECT_EQ(CDHDCache::GetCacheSpace(CACHE_GUMPART, 0, 10), -1);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheSpace: code would have crashed. returning 0 instead.\n"), 1);
    // The other mapping is still open at this point, and shutdown has to leave its file in place.
    CDHDCache::shutdown();
    EXPECT_TRUE(std::filesystem::exists(dir / "hd/cache0.nv"));
}

TEST_F(CDHDCacheTest, MaxHdShutdownLeavesACacheFileItDidNotMake) {
    writeBaseFiles("hd");
    // This is the name a first running copy would give its own cache file in CD mode. Shutdown
    // must therefore go by whether this run made the file, not by whether one exists.
    writeFile("hd/cache0.nv", "someone else's");
    start(1);
    CDHDCache::shutdown();
    EXPECT_TRUE(std::filesystem::exists(dir / "hd/cache0.nv"));
}

// The font patch of verdata.mul replaces the font FontManager loaded from fonts.mul: the
// manager registers its reader at its start, before verdata.mul is read.
TEST_F(CDHDCacheTest, FontPatchReplacesTheLoadedFont) {
    writeBaseFiles("hd");
    std::vector<datagen::FontSlot> slots(25);
    slots[2] = datagen::MakeBlockFont(5, 1, 0x7FFF, [](int) { return 3; });
    std::vector<uint8_t> mul = datagen::EncodeFontsMul(slots);
    writeFile("hd/fonts.mul", std::string(mul.begin(), mul.end()));
    datagen::VerdataWriter v;
    // The glyphs start out as one pixel each, and only '!' gets 2 by 3. After the patch 'A' must
    // be 1 wide and '!' 2, against 3 for '!' in the font loaded first.
    std::vector<datagen::VerdataWriter::Glyph> glyphs(224, {1, 1, 0, {0x1111}});
    glyphs['!' - 32] = {2, 3, 4, {1, 2, 3, 4, 5, 6}};
    v.addFont(2, glyphs);
    ASSERT_TRUE(v.write(path("hd/verdata.mul")));

    // start() cannot be used, as FontManager has to start between FileManager and the cache: it
    // needs fonts.mul located first and its handler in place before the version file is read.
    CApp::hdConfig = 1;
    FileManager::startup();
    FontManager::startup();
    ASSERT_TRUE(FontManager::FontExists(2));
    EXPECT_EQ(FontManager::GetCharWidth(2, '!'), 3);
    CDHDCache::startup();
    CDHDCache::Init();
    LoadVersionFile();
    EXPECT_EQ(FontManager::GetCharWidth(2, '!'), 2);
    EXPECT_EQ(FontManager::GetCharWidth(2, 'A'), 1);
    ASSERT_NE(FontManager::fonts[2], nullptr);
    // The third glyph value, 4, comes back as the descent.
    EXPECT_EQ(FontManager::fonts[2]->Descent('!'), 4);
    const BMP* g = FontManager::fonts[2]->Glyph('!');
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->height, 3);
    EXPECT_EQ(g->pixels()[5], 6);
    FontManager::shutdown();
}

// An empty index file cannot be mapped: its box at the start, and null items with the
// warning of a missing mapping afterwards.
TEST_F(CDHDCacheTest, EmptyIndexFileGivesTheMappingBoxAndNullItems) {
    writeBaseFiles("hd");
    std::filesystem::resize_file(dir / "hd/artidx.mul", 0);
    start(1);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "MMF Error|Failed to create mapping for mmf " + path("hd") + "/artidx.mul: Error 22.");
    seen.clear();
    int32_t len = 5, extra = 0;
    // The start went through despite the box, so the absent mapping has to be handled again at
    // each request.
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n"), 1);
}

// A data file written anew while the cache runs (as the fuzz targets do with their inputs) is
// served from its new contents once it is mapped again; unmapped, it is served as no file.
TEST_F(CDHDCacheTest, AFileWrittenAnewIsServedOnceMappedAgain) {
    writeBaseFiles("hd");
    datagen::IndexedFileWriter first;
    first.setItem(1, pattern(33, 2), 0x00300040);
    writePair("hd", "artidx.mul", "hd", "art.mul", first);
    start(1);
    int32_t len = 0, extra = 0;
    ASSERT_NE(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra), nullptr);
    EXPECT_EQ(len, 33);

    // Both files are unmapped before they are rewritten, so that no old mapping or size is used
    // for the new contents.
    CDHDCache::unmapFileForTests(CACHE_ARTIDX);
    CDHDCache::unmapFileForTests(CACHE_ART);
    datagen::IndexedFileWriter second;
    // The new item 0 moves item 1 to offset 8, so an index still read from the old file would give
    // both the wrong place and the wrong length.
    second.setItem(0, pattern(8, 3), 1);
    second.setItem(1, pattern(50, 7), 0x00500060);
    writePair("hd", "artidx.mul", "hd", "art.mul", second);
    ASSERT_TRUE(CDHDCache::remapFileForTests(CACHE_ARTIDX));
    ASSERT_TRUE(CDHDCache::remapFileForTests(CACHE_ART));
    const uint8_t* p = CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(len, 50);
    EXPECT_EQ(extra, 0x00500060);
    EXPECT_EQ(std::memcmp(p, pattern(50, 7).data(), 50), 0);
    // The size is taken anew with the mapping: 8 + 50 bytes.
    EXPECT_EQ(CDHDCache::getFileSize(CACHE_ART), 58);

    // Only the index is unmapped while the data stays available; that alone is enough to leave the
    // item unreachable.
    CDHDCache::unmapFileForTests(CACHE_ARTIDX);
    seen.clear();
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n"), 1);
    CDHDCache::shutdown();
    EXPECT_FALSE(CDHDCache::remapFileForTests(CACHE_ARTIDX)) << "no cache running";
}

// A data file served from bytes in memory (as the fuzz targets serve their inputs) is read where
// those bytes lie, with the same checks as a mapped file; no bytes serve it as none; the
// mapping comes back with the next remap. A cache that copies into its cache file refuses.
TEST_F(CDHDCacheTest, AFileServedFromMemoryIsReadInPlace) {
    writeBaseFiles("hd");
    start(1);
    // Appends one index record of 12 bytes as three little-endian numbers, so an offset of 4
    // becomes 4, 0, 0, 0. The cast to unsigned makes -1 come out as four bytes of 255.
    auto record = [](std::vector<uint8_t>& to, int32_t offset, int32_t length, int32_t extra) {
        for (int32_t v : {offset, length, extra})
            for (int k = 0; k < 4; ++k) to.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    };
    std::vector<uint8_t> idx;
    record(idx, 4, 6, 0x11);  // bytes 4..9 of the data
    record(idx, 8, 10, 2);    // to byte 18 of 16
    record(idx, -1, 0, 7);    // no item
    const std::vector<uint8_t> data = pattern(16, 5);
    // Nothing is copied, as the pointer checks below show, so idx and data must stay alive and
    // unchanged for as long as the cache serves from them.
    ASSERT_TRUE(CDHDCache::serveFileFromMemoryForTests(CACHE_ARTIDX, idx.data(), int32_t(idx.size())));
    ASSERT_TRUE(CDHDCache::serveFileFromMemoryForTests(CACHE_ART, data.data(), int32_t(data.size())));
    EXPECT_EQ(CDHDCache::getFileBase(CACHE_ART), data.data());
    EXPECT_EQ(CDHDCache::getFileSize(CACHE_ART), 16);

    int32_t len = -5, extra = -5;
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), data.data() + 4);
    EXPECT_EQ(len, 6);
    EXPECT_EQ(extra, 0x11);
    seen.clear();
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 1, &len, &extra), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem: item 1 of 'art.mul' (offset 8, length 10) lies "
                                      "outside the file (16 bytes).\n"),
              1);
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 2, &len, &extra), nullptr);
    EXPECT_EQ(extra, 7);
    seen.clear();
    // Record 3 would begin at 3 * 12 = 36, exactly the size of the index, so it is the first
    // number refused.
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 3, &len, &extra), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem: item 3 lies outside index file 'artidx.mul' (36 "
                                      "bytes).\n"),
              1);

    // The index still gives offset 4 and length 6, so the request gets as far as the range check
    // and fails there against a size of 0. An absent index, tried next, fails earlier and with a
    // different warning.
    ASSERT_TRUE(CDHDCache::serveFileFromMemoryForTests(CACHE_ART, data.data(), 0));
    EXPECT_EQ(CDHDCache::getFileBase(CACHE_ART), nullptr);
    seen.clear();
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem: item 0 of 'art.mul' (offset 4, length 6) lies "
                                      "outside the file (0 bytes).\n"),
              1);
    ASSERT_TRUE(CDHDCache::serveFileFromMemoryForTests(CACHE_ARTIDX, idx.data(), 0));
    seen.clear();
    EXPECT_EQ(CDHDCache::GetCacheItem(CACHE_ARTIDX, CACHE_ART, 0, &len, &extra), nullptr);
    EXPECT_EQ(count(NVREPORT_WARNING, "CDHDCache::GetCacheItem(1): code would have crashed. returning 0 instead.\n"), 1);
    // A negative length and a file number one past the last are both refused by the return value.
    EXPECT_FALSE(CDHDCache::serveFileFromMemoryForTests(CACHE_ART, data.data(), -1));
    EXPECT_FALSE(CDHDCache::serveFileFromMemoryForTests(NUM_CACHE_FILES, data.data(), 16));

    ASSERT_TRUE(CDHDCache::remapFileForTests(CACHE_ARTIDX));
    EXPECT_NE(CDHDCache::getFileBase(CACHE_ARTIDX), nullptr);
    // The base must be a mapping again and not the vector served before.
    EXPECT_NE(CDHDCache::getFileBase(CACHE_ARTIDX), idx.data());
    EXPECT_EQ(CDHDCache::getFileSize(CACHE_ARTIDX), int32_t(std::filesystem::file_size(path("hd") + "/artidx.mul")));
    CDHDCache::shutdown();
    EXPECT_FALSE(CDHDCache::serveFileFromMemoryForTests(CACHE_ART, data.data(), 16)) << "no cache running";

    start(0, 120000);
    // The file lies on the hard disk even in this mode, so the refusal below comes from the mode
    // of the cache and not from where the file was found.
    ASSERT_TRUE(CDHDCache::isOnHD(CACHE_ART));
    EXPECT_FALSE(CDHDCache::serveFileFromMemoryForTests(CACHE_ART, data.data(), 16)) << "a cache that copies";
    EXPECT_NE(CDHDCache::getFileBase(CACHE_ART), data.data());
    CDHDCache::shutdown();
}

} // namespace
