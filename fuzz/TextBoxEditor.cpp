// The chat text box's one-line editor fed keys: characters, navigation codes, Enter (the
// parent accepting every other line), Escape, Backspace and Delete, with scroll steps, jumps,
// pasted texts, resizes and clears between them. The input never passes 1023 characters, the
// caret stays within it, the line count within its limit, and the scroll range is always the
// lines' heights less the box's.
// Input: a width byte, a height byte, a limit byte, a flag byte (1 wrap, 2 selectable), then
// little-endian u16 units (at most 512): 0xFFF0-0xFFFA are box operations, anything else a key.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "comms/ChatTextBox.h"
#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "render/UnicodeFont.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace {
std::vector<uint8_t> gFont;

struct Pane : ChatControl {
    Pane() : ChatControl(0, 0, nullptr, nullptr, 0, 300, 300) {}
    bool OnLineEntered(const uint16_t*, ChatControl*) override { return (++entered & 1) != 0; }
    int entered = 0;
};

void Setup() {
    datagen::UnicodeGlyphs glyphs;
    for (int c = 33; c < 127; ++c) {
        std::vector<std::string> art(size_t(2 + c % 12), std::string(size_t(1 + c % 7), '#'));
        glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(c % 3, c % 5, art);
    }
    for (int c = 0x4E00; c < 0x4E20; ++c) glyphs[uint16_t(c)] = datagen::UnicodeGlyph::FromArt(0, 1, {"#####", "# # #"});
    gFont = datagen::EncodeUnicodeFont(glyphs);
    UnicodeSetFontData(2, gFont.data(), int32_t(gFont.size()));
    CApp::chatFontNumber = 2;
}

void Check(const ChatTextBox& b) {
    int sum = 0, count = 0;
    for (const TextBoxLine* l = b.oldest; l; l = l->newer) {
        if (l->height < 18 || l->Length() > ChatTextBox::kMaxInput || l->text.back() != 0) std::abort();
        sum += l->height;
        ++count;
    }
    if (count != b.lineCount || count > b.maxLines) std::abort();
    if (b.scrollRange != sum - b.height) std::abort();
    if (b.newest && (b.caret < -1 || b.caret > b.newest->Length())) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 4) return 0;
    auto* pane = new Pane;
    auto* box = new ChatTextBox(pane, data[3] & 1, (data[3] >> 1) & 1, 1 + data[2] % 16, 0, (data[3] & 4) ? -1 : 5);
    box->SetRect(0, 0, 1 + data[0], 1 + data[1] % 128);
    const uint16_t empty[1] = {0};
    box->AddLine(empty, 0x7FFF, 0x7C00, -1, -1, nullptr);
    box->ShowCaret();
    // Every key redraws the box: the units are bounded so that an input stays quick.
    const size_t end = std::min(size, size_t(4 + 2 * 512));
    static const std::vector<uint16_t> kPasteMany = [] {
        std::vector<uint16_t> v(300, 'w');
        v[100] = ' ';
        v.push_back(0);
        return v;
    }();
    for (size_t at = 4; at + 1 < end; at += 2) {
        const uint16_t u = uint16_t(data[at] | data[at + 1] << 8);
        const uint16_t next = at + 3 < size ? uint16_t(data[at + 2] | data[at + 3] << 8) : 0;
        static const uint16_t kPaste[] = {'a', ' ', 'b', 0x4E01, '$', 0};
        static const uint16_t kLong[] = {'w', 'o', 'r', 'd', ' ', 'w', 'o', 'r', 'd', 0};
        switch (u) {
            case 0xFFF0: box->ScrollStep(0); break;
            case 0xFFF1: box->ScrollStep(1); break;
            case 0xFFF2: box->ScrollTo(int16_t(next)); break;
            case 0xFFF3: box->SetRect(0, 0, 1 + (next & 0x1FF), 1 + (next >> 9)); break;
            case 0xFFFA: box->AppendInputText(kPasteMany.data()); break;
            case 0xFFF4: box->AppendInputText(kPaste); break;
            case 0xFFF5: box->SetInputText(kLong); break;
            case 0xFFF6: box->Clear(); break;
            case 0xFFF7: box->AddLine(kLong, next, next, int16_t(next) % 5, next % 9, "abcdef"); break;
            case 0xFFF8: box->ScrollToFraction(int16_t(next), next % 7); break;
            case 0xFFF9: box->RemoveLine(kLong); break;
            default: box->OnChar(u); break;
        }
        Check(*box);
    }
    (void)box->GetInputWidth();
    delete pane;
    return 0;
}
