// Speech over heads each frame: 50 speakers spread over a full 800 x 600 world view, each with
// a text that wraps to two lines. Frames that wrap, render and draw all 50 new texts (8-bit
// and UTF-16) with the save-under pass; a frame that only draws the 50 standing texts (some
// overlap, so the covered ones blend); and a frame in which every speaker has moved and the
// texts follow them before they are drawn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "comms/CBarkGump.h"
#include "comms/SpeechDisplay.h"
#include "comms/TextManager.h"
#include "core/BackBuffer.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/HueManager.h"
#include "render/UnicodeFont.h"
#include "render/ViewRender.h"
#include "tools/datagen/lib/FontWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"
#include "world/CMobile.h"

namespace {
const char* kSpeech = "Well met, traveller! The tide is high and the inn is warm tonight.";
const char16_t* kWideSpeech = u"Well met, traveller! The tide is high and the inn is warm tonight.";
constexpr int kSpeakers = 50;

struct Scene {
    std::vector<uint16_t> back = std::vector<uint16_t>(800 * 600, 0x2345);
    std::vector<uint8_t> unicodeFont;
    std::vector<CMobile*> speakers;
    Scene() {
        const auto fonts = datagen::EncodeFontsMul(datagen::MakeClientFonts());
        FontManager::LoadFontsFromMemory(fonts.data(), fonts.size());
        unicodeFont = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
        UnicodeSetFontData(0, unicodeFont.data(), int32_t(unicodeFont.size()));
        for (HueEntry& e : HueManager::hueTable)
            for (uint16_t& c : e.colors) c = 0x7FFF;
        screenWidth = 800;
        screenHeight = 600;
        GraphicManager::setGameplayWindowPixelWidthAndHeight(800, 600);
        CGumpManager::startup();
        std::free(CGumpManager::saveUnderBuffer);
        CGumpManager::saveUnderBuffer = static_cast<uint16_t*>(std::calloc(800 * 600, 2));
        saveUnderBufferSize = 800 * 600 * 2;
        backBufferBits = back.data();
        TextManager::startup();
        // Ten columns of five rows: neighbours' two-line texts overlap a little.
        for (int i = 0; i < kSpeakers; ++i) {
            auto* m = new CMobile(0x1000u + uint32_t(i), 400, 0);
            const int cx = 60 + (i % 10) * 75, top = 80 + (i / 10) * 105;
            m->screenRect = ClipRect{cx - 20, top, cx + 20, top + 60};
            speakers.push_back(m);
        }
    }
    void Speak() {
        for (CMobile* m : speakers) m->AddBark(kSpeech, 53, 3, nullptr, 0);
    }
    void SpeakWide() {
        for (CMobile* m : speakers) AddUnicodeBark(m, kWideSpeech, 53, 3, "enu", nullptr);
    }
    void Silence() {
        for (CMobile* m : speakers) m->DeleteAllBarks();
    }
    // Every speaker one step along: 22 pixels right and 22 down, then back.
    void Step(int sign) {
        for (CMobile* m : speakers) {
            m->screenRect.left += 22 * sign, m->screenRect.right += 22 * sign;
            m->screenRect.top += 22 * sign, m->screenRect.bottom += 22 * sign;
        }
    }
};

Scene& TheScene() {
    static Scene s;
    return s;
}

const ClipRect kWhole{0, 0, 800, 600};

void Frame(Scene& s) {
    CGumpManager::DrawAllGumps(kWhole, 0);
    CGumpManager::RestoreSavedUnder();
    benchmark::DoNotOptimize(s.back.data());
}

// 50 new texts in one frame: 8-bit, or UTF-16 with its outline.
void BM_WrapAndDrawFiftySpeechGumps(benchmark::State& st, bool wide) {
    Scene& s = TheScene();
    for (auto _ : st) {
        if (wide) s.SpeakWide();
        else s.Speak();
        Frame(s);
        st.PauseTiming();
        s.Silence();
        st.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_WrapAndDrawFiftySpeechGumps, ascii, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WrapAndDrawFiftySpeechGumps, unicode, true)->Unit(benchmark::kMicrosecond);

void BM_DrawFiftyStandingSpeechGumps(benchmark::State& st) {
    Scene& s = TheScene();
    s.Speak();
    for (auto _ : st) Frame(s);
    s.Silence();
}
BENCHMARK(BM_DrawFiftyStandingSpeechGumps)->Unit(benchmark::kMicrosecond);

void BM_FiftySpeechGumpsFollowWalkingSpeakers(benchmark::State& st) {
    Scene& s = TheScene();
    s.Speak();
    int sign = 1;
    for (auto _ : st) {
        s.Step(sign);
        sign = -sign;
        CGumpManager::RepositionBarks();
        Frame(s);
    }
    s.Silence();
}
BENCHMARK(BM_FiftySpeechGumpsFollowWalkingSpeakers)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
