/*
 * Turns the text of a server-described window into a tree of elements, and that tree into the
 * bytes of the reply. Parse cuts the text into commands in braces, reads their numbers, bounds
 * them and hands each finished element to Append. The current page and group carry over from one
 * command to the next, so the order of commands decides where an element lands. The storage vector
 * owns the elements, while parent, child and sibling links are plain pointers into it.
 * BuildGenericGumpResponse later walks the same tree for the set switches and the entry texts.
 */
#include "gump/GenericGumpLayout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "core/NVReport.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Reads up to count integers the way the command formats do: each skips white space and reads
// an optionally signed decimal; reading stops at the first character that does not fit.
// Missing numbers stay 0. Returns how many were read.
int ReadNumbers(const std::string& s, long long* out, int count) {
    // For "10 -5 x" and a count of 3 this gives 10, -5, 0 and returns 2. No blank is needed
    // between numbers, so "1-2" reads as 1 and -2.
    size_t i = 0;
    int n = 0;
    for (; n < count; ++n) {
        out[n] = 0;
        while (i < s.size() && IsBlank(s[i])) ++i;
        size_t j = i;
        bool negative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negative = s[j++] == '-';
        if (j >= s.size() || !std::isdigit(static_cast<unsigned char>(s[j]))) break;
        long long v = 0;
        // Digits past the limit are still consumed but no longer added. An overlong number
        // therefore cannot overflow, and its tail is not taken for the next number; callers clamp
        // the large value that results.
        for (; j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])); ++j)
            if (v < 100000000000LL) v = v * 10 + (s[j] - '0');
        out[n] = negative ? -v : v;
        i = j;
    }
    for (int k = n; k < count; ++k) out[k] = 0;
    return n;
}

// Compares in 64 bits before narrowing, so the bounds must themselves fit an int.
int Clamp(long long v, long long lo, long long hi) { return int(v < lo ? lo : v > hi ? hi : v); }

}  // namespace

// ForEachPre cannot be stopped early, so the test on found keeps the first match. Ordinary
// elements carry the id of their group too, but the group is visited before its children and so
// wins. If two groups share an id, the first in tree order is the one returned.
GenericGumpElement* GenericGumpLayout::FindGroup(int id) {
    GenericGumpElement* found = nullptr;
    ForEachPre(first, [&](GenericGumpElement* e) {
        if (!found && e->groupId == id) found = e;
    });
    return found;
}

// Adds at the end of the sibling list, which keeps the order of the layout text. Group 0 means the
// top level. When the group is not found the element is freed on return and counted as dropped.
// The raw links stay valid while storage grows, because only the owning pointers move.
void GenericGumpLayout::Append(std::unique_ptr<GenericGumpElement> e, int group) {
    GenericGumpElement** link = &first;
    GenericGumpElement* container = nullptr;
    if (group != 0) {
        container = FindGroup(group);
        if (!container) {
            ++dropped;
            return;
        }
        link = &container->firstChild;
    }
    while (*link) link = &(*link)->next;
    e->parent = container;
    *link = e.get();
    storage.push_back(std::move(e));
}

// A null layout leaves the object as it was. The lines are copied into the elements, so the
// caller's vector is needed only during the call.
void GenericGumpLayout::Parse(const char* layout, const std::vector<std::u16string>& lines, const Measures& m) {
    if (!layout) return;
    const std::string text(layout);
    int page = 0, group = 0;
    size_t at = 0;
    // An index outside the lines gives an empty text, so a bad index still makes an element, just
    // one with nothing to show.
    auto line = [&](long long index, size_t most) -> std::u16string {
        if (index < 0 || index >= (long long)lines.size()) return std::u16string();
        const std::u16string& l = lines[size_t(index)];
        return l.substr(0, std::min(l.size(), most));
    };
    auto LineIndex = [&](long long index) { return index >= 0 && index < (long long)lines.size() ? int(index) : -1; };
    // One pair of width and height for each line; a width of -1 means not measured yet.
    std::vector<std::pair<int, int>> measured(lines.size(), {-1, -1});
    const int screenW = Clamp(m.screenWidth, 1, kMaxSize), screenH = Clamp(m.screenHeight, 1, kMaxSize);
    while (true) {
        const size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        size_t begin = open + 1;
        while (begin < text.size() && IsBlank(text[begin])) ++begin;
        // A command without its closing brace runs to the end of the text and is the last one.
        // Anything between a closing brace and the next opening one is skipped.
        size_t close = text.find('}', begin);
        const size_t end = close == std::string::npos ? text.size() : close;
        at = close == std::string::npos ? text.size() : close + 1;
        size_t stop = end;
        while (stop > begin && IsBlank(text[stop - 1])) --stop;
        // The length is taken after trimming blanks at both ends. The read position has already
        // moved on, so refusing a command does not affect the next.
        if (stop - begin > kMaxCommand) {
            NVReport::warning("GenericGump: a layout command of %u characters is refused.\n", unsigned(stop - begin));
            ++dropped;
            continue;
        }
        std::string command = text.substr(begin, stop - begin);
        size_t k = 0;
        while (k < command.size() && command[k] == ' ') ++k;
        size_t wordEnd = command.find(' ', k);
        if (wordEnd == std::string::npos) wordEnd = command.size();
        std::string word = command.substr(k, wordEnd - k);
        for (char& c : word)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        const std::string args = wordEnd < command.size() ? command.substr(wordEnd + 1) : std::string();
        // Seven is the most numbers a command takes (button and textentry); a longer command needs
        // a larger array.
        long long n[7];

        if (word == "page") {
            ReadNumbers(args, n, 1);
            page = Clamp(n[0], 0, kMaxPage);
            continue;
        }
        if (word == "nodispose") { disposable = false; continue; }
        if (word == "nomove") { movable = false; continue; }
        if (word == "noclose") { closable = false; continue; }

        // Checked after page and the three flags, which make no element and so still work when the
        // storage is full.
        if (int(storage.size()) >= kMaxElements) {
            ++dropped;
            continue;
        }
        auto e = std::make_unique<GenericGumpElement>();
        e->page = page;
        e->groupId = group;
        // Positions within one screen of the origin; sizes end at the screen's edge (set after
        // the position).
        auto place = [&](long long px, long long py) {
            e->x = Clamp(px, -screenW, screenW);
            e->y = Clamp(py, -screenH, screenH);
        };
        auto size = [&](long long w, long long h) {
            // The space left depends on the position, so place must run first. On a screen 800
            // wide, x = 700 and w = 200 give a width of 100. As x never exceeds the screen width,
            // the upper bound is never negative.
            e->width = Clamp(w, 0, screenW - e->x);
            e->height = Clamp(h, 0, screenH - e->y);
        };
        auto artSize = [&](int art) {
            int w = 0, h = 0;
            if (m.gumpArtSize) m.gumpArtSize(art, &w, &h);
            size(w, h);
        };
        if (word == "group") {
            ReadNumbers(args, n, 1);
            const int id = Clamp(n[0], -2147483647LL, 2147483647LL);
            e->type = GenericGumpElement::Group;
            const int container = group;
            e->groupId = id;
            // the new group is created inside the current one, then becomes current
            GenericGumpElement* raw = e.get();
            const size_t before = storage.size();
            Append(std::move(e), container);
            // The group becomes current only if Append accepted it, which shows in the grown
            // storage. An id of 0 sends the commands that follow back to the top level.
            if (storage.size() > before) group = id;
            (void)raw;
            continue;
        } else if (word == "gumppic") {
            ReadNumbers(args, n, 3);
            e->type = GenericGumpElement::GumpPic;
            place(n[0], n[1]);
            e->art = Clamp(n[2], 0, 0xFFFF);
            artSize(e->art);
        } else if (word == "tilepic") {
            ReadNumbers(args, n, 3);
            e->type = GenericGumpElement::TilePic;
            place(n[0], n[1]);
            e->art = Clamp(n[2], 0, 0x3FFF);
            int w = 0, h = 0;
            if (m.tileArtSize) m.tileArtSize(e->art, &w, &h);
            size(w, h);
        } else if (word == "resizepic") {
            ReadNumbers(args, n, 5);
            e->type = GenericGumpElement::ResizePic;
            place(n[0], n[1]);
            // Keeps art + 8 within 0xFFFF.
            e->art = Clamp(n[2], 0, 0xFFFF - 8);
            size(n[3], n[4]);
            // Tested on the clamped size: 1200 x 800 is 960000 and refused, 1199 x 800 is 959200
            // and passes.
            if ((long long)e->width * e->height > kMaxResizePixels) {
                NVReport::warning("GenericGump: a frame of %d x %d is larger than allowed; refused.\n", e->width,
                                  e->height);
                ++dropped;
                continue;
            }
        } else if (word == "text") {
            ReadNumbers(args, n, 4);
            e->type = GenericGumpElement::Text;
            place(n[0], n[1]);
            e->art = Clamp(n[2], 0, 0xFFFF);
            e->text = line(n[3], kMaxTextUnits);
            e->line = LineIndex(n[3]);
            int w = 0, h = 0;
            // measured once a line, however many texts show it
            if (e->line >= 0 && measured[size_t(e->line)].first >= 0) {
                w = measured[size_t(e->line)].first;
                h = measured[size_t(e->line)].second;
            } else if (m.textSize) {
                m.textSize(e->text, &w, &h);
                // A negative width is stored as 0, otherwise it would look like a line not
                // measured yet.
                if (e->line >= 0) measured[size_t(e->line)] = {std::max(w, 0), h};
            }
            size((long long)w + 2, (long long)h + 2);
        } else if (word == "croppedtext" || word == "textentry") {
            const bool entry = word == "textentry";
            // An entry has its reply id before the line index, so the index is the seventh number
            // there and the sixth for a cropped text.
            ReadNumbers(args, n, entry ? 7 : 6);
            e->type = entry ? GenericGumpElement::TextEntry : GenericGumpElement::CroppedText;
            place(n[0], n[1]);
            size(n[2] + 2, n[3] + 2);
            e->art = Clamp(n[4], 0, 0xFFFF);
            // An entry leaves line at -1 and keeps its own copy of the text, cut to the same limit
            // the reply uses.
            if (entry) {
                e->replyId = Clamp(n[5], -2147483647LL, 2147483647LL);
                e->text = line(n[6], kMaxEntryUnits);
            } else {
                e->text = line(n[5], kMaxTextUnits);
                e->line = LineIndex(n[5]);
            }
        } else if (word == "button") {
            ReadNumbers(args, n, 7);
            e->type = GenericGumpElement::Button;
            place(n[0], n[1]);
            e->art = Clamp(n[2], 0, 0xFFFF);
            e->secondArt = Clamp(n[3], 0, 0xFFFF);
            artSize(e->art);
            // The sixth number serves twice: as a flag when it is not 0, and as param after
            // clamping. With 1 and 2 as fifth and sixth numbers, buttonFlags becomes 3 and param
            // 2.
            if (n[4] != 0) e->buttonFlags |= 1;
            if (n[5] != 0) e->buttonFlags |= 2;
            e->param = Clamp(n[5], 0, kMaxPage);
            e->replyId = Clamp(n[6], -2147483647LL, 2147483647LL);
        } else if (word == "checkbox" || word == "radio") {
            ReadNumbers(args, n, 6);
            e->type = word == "radio" ? GenericGumpElement::Radio : GenericGumpElement::CheckBox;
            place(n[0], n[1]);
            e->art = Clamp(n[2], 0, 0xFFFF);
            e->secondArt = Clamp(n[3], 0, 0xFFFF);
            artSize(e->art);
            // Any number but 0 counts as set; state is the field the reply looks at.
            e->state = e->param = n[4] != 0 ? 1 : 0;
            e->replyId = Clamp(n[5], -2147483647LL, 2147483647LL);
        } else {
            continue;  // other keywords are ignored
        }
        Append(std::move(e), group);
    }
}

// Numbers go out high byte first. The tree is only read, so the window can still use it
// afterwards.
std::vector<uint8_t> BuildGenericGumpResponse(uint32_t serial, uint32_t typeId, uint32_t buttonId,
                                              GenericGumpElement* first) {
    std::vector<uint8_t> out;
    auto u8 = [&](uint32_t v) { out.push_back(uint8_t(v)); };
    auto u16 = [&](uint32_t v) { u8(v >> 8); u8(v); };
    auto u32 = [&](uint32_t v) { u16(v >> 16); u16(v); };
    std::vector<GenericGumpElement*> switches, entries;
    GenericGumpLayout::ForEachPost(first, [&](GenericGumpElement* e) {
        if ((e->type == GenericGumpElement::CheckBox || e->type == GenericGumpElement::Radio) && e->state)
            switches.push_back(e);
        if (e->type == GenericGumpElement::TextEntry) entries.push_back(e);
    });
    // The length field is 16 bits: lists that would not fit are cut to what does.
    u8(0xB1);
    // Holds the place of the length, which is known only at the end.
    u16(0);
    u32(serial);
    u32(typeId);
    u32(buttonId);
    // The fixed part is 23 bytes: 1 for the id, 2 for the length, 12 for serial, type and button,
    // and 4 for each of the two counts. Switches take their share of the rest first, entries get
    // what remains.
    size_t room = kMaxReply - 23;
    const size_t s = std::min(switches.size(), room / 4);
    room -= s * 4;
    u32(uint32_t(s));
    for (size_t i = 0; i < s; ++i) u32(uint32_t(switches[i]->replyId));
    size_t t = 0, used = 0;
    for (; t < entries.size(); ++t) {
        const size_t units = std::min(entries[t]->text.size(), GenericGumpLayout::kMaxEntryUnits);
        // Stops at the first entry that does not fit, even if a later one is shorter. A full entry
        // of 239 units takes 4 + 478 = 482 bytes, so 16 of them fit in the 8169 bytes left when no
        // switch is set. The count has to be settled here because it is written before the
        // entries.
        if (used + 4 + units * 2 > room) break;
        used += 4 + units * 2;
    }
    u32(uint32_t(t));
    for (size_t i = 0; i < t; ++i) {
        const size_t units = std::min(entries[i]->text.size(), GenericGumpLayout::kMaxEntryUnits);
        // Only the low 16 bits of an entry's id are sent, while a switch sends all 32.
        u16(uint32_t(entries[i]->replyId) & 0xFFFF);
        u16(uint32_t(units));
        for (size_t k = 0; k < units; ++k) u16(entries[i]->text[k]);
    }
    out[1] = uint8_t(out.size() >> 8);
    out[2] = uint8_t(out.size());
    return out;
}
