// The tooltip box: its size from the text (twice as wide as tall, the widest word never
// broken), the frame pieces and the outlined text at (5, 5), the 5-6-5 conversion of the
// text colour, the art check; the placement by the pointer and the hover delay in one
// DrawAllGumps; and the lookup of a tooltip id through the sections, falling through to the
// next lower section when an index runs past one section's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Config.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/LanguageManager.h"
#include "gump/GumpArt.h"
#include "gump/MouseManager.h"
#include "gump/ToolTipGump.h"
#include "platform/Settings.h"
#include "render/UnicodeFont.h"
#include "support/WindowFixture.h"
#include "tools/datagen/lib/LanguageWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace fs = std::filesystem;

namespace {

using datagen::UnicodeGlyph;

std::vector<uint16_t> U(const std::string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

constexpr uint16_t kFill = 0x0421, kRim = 0x7C00;

class ToolTipTest : public testsupport::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Font 1: 'a' is a 6 x 10 block (advance 7), ' ' has no glyph (space width 4).
        datagen::UnicodeGlyphs g;
        g['a'] = UnicodeGlyph::FromArt(0, 2, std::vector<std::string>(10, "######"));
        font = datagen::EncodeUnicodeFont(g);
        for (int f = 0; f < 3; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        unicodeSpaceWidth = 4;
        const int sizes[9][2] = {{4, 4}, {245, 4}, {4, 4}, {4, 244}, {240, 240}, {4, 244}, {4, 4}, {245, 4}, {4, 4}};
        for (int i = 0; i < 9; ++i) art.Solid(3000 + i, sizes[i][0], sizes[i][1], i == 4 ? kFill : kRim);
        CApp::toolTipTextColor = 0x7FFF;
        CApp::use565 = 0;
    }
    void TearDown() override {
        UnloadUnicodeFonts();
        CApp::use565 = 0;
        WindowFixture::TearDown();
    }
    static uint16_t At(ToolTipGump* t, int x, int y) { return t->Bitmap()->pixels()[size_t(y) * t->width + x]; }
    std::vector<uint8_t> font;
};

TEST_F(ToolTipTest, OneShortWordGivesAOneLineBoxOfItsWidthPlusTen) {
    const auto text = U("aaa");
    const int word = UnicodeGetStringWidth(text.data());
    ASSERT_GT(word, 0);
    ASSERT_LT(word, 36);  // the wrap width has to grow in steps of 16 to reach 36
    ToolTipGump* t = new ToolTipGump(10, 20, text.data());
    EXPECT_EQ(t->width, word + 10);
    EXPECT_EQ(t->height, 18 + 10);
    EXPECT_EQ(t->textWidth, word + 2);
    EXPECT_EQ(CGumpManager::firstGump, t);
    EXPECT_TRUE(t->IsTooltipGump());
    // Frame edge at 0..3, the middle from 4; the text's first ink at (5, 7): 1 margin, glyph y 2.
    EXPECT_EQ(At(t, 0, 0), kRim);
    EXPECT_EQ(At(t, t->width - 1, t->height - 1), kRim);
    EXPECT_EQ(At(t, 4, 4), kFill);  // the text image's margin lets the middle show
    EXPECT_EQ(At(t, 5, 7), 0x7FFF);
    EXPECT_EQ(At(t, 5, 6), 1);  // the pixel above the ink is outlined
    EXPECT_EQ(At(t, t->width - 6, t->height - 6), kFill);
}

TEST_F(ToolTipTest, ALongTextWrapsUntilTheBoxIsTwiceAsWideAsTallAndNoWordIsBroken) {
    std::string s;
    for (int i = 0; i < 24; ++i) s += i ? " aaaa" : "aaaaaaaaaa";
    const auto text = U(s);
    ToolTipGump* t = new ToolTipGump(0, 0, text.data());
    const int lines = (t->textHeight - 2) / 18;
    EXPECT_EQ((t->textHeight - 2) % 18, 0);
    EXPECT_GT(lines, 1);
    EXPECT_GE(t->textWidth - 2, UnicodeGetWordWidth(text.data()));  // the long first word whole
    // The wrap width W ended at the first step with W >= 2 x height; a line is at most W wide
    // and W - 16 was too narrow, so the widest line is above 2 x height - 16 - one word.
    EXPECT_LE(t->textWidth - 2, 2 * 18 * lines + 16 + 100);
    EXPECT_GT(t->textWidth, t->textHeight);
}

TEST_F(ToolTipTest, InFiveSixFiveTheWhiteTextIsConvertedAndTheOutlineStaysOne) {
    CApp::use565 = 1;
    const auto text = U("a");
    ToolTipGump* t = new ToolTipGump(0, 0, text.data());
    EXPECT_EQ(At(t, 5, 7), 0xFFDF);
    EXPECT_EQ(At(t, 5, 6), 1);
}

TEST_F(ToolTipTest, TheArtCheckWantsEveryPieceAtItsSize) {
    EXPECT_TRUE(ToolTipGump::CheckArt());
    art.Solid(3007, 244, 4, kRim);
    EXPECT_FALSE(ToolTipGump::CheckArt());
    art.Solid(3007, 245, 4, kRim);
    art.Solid(3004, 240, 239, kRim);
    EXPECT_FALSE(ToolTipGump::CheckArt());
}

// A 40 x 40 gump hit anywhere.
class Solid : public CGump {
public:
    Solid(int x, int y) : CGump(x, y, nullptr, nullptr, 0, 40, 40) {}
    bool HitTest(int px, int py) override { return px >= 0 && py >= 0 && px < 40 && py < 40; }
};

// Tooltip sections written into a temporary install; the clock is the test's.
class ToolTipSectionsTest : public ToolTipTest {
protected:
    void SetUp() override {
        ToolTipTest::SetUp();
        dir = fs::temp_directory_path() / ("nvtip-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "language");
        nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
        nvplatform::Settings::set("ExePath", dir.string() + "/");
        FileManager::shutdown();
        FileManager::startup();
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(false);
        ForgetTooltipSections();
        CApp::tickSource = [] { return now; };
        CApp::useToolTips = 1;
        CApp::toolTipPreDelay = 1000;
    }
    void TearDown() override {
        CApp::tickSource = nullptr;
        ForgetTooltipSections();
        LanguageManager::shutdown();
        LanguageManager::setPreloadEnabled(true);
        FileManager::shutdown();
        nvplatform::Settings::setPathForTests("");
        fs::remove_all(dir);
        ToolTipTest::TearDown();
    }
    // A section of count entries, entry k reading "<name> k".
    void Section(const std::string& name, int count) {
        datagen::SectionSpec s;
        s.sectionName = name;
        for (int k = 0; k < count; ++k) s.strings.push_back(datagen::U16(name + " " + std::to_string(k)));
        const auto bytes = datagen::BuildLanguageSection(s);
        std::ofstream(dir / "language" / (name + ".enu"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    static std::string Text(const uint16_t* t) {
        std::string out;
        for (; t && *t; ++t) out += char(*t);
        return t ? out : "(none)";
    }
    static inline uint32_t now = 0;
    fs::path dir;
};

TEST_F(ToolTipSectionsTest, AnIdPastOneSectionsEndFallsThroughToTheNextLowerOne) {
    struct Case {
        std::vector<std::pair<std::string, int>> sections;
        int id;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{{"gt_5400", 40}, {"gt_5000", 451}}, 5450, "gt_5000 450"},
        {{{"gt_5400", 40}, {"gt_5000", 450}, {"gt_4000", 1451}}, 5450, "gt_4000 1450"},
        {{{"gt_5400", 51}}, 5450, "gt_5400 50"},
        {{{"gt_2310", 3}, {"gt_2000", 400}}, 2312, "gt_2310 2"},
        {{{"gt_2310", 2}, {"gt_2000", 400}}, 2312, "gt_2000 312"},
        {{{"gt_0000", 10}}, 5, "gt_0000 5"},
        {{{"gt_0000", 10}}, 12, "(none)"},
        {{{"gt_0000", 10}, {"tooltips", 5}}, 100003, "tooltips 3"},
        {{{"gt_1010", 99000}, {"tooltips", 5}}, 100003, "gt_1010 98993"},
        {{{"gt_0000", 10}}, -1, "(none)"},
    };
    for (const Case& c : cases) {
        for (const char* n : {"gt_5400", "gt_5000", "gt_4000", "gt_2400", "gt_2310", "gt_2000", "gt_1010", "gt_0000",
                              "tooltips"})
            fs::remove(dir / "language" / (std::string(n) + ".enu"));
        for (const auto& [name, count] : c.sections) Section(name, count);
        LanguageManager::shutdown();
        ForgetTooltipSections();
        LanguageManager::startup();
        EXPECT_EQ(Text(CGumpManager::GetTooltipText(c.id)), c.text) << c.id;
    }
}

TEST_F(ToolTipSectionsTest, TheBoxShowsAfterTheDelayAndNotBeforeBesideThePointer) {
    Section("gt_0000", 10);
    LanguageManager::startup();
    struct Case {
        int px, py;
        bool left, above;
    };
    for (const Case c : {Case{100, 100, false, false}, Case{500, 100, true, false}, Case{100, 400, false, true},
                         Case{500, 400, true, true}}) {
        auto* target = new Solid(c.px - 10, c.py - 10);
        target->tooltipId = 3;
        CGumpManager::AddGump(target, nullptr);
        MouseManager::SetPosition(c.px, c.py);
        now = 5000;
        CGumpManager::ShowTooltip();  // hovering begins
        EXPECT_EQ(CGumpManager::tooltipHoverGump, target);
        now = 6000;                   // exactly the delay: not yet
        CGumpManager::ShowTooltip();
        EXPECT_EQ(CGumpManager::tooltipGump, nullptr);
        now = 6001;
        CGumpManager::ShowTooltip();
        ToolTipGump* tip = static_cast<ToolTipGump*>(CGumpManager::tooltipGump);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(CGumpManager::firstGump, tip);
        EXPECT_EQ(tip->x, c.left ? c.px - tip->width : c.px + MouseManager::cursorWidth) << c.px;
        EXPECT_EQ(tip->y, c.above ? c.py - tip->height : c.py) << c.py;
        delete tip;
        CGumpManager::tooltipGump = nullptr;
        delete target;  // the hover forgets it
        EXPECT_EQ(CGumpManager::tooltipHoverGump, nullptr);
    }
}

}  // namespace
