// The desktop file over a table of files: every kind read back as written; each kind of damage
// (cut short, places and sizes no screen has) ends the reading with its reason and keeps the
// records before it; a kind no client of this version writes is passed over as one byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gump/DesktopFile.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Serial(uint32_t s) { return {uint8_t(s), uint8_t(s >> 8), uint8_t(s >> 16), uint8_t(s >> 24)}; }
void I32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

TEST(DesktopFile, RecordsReadAsLaidOutAndWrittenBackTheSame) {
    // A radar at (-20, 300), kind 1, then the window record: offsets 4, 8, window at 120, 60,
    // 800 x 600, not maximised; little-endian and packed.
    Bytes b = Serial(0x00001000);
    b.push_back(15);
    I32(b, -20);
    I32(b, 300);
    b.push_back(1);
    b.push_back(16);
    for (int32_t v : {4, 8, 120, 60, 800, 600}) I32(b, v);
    b.push_back(0);
    b.push_back(3);  // a container: x, y, serial, minimised
    I32(b, 16);
    I32(b, 32);
    I32(b, 0x40000010);
    b.push_back(1);
    DesktopFile f;
    std::string why;
    ASSERT_TRUE(ParseDesktopFile(b.data(), b.size(), &f, &why)) << why;
    EXPECT_EQ(f.playerSerial, 0x1000u);
    ASSERT_EQ(f.records.size(), 3u);
    EXPECT_EQ(f.records[0].kind, DSK_RADAR);
    EXPECT_EQ(f.records[0].x, -20);
    EXPECT_EQ(f.records[0].y, 300);
    EXPECT_EQ(f.records[0].value, 1);
    EXPECT_EQ(f.records[1].words[2], 120);
    EXPECT_EQ(f.records[1].words[5], 600);
    EXPECT_EQ(f.records[2].serial, 0x40000010u);
    EXPECT_EQ(f.records[2].minimized, 1);
    EXPECT_EQ(FormatDesktopFile(f), b);
    // A file of only the serial is a desktop with nothing open.
    const Bytes only = Serial(7);
    ASSERT_TRUE(ParseDesktopFile(only.data(), only.size(), &f, &why));
    EXPECT_TRUE(f.records.empty());
}

TEST(DesktopFile, DamageEndsTheReadingAndTheRecordsBeforeItStay) {
    Bytes radar = Serial(1);
    radar.push_back(15);
    I32(radar, 10);
    I32(radar, 20);
    radar.push_back(1);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
        size_t kept;  // the radar before the damage
    };
    std::vector<Case> cases;
    cases.push_back({"three bytes", {1, 0, 0}, "less than its player serial", 0});
    Bytes cut = radar;
    cut.push_back(1);  // a status window cut short after its kind
    I32(cut, 5);
    cases.push_back({"cut record", cut, "cut short", 1});
    Bytes far = radar;
    far.push_back(1);
    I32(far, 100000);
    I32(far, 0);
    far.push_back(0);
    cases.push_back({"far away", far, "no screen has", 1});
    Bytes twice = radar;
    twice.push_back(0);
    I32(twice, 0);
    I32(twice, 0);
    twice.push_back(2);  // minimised is 0 or 1
    cases.push_back({"minimised 2", twice, "no screen has", 1});
    Bytes tiny = radar;
    tiny.push_back(16);
    for (int32_t v : {0, 0, 0, 0, 0, 480}) I32(tiny, v);
    tiny.push_back(0);
    cases.push_back({"no width", tiny, "no screen has", 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopFile f;
        f.records.resize(3);
        std::string why;
        EXPECT_FALSE(ParseDesktopFile(c.bytes.data(), c.bytes.size(), &f, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        ASSERT_EQ(f.records.size(), c.kept);
        if (c.kept) {
            EXPECT_EQ(f.playerSerial, 1u);
            EXPECT_EQ(f.records[0].kind, DSK_RADAR);
            EXPECT_EQ(f.records[0].x, 10);
            EXPECT_EQ(f.records[0].y, 20);
        }
    }
}

TEST(DesktopFile, AKindOfSeventeenOrMoreIsPassedOverAsOneByte) {
    // A newer client's kinds 17 and 200, each a single byte here, around two radar records.
    Bytes b = Serial(1);
    for (int k = 0; k < 2; ++k) {
        b.push_back(k ? 200 : 17);
        b.push_back(15);
        I32(b, 10 + k);
        I32(b, 20 + k);
        b.push_back(uint8_t(k));
    }
    DesktopFile f;
    std::string why;
    ASSERT_TRUE(ParseDesktopFile(b.data(), b.size(), &f, &why)) << why;
    ASSERT_EQ(f.records.size(), 2u);
    EXPECT_EQ(f.records[0].x, 10);
    EXPECT_EQ(f.records[1].x, 11);
    EXPECT_EQ(f.records[1].value, 1);
}

}  // namespace
