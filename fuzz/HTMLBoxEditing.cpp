// The HTML box driven as a player drives it: a document of any text and flags in a box of any
// size, then a script of keys (with and without Shift and Ctrl), typed characters, presses,
// drags and releases (links followed into a recorder), scroll steps and thumb moves, new sizes,
// and the editing steps the owners call. Caret, selection end and scroll position stay in
// range, the text within its limits, and no read or write passes a buffer.
// Input: a little-endian u16 flag word, a width byte, a height byte, a tab byte, an operation
// count, that many operations of three bytes (kind, a, b), then the text as little-endian UTF-16.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzUnicodeFont.h"
#include "comms/HTMLBox.h"
#include "core/Globals.h"
#include "gump/CGumpManager.h"
#include "gump/MouseManager.h"
#include "render/UnicodeFont.h"

namespace {
CGump* gOwner = nullptr;
int gOpened = 0;

int Record(const char*) { return ++gOpened, 1; }

void Setup() {
    UseFuzzUnicodeFont();
    screenWidth = 640;
    screenHeight = 480;
    CGumpManager::startup();
    MouseManager::startup();
    gOwner = new CGump(0, 0, nullptr, nullptr, 1, 640, 480);
    CGumpManager::AddGump(gOwner, nullptr);
    HTMLBox::openWebPage = Record;
}

const int kKeys[] = {HTMLBox::kKeyLeft, HTMLBox::kKeyRight, HTMLBox::kKeyUp,     HTMLBox::kKeyDown,
                     HTMLBox::kKeyHome, HTMLBox::kKeyEnd,   HTMLBox::kKeyInsert, HTMLBox::kKeyDelete,
                     8,                 9,                  13,                  27,
                     'a',               ' ',                0x4E00,              0xE021};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 6) return 0;
    const int32_t flags = int32_t(data[0] | data[1] << 8);
    const int width = 1 + data[2], height = 1 + data[3];
    const int tab = data[4] & 1;
    const size_t ops = data[5];
    size_t at = 6;
    const size_t script = at;
    at = std::min(size, at + ops * 3);
    std::vector<uint16_t> text;
    for (; at + 1 < size; at += 2) {
        const uint16_t u = uint16_t(data[at] | data[at + 1] << 8);
        if (u == 0) break;
        text.push_back(u);
    }
    text.push_back(0);

    auto* box = new HTMLBox(gOwner, 3, flags, tab);
    box->SetRect(5, 7, width, height);
    box->SetText(text.data());
    for (size_t op = script; op + 2 < script + ops * 3 && op + 2 < size; op += 3) {
        const int kind = data[op] % 12, a = data[op + 1], b = data[op + 2];
        shiftKeyDown = b & 1;
        ctrlKeyDown = (b >> 1) & 1;
        switch (kind) {
        case 0: box->OnChar(kKeys[a % (sizeof kKeys / sizeof kKeys[0])]); break;
        case 1: box->OnChar(a | b << 8); break;
        case 2: box->OnLButtonDown(a - 8, b - 8); break;
        case 3: box->OnDrag(a - 8, b - 8); break;
        case 4: box->OnLButtonUp(a - 8, b - 8); break;
        case 5: box->OnScrollStep(b & 1, nullptr); break;
        case 6: box->OnScrollTrack(a - 8, b - 8, nullptr); break;
        case 7: box->SetRect(a, b, 1 + a, 1 + b); break;
        case 8: box->OnRButtonUp(a, b); break;
        case 9:
            box->highlighted = uint8_t(a & 1);
            box->Redraw();
            break;
        case 10:
            if (a & 1) box->DeleteSelection((b & 1) != 0);
            else box->DeleteAtCaret();
            break;
        default: {
            const std::u16string piece(size_t(a % 40), char16_t(b < 32 ? u'\n' : b));
            box->InsertText(piece);
            break;
        }
        }
        const int length = box->TextLength();
        if (box->caret < -1 || box->selectionEnd < -1 || box->scrollPos < 0 || box->scrollRange < 1) std::abort();
        if (length > 2 * HTMLBox::kTextLimit + 40) std::abort();
        if (box->document && box->document->runCount > HTMLDocument::kMaxRuns) std::abort();
    }
    shiftKeyDown = ctrlKeyDown = 0;
    delete box;
    return 0;
}
