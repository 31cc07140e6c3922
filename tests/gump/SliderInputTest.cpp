// Sliders and simple buttons driven by mouse events through the mouse manager: the thumb is
// pressed, dragged with the capture and released; its place gives the value; the track and
// thumb are drawn from their art; a simple button reports a release wherever it happens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/CSimpleButtonGump.h"
#include "gump/CSliderGump.h"
#include "gump/MouseManager.h"
#include "support/GumpInputFixture.h"
#include "support/PngWriter.h"

namespace {

struct Counter : CSliderListener {
    std::vector<int32_t> ids;
    void OnSliderChanged(int32_t id) override { ids.push_back(id); }
};

// A window hit everywhere, so the pointer reaches its children.
struct Window : CGump {
    Window() : CGump(100, 100, nullptr, nullptr, 1, 300, 100) {}
    bool UsesColorKey() const override { return false; }
};

constexpr uint16_t kLeft = 0x7c00, kMiddle = 0x03e0, kRight = 0x001f, kThumb = 0x7fff;

class SliderInput : public nvtest::GumpInputTest {
protected:
    void SetUp() override {
        GumpInputTest::SetUp();
        art.Solid(213, 8, 12, kLeft);
        art.Solid(214, 30, 12, kMiddle);
        art.Solid(215, 8, 12, kRight);
        art.Solid(216, 8, 14, kThumb);
        window = new Window;
        CGumpManager::AddGump(window, nullptr);
    }
    void TearDown() override {
        GumpInputTest::TearDown();
        backBufferBits = nullptr;
    }
    // A slider at 20, 30 of the window: its thumb starts at screen 120, 130.
    CSliderGump* AddSlider(int lo, int hi) {
        auto* s = new CSliderGump;
        s->x = 20;
        s->y = 30;
        s->minValue = lo;
        s->maxValue = hi;
        s->sliderId = 4;
        s->listener = &heard;
        CGumpManager::AddGump(s, window);
        return s;
    }
    static void Tick(int x, int y) {
        MouseManager::OnMouseMove(x, y);
        MouseManager::Update();
    }
    std::vector<uint16_t> Frame(const std::string& label) {
        std::vector<uint16_t> screen(size_t(640) * 480, 0);
        backBufferBits = screen.data();
        CGumpManager::DrawAllGumps(ClipRect{0, 0, 640, 480}, 0);
        const std::vector<uint16_t> drawn = screen;
        CGumpManager::RestoreSavedUnder();
        backBufferBits = nullptr;
        const std::string folder = std::string(NV_BINARY_DIR) + "/frames";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        nvtest::WritePng16(folder + "/SliderInput-" + label + ".png", drawn, 640, 480, false);
        return drawn;
    }
    Counter heard;
    Window* window = nullptr;
};

// The track is hit on its drawn pixels only: a middle piece whose top row is transparent leaves
// that row of all three copies (x 8..97) to what lies under the slider.
TEST_F(SliderInput, TheTrackIsHitOnItsDrawnPixelsOnly) {
    std::vector<uint16_t> middle(size_t(30) * 12, kMiddle);
    for (int x = 0; x < 30; ++x) middle[size_t(x)] = 0;
    art.Put(214, 30, 12, middle);
    CSliderGump* s = AddSlider(0, 100);
    for (int x : {8, 37, 38, 67, 68, 97}) {
        EXPECT_FALSE(s->HitTest(x, 0)) << x;
        EXPECT_TRUE(s->HitTest(x, 1)) << x;
    }
    EXPECT_TRUE(s->HitTest(7, 0)) << "the left piece is whole";
    EXPECT_TRUE(s->HitTest(98, 0)) << "the right piece is whole";
}

TEST_F(SliderInput, TrackAndThumbTakeTheSizesOfTheirArt) {
    CSliderGump* s = AddSlider(0, 100);
    EXPECT_EQ(s->width, 8 + 3 * 30 + 8);
    EXPECT_EQ(s->height, 12);
    EXPECT_EQ(s->thumb->width, 8);
    EXPECT_EQ(s->thumb->height, 14);
    EXPECT_FALSE(s->IsClosedByCloseAll());
    EXPECT_TRUE(s->HitTest(50, 5));
    EXPECT_FALSE(s->HitTest(106, 5));
    s->visible = 0;
    EXPECT_FALSE(s->HitTest(50, 5));
}

TEST_F(SliderInput, DraggingTheThumbSetsTheValueFromItsPlace) {
    CSliderGump* s = AddSlider(0, 100);
    MouseManager::OnMouseMove(122, 135);
    MouseManager::OnLButtonDown(122, 135);  // 2 pixels into the thumb
    EXPECT_EQ(MouseManager::pCapture, s->thumb);
    EXPECT_EQ(s->thumb->dragging, 1);
    Tick(122, 135);
    EXPECT_TRUE(heard.ids.empty());  // no move, no report

    Tick(122 + 48, 160);  // the row is kept whatever the pointer's height
    EXPECT_EQ(s->thumb->x, 48);
    EXPECT_EQ(s->thumb->y, 0);
    EXPECT_EQ(s->value, 50);
    Tick(122 + 96, 135);
    EXPECT_EQ(s->thumb->x, 96);
    EXPECT_EQ(s->value, 100);
    // Far past the end: the thumb stops at the width - 5, the value at the maximum.
    Tick(600, 400);
    EXPECT_EQ(s->thumb->x, 101);
    EXPECT_EQ(s->value, 100);
    EXPECT_EQ(heard.ids, (std::vector<int32_t>{4, 4, 4}));

    const std::vector<uint16_t> screen = Frame("dragged");
    EXPECT_EQ(screen[size_t(131) * 640 + 120 + 2], kLeft);
    EXPECT_EQ(screen[size_t(131) * 640 + 120 + 50], kMiddle);
    EXPECT_EQ(screen[size_t(131) * 640 + 120 + 101], kThumb);
    EXPECT_EQ(screen[size_t(143) * 640 + 120 + 101], kThumb);  // the thumb is taller than the track
    EXPECT_EQ(screen[size_t(143) * 640 + 120 + 50], 0);

    MouseManager::OnLButtonUp(600, 400);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_EQ(s->thumb->dragging, 0);
    Tick(130, 135);  // released: moving no longer drags
    EXPECT_EQ(s->thumb->x, 101);
    EXPECT_EQ(heard.ids.size(), 3u);

    // Back to the start in one far jump, pressed again on the thumb's new place.
    MouseManager::OnMouseMove(223, 131);
    MouseManager::OnLButtonDown(223, 131);
    Tick(0, 131);
    EXPECT_EQ(s->thumb->x, 0);
    EXPECT_EQ(s->value, 0);
    MouseManager::OnLButtonUp(0, 131);
}

TEST_F(SliderInput, TheValueRunsFromTheMinimumOverNinetySixPixels) {
    CSliderGump* s = AddSlider(10, 45);
    MouseManager::OnMouseMove(121, 131);
    MouseManager::OnLButtonDown(121, 131);
    Tick(121 + 48, 131);
    EXPECT_EQ(s->value, 27);  // 10 + 48 x 35 / 96
    MouseManager::OnLButtonUp(169, 131);
    // From a value: x = value x 96 / maximum, measured from 0.
    s->SetValue(10);
    EXPECT_EQ(s->thumb->x, 21);
    s->SetValue(45);
    EXPECT_EQ(s->thumb->x, 96);
}

TEST_F(SliderInput, APressOnTheTrackLetsTheMouseGo) {
    CSliderGump* s = AddSlider(0, 100);
    MouseManager::OnMouseMove(180, 131);
    MouseManager::OnLButtonDown(180, 131);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    Tick(200, 131);
    EXPECT_EQ(s->thumb->x, 0);
    EXPECT_TRUE(heard.ids.empty());
}

TEST_F(SliderInput, ASimpleButtonReportsItsReleaseEvenOutsideItself) {
    art.Solid(230, 20, 10, 0x0010);
    art.Solid(231, 20, 10, 0x0011);
    art.Solid(232, 20, 10, 0x0012);
    auto* b = new CSimpleButtonGump(230, 231, 232, &heard, 9);
    b->x = 10;
    b->y = 10;
    CGumpManager::AddGump(b, window);
    EXPECT_EQ(b->width, 20);
    EXPECT_FALSE(b->IsClosedByCloseAll());

    Tick(115, 115);
    EXPECT_EQ(b->hovered, 1);
    EXPECT_EQ(Frame("button-hover")[size_t(115) * 640 + 115], 0x0011);
    MouseManager::OnLButtonDown(115, 115);
    EXPECT_EQ(b->pressed, 1);
    EXPECT_EQ(Frame("button-pressed")[size_t(115) * 640 + 115], 0x0012);
    Tick(400, 300);
    EXPECT_EQ(b->hovered, 0);
    EXPECT_TRUE(heard.ids.empty());
    MouseManager::OnLButtonUp(400, 300);
    EXPECT_EQ(heard.ids, std::vector<int32_t>{9});
    EXPECT_EQ(b->pressed, 0);
    EXPECT_EQ(MouseManager::pCapture, nullptr);
    EXPECT_EQ(Frame("button-normal")[size_t(115) * 640 + 115], 0x0010);
}

}  // namespace
