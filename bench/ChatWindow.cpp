// The chat window full: 256 conversation lines and 100 users. One new line arriving (added,
// wrapped, the view following it) and the window's redraw into an 800 x 600 back buffer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "comms/ChatGump.h"
#include "comms/ChatTextBox.h"
#include "core/BackBuffer.h"
#include "core/CApp.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "platform/Settings.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/LanguageWriter.h"

#include "BenchInstall.h"
#include "tests/support/DrawingInstall.h"

namespace {
// Builds a full chat window once and times a new line together with the redraw it causes. The
// Window constructor sets up its own folder, the drawing data, the font and the screen globals
// before it opens the chat, then adds users and lines through the calls the chat itself offers.
// The timed loop goes on adding to that same window, so its contents carry over between runs.
constexpr int kLines = 256, kUsers = 100;

struct Window {
    std::vector<uint16_t> back = std::vector<uint16_t>(800 * 600, 0x2345);
    ChatGump* chat = nullptr;
    Window() {
        const std::string dir = std::filesystem::temp_directory_path().string() + "/nvbench-chat-" +
                                std::to_string(::getpid());
        // Comes before the settings and the drawing install, so that whatever they report already
        // finds the run's own lock folder.
        nvbench::IsolateRuntimeDir(dir);
        nvplatform::Settings::setPathForTests(dir + "/settings.ini");
        if (!datagen::WriteLanguageFiles(dir) || !nvtest::StartDrawingInstallIn(dir)) std::abort();
        LoadUnicodeFont();
        screenWidth = 800;
        screenHeight = 600;
        CGumpManager::startup();
        backBufferBits = back.data();
        const uint16_t name[] = {'T', 'e', 's', 't', 'e', 'r', 0};
        chat = OpenChatGump(name);
        for (int i = 0; i < kUsers; ++i) {
            // Letter and digit together make each name different: user 57 gets 'A' + 5 and '0' +
            // 2, so "0User F2". One digit is enough up to 260 users.
            std::u16string user = u"0User " + std::u16string(1, char16_t('A' + i % 26)) + char16_t('0' + i / 26);
            std::vector<uint16_t> u(user.begin(), user.end());
            u.push_back(0);
            chat->UpdateUser(u.data());
        }
        for (int i = 0; i < kLines; ++i) AddLine(i);
    }
    void AddLine(int i) {
        static const std::u16string text =
            u"Wren: The harbour of Greywell is open again, and the ferry leaves at dawn for the isles, line ";
        std::u16string line = text + char16_t('0' + i % 10);
        std::vector<uint16_t> l(line.begin(), line.end());
        l.push_back(0);
        chat->AddChatLine(l.data(), i % 5, 0, 3, "enu");
    }
};

Window& TheWindow() {
    static Window w;
    return w;
}

void BM_ChatNewLineAndRedraw(benchmark::State& state) {
    Window& w = TheWindow();
    const ClipRect all{0, 0, 800, 600};
    int i = 0;
    for (auto _ : state) {
        w.AddLine(i++);
        w.chat->Draw(all);
        benchmark::DoNotOptimize(w.back.data());
    }
    state.counters["lines"] = double(w.chat->conversation->lineCount);
}
BENCHMARK(BM_ChatNewLineAndRedraw)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
