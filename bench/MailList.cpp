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

#include "HTMLBoxSetting.h"

namespace {

// The list shows rows only while the messenger link is open; the store is full.
struct Setting : nvbench::HTMLBoxSetting {
    Setting() : HTMLBoxSetting(0x7FDB) {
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
