// Presents a frame with known pixels and a line of text in a real window and reads the
// window's pixels back; the null backend must show the same frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "core/NVReport.h"
#include "platform/Platform.h"
#include "platform/sdl/SdlBackend.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/ViewRing.h"
#include "tools/datagen/lib/FontWriter.h"

// The session bus library keeps one buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

struct Shown {
    std::vector<uint16_t> px;
    int w = 0, h = 0;
};

Shown presentOn(nvplatform::BackendKind kind) {
    Shown out;
    auto old = nvplatform::Install(nvplatform::CreatePlatform(kind));
    nvplatform::Display& d = *nvplatform::Current().display;
    EXPECT_TRUE(d.createWindow("Norvane Online", 640, 480));
    d.show();
    screenWidth = 640;
    screenHeight = 480;
    CApp::use565 = 0;
    viewRingOffset = 640 * 37 + 11;  // the picture goes through the ring
    CreateBackBuffer();
    GraphicManager::DrawTextFrame("Norvane Online", 0, 0);
    // Known pixels: a row of colours at the top and a block at the bottom right.
    std::vector<uint16_t> row(64);
    for (int i = 0; i < 64; ++i) row[i] = uint16_t((i % 32) << 10 | (31 - i % 32) << 5 | (i * 3) % 32);
    WriteScreenRectToRing(row.data(), 64, 0, 0, 64, 1);
    std::vector<uint16_t> block(16 * 16, 0x03FF);
    WriteScreenRectToRing(block.data(), 16, 620, 460, 16, 16);
    PresentFrame();
    EXPECT_TRUE(d.readBack(out.px, out.w, out.h));
    DeleteBackBuffer();
    viewRingOffset = 0;
    d.destroyWindow();
    nvplatform::Install(std::move(old));
    return out;
}

TEST(PresentFrameWindow, WindowShowsTheSameFrameAsTheNullBackend) {
    if (!nvplatform::SdlVideoAvailable()) GTEST_SKIP() << "no display or SDL video backend";
    // Video stays up to the end of the program: shutting SDL down unloads the display
    // libraries, whose own allocations would then show up as leaks under LeakSanitizer.
    if (!nvplatform::SdlAcquireVideo()) GTEST_SKIP() << "the display cannot be opened";
    NVReport::setSink([](NVReportLevel, const std::string&) {});
    std::vector<datagen::FontSlot> slots(25);
    slots[0] = datagen::RenderFont("/usr/share/fonts/truetype/dejavu", {"DejaVuSerif-Bold.ttf", 18, true, 0x7FFF, false});
    if (!slots[0].present) GTEST_SKIP() << "the DejaVu faces are not installed";
    const auto bytes = datagen::EncodeFontsMul(slots);
    ASSERT_EQ(FontManager::LoadFontsFromMemory(bytes.data(), bytes.size()), 1);

    const Shown window = presentOn(nvplatform::BackendKind::Sdl);
    const Shown null = presentOn(nvplatform::BackendKind::Null);
    FontManager::clearFonts();
    NVReport::setSink(nullptr);

    ASSERT_EQ(window.w, 640);
    ASSERT_EQ(window.h, 480);
    ASSERT_EQ(null.w, 640);
    ASSERT_EQ(null.h, 480);
    // The known pixels are where they were put, and the text is there.
    EXPECT_EQ(window.px[5], uint16_t(5 << 10 | 26 << 5 | 15));
    EXPECT_EQ(window.px[size_t(470) * 640 + 630], 0x03FF);
    int text = 0;
    for (int y = 40; y < 70; ++y)
        for (int x = 20; x < 300; ++x) text += window.px[size_t(y) * 640 + x] != 0;
    EXPECT_GT(text, 100);
    int differ = 0;
    for (size_t i = 0; i < window.px.size(); ++i) differ += window.px[i] != null.px[i];
    EXPECT_EQ(differ, 0);
}

}  // namespace
