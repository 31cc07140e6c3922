// The message list with the store full (1999 messages, the table's limit) in groups of 100 for
// 20 characters, DejaVu Sans at 12 pixels, a 400 x 400 list:
// - opening it with a group expanded (the list placed, painted and its visible rows built);
//   aim: under 5 ms;
// - scrolling a page of the expanded group (a thumb move, the rows rebuilt); aim: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "comms/MailListBoxes.h"
#include "comms/MessengerStore.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "net/CGMSSock.h"
#include "platform/Sockets.h"
#include "render/UnicodeFont.h"
#include "tests/support/MemoryGumpArt.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {

struct Setting {
    std::vector<uint8_t> font;
    testsupport::MemoryGumpArt art;
    CGump* owner = nullptr;
    Setting() {
        font = datagen::EncodeUnicodeFont(
            datagen::RenderUnicodeFont("/usr/share/fonts/truetype/dejavu", "DejaVuSans.ttf", 12));
        for (int f = 0; f < kUnicodeFontCount; ++f) UnicodeSetFontData(f, font.data(), int32_t(font.size()));
        UnicodeSetFont(0);
        screenWidth = 640;
        screenHeight = 480;
        CGumpManager::startup();
        const int sizes[9][2] = {{8, 8}, {16, 8}, {8, 8}, {8, 16}, {16, 16}, {8, 16}, {8, 8}, {16, 8}, {8, 8}};
        for (int i = 0; i < 9; ++i)
            art.Solid(3500 + i, sizes[i][0], sizes[i][1], i == 4 ? uint16_t(0x7FDB) : uint16_t(0x2108));
        for (int id : {250, 251, 252, 253, 256}) art.Solid(id, 16, 16, 0x4210);
        art.Solid(254, 14, 14, 0x5294);
        owner = new CGump(0, 0, nullptr, nullptr, 1, 640, 480);
        CGumpManager::AddGump(owner, nullptr);
        // The list shows rows only while the messenger link is open.
        pGMSSock = new CGMSSock;
        pGMSSock->handle = nvplatform::posixSockets().openTcp();
        std::u16string list;
        for (int i = 0; i < kMaxMessengerRecords; ++i) {
            const int who = i / 100, day = 1 + i % 28;
            list += MailDecimal(i + 1) + u"\r\nTo: \"Character " + MailDecimal(who) + u"\" <c@x>\r\nFrom: \"Sender " +
                    MailDecimal(i) + u"\" <s@x>\r\nDate: Mon, Dec " + MailDecimal(day) +
                    u" 10:00:00 2026 GMT\r\nSubject: Message number " + MailDecimal(i) + u"\r\nRead: 1\r\n";
        }
        ParseMessageList(reinterpret_cast<const uint16_t*>(list.c_str()));
        messengerState = 2;
    }
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

void BM_OpenWithAGroupExpanded(benchmark::State& state) {
    Setting& s = TheSetting();
    for (auto _ : state) {
        auto* list = new MessageListBox(s.owner, 0);
        list->selectionStart = list->selectionEnd = 1000;  // the 11th group
        list->SetRect(0, 0, 400, 400, -1, -1, -1);
        benchmark::DoNotOptimize(list->messageRows);
        state.PauseTiming();
        delete list;
        state.ResumeTiming();
    }
    state.counters["messages"] = double(messengerMessages.size());
}
BENCHMARK(BM_OpenWithAGroupExpanded)->Unit(benchmark::kMicrosecond);

void BM_ScrollAPage(benchmark::State& state) {
    Setting& s = TheSetting();
    MessageListBox list(s.owner, 0);
    list.selectionStart = list.selectionEnd = 0;
    list.SetRect(0, 0, 400, 400, -1, -1, -1);
    int page = 0;
    for (auto _ : state) {
        // A page down each time, back to the top at the end of the group.
        page = (page + 1) % 5;
        list.OnScrollTrack(page * 20 * MailListBase::kRowHeight, list.scrollRange, nullptr);
        benchmark::DoNotOptimize(list.messageRows);
    }
    state.counters["rows"] = list.messageRows + list.headingRows;
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
