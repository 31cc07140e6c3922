/*
 * Checks the graphics code from pure pixel arithmetic up to whole frames. The lower tests call
 * conversion and bitmap functions directly and compare exact 5-5-5 or 5-6-5 values. The upper ones
 * set the screen size, create the back buffer, fill it with a known colour, draw a frame and then
 * read pixels from the display or from the buffer itself. The report hooks, platform, font table,
 * client socket, ring offset and fade step are process-wide, so a test that replaces them puts
 * them back before it ends, or later tests would inherit them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "comms/CBarkGump.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/FileManager.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CDeathMenuGump.h"
#include "gump/CGumpManager.h"
#include "net/CClientSock.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "platform/null/NullBackend.h"
#include "render/Bmp.h"
#include "render/CFont.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/GraphicManagerInternal.h"
#include "render/ViewRender.h"
#include "render/ViewRing.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/PaletteWriter.h"

namespace {

// Builds a 5-5-5 pixel with the same value in the three channels. v has to lie in 0 to 31: a
// larger one would spill into the next channel, as grey(32) would set the lowest bit of green and
// of red.
uint16_t grey(int v) { return uint16_t((v << 10) | (v << 5) | v); }

TEST(PixelFormat, RgbToPixelTakesTheTopFiveBitsOfEachChannel) {
    struct Case {
        int r, g, b;
        uint16_t want;
    } cases[] = {
        {255, 255, 255, 0x7FFF}, {8, 0, 0, 0x0400}, {0, 8, 0, 0x0020}, {0, 0, 8, 0x0001},
        {7, 7, 7, 0},            {0x1FF, 0, 0, 0x7C00},  // only the low 8 bits count
        {128, 64, 32, (16 << 10) | (8 << 5) | 4},
    };
    // The case values are printed because the loop goes on after a mismatch, and the line number
    // alone would not tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(GraphicManager::rgbToPixel(c.r, c.g, c.b), c.want) << c.r << "," << c.g;
}

TEST(PixelFormat, GreyTableWeighsTheChannelsAndKeepsGreys) {
    std::vector<uint16_t> t(32768);
    GraphicManager::BuildGreyTable(t.data());
    EXPECT_EQ(t[0], 0);
    // Pure red: (31 x 536 / 100) >> 3 = 166 >> 3 = 20.
    EXPECT_EQ(t[0x7C00], grey(20));
    // Pure green: 31 x 104 / 100 = 32, >> 3 = 4; pure blue: 31 x 160 / 100 = 49, >> 3 = 6.
    EXPECT_EQ(t[0x03E0], grey(4));
    EXPECT_EQ(t[0x001F], grey(6));
    // The weights 536, 104 and 160 add up to 800, so a grey v gives v x 800 / 100 >> 3 = v. This
    // holds only if the products are added before the division: for white, rounding down per
    // channel gives 166 + 32 + 49 = 247, and 247 >> 3 is 30 instead of 31.
    for (int v = 0; v < 32; ++v) EXPECT_EQ(t[grey(v)], grey(v)) << v;
}

TEST(PixelFormat, WorldToScreenOfTheOriginWithZeroOffsets) {
    int x = 0, y = 0;
    GraphicManager::worldToScreen(0, 0, &x, &y);
    EXPECT_EQ(x, 6144 * 22);
    EXPECT_EQ(y, 20);
    // One step along world x moves the point 22 pixels right and 22 down, from y 20 to 42. The
    // expected numbers assume that the view offsets are still zero, and this test does not set
    // them itself.
    GraphicManager::worldToScreen(1, 0, &x, &y);
    EXPECT_EQ(x, 6145 * 22);
    EXPECT_EQ(y, 42);
}

TEST(PixelFormat, DeathFadeLowersEveryChannelAndEndsBlack) {
    // The four pixels cover the cases of a channel: 31 goes to 30, 1 goes to 0, and 0 stays 0.
    // Pure red shows that an empty channel does not borrow from its neighbour, which a plain
    // subtraction over the whole pixel would do.
    uint16_t p555[] = {0x7FFF, 0x0421, 0x7C00, 0};
    DeathFadeSpan(p555, 4, false);
    EXPECT_EQ(p555[0], grey(30));
    EXPECT_EQ(p555[1], 0);
    EXPECT_EQ(p555[2], 30 << 10);
    EXPECT_EQ(p555[3], 0);
    // 5-6-5: red 11-15, the upper five green bits 6-10, blue 0-4; bit 5 becomes 0.
    uint16_t p565[] = {0xFFFF, uint16_t(1 << 5), uint16_t(31 << 6)};
    DeathFadeSpan(p565, 3, true);
    EXPECT_EQ(p565[0], uint16_t((30 << 11) | (30 << 6) | 30));
    EXPECT_EQ(p565[1], 0);
    EXPECT_EQ(p565[2], uint16_t(30 << 6));
    uint16_t white = 0x7FFF;
    // White has 31 in each channel and loses one per pass, so 31 passes are exactly enough to
    // reach black. The fade in renderFrame relies on the same count.
    for (int i = 0; i < 31; ++i) DeathFadeSpan(&white, 1, false);
    EXPECT_EQ(white, 0);
}

TEST(GameplayWindow, OnlyTheTwoSizesAreAccepted) {
    GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
    EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 800);
    EXPECT_EQ(GraphicManager::getGameplayWindowCenterY(), 300);
    GraphicManager::setGameplayWindowPixelWidthAndHeight(640, 480);
    EXPECT_EQ(GraphicManager::getGameplayWindowCenterX(), 320);

    std::vector<std::string> fatal;
    // Keeps fatal reports only, so that the count of three below is not disturbed by other levels.
    NVReport::setSink([&](NVReportLevel level, const std::string& t) {
        if (level == NVREPORT_FATAL) fatal.push_back(t);
    });
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    // Throwing from the exit hook leaves the failing call by unwinding into EXPECT_THROW; the test
    // process lives on and can look at the state after the refusal.
    NVReport::setExitHook([](int) { throw std::runtime_error("exit"); });
    // 640x600 and 800x480 mix a width and a height that are each valid in the other pairing, so
    // the check must be on the pair. The width must still be 640 after a refusal, which means
    // nothing may be stored before the check.
    for (auto [w, h] : {std::pair{1024, 768}, {640, 600}, {800, 480}}) {
        EXPECT_THROW(GraphicManager::setGameplayWindowPixelWidthAndHeight(w, h), std::runtime_error);
        EXPECT_EQ(GraphicManager::getGameplayWindowPixelWidth(), 640);
    }
    ASSERT_EQ(fatal.size(), 3u);
    EXPECT_NE(fatal[0].find("GraphicManager::setGameplayWindowPixelWidthAndHeight: Currently only supports 640x480 & "
                            "800x600.\n"),
              std::string::npos);
    // The sink holds a reference to the local vector, so it has to be removed before this test
    // returns; a later report would otherwise write to a destroyed object.
    NVReport::setSink(nullptr);
    NVReport::setBoxHook(nullptr);
    NVReport::setExitHook(nullptr);
}

TEST(Bmp, FillRectWritesPixelPairsFromAnEvenColumn) {
    BMP* b = CreateBMP(8, 3);
    // x0 3 -> starts at column 2; (6 - 3 + 1) / 2 = 2 pairs: columns 2-5.
    BmpFillRect(3, 1, 6, 1, 0x1111, b);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b->pixels()[8 + x], (x >= 2 && x <= 5) ? 0x1111 : 0) << x;
    EXPECT_EQ(b->pixels()[2], 0);  // row 0 untouched
    // Far outside the bitmap: nothing is written outside it.
    BmpFillRect(-10, -10, 100, 100, 0x2222, b);
    for (size_t i = 0; i < b->pixelCount(); ++i) EXPECT_EQ(b->pixels()[i], 0x2222);
    FreeBMP(b);
}

TEST(Bmp, LinesIncludeBothEndsAndLightenHalfsToWhite) {
    BMP* b = CreateBMP(10, 10);
    BmpDrawLine(1, 1, 8, 1, 5, b);  // horizontal
    BmpDrawLine(0, 9, 0, 2, 6, b);  // vertical, drawn upwards
    // Six steps along x and three along y. x is the longer axis, so the line has 6 + 1 = 7 pixels,
    // which the count below confirms.
    BmpDrawLine(2, 3, 8, 6, 7, b);  // shallow diagonal
    auto at = [&](int x, int y) { return b->pixels()[y * 10 + x]; };
    EXPECT_EQ(at(1, 1), 5);
    EXPECT_EQ(at(8, 1), 5);
    EXPECT_EQ(at(9, 1), 0);
    EXPECT_EQ(at(0, 2), 6);
    EXPECT_EQ(at(0, 9), 6);
    EXPECT_EQ(at(2, 3), 7);
    EXPECT_EQ(at(8, 6), 7);
    int diagonal = 0;
    for (size_t i = 0; i < b->pixelCount(); ++i) diagonal += b->pixels()[i] == 7;
    EXPECT_EQ(diagonal, 7);  // one pixel per step along the longer axis
    BmpDrawLine(-5, 5, 20, 5, 9, b);  // clipped, no write outside
    EXPECT_EQ(at(9, 5), 9);

    BMP* l = CreateBMP(4, 1);
    l->pixels()[0] = 0;
    l->pixels()[1] = 0x7FFF;
    BmpLightenLine(0, 0, 1, 0, l);
    // The result is half of each channel plus 15. Black gives 0 + 15, which is 0x3DEF, and white
    // gives 31 / 2 + 15 = 30, which is 0x7BDE: full white comes out one step darker.
    EXPECT_EQ(l->pixels()[0], 0x3DEF);
    EXPECT_EQ(l->pixels()[1], 0x7BDE);

    // The first bitmap argument receives the pixels and the second supplies them. Row 1 of a
    // bitmap 10 wide starts at index 10, so columns 1 to 8 are indices 11 to 18.
    BMP* t = CreateBMP(10, 10);
    BmpCopyLine(1, 1, 8, 1, t, b);
    EXPECT_EQ(t->pixels()[11], 5);
    EXPECT_EQ(t->pixels()[18], 5);
    EXPECT_EQ(t->pixels()[19], 0);
    FreeBMP(b);
    FreeBMP(l);
    FreeBMP(t);
}

// Lines from far outside the bitmap (a course's pins lie anywhere in 16 bits) give the pixels
// of the whole walk where it crosses the bitmap, in either direction.
TEST(Bmp, LinesFromFarOutsideGiveTheWholeWalksPixels) {
    struct Case {
        int x0, y0, x1, y1;
        // A -1 means that this direction is not expected: x and y in the check start at 0 and
        // cannot equal it.
        int row, column;  // the one row or column the visible part lies in
    } cases[] = {
        // 2000 steps along x, 655/65536 of a row each: row 10 where x is 0..9.
        {-1000, 0, 1000, 20, 10, -1},
        {1000, 20, -1000, 0, 10, -1},
        // 100000 steps along y, 2/65536 of a column each: column 5 where y is 0..11.
        {3, -50000, 7, 50000, -1, 5},
        {-70000, 4, 70000, 4, 4, -1},
        {6, 90000, 6, -90000, -1, 6},
    };
    // The expected row or column depends on rounding to the nearest pixel. In the first case 1000
    // steps of 655 make 655000, just short of 10 x 65536 = 655360, so cutting off the fraction
    // would give row 9 at x 0. In the third, 50000 steps of 2 add about 1.53 to column 3, giving
    // 4.53 and so column 5.
    for (const Case& c : cases) {
        BMP* b = CreateBMP(10, 12);
        BmpDrawLine(c.x0, c.y0, c.x1, c.y1, 3, b);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(b->pixels()[y * 10 + x], (y == c.row || x == c.column) ? 3 : 0)
                    << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1 << " at " << x << "," << y;
        FreeBMP(b);
    }
}

TEST(GraphicFiles, MissingFilesGiveDefaultsAndWrittenFilesAreRead) {
    namespace fs = std::filesystem;
    // The process number in the name keeps test processes running at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("nv_graphic_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    nvplatform::Settings::setPathForTests((dir / "settings.ini").string());
    nvplatform::Settings::set("ExePath", dir.string());
    std::vector<std::pair<NVReportLevel, std::string>> lines;
    NVReport::setSink([&](NVReportLevel level, const std::string& t) { lines.emplace_back(level, t); });
    NVReport::setBoxHook([](const std::string&, const std::string&) {});
    NVReport::setExitHook([](int) { throw std::runtime_error("exit"); });
    // Counts reports whose level and whole text both match, so a message with the right words at
    // the wrong level is not counted.
    const auto said = [&](NVReportLevel level, const std::string& text) {
        int n = 0;
        for (const auto& [l, t] : lines) n += l == level && t == text;
        return n;
    };
    FileManager::startup();

    // Without fonts.mul the program cannot go on.
    EXPECT_THROW(FontManager::LoadFonts(), std::runtime_error);
    EXPECT_EQ(said(NVREPORT_FATAL, "FontManager::LoadFonts: cannot open 'fonts.mul'.\n"), 1);

    // The earlier reports are dropped so that the count after startup concerns startup alone.
    lines.clear();
    GraphicManager::startup();
    EXPECT_EQ(said(NVREPORT_MESSAGE, "GraphicManager::startup: begin.\n"), 1);
    EXPECT_EQ(GraphicManager::paletteDisplay, 0);
    EXPECT_EQ(GraphicManager::greyTable[0x7C00], grey(20));
    EXPECT_EQ(GraphicManager::pMapGump, nullptr);

    // With no file present both loaders return false yet leave usable values: a zeroed palette
    // colour and the pair 4, 2 for an animation. The same fields are read again once the files
    // exist.
    EXPECT_FALSE(GraphicManager::LoadPalette());
    EXPECT_EQ(GraphicManager::palette[100].r, 0);
    EXPECT_FALSE(GraphicManager::LoadAnimInfo());
    EXPECT_EQ(GraphicManager::animInfo[0].first, 4);
    EXPECT_EQ(GraphicManager::animInfo[999].second, 2);

    ASSERT_TRUE(datagen::WritePaletteMul((dir / "palette.mul").string()));
    ASSERT_TRUE(datagen::WriteAnimInfoMul((dir / "animinfo.mul").string()));
    EXPECT_TRUE(GraphicManager::LoadPalette());
    // Entry 215 of the cube is r = g = b = 5 x 51; entry 255 the end of the grey ramp.
    EXPECT_EQ(GraphicManager::palette[215].r, 255);
    EXPECT_EQ(GraphicManager::palette[255].b, 255);
    // Blue runs fastest through the cube, so an index is 36r + 6g + b in steps of 51: entry 1 is
    // blue 51, and 215 = 5 x 36 + 5 x 6 + 5.
    EXPECT_EQ(GraphicManager::palette[1].b, 51);
    EXPECT_TRUE(GraphicManager::LoadAnimInfo());
    EXPECT_EQ(GraphicManager::animInfo[250].first, 5);
    EXPECT_EQ(GraphicManager::animInfo[250].second, 3);
    EXPECT_EQ(GraphicManager::animInfo[400].first, 4);

    // fonts.mul rendered through FreeType loads into the table.
    ASSERT_TRUE(datagen::WriteFontsMul((dir / "fonts.mul").string()));
    lines.clear();
    FontManager::startup();
    // Must stop the test when it fails, since front() and back() on an empty vector are undefined.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), std::make_pair(NVREPORT_OUTPUT, std::string("FontManager::startup: starting...\n")));
    EXPECT_EQ(lines.back(), std::make_pair(NVREPORT_OUTPUT, std::string("FontManager::startup: started.\n")));
    EXPECT_EQ(said(NVREPORT_MESSAGE, "CFont::CFont(): begin.\n"), 10);  // one per loaded slot
    for (int f = 0; f < 10; ++f) EXPECT_TRUE(FontManager::FontExists(f)) << f;
    EXPECT_FALSE(FontManager::FontExists(10));
    EXPECT_TRUE(FontManager::CharExists(0, 'A'));
    EXPECT_TRUE(FontManager::CharExists(0, 0xE9));
    EXPECT_EQ(FontManager::fonts[0]->partialHue, 1u);
    EXPECT_EQ(FontManager::fonts[4]->partialHue, 0u);
    int w = 0, h = 0, b = 0;
    FontManager::CalcInfo(0, "Norvane", &w, &h, &b);
    // Lower bounds are used here because the glyphs are rendered by FreeType and their exact sizes
    // are not fixed by this test.
    EXPECT_GT(w, 40);
    EXPECT_GT(h, 12);
    EXPECT_GT(b, 6);
    lines.clear();
    FontManager::shutdown();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), std::make_pair(NVREPORT_OUTPUT, std::string("FontManager::shutdown: stopping...\n")));
    EXPECT_EQ(lines.back(), std::make_pair(NVREPORT_OUTPUT, std::string("FontManager::shutdown: stopped.\n")));
    // Ten destructor reports match the ten constructor reports above, so shutdown deletes each
    // font that was loaded.
    EXPECT_EQ(said(NVREPORT_MESSAGE, "CFont::~CFont()\n"), 10);
    EXPECT_FALSE(FontManager::FontExists(0));
    FileManager::shutdown();
    NVReport::setSink(nullptr);
    NVReport::setBoxHook(nullptr);
    NVReport::setExitHook(nullptr);
    fs::remove_all(dir);
}

TEST(TextFrame, ClearsTheAreaAndDrawsTheLineWhereTheRingShowsIt) {
    auto p = std::make_unique<nvplatform::Platform>();
    auto d = std::make_unique<nvplatform::NullDisplay>();
    // The raw pointer stays usable after the move because the installed platform owns the display.
    // It ends with that platform, when the old one is installed again at the end.
    nvplatform::NullDisplay* display = d.get();
    p->display = std::move(d);
    auto old = nvplatform::Install(std::move(p));
    display->createWindow("t", 640, 480);
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    std::vector<datagen::FontSlot> slots(25);
    slots[0] = datagen::MakeBlockFont(10, 2, 0x7FFF, [](int) { return 6; });
    const auto bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);
    // CreateBackBuffer takes no size, so the screen globals have to be set before it is called.
    screenWidth = 640;
    screenHeight = 480;
    CreateBackBuffer();
    for (int i = 0; i < 640 * 480; ++i) backBufferBits[i] = 0x1234;  // stale picture
    // Starts the view at buffer row 100, column 7. Drawing that ignored the ring offset would show
    // the text shifted on the display.
    viewRingOffset = 640 * 100 + 7;
    GraphicManager::DrawTextFrame("ab", 0, 0);
    std::vector<uint16_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(display->readBack(px, w, h));
    ASSERT_EQ(w, 640);
    // Two glyphs 6 wide, 10 high with descent 2: height 10 + ... the line is 10 rows from
    // kTextFrameY; everything else is black.
    int inked = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint16_t v = px[size_t(y) * 640 + x];
            const bool inText = x >= GraphicManager::kTextFrameX && x < GraphicManager::kTextFrameX + 12 &&
                                y >= GraphicManager::kTextFrameY && y < GraphicManager::kTextFrameY + 10;
            EXPECT_EQ(v, inText ? 0x7FFF : 0) << x << "," << y;
            inked += v != 0;
            // Once a pixel has failed, each row stops after its next check. This keeps a wrong
            // picture from printing up to 307200 messages.
            if (::testing::Test::HasFailure()) break;
        }
    EXPECT_EQ(inked, 120);
    viewRingOffset = 0;
    DeleteBackBuffer();
    FontManager::clearFonts();
    NVReport::setSink(nullptr);
    nvplatform::Install(std::move(old));
}

// The death fade: every frame darkens the view's rows once, walking the ring; at step 16 the
// death text appears, at 32 the view is redrawn and the death menu opens (or, playing as a
// ghost is assumed, the choice goes to the server at once).
class DeathFade : public ::testing::Test {
protected:
    // The buffer starts white throughout, so a pixel's grey value later tells how often it was
    // faded: 31 minus the number of passes.
    void SetUp() override {
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        savedSock = pClientSock;
        pClientSock = &sock;
        CApp::inGame = 1;
        CApp::use565 = 0;
        screenWidth = W;
        screenHeight = H;
        CreateBackBuffer();
        for (int i = 0; i < W * H; ++i) backBufferBits[i] = 0x7FFF;
        ClearDirtyRects();  // the view was drawn before the player died
        // The view's first row starts on the buffer's last row and passes the ring's end.
        viewRingOffset = W * (H - 1) + 100;
    }
    // The gumps go first, and the loop ends only because deleting a gump takes it out of the list.
    // The socket pointer is put back here because it refers to a member of the fixture, which is
    // destroyed after this.
    void TearDown() override {
        while (CGumpManager::firstGump) delete CGumpManager::firstGump;
        deathFadeStep = 0;
        viewRingOffset = 0;
        CApp::inGame = 0;
        CApp::assumePlayAsGhost = 1;
        DeleteBackBuffer();
        screenWidth = 640;
        screenHeight = 480;
        pClientSock = savedSock;
        NVReport::setSink(nullptr);
    }
    // Returns the first bark gump in the list, whatever it says, or null when there is none. Tests
    // may rely on it only while no other bark is open.
    static CBarkGump* deathText() {
        for (CGump* g = CGumpManager::firstGump; g; g = g->next)
            if (auto* b = dynamic_cast<CBarkGump*>(g)) return b;
        return nullptr;
    }
    // The buffer is larger than the 640 x 480 view, so some pixels lie outside it.
    static constexpr int W = 700, H = 500;
    CClientSock sock;
    CClientSock* savedSock = nullptr;
};

TEST_F(DeathFade, RowsFadeAroundTheRingThenTextThenMenu) {
    // Step 1 starts the fade. A frame darkens once and adds one to the step, so at step n the view
    // has been darkened n - 1 times: grey(16) at step 16, and black after the frame that would
    // reach 32.
    deathFadeStep = 1;
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 2);
    const uint16_t once = grey(30);
    // View row 0: buffer positions W*(H-1)+100 ... end, then 0 ... 39.
    EXPECT_EQ(backBufferBits[W * (H - 1) + 99], 0x7FFF);
    EXPECT_EQ(backBufferBits[W * (H - 1) + 100], once);
    EXPECT_EQ(backBufferBits[W * H - 1], once);
    EXPECT_EQ(backBufferBits[39], once);
    // View row 1 starts at 100 and ends at 39 of the next buffer row.
    EXPECT_EQ(backBufferBits[40], 0x7FFF);
    EXPECT_EQ(backBufferBits[100], once);
    EXPECT_EQ(backBufferBits[W + 39], once);
    EXPECT_EQ(backBufferBits[W + 40], 0x7FFF);
    // View row 479 (the last) begins at buffer row 478, column 100.
    EXPECT_EQ(backBufferBits[W * 478 + 100], once);
    // Buffer row 479 would be view row 480, one past the last, so it keeps its white. The fade
    // must stop after 480 rows even though the buffer has 500.
    EXPECT_EQ(backBufferBits[W * 479 + 100], 0x7FFF);

    for (int i = 0; i < 13; ++i) GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 15);
    EXPECT_EQ(deathText(), nullptr);
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 16);
    CBarkGump* text = deathText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "You are dead.");
    EXPECT_EQ(text->font, 3);
    EXPECT_EQ(text->speaker, nullptr);
    EXPECT_EQ(text->x, 320 - text->width / 2);
    EXPECT_EQ(text->y, 240 - text->height / 2);
    EXPECT_EQ(backBufferBits[100], grey(16));

    CApp::assumePlayAsGhost = 0;
    const int dirtyBefore = wholeViewDirtyCount;
    for (int i = 0; i < 15; ++i) GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 31);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 0);
    EXPECT_EQ(wholeViewDirtyCount, dirtyBefore + 1);
    // 31 darkenings: the view is black.
    EXPECT_EQ(backBufferBits[100], 0);
    auto* menu = dynamic_cast<CDeathMenuGump*>(CGumpManager::modalGump);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(CGumpManager::firstGump, menu);
    EXPECT_EQ(menu->x, 320 - 140);
    EXPECT_EQ(menu->y, 240 - 50);
    EXPECT_EQ(menu->width, 280);
    EXPECT_EQ(menu->height, 100);
    // Nothing may be sent yet, since with the menu open the choice is still the player's.
    EXPECT_EQ(sock.SendCount(), 0);

    // Once the fade is over, frames draw the view again.
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 0);
}

TEST_F(DeathFade, PlayingAsAGhostSendsTheChoiceAtTheEnd) {
    CApp::assumePlayAsGhost = 1;
    // Jumps to the last step so that a single frame finishes the fade; the darkening itself is
    // covered by the test above.
    deathFadeStep = 31;
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 0);
    EXPECT_EQ(CGumpManager::modalGump, nullptr);
    // Stops the test if the count is wrong, because the two bytes are then read by index.
    ASSERT_EQ(sock.SendCount(), 2);
    EXPECT_EQ(sock.SendQueue()[0], 0x2C);
    EXPECT_EQ(sock.SendQueue()[1], 2);
}

// Uses no fixture, so there is no client socket. The step staying at 5 shows that the frame
// returns before the fade advances, and it is set to 0 afterwards so that later frames do not
// continue a fade.
TEST(DeathFadeNoConnection, NothingIsDrawnWithoutAConnection) {
    CClientSock* saved = pClientSock;
    pClientSock = nullptr;
    deathFadeStep = 5;
    GraphicManager::renderFrame();
    EXPECT_EQ(deathFadeStep, 5);
    deathFadeStep = 0;
    pClientSock = saved;
}

}  // namespace
