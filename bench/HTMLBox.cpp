// The HTML box as the mail and page windows use it, with DejaVu Sans at 12 pixels and a framed
// 400 x 300 box:
// - a redraw (frame and document) of a box showing a page of news, scrolled to its middle;
//   aim: under 0.3 ms;
// - typing into an editable box of 10,000 characters (words and line breaks), the caret at the
//   end: each iteration is one key (a letter, then Backspace); aim: under 0.5 ms a key.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comms/HTMLBox.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "render/UnicodeFont.h"

#include "HTMLBoxSetting.h"

namespace {

using Setting = nvbench::HTMLBoxSetting;

Setting& TheSetting() {
    static Setting setting(0x739C);
    return setting;
}

std::u16string NewsPage(size_t size) {
    std::u16string text = u"<TITLE>News</TITLE><BODY TEXT=NAVY LEFTMARGIN=4>";
    const std::u16string section =
        u"<H2>Harbour news</H2><P>The tide is <B>high</B> and the inn is <I>warm</I> tonight; "
        u"traders from the <A HREF=\"http://norvane.invalid/isles\">southern isles</A> bring spices, "
        u"cloth and stories of the sea.</P><BR>";
    while (text.size() < size - section.size()) text += section;
    return text + u"</BODY>";
}

void BM_RedrawScrolledBox(benchmark::State& state) {
    Setting& s = TheSetting();
    const std::u16string page = NewsPage(size_t(state.range(0)));
    HTMLBox box(s.owner, 0, HBF_READ_ONLY, 0);
    box.SetRect(0, 0, 400, 300);
    box.SetText(reinterpret_cast<const uint16_t*>(page.c_str()));
    box.OnScrollTrack(1, 2, nullptr);
    for (auto _ : state) {
        box.Redraw();
        benchmark::DoNotOptimize(box.frames[0].pBMP->pixels()[0]);
    }
    state.counters["range"] = box.scrollRange;
}
BENCHMARK(BM_RedrawScrolledBox)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond);

void BM_TypeIntoBox(benchmark::State& state) {
    Setting& s = TheSetting();
    std::u16string text;
    const std::u16string words = u"the lighthouse keeper wrote of ships and storms ";
    while (text.size() < 10000) text += (text.size() % 600 < words.size()) ? u"\n" + words : words;
    text.resize(10000);
    HTMLBox box(s.owner, 0, HBF_PLAIN_TEXT, 0);
    box.SetRect(0, 0, 400, 300);
    box.SetText(reinterpret_cast<const uint16_t*>(text.c_str()));
    box.clearOnFirstClick = 0;
    box.caret = box.selectionEnd = int(text.size());
    bool letter = true;
    for (auto _ : state) {
        box.OnChar(letter ? 'e' : 8);
        letter = !letter;
    }
    state.counters["length"] = box.TextLength();
}
BENCHMARK(BM_TypeIntoBox)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
