// A 64 KB page of the HTML subset parsed and laid out into a 400-pixel text area: headings,
// paragraphs, bold and italic words, links and line breaks, drawn into a 400 x 600 buffer.
// Aim: under 2 ms for parsing and laying out the page.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comms/HTMLDocument.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

struct Page {
    std::vector<uint8_t> font;
    std::u16string text;
    Page() {
        font = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
        UnicodeSetFontData(0, font.data(), int32_t(font.size()));
        text = u"<TITLE>News</TITLE><BODY TEXT=NAVY LEFTMARGIN=4>";
        const std::u16string section =
            u"<H2>Harbour news</H2><P>The tide is <B>high</B> and the inn is <I>warm</I> tonight; "
            u"traders from the <A HREF=\"http://norvane.invalid/isles\">southern isles</A> bring spices, "
            u"cloth and stories of the sea.</P><BR>";
        while (text.size() < 65536 - section.size()) text += section;
        text += u"</BODY>";
    }
};

Page& ThePage() {
    static Page page;
    return page;
}

void BM_ParseAndLayOut64KPage(benchmark::State& state) {
    Page& page = ThePage();
    std::vector<uint16_t> pixels(400 * 600);
    const HTMLRect clip{0, 0, 400, 600};
    int height = 0;
    for (auto _ : state) {
        HTMLDocument d(reinterpret_cast<const uint16_t*>(page.text.c_str()), 0);
        height = d.Render(pixels.data(), 400, 600, &clip, 0, -1, -1, true);
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.text.size() * 2));
}
BENCHMARK(BM_ParseAndLayOut64KPage)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
