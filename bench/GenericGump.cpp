// Server-described gumps at their worst: layouts of a full 0xB0 packet (64 KB of layout and
// lines) on an 800 x 600 screen, with the install's gump art and a DejaVu Unicode font.
// Opening one (parse and first draw), and the redraw that a click makes: on a check box, and on
// a text entry as large as the screen (which redraws all of it, twice: the focus leaves and
// comes back).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/NVReport.h"
#include "gump/CGumpManager.h"
#include "gump/GenericGump.h"
#include "gump/GumpArt.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

constexpr size_t kPacketRoom = 65535 - 23;  // the packet less its header and line count

std::vector<uint8_t> artIndex, artData;
const uint8_t* ReadArt(int id, int32_t* length, int32_t* extra) {
    *length = 0;
    if (id < 0 || size_t(id + 1) * 12 > artIndex.size()) return nullptr;
    int32_t record[3];
    std::memcpy(record, artIndex.data() + size_t(id) * 12, 12);
    if (record[0] < 0 || record[1] <= 0 || size_t(record[0]) + size_t(record[1]) > artData.size()) return nullptr;
    *length = record[1];
    *extra = record[2];
    return artData.data() + record[0];
}

struct Scene {
    std::vector<uint8_t> font;
    int frameBase = 0;  // the frame whose centre piece is smallest: the most pieces to draw
    Scene() {
        NVReport::setLogFolder("/tmp");
        NVReport::setSink([](NVReportLevel, const std::string&) {});
        const datagen::GumpArtWriter art = datagen::MakeInstallGumpArt();
        artIndex = art.files().indexBytes();
        artData = art.files().dataBytes();
        setGumpArtReaderForTests(ReadArt);
        font = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
        for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        for (HueEntry& e : HueManager::hueTable)
            for (uint16_t& c : e.colors) c = 0x7FFF;
        screenWidth = 800;
        screenHeight = 600;
        CGumpManager::startup();
        long long smallest = -1;
        for (int base = 0; base + 8 < int(artIndex.size() / 12); ++base) {
            int w = 0, h = 0;
            GetGumpArtSize(base + 4, &w, &h);
            if (w > 0 && h > 0 && GumpArtWidth(base + 1) > 0 && (smallest < 0 || (long long)w * h < smallest)) {
                smallest = (long long)w * h;
                frameBase = base;
            }
        }
    }
};
Scene& TheScene() {
    static Scene s;
    return s;
}

struct Layout {
    std::string text;
    std::vector<std::vector<uint16_t>> lines;
};

// Commands repeated while they fit the packet (after the lines and the closing commands), at
// most the element limit.
Layout Pile(const std::string& command, const std::string& last, std::vector<std::u16string> lines) {
    Layout l;
    size_t room = kPacketRoom - last.size();
    for (const auto& line : lines) {
        l.lines.emplace_back(line.begin(), line.end());
        l.lines.back().push_back(0);
        room -= 2 + 2 * line.size();
    }
    for (int n = 1; n < GenericGumpLayout::kMaxElements && l.text.size() + command.size() <= room; ++n)
        l.text += command;
    l.text += last;
    return l;
}

std::u16string Words(size_t units) {
    std::u16string s;
    const char16_t* words[] = {u"frame ", u"window ", u"long ", u"text ", u"W", u"mmm "};
    for (size_t i = 0; s.size() < units; ++i) s += words[i % 6];
    s.resize(units);
    return s;
}

// 0: frames, 1: cropped texts, 2: texts, 3: text entries; each under a full-screen entry and a
// check box.
Layout Worst(int kind) {
    const std::string base = std::to_string(TheScene().frameBase);
    const std::string top = "{textentry 0 0 798 598 0 7 1}{checkbox 10 10 " + base + " " + base + " 0 8}";
    const std::string frame = "{resizepic 0 0 " + base + " 800 600}";
    switch (kind) {
    case 0: return Pile(frame, top, {u"", u"entry"});
    case 1: return Pile("{croppedtext 0 0 798 598 0 0}", top, {Words(GenericGumpLayout::kMaxTextUnits), u"entry"});
    case 2: return Pile("{text 0 0 0 0}", top, {Words(GenericGumpLayout::kMaxTextUnits), u"entry"});
    default: return Pile("{textentry 0 0 798 598 0 7 0}", top, {Words(239), u"entry"});
    }
}

GenericGump* Open(const Layout& l) {
    std::vector<const uint16_t*> lines;
    for (const auto& line : l.lines) lines.push_back(line.data());
    return new GenericGump(0, 0, l.text.c_str(), lines.data(), int(lines.size()), 1, 2);
}

const char* kKinds[] = {"frames", "cropped texts", "texts", "entries"};

void BM_OpenWorstLayout(benchmark::State& st) {
    TheScene();
    const Layout l = Worst(int(st.range(0)));
    st.SetLabel(std::string(kKinds[st.range(0)]) + ", " + std::to_string(l.text.size()) + " layout bytes");
    for (auto _ : st) {
        GenericGump* g = Open(l);
        benchmark::DoNotOptimize(g->frames[0].pBMP);
        delete g;
    }
}
BENCHMARK(BM_OpenWorstLayout)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_ClickRedraw(benchmark::State& st) {
    TheScene();
    const Layout l = Worst(int(st.range(0)));
    GenericGump* g = Open(l);
    const int at = st.range(1) ? 400 : 12;  // the entry as large as the screen, or the check box
    st.SetLabel(std::string(kKinds[st.range(0)]) + (st.range(1) ? ", click on the entry" : ", click on the box"));
    for (auto _ : st) {
        g->OnLButtonDown(at, at - 100 * (at == 400));
        g->OnLButtonUp(at, at - 100 * (at == 400));
        benchmark::DoNotOptimize(g->frames[0].pBMP);
    }
    delete g;
}
BENCHMARK(BM_ClickRedraw)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
