// A chat text box of 2,048 wrapped lines (400 x 300, the chat font from DejaVu Serif as the
// install has it): adding a line at the limit and redrawing, and scrolling by a page.
// Aims: under 0.2 ms for each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

// Fills one chat text box to its limit and times work on it in that state. The first call of
// TheBox() installs the font, hangs the box on a bare parent control and adds the lines; both
// benchmarks then share that box, so lines added by one are still there for the other.
struct Pane : ChatControl {
    Pane() : ChatControl(0, 0, nullptr, nullptr, 0, 400, 300) {}
};

std::vector<uint16_t> Line(int i) {
    const std::string s = "Line " + std::to_string(i) +
                          ": the traders from the southern isles bring spices, cloth and stories of the sea";
    std::vector<uint16_t> v(s.begin(), s.end());
    // AddLine gets a pointer and no length, so the text has to end in a zero.
    v.push_back(0);
    return v;
}

struct Box {
    std::vector<uint8_t> font;
    Pane* pane = nullptr;
    ChatTextBox* box = nullptr;
    Box() {
        font = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSerif.ttf", 13));
        UnicodeSetFontData(2, font.data(), int32_t(font.size()));
        CApp::chatFontNumber = 2;
        pane = new Pane;
        CGumpManager::AddGump(pane, nullptr);
        box = new ChatTextBox(pane, 1, 0, 2048, 0, 0);
        box->SetRect(0, 0, 400, 300);
        // As many lines as the constructor's limit, so the first timed AddLine already works on a
        // full box.
        for (int i = 0; i < 2048; ++i) box->AddLine(Line(i).data(), 0x7FE0, 0x7FE0, -1, -1, nullptr);
    }
};

Box& TheBox() {
    static Box b;
    return b;
}

void BM_AddLineAndRedraw(benchmark::State& state) {
    Box& b = TheBox();
    const std::vector<uint16_t> text = Line(9999);
    b.box->ScrollTo(b.box->scrollRange);
    for (auto _ : state) {
        b.box->AddLine(text.data(), 0x7FE0, 0x7FE0, -1, -1, nullptr);  // drops the oldest, draws
        benchmark::DoNotOptimize(b.box->frames[0].pBMP->pixels()[0]);
    }
    state.counters["lines"] = b.box->lineCount;
    state.counters["range"] = b.box->scrollRange;
}
BENCHMARK(BM_AddLineAndRedraw)->Unit(benchmark::kMicrosecond);

void BM_ScrollByAPage(benchmark::State& state) {
    Box& b = TheBox();
    const int range = b.box->scrollRange;
    int at = range / 2;
    bool up = true;
    for (auto _ : state) {
        // Moves by the box's height and turns round near either end, which keeps the position
        // within 0 to range once the range is 600 or more. With a range of 3000 it goes 1500, 1200
        // and so on to 0, then back up to 3000.
        at += up ? -300 : 300;
        if (at < 300) up = false;
        if (at > range - 300) up = true;
        b.box->ScrollTo(at);
        benchmark::DoNotOptimize(b.box->frames[0].pBMP->pixels()[0]);
    }
}
BENCHMARK(BM_ScrollByAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
