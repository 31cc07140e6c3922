/*
 * Checks LanguageSection by describing a section in a SectionSpec, turning it into file bytes with
 * datagen::BuildLanguageSection and loading those from memory. The getters are then compared with
 * the spec, or the load is expected to fail. NVReport is redirected for the length of each test:
 * report texts collect in log, and a fatal report becomes an exception. Tests that look for one
 * message clear log first, because it grows across loads.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LanguageSection.h"
#include "core/CUnicodeString.h"
#include "core/NVReport.h"
#include "tools/datagen/lib/LanguageWriter.h"

namespace {

// Thrown from the exit hook so that a fatal report leaves the loader at once and returns control
// to the test.
struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class LanguageSectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink keeps a pointer to this fixture, so TearDown has to remove it before the
        // fixture is destroyed.
        NVReport::setSink([this](NVReportLevel, const std::string& t) { log += t; });
        NVReport::setBoxHook([](const std::string&, const std::string&) {});
        NVReport::setExitHook([](int) { throw FatalReport("fatal"); });
    }
    void TearDown() override {
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::setBoxHook(nullptr);
    }
    datagen::SectionSpec spec(std::vector<std::string> texts) {
        datagen::SectionSpec s;
        s.sectionName = "test";
        for (auto& t : texts) s.strings.push_back(datagen::U16(t));
        return s;
    }
    // The image lives only for this call, while the tests read strings and tables afterwards, so
    // the section must not depend on these bytes once loaded.
    bool load(LanguageSection& sec, const datagen::SectionSpec& s) {
        auto img = datagen::BuildLanguageSection(s);
        return sec.loadImage(img.data(), img.size(), "test");
    }
    // Cuts each unit to its low byte, which is enough for ASCII texts only. A null string becomes
    // "<null>", so a comparison fails with a readable value instead of crashing.
    static std::string text(const CUnicodeString* s) {
        std::string out;
        if (!s) return "<null>";
        for (int i = 0; i < s->Length(); ++i) out += char(s->GetBuffer()[i]);
        return out;
    }
    std::string log;
};

TEST_F(LanguageSectionTest, ReadsInfoTextsAndTables) {
    auto s = spec({"zero", "one", "two"});
    s.infoValue2 = 7;
    s.infoValue3 = 9;
    // One first and last frame for each string. Frame 31 opens the second range, giving index 1;
    // frame 61 falls in the gap before 100, giving nullptr and index -1.
    s.times = {{0, 30}, {31, 60}, {100, 100}};
    s.positions = {{10, 20}, {30, 40}, {50, 60}};
    s.colours = {{1, 2, 3}, {255, 255, 255}, {0, 0, 0}};
    s.fonts = {4, 5, 6};
    LanguageSection sec;
    ASSERT_TRUE(load(sec, s));
    EXPECT_TRUE(sec.loaded);
    EXPECT_EQ(sec.languageCode, "enu");
    EXPECT_EQ(sec.sectionName, "test");
    EXPECT_EQ(sec.infoValue2, 7);
    EXPECT_EQ(sec.infoValue3, 9);
    EXPECT_EQ(sec.getStringCount(), 3);
    EXPECT_EQ(text(sec.getStr(1)), "one");
    int index = 0;
    EXPECT_EQ(text(sec.getStrForFrame(31, &index)), "one");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(sec.getStrForFrame(61, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(sec.getPosX(2), 50);
    EXPECT_EQ(sec.getPosY(2), 60);
    // Past the last entry a position reads as 0, while a bad colour index is told by a false
    // return.
    EXPECT_EQ(sec.getPosX(3), 0);
    int v = 0;
    ASSERT_TRUE(sec.getColor(0, &v));
    // Red is the highest byte: 65536 + 512 + 3 = 66051.
    EXPECT_EQ(v, 1 * 65536 + 2 * 256 + 3);
    EXPECT_FALSE(sec.getColor(-1, &v));
    ASSERT_TRUE(sec.getFont(2, &v));
    EXPECT_EQ(v, 6);
}

TEST_F(LanguageSectionTest, Utf16TextsKeepTheirUnits) {
    datagen::SectionSpec s;
    s.sectionName = "wide";
    s.characterSize = 2;
    s.strings = {u"\u00e9t\u00e9", u"\u65e5\u672c"};
    LanguageSection sec;
    ASSERT_TRUE(load(sec, s));
    // Compared unit by unit because text() would drop the high bytes, turning 0x65e5 into 0xe5.
    CUnicodeString* str = sec.getStr(1);
    ASSERT_NE(str, nullptr);
    ASSERT_EQ(str->Length(), 2);
    EXPECT_EQ(str->GetBuffer()[0], 0x65e5);
    EXPECT_EQ(str->GetBuffer()[1], 0x672c);
}

TEST_F(LanguageSectionTest, KeysAndBadNumbers) {
    auto s = spec({"a", "b", "c"});
    // Each entry names a string index and the numbers that lead to it: 40 and 41 both give string
    // 2, "c", and 7 gives string 0, "a". With keys present getStr takes these numbers instead of
    // indices, so 8 finds nothing.
    s.keys = {{2, {40, 41}, -1}, {0, {7}, -1}, {1, {}, -1}};
    LanguageSection sec;
    ASSERT_TRUE(load(sec, s));
    EXPECT_EQ(text(sec.getStr(41)), "c");
    EXPECT_EQ(text(sec.getStr(7)), "a");
    log.clear();
    // True as second argument silences the report; the result is nullptr either way.
    EXPECT_EQ(sec.getStr(8, true), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(sec.getStr(8), nullptr);
    EXPECT_NE(log.find("LanguageSection::getStr:string number (8) is NULL !"), std::string::npos);

    // Without keys the number is the index itself, so two strings allow 0 and 1.
    LanguageSection plain;
    ASSERT_TRUE(load(plain, spec({"x", "y"})));
    log.clear();
    EXPECT_EQ(plain.getStr(5), nullptr);
    EXPECT_NE(log.find("given string number (5) out of range (0-1)"), std::string::npos);
    log.clear();
    EXPECT_EQ(plain.getStr(-1, true), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(plain.getStrForFrame(0, nullptr), nullptr);
    EXPECT_NE(log.find("no frame timing information"), std::string::npos);
}

TEST_F(LanguageSectionTest, BrokenFilesAreRefusedWithAReport) {
    struct Case {
        const char* what;
        std::function<void(datagen::SectionSpec&)> breakIt;
        const char* message;
        // True when the fault ends in the exit hook, false when loadImage reports it and returns
        // false.
        bool fatal;
    };
    // Each case spoils one thing in a sound section of three strings. A count of 2 leaves one text
    // over and 4 runs out of text; key index 3 is just past the last string, 2.
    std::vector<Case> cases = {
        {"INFO one byte too many", [](auto& s) { s.extraInfoBytes = {0}; }, "Extra data in CHUNK INFO.", true},
        {"character size 3", [](auto& s) { s.characterSize = 3; }, "Illegal character size.", true},
        {"no strings", [](auto& s) { s.stringCountOverride = 0; }, "stringCount <= 0.", true},
        {"one text too many", [](auto& s) { s.stringCountOverride = 2; }, "TOO MUCH DATA! Check string count.", true},
        {"one text too few", [](auto& s) { s.stringCountOverride = 4; }, "NOT ENOUGH DATA! Check string count.", true},
        {"TKEY above 1000", [](auto& s) { s.keys = {{0, {}, 1001}, {0, {}, -1}, {0, {}, -1}}; }, "TKEY count above 1000", false},
        {"TKEY index out of range", [](auto& s) { s.keys = {{3, {1}, -1}, {0, {}, -1}, {0, {}, -1}}; }, "TKEY string index out of range", false},
        {"INFO text of 512", [](auto& s) { s.sectionName = std::string(512, 'x'); }, "longer than 511", false},
        {"string count beyond the file", [](auto& s) { s.stringCountOverride = 0x7FFFFFFF; s.writeText = false; }, "stringCount larger than the file", false},
    };
    for (const Case& c : cases) {
        auto s = spec({"a", "b", "c"});
        c.breakIt(s);
        LanguageSection sec;
        log.clear();
        // When the load throws, ok is never assigned and stays false, so one check covers both
        // kinds of refusal.
        bool threw = false, ok = false;
        try {
            ok = load(sec, s);
        } catch (const FatalReport&) {
            threw = true;
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(threw, c.fatal) << c.what;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.what << ": " << log;
    }
    // Exactly 511 characters are still a name.
    auto s = spec({"a"});
    s.sectionName = std::string(511, 'y');
    LanguageSection sec;
    EXPECT_TRUE(load(sec, s));
}

TEST_F(LanguageSectionTest, UnknownChunksAreSkipped) {
    auto img = datagen::BuildLanguageSection(spec({"a"}));
    // Append a chunk "ZZZZ" of 2 bytes inside LANG: grow both FORM sizes by 10.
    std::vector<uint8_t> extra = {'Z', 'Z', 'Z', 'Z', 0, 0, 0, 2, 1, 2};
    img.insert(img.end(), extra.begin(), extra.end());
    // Reads the big-endian size as one number before adding, so that a carry reaches the higher
    // bytes: 0xFA + 10 gives 0x104.
    auto bump = [&](size_t at) {
        uint32_t v = (uint32_t(img[at]) << 24) | (uint32_t(img[at + 1]) << 16) | (uint32_t(img[at + 2]) << 8) | img[at + 3];
        v += 10;
        for (int i = 0; i < 4; ++i) img[at + i] = uint8_t(v >> (24 - 8 * i));
    };
    // Offset 4 is the outer FORM's size. Its type fills 8 to 11 and the LANG header starts at 12,
    // so the inner size is at 16. Both must grow by 8 header + 2 data bytes, or the new chunk
    // would lie outside one of them.
    bump(4);
    bump(16);
    LanguageSection sec;
    // An unknown chunk is reported but does not make the load fail.
    EXPECT_TRUE(sec.loadImage(img.data(), img.size(), "test"));
    EXPECT_NE(log.find("Ignoring Unexpected FORM or CHUNK."), std::string::npos);
}

}  // namespace
