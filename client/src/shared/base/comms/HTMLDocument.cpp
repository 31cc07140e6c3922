/*
 * Turns marked-up 16-bit text into a flat list of styled runs and a list of anchors, then lays
 * these out, draws them and maps points to links and characters. The constructor does the parsing:
 * ParseHead cuts the text down to its body, and ParseElement walks that recursively and appends
 * through AddRun. Render wraps the runs into lines, stores the line starts for later passes and
 * fills in the anchor rectangles that HitTestLink reads, so a drawing pass must come before a hit
 * test. Measuring depends on the global font and style, which StyleScope selects and restores,
 * while MeasurePass shares character widths between nested calls.
 */
#include "comms/HTMLDocument.h"

#include <algorithm>
#include <cstring>

#include "core/CApp.h"
#include "core/UnicodeHelpers.h"
#include "render/UnicodeFont.h"

namespace {

constexpr uint16_t kLF = 0x0A;
constexpr uint16_t kBlank = 0x20;
constexpr int kValueMax = 255;

const uint16_t kDefaultTitle[] = {'N', 'O', 'R', 'V', 'A', 'N', 'E', ' ', 'O', 'N', 'L', 'I', 'N', 'E', 0};

uint16_t upper(uint16_t u) { return (u >= 'a' && u <= 'z') ? uint16_t(u - 32) : u; }

// True when the text at p begins with the name (ASCII capitals), ignoring case of A-Z.
bool startsWith(const uint16_t* p, const char* name) {
    // The terminating zero ends the comparison, so this may be called close to the end of the
    // text. It tests a prefix: "B" also matches BIG and BR, which is why callers try longer names
    // first.
    for (; *name; ++name, ++p)
        if (*p == 0 || upper(*p) != uint16_t(static_cast<unsigned char>(*name))) return false;
    return true;
}

// Selects a style for measuring or drawing and always puts the previous font and style back.
struct StyleScope {
    int font = unicodeFont;
    int style = unicodeStyle;
    explicit StyleScope(int s) { UnicodeSetStyle(s); }
    void set(int s) { UnicodeSetStyle(s); }
    ~StyleScope() {
        // Both globals are written back directly, so the font in force before the scope returns
        // even if no style word selected it.
        unicodeFont = font;
        unicodeStyle = style;
    }
};

bool isNumberStart(uint16_t u) { return (u >= '0' && u <= '9') || u == '#' || u == '-' || u == '+'; }

// Moves past a number written at i (digits, signs and, after '#', hexadecimal digits).
size_t skipNumber(const uint16_t* t, size_t i) {
    // Zero is neither a digit nor a sign, so the scan stops at the terminator. For "#1F>" starting
    // at 0 it returns 3, the index of the '>'.
    if (t[i] == '#') {
        ++i;
        while ((t[i] >= '0' && t[i] <= '9') || (upper(t[i]) >= 'A' && upper(t[i]) <= 'F')) ++i;
        return i;
    }
    while (t[i] == '-' || t[i] == '+') ++i;
    while (t[i] >= '0' && t[i] <= '9') ++i;
    return i;
}

// A colour value at i: a name or a number; -1 when none is written there.
int colourAt(const uint16_t* t, size_t* i) {
    // A colour name leaves i on its first letter, so the caller steps through the rest of the name
    // itself; a number is skipped here as a whole.
    const int named = UnicodeColorFromName(t + *i);
    if (named >= 0) return named;
    if (!isNumberStart(t[*i])) return -1;
    const int v = UnicodeColorFromNumber(t + *i);
    *i = skipNumber(t, *i) - 1;  // the caller steps past the last unit
    return v;
}

// Reads a decimal number and leaves i on its last unit, ready for the caller's own increment.
// "-12" gives -12, "--5" gives 5, and a lone '-' counts as found with the value 0. The value is
// capped at 0x7FFFFFFF after each digit, so neither the multiplication nor the final cast
// overflows.
int numberAt(const uint16_t* t, size_t* i, bool* found) {
    *found = false;
    if (!((t[*i] >= '0' && t[*i] <= '9') || t[*i] == '-')) return 0;
    *found = true;
    bool negative = false;
    size_t k = *i;
    while (t[k] == '-') negative = !negative, ++k;
    long long v = 0;
    while (t[k] >= '0' && t[k] <= '9') v = std::min<long long>(v * 10 + (t[k] - '0'), 0x7FFFFFFF), ++k;
    *i = k - 1;
    return int(negative ? -v : v);
}

} // namespace

// The array is used as a ring, so once it is full a new address replaces the oldest. historyPos is
// set before the count grows and so names the entry before the new one: -1 after the first push, 0
// after the second.
void HTMLHistory::Push(const std::u16string& address) {
    history[historyCount % kSize] = address;
    historyPos = historyCount - 1;
    ++historyCount;
}

void HTMLHistory::Reset() {
    for (auto& h : history) h.clear();
    historyCount = 0;
    historyPos = -1;
}

// A null text is treated as an empty one. It still yields one empty run, which Render needs in
// order to place a caret.
HTMLDocument::HTMLDocument(const uint16_t* text, int32_t flagWord) : flags(flagWord) {
    if (text) {
        const int len = UnicodeStrLen(text);
        text_.assign(text, text + len);
    }
    text_.push_back(0);
    ParseHead(text_, &textColour, &backgroundColour, &linkColour, &visitedColour);
    // The colour -1 stands for the document's text colour, looked up when drawing, and the link -1
    // for text outside any anchor.
    ParseElement(0, 0, -1, -1, 0, "");
    // The runs and anchors hold their own copies, so the source text can be dropped once parsing
    // is done.
    text_.clear();
    text_.shrink_to_fit();
}

// Raising the generation makes the stored layout stale, so the next Render lays out again instead
// of using lines of runs that are gone.
void HTMLDocument::Clear() {
    ++generation_;
    runs.clear();
    anchors.clear();
    runCount = anchorCount = 0;
    topMargin = rightMargin = bottomMargin = leftMargin = 0;
    textColour = backgroundColour = linkColour = visitedColour = 0;
    flags = 0;
    title[0] = 0;
}

// Copies the range from first up to but not including last into a new run. An empty range is
// accepted; a reversed or null one is refused, as is any run beyond kMaxRuns. ParseElement doesn't
// look at the result, so text beyond that limit doesn't appear. When both force flags are set,
// bold wins.
bool HTMLDocument::AddRun(const uint16_t* first, const uint16_t* last, int32_t style, int32_t colour, int32_t link,
                          int32_t indent) {
    if (!first || !last || last < first || runCount >= kMaxRuns) return false;
    if (flags & HBF_FORCE_BOLD)
        style |= HTS_BOLD;
    else if (flags & HBF_FORCE_ITALIC)
        style |= HTS_ITALIC;
    ++generation_;
    HTMLRun r;
    r.text.assign(reinterpret_cast<const char16_t*>(first), reinterpret_cast<const char16_t*>(last));
    r.style = style;
    r.colour = colour;
    r.link = link;
    r.indent = indent;
    runs.push_back(std::move(r));
    ++runCount;
    return true;
}

// Takes the title and the BODY attributes in one scan, then replaces the text with what lies
// between <BODY> and </BODY>. Without those tags the whole text stays. Backslash escapes and
// double quotes hide a '<' from the scan, as they do later in ParseElement.
void HTMLDocument::ParseHead(std::vector<uint16_t>& text, int32_t* textColourOut, int32_t* backgroundOut,
                             int32_t* linkOut, int32_t* visitedOut) {
    // The default is set before the early return, so plain texts and texts without links have a
    // title too.
    UnicodeStrNCpy(title, kDefaultTitle, kTitleSize);
    if ((flags & (HBF_PLAIN_TEXT | HBF_NO_LINKS)) || text.size() <= 1) return;
    uint16_t* t = text.data();
    // end is the index of the terminator, which can be read but is not part of the text.
    const size_t end = text.size() - 1;
    bool quoted = false;
    size_t titleStart = size_t(-1), bodyStart = 0, bodyEnd = end;
    for (size_t i = 0; i < end; ++i) {
        ++parseSteps;
        const uint16_t u = t[i];
        if (u == '\\') {
            if (i + 1 < end) ++i;
            continue;
        }
        if (u == '"') {
            quoted = !quoted;
            continue;
        }
        if (u != '<' || quoted) continue;
        if (startsWith(t + i, "<TITLE")) {
            size_t k = i;
            while (k < end && t[k] != '>') ++k;
            titleStart = k < end ? k + 1 : end;
            // The loop's own increment then lands on the first unit of the title. If the '>' is
            // missing, titleStart is end and the scan finishes.
            i = titleStart - 1;
        } else if (startsWith(t + i, "</TITLE")) {
            if (titleStart != size_t(-1) && titleStart <= i) {
                // A longer title is cut to leave room for the terminator.
                const size_t n = std::min<size_t>(i - titleStart, kTitleSize - 1);
                std::copy(t + titleStart, t + titleStart + n, title);
                title[n] = 0;
            }
        } else if (startsWith(t + i, "<BODY")) {
            // 0 none, 1-4 colours, 5-8 margins, in the order of the names.
            static const char* kNames[] = {"TEXT", "BGCOLOR", "LINK", "VLINK",
                                           "TOPMARGIN", "BOTTOMMARGIN", "LEFTMARGIN", "RIGHTMARGIN"};
            int32_t* targets[] = {textColourOut, backgroundOut, linkOut, visitedOut,
                                  &topMargin, &bottomMargin, &leftMargin, &rightMargin};
            // Index of the attribute still waiting for its value, or -1 for none: 0 to 3 take a
            // colour, 4 to 7 a margin.
            int armed = -1;
            size_t k = i + 5;
            for (; k < end && t[k] != '>'; ++k) {
                ++parseSteps;
                bool matched = false;
                // k jumps to the last letter of a matched name, so VLINK, found at its V, is not
                // seen again as LINK.
                for (int a = 0; a < 8; ++a)
                    if (startsWith(t + k, kNames[a])) {
                        armed = a;
                        k += std::char_traits<char>::length(kNames[a]) - 1;
                        matched = true;
                        break;
                    }
                // A name stays armed over '=', blanks and quotes until a value turns up. In
                // LEFTMARGIN="12" the first two units after the name are no number, and the '1'
                // then reads 12.
                if (matched || armed < 0) continue;
                if (armed < 4) {
                    const int v = colourAt(t, &k);
                    // Colours are 15-bit values. Anything outside that range is passed over and
                    // the attribute goes on waiting.
                    if (v >= 0 && v <= 0x7FFF) {
                        *targets[armed] = v;
                        armed = -1;
                    }
                } else {
                    bool found = false;
                    const int v = numberAt(t, &k, &found);
                    if (found) {
                        // A negative margin is consumed but not stored, so the former margin
                        // stays.
                        if (v >= 0) *targets[armed] = v;
                        armed = -1;
                    }
                }
            }
            bodyStart = k < end ? k + 1 : end;
            i = bodyStart - 1;
        } else if (startsWith(t + i, "</BODY")) {
            bodyEnd = i;
            break;
        }
    }
    if (bodyStart > bodyEnd) bodyStart = bodyEnd;
    // The body is copied out before the swap because t points into the vector being replaced.
    std::vector<uint16_t> body(t + bodyStart, t + bodyEnd);
    body.push_back(0);
    text.swap(body);
}

// An ellipsis text is cut at the right edge instead of continuing on a new line, so it counts as
// unwrapped too.
bool HTMLDocument::wrapAllowed() const { return !(flags & (HBF_SINGLE_LINE | HBF_NO_WRAP | HBF_ELLIPSIS)); }

// Parses the content of one element from position and returns the position after its closing tag,
// or the end of the text, where the caller carries on. Text gathered since runStart is added as a
// run whenever a tag is met. Style, colour, link and indent are passed by value, so returning from
// an element restores those of its parent. Some tags are overwritten with line feeds in text_
// itself, which works because the scan never goes back over them.
size_t HTMLDocument::ParseElement(size_t position, int32_t style, int32_t colour, int32_t link, int32_t indent,
                                  const char* elementName, int depth) {
    uint16_t* t = text_.data();
    const size_t end = text_.size() - 1;
    const bool plain = (flags & HBF_PLAIN_TEXT) != 0;
    const size_t nameLen = std::char_traits<char>::length(elementName);
    bool quoted = false;
    size_t runStart = position;
    auto tagEnd = [&](size_t k) {  // the position after the '>' at or after k
        while (k < end && t[k] != '>') ++k, ++parseSteps;
        return k < end ? k + 1 : end;
    };
    size_t i = position;
    while (true) {
        ++parseSteps;
        if (i >= end) {
            AddRun(t + runStart, t + end, style, colour, link, indent);
            return end;
        }
        const uint16_t u = t[i];
        // The escaped unit is skipped so that it can neither open a quote nor start a tag. Both
        // units remain in the run, since a run is an unbroken slice of the text.
        if (!plain && u == '\\') {
            i += (i + 1 < end) ? 2 : 1;
            continue;
        }
        if (!plain && u == '"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (plain || u != '<' || quoted) {
            ++i;
            continue;
        }
        // A tag at i.
        size_t runEnd = i;
        if (startsWith(t + i, "</CENTER") || startsWith(t + i, "</DIV") || startsWith(t + i, "</P") ||
            startsWith(t + i, "</BQ")) {
            // The end of a block breaks the line. The '<' becomes the line feed and is counted
            // into the run, so "a</P>" adds "a" followed by a line feed.
            t[i] = kLF;
            runEnd = i + 1;
        }
        AddRun(t + runStart, t + runEnd, style, colour, link, indent);
        const uint16_t* name = t + i + 1;
        if (*name == '/') {
            // Just the letters of the element's own name are compared. The name is empty at the
            // outermost level, so there any closing tag matches and ends the parse. A closing tag
            // for some other element is dropped and the text goes on.
            bool closes = true;
            for (size_t c = 0; c < nameLen; ++c)
                if (upper(name[1 + c]) != uint16_t(elementName[c])) {
                    closes = false;
                    break;
                }
            const size_t after = tagEnd(i + 1);
            if (closes) return after;
            i = runStart = after;
            continue;
        }
        const bool deepEnough = depth >= kMaxDepth;
        // Handles a nested element by recursion. The position it returns becomes both the scan
        // position and the start of the next run, so nothing inside the element is added twice.
        auto open = [&](int32_t s, int32_t c, int32_t l, int32_t ind, const char* element, size_t contentStart) {
            i = runStart = ParseElement(contentStart, s, c, l, ind, element, depth + 1);
        };
        // Alignment given by ALIGN between the name and the '>': -1 none, else the bits.
        auto alignOf = [&](size_t from, size_t close) {
            int bits = -1;
            bool armed = false;
            for (size_t k = from; k + 1 < close; ++k) {
                ++parseSteps;
                if (startsWith(t + k, "ALIGN")) {
                    armed = true;
                    // ALIGN with a value other than the two below, LEFT for instance, leaves 0 and
                    // so removes an inherited alignment, whereas a tag without ALIGN keeps it.
                    bits = 0;
                    k += 4;
                } else if (armed && startsWith(t + k, "CENTE")) {
                    bits = HTS_CENTRE;
                    armed = false;
                } else if (armed && startsWith(t + k, "RIGHT")) {
                    bits = HTS_RIGHT;
                    armed = false;
                }
            }
            return bits;
        };
        // A block tag: its '>' becomes a line break belonging to the content.
        auto block = [&](size_t close, int32_t s, int32_t c, int32_t ind, const char* element) {
            // close also equals end when the '>' is the last unit. In both cases no content
            // follows, so no line break is made.
            if (close == end || close == 0) {  // no '>': the tag runs to the end of the text
                i = runStart = end;
                return;
            }
            // Content starts at the former '>'. In "<P>Hi</P>" index 2 becomes a line feed, and
            // the run holds a line feed, "Hi" and the line feed of the closing tag.
            t[close - 1] = kLF;
            open(s, c, link, ind, element, close - 1);
        };
        const size_t close = tagEnd(i + 1);
        // At the depth limit an opening tag is dropped and its content keeps the current style,
        // which bounds the recursion. BR is still obeyed because it doesn't recurse.
        if (deepEnough && !startsWith(name, "BR")) {
            i = runStart = close;
            continue;
        }
        // The names are tested as prefixes, so the order of this chain matters: BASEFONT, BIG, BQ
        // and BR must come before the single letter B, which takes any other name starting with
        // it.
        if (startsWith(name, "BASEFONT")) {
            // BASEFONT counts at the outermost level and inside another BASEFONT. Within any other
            // element the tag is skipped together with its attributes.
            if (nameLen != 0 && std::strcmp(elementName, "BASEFONT") != 0) {
                i = runStart = close;
                continue;
            }
            int32_t s = style, c = colour;
            int armed = 0;  // 1 SIZE, 2 COLOR
            for (size_t k = i + 9; k + 1 < close; ++k) {
                ++parseSteps;
                if (startsWith(t + k, "SIZE")) {
                    armed = 1;
                    k += 3;
                } else if (startsWith(t + k, "COLOR")) {
                    armed = 2;
                    k += 4;
                } else if (armed == 1) {
                    int size = -1;
                    if (startsWith(t + k, "BIG"))
                        size = 7;
                    else if (startsWith(t + k, "SMALL"))
                        size = 1;
                    else if (t[k] >= '0' && t[k] <= '9') {
                        // The cap keeps a long row of digits from overflowing; all that matters
                        // afterwards is how the size compares with 3 and 5.
                        size = 0;
                        while (t[k] >= '0' && t[k] <= '9') size = std::min(size * 10 + (t[k] - '0'), 1000), ++k;
                        // Steps back onto the last digit, as the loop is about to advance.
                        --k;
                    }
                    if (size >= 0) {
                        // Both size bits are cleared first, so SIZE=4 gives the normal size even
                        // inside small or large text, SIZE=3 gives small and SIZE=5 large.
                        s &= ~(HTS_SMALL | HTS_LARGE);
                        if (size <= 3)
                            s |= HTS_SMALL;
                        else if (size >= 5)
                            s |= HTS_LARGE;
                        armed = 0;
                    }
                } else if (armed == 2) {
                    const int v = colourAt(t, &k);
                    if (v >= 0 && v <= 0x7FFF) {
                        c = v;
                        armed = 0;
                    }
                }
            }
            // The BASEFONT element ends the enclosing element too.
            return ParseElement(close, s, c, link, indent, "BASEFONT", depth + 1);
        } else if (startsWith(name, "STRONG")) {
            open((style | HTS_STRONG) & ~HTS_EM, colour, link, indent, "STRONG", close);
        } else if (startsWith(name, "CENTER")) {
            block(close, (style & ~HTS_ALIGN) | HTS_CENTRE, colour, indent, "CENTER");
        } else if (startsWith(name, "SMALL")) {
            open((style | HTS_SMALL) & ~HTS_LARGE, colour, link, indent, "SMALL", close);
        } else if (startsWith(name, "BIG")) {
            open((style | HTS_LARGE) & ~HTS_SMALL, colour, link, indent, "BIG", close);
        } else if (startsWith(name, "DIV") || startsWith(name, "P")) {
            // No earlier name begins with P, so P may be tested together with DIV.
            const bool div = startsWith(name, "DIV");
            const int bits = alignOf(i + (div ? 4 : 2), close);
            const int32_t s = bits < 0 ? style : ((style & ~HTS_ALIGN) | bits);
            block(close, s, colour, indent, div ? "DIV" : "P");
        } else if (startsWith(name, "BQ")) {
            // The indent adds up when quotes are nested: 20 for the first, 40 for the second. The
            // colour is fixed and replaces the inherited one.
            block(close, style, 0x01E0, indent + 20, "BQ");
        } else if (startsWith(name, "BR")) {
            // A break with nothing behind it is left out. The text before it has already been
            // added as a run.
            if (close == end || close == 0) return end;
            t[close - 1] = kLF;
            // The line feed begins the next run of the same element, so style, link and nesting
            // depth are unchanged.
            i = runStart = close - 1;
        } else if (startsWith(name, "EM")) {
            open((style | HTS_EM) & ~HTS_STRONG, colour, link, indent, "EM", close);
        } else if (upper(name[0]) == 'H' && name[1] >= '1' && name[1] <= '6') {
            static const char* kHeadings[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
            const int h = name[1] - '1';
            // Each heading level has its own bit: H1 sets 0x100, H3 0x400 and H6 0x2000. The
            // inherited level is cleared first, so two never combine.
            open((style & ~HTS_HEADINGS) | (0x100 << h), colour, link, indent, kHeadings[h], close);
        } else if (startsWith(name, "B")) {
            open(style | HTS_BOLD, colour, link, indent, "B", close);
        } else if (startsWith(name, "I")) {
            open(style | HTS_ITALIC, colour, link, indent, "I", close);
        } else if (startsWith(name, "U")) {
            open(style | HTS_UNDERLINE, colour, link, indent, "U", close);
        } else if (startsWith(name, "A") && !(flags & HBF_NO_LINKS) && link < 0 && anchorCount < kMaxAnchors) {
            HTMLAnchor a;
            // Attribute values are the text between the next two double quotes, which may lie
            // beyond the '>' when the value was written without quotes.
            auto readValue = [&](size_t from, std::u16string& out) {
                size_t k = from;
                while (k < end && t[k] != '"') ++k, ++parseSteps;
                // Returning the start position makes the caller continue right after the
                // attribute's name, as if it had not been given a value.
                if (k >= end) return from;  // no quoted text follows: no value
                ++k;
                while (k < end && t[k] != '"') {
                    ++parseSteps;
                    // Here the backslash itself is left out and the unit after it is taken
                    // literally, so a value can contain a quote.
                    if (t[k] == '\\' && k + 1 < end) ++k;
                    // Units past the limit are still consumed, so the scan finds the closing quote
                    // of an overlong value.
                    if (out.size() < size_t(kValueMax)) out.push_back(char16_t(t[k]));
                    ++k;
                }
                return k < end ? k + 1 : end;  // after the closing quote
            };
            size_t k = i + 2;
            for (; k < end && t[k] != '>'; ++k) {
                ++parseSteps;
                if (startsWith(t + k, "INT")) {
                    a.internal = 1;
                    k += 2;
                } else if (startsWith(t + k, "NAME")) {
                    a.name.clear();
                    k = readValue(k + 4, a.name) - 1;
                } else if (startsWith(t + k, "HREF")) {
                    a.address.clear();
                    k = readValue(k + 4, a.address) - 1;
                }
            }
            // Taken from k and not from close, because reading a value may have run past the first
            // '>'.
            const size_t contentStart = k < end ? k + 1 : end;
            // The index is taken before the count grows. The runs of the content carry it as their
            // link, which is how Render finds the anchor again.
            const int index = anchorCount;
            const bool hasHref = !a.address.empty();
            anchors.push_back(std::move(a));
            ++anchorCount;
            // An anchor with a name but no address isn't styled as a link. Its runs still carry
            // the index, so Render can record the line that a '#' address jumps to.
            open(hasHref ? (style | HTS_LINK) : style, colour, index, indent, "A", contentStart);
        } else {
            // Besides unknown tags this takes an A where links are switched off, inside another
            // link, or past the anchor limit. The tag goes and its content stays as ordinary text.
            i = runStart = close;
        }
        quoted = false;
    }
}

int HTMLDocument::runStyle(int run) const { return runs[size_t(run)].style; }

HTMLDocument::MeasurePass::MeasurePass(HTMLDocument& d) : doc(d) {
    // Public measuring methods open a pass of their own and call each other. Just the outermost
    // one empties the width tables, so the nested ones share what is already measured.
    if (doc.measureDepth_++ == 0) {
        doc.advanceTables_.clear();
        doc.lastKey_ = -1;
    }
}

// Width of a unit in the style currently selected. Callers open a MeasurePass and a StyleScope
// first, since the tables are tied to the pass and the key is built from the globals.
int HTMLDocument::Advance(uint16_t unit) {
    if (unit >= 256) return UnicodeGetCharWidth(unit);
    // The font and the style word decide every advance within a pass.
    const int32_t key = (unicodeFont << 20) ^ unicodeStyle;
    if (key != lastKey_) {
        // Kept as an index because adding a table can move the others in memory. The size itself
        // serves as the mark for "not found".
        lastTable_ = advanceTables_.size();
        for (size_t t = 0; t < advanceTables_.size(); ++t)
            if (advanceTables_[t].key == key) lastTable_ = t;
        if (lastTable_ == advanceTables_.size()) {
            advanceTables_.emplace_back();
            advanceTables_.back().key = key;
            // -1 marks a width not measured yet; each one is filled in on first use.
            std::fill(std::begin(advanceTables_.back().width), std::end(advanceTables_.back().width), int16_t(-1));
        }
        lastKey_ = key;
    }
    int16_t& w = advanceTables_[lastTable_].width[unit];
    if (w < 0) w = int16_t(UnicodeGetCharWidth(unit));
    return w;
}

int HTMLDocument::charAdvance(int run, uint16_t unit) {
    MeasurePass pass(*this);
    StyleScope scope(runStyle(run));
    return Advance(unit);
}

// The style is a parameter so that Render can try smaller sizes before settling on one. The indent
// counts towards the width and line feeds don't. The sum must stay below width: at a width of 100,
// a run of exactly 100 does not fit.
bool HTMLDocument::RunFitsLine(int run, int style, int width) {
    MeasurePass pass(*this);
    if (run < 0 || run >= runCount) return false;
    StyleScope scope(style);
    const std::u16string& t = runs[size_t(run)].text;
    long long sum = runs[size_t(run)].indent;
    for (char16_t u : t) {
        if (u == kLF) continue;
        sum += Advance(uint16_t(u));
        if (sum >= width) return false;
    }
    return sum < width;
}

// Width of up to three characters from the position, going on into the following runs and stopping
// at a line feed. Render uses it to decide where an ellipsis has to begin.
int HTMLDocument::NextCharsWidth(int run, int position) {
    MeasurePass pass(*this);
    int sum = 0, counted = 0;
    for (int r = run; r >= 0 && r < runCount && counted < 3; ++r, position = 0) {
        StyleScope scope(runStyle(r));
        const std::u16string& t = runs[size_t(r)].text;
        for (size_t i = size_t(std::max(position, 0)); i < t.size() && counted < 3; ++i) {
            if (t[i] == kLF) return sum;
            sum += Advance(uint16_t(t[i]));
            ++counted;
        }
    }
    return sum;
}

// Width from the position to the next blank, line feed or permitted break. It continues across
// runs, because a word may change style in the middle. With a positive limit it stops as soon as
// the sum reaches it, which is enough for a comparison with the room left but means the result can
// be less than the full word.
int HTMLDocument::WordWidth(int run, int position, int limit) {
    MeasurePass pass(*this);
    int sum = 0;
    for (int r = run; r >= 0 && r < runCount; ++r, position = 0) {
        StyleScope scope(runStyle(r));
        const std::u16string& t = runs[size_t(r)].text;
        for (size_t i = size_t(std::max(position, 0)); i < t.size(); ++i) {
            const uint16_t u = uint16_t(t[i]);
            if (u == kBlank || u == kLF) return sum;
            sum += Advance(u);
            if (limit > 0 && sum >= limit) return sum;
            // At the end of a run there is no next unit to test, so the word is taken to continue
            // in the next run.
            const uint16_t next = i + 1 < t.size() ? uint16_t(t[i + 1]) : 0;
            if (next && UnicodeCanBreakLine(u, next)) return sum;
        }
    }
    return sum;
}

// Offset at which the line starting at this position begins, relative to the left edge of the text
// area. For centred or right-aligned text the line is measured first, using the same wrapping
// tests as Render; the two have to be changed together, or lines would be aligned by a length they
// don't have.
int HTMLDocument::LineStartX(int run, int position, int width) {
    MeasurePass pass(*this);
    if (run < 0 || run >= runCount) return 0;
    // A line that starts at the end of a run starts with the next run.
    while (run + 1 < runCount && size_t(position) >= runs[size_t(run)].text.size()) ++run, position = 0;
    const HTMLRun& first = runs[size_t(run)];
    const int indent = first.indent;
    const int align = first.style & HTS_ALIGN;
    if (!align) return indent;
    const bool wrap = wrapAllowed();
    const bool single = (flags & HBF_SINGLE_LINE) != 0;
    int x = indent;
    bool done = false;
    const int lastRun = (flags & HBF_FIRST_RUN_ONLY) ? std::min(runCount, 1) : runCount;
    for (int r = run; r < lastRun && !done; ++r, position = 0) {
        // Alignment holds when each run reached on the line has it; an unaligned one puts the line
        // back at the indent.
        if (!(runs[size_t(r)].style & HTS_ALIGN)) return indent;
        StyleScope scope(runStyle(r));
        const std::u16string& t = runs[size_t(r)].text;
        for (size_t i = size_t(position); i < t.size(); ++i) {
            const uint16_t u = uint16_t(t[i]);
            if (u == kLF) {
                if (single) continue;
                done = true;
                break;
            }
            const int adv = Advance(u);
            if (u != kBlank) {
                if (i > 0 && wrap && UnicodeCanBreakLine(uint16_t(t[i - 1]), u) &&
                    x + WordWidth(r, int(i), std::max(1, width - x)) >= width) {
                    // The limit passed above is at least 1, because WordWidth takes 0 or less to
                    // mean no limit.
                    done = true;
                    break;
                }
                scope.set(runStyle(r));
            } else if (wrap && x + adv + WordWidth(r, int(i) + 1, std::max(1, width - x - adv)) >= width) {
                done = true;
                break;
            }
            scope.set(runStyle(r));
            x += adv;
        }
    }
    // One pixel is kept back so the text ends before the right edge. With a width of 200, no
    // indent and 99 pixels of text, 100 are free: a right-aligned line starts at 100 and a centred
    // one at 50.
    const int free = width - indent - (x - indent) - 1;
    if (free < 0) return indent;
    return (align & HTS_RIGHT) ? indent + free : indent + free / 2;
}

// The numbers of runs, anchors and units are compared besides the generation, so a change in them
// is noticed even if the generation stayed the same.
bool HTMLDocument::LayoutKey::operator==(const LayoutKey& o) const {
    return generation == o.generation && fontGeneration == o.fontGeneration && left == o.left && right == o.right &&
           top == o.top && margins[0] == o.margins[0] && margins[1] == o.margins[1] && margins[2] == o.margins[2] &&
           margins[3] == o.margins[3] && flags == o.flags && space == o.space && antiAlias == o.antiAlias &&
           runs == o.runs && anchors == o.anchors && units == o.units;
}

// Draws the document into a pixel buffer and returns its full height, not just the visible part;
// it returns 0 when there is nothing to draw on or no font. A full pass lays out all lines and
// stores them, while a cached pass starts at the first visible line. caret and selectionEnd count
// characters over all runs, line feeds included.
int HTMLDocument::Render(uint16_t* pixels, int width, int height, const HTMLRect* clipIn, int scrollY, int caret,
                         int selectionEnd, bool fillBackground) {
    MeasurePass pass(*this);
    // Done before the early returns, so after a pass that draws nothing HitTestLink finds no
    // rectangles left from an earlier one.
    for (HTMLAnchor& a : anchors) {
        a.rectCount = 0;
        a.y = -1;
    }
    if (!pixels || width <= 0 || height <= 0 || runCount <= 0) return 0;
    HTMLRect clip{0, 0, width, height};
    if (clipIn) {
        clip.left = std::clamp(clipIn->left, 0, width);
        clip.top = std::clamp(clipIn->top, 0, height);
        clip.right = std::clamp(clipIn->right, clip.left, width);
        clip.bottom = std::clamp(clipIn->bottom, clip.top, height);
    }
    if (scrollY < 0) scrollY = 0;
    if (fillBackground)
        for (int py = clip.top; py < clip.bottom; ++py)
            std::fill(pixels + size_t(py) * width + clip.left, pixels + size_t(py) * width + clip.right,
                      uint16_t(backgroundColour));
    if (!UnicodeFontsLoaded) LoadUnicodeFont();
    if (!UnicodeFontsLoaded) return 0;

    const int right = clip.right - rightMargin;
    const int baseX = clip.left + leftMargin;
    const int lineWidth = right - baseX;
    // Top of the first line in buffer coordinates. Scrolling moves this alone, which is why stored
    // positions are kept relative to it.
    const int firstY = clip.top + topMargin - scrollY;
    const uint16_t mask = CApp::use565 ? 0xFFFF : 0x7FFF;
    const bool wrap = wrapAllowed();
    const bool single = (flags & HBF_SINGLE_LINE) != 0;
    const bool ellipsis = (flags & HBF_ELLIPSIS) != 0;
    // The caret may be at either end of the selection. Characters are numbered from 1 and selected
    // when lo < n <= hi, so 2 and 5 select the third to fifth, and equal values select none.
    const int lo = std::min(caret, selectionEnd), hi = std::max(caret, selectionEnd);
    const int aa = UnicodeGetAntiAlias();

    // The layout depends on the runs, the clip's left, right and top, the margins, the flags
    // and the fonts, never on the scroll position, caret or selection: while those stay the
    // same a pass starts at the first line in view and stops below the clip, taking the height,
    // the anchors' lines and their rectangles from the pass that laid the document out.
    LayoutKey key{generation_, UnicodeFontGeneration(), clip.left, clip.right, clip.top,
                  {topMargin, rightMargin, bottomMargin, leftMargin}, flags, unicodeSpaceWidth, aa, runCount,
                  anchorCount, 0};
    for (const HTMLRun& r : runs) key.units += r.text.size();
    // Shrinking changes the run styles for the length of the pass, and the key doesn't cover that,
    // so such a layout is not stored.
    const bool cacheable = !(flags & HBF_SHRINK_TO_FIT);
    const bool cached = cacheable && layoutValid_ && key == layoutKey_;

    int x = baseX, y = firstY;
    int n = 0, dots = 0;
    bool caretDrawn = false;
    LineStart start{0, 0, 0, baseX, false};
    if (cached) {
        // The stored rectangles are relative to the first line. One with top 40 is put at 30 when
        // firstY is -10.
        for (const AnchorRect& ar : anchorRects_) {
            HTMLAnchor& a = anchors[size_t(ar.anchor)];
            if (a.rectCount < HTMLAnchor::kMaxRects)
                a.rects[a.rectCount++] =
                    HTMLRect{ar.rect.left, ar.rect.top + firstY, ar.rect.right, ar.rect.bottom + firstY};
        }
        for (size_t a = 0; a < anchorLines_.size() && a < anchors.size(); ++a) anchors[a].y = anchorLines_[a];
        // The first line whose cell reaches into the clip.
        int line = clip.top > firstY ? (clip.top - firstY) / kLineHeight : 0;
        line = std::min(line, int(lines_.size()));
        if (line > 0) {
            // The first line has no entry of its own, so the start of line k is at index k - 1.
            start = lines_[size_t(line - 1)];
            x = start.x;
            y = firstY + line * kLineHeight;
            // Characters before this line are already counted, so caret and selection numbers stay
            // right although those lines are skipped.
            n = start.count;
            // Every place the caret could stand at lies before a character already passed.
            caretDrawn = caret >= 0 && caret < n;
        }
    } else {
        lines_.clear();
        anchorRects_.clear();
    }

    auto put = [&](int px, int py, uint16_t c) {
        if (px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom) pixels[size_t(py) * width + px] = c;
    };
    // Inverting the same pixels twice would bring the old picture back, so the caret is drawn once
    // per pass, and caretDrawn guards that.
    auto invert = [&](int x0, int w, int top, bool selection) {
        for (int py = std::max(top, clip.top); py < std::min(top + kLineHeight, clip.bottom); ++py)
            for (int px = std::max(x0, clip.left); px < std::min(x0 + w, clip.right); ++px) {
                uint16_t& p = pixels[size_t(py) * width + px];
                uint16_t q = uint16_t(~p & mask);
                // A selected pixel whose bits are all set becomes 1 and not 0.
                if (selection && q == 0) q = 1;
                p = q;
            }
    };
    // Records the piece of a link between two x positions on one line, so a link that wraps gets
    // several rectangles. A cached pass has restored them already, and adding more would list them
    // twice.
    auto addRect = [&](const HTMLRun& run, int left, int top, int r) {
        if (cached || run.link < 0 || run.link >= anchorCount || r - left <= 0) return;
        HTMLAnchor& a = anchors[size_t(run.link)];
        if (a.rectCount < HTMLAnchor::kMaxRects) a.rects[a.rectCount++] = HTMLRect{left, top, r, top + kLineHeight};
    };

    // Shrinking a run that does not fit one line, one font size at a time.
    std::vector<int32_t> original;
    if (flags & HBF_SHRINK_TO_FIT) {
        original.reserve(size_t(runCount));
        // The styles are kept so that they can be put back after drawing; the document itself
        // isn't changed by shrinking.
        for (HTMLRun& r : runs) original.push_back(r.style);
        for (int r = 0; r < runCount; ++r) {
            int32_t& s = runs[size_t(r)].style;
            if (RunFitsLine(r, s, lineWidth)) continue;
            // The 0x700 part of the mask holds the H1 to H3 bits. The first step takes them and
            // bit 4 away, and if the run is still too wide the small size is used, whether or not
            // that fits.
            if (!(s & HTS_SMALL) && (s & 0x704)) {
                s &= ~0x704;
                if (RunFitsLine(r, s, lineWidth)) continue;
            }
            s |= HTS_SMALL;
        }
    }

    bool below = false;  // a cached pass has passed the clip's bottom
    const int lastRun = (flags & HBF_FIRST_RUN_ONLY) ? 1 : runCount;
    for (int r = start.run; r < lastRun && !below; ++r) {
        const HTMLRun& run = runs[size_t(r)];
        int colour = run.colour < 0 ? textColour : run.colour;
        if (run.style & HTS_LINK) {
            colour = linkColour;
            if (run.link >= 0 && run.link < anchorCount) {
                const HTMLAnchor& a = anchors[size_t(run.link)];
                bool visited = a.visited != 0;
                // The count goes on growing after the ring is full, so it is limited to the number
                // of slots.
                const int count = std::min(HTMLHistory::historyCount, HTMLHistory::kSize);
                for (int h = 0; h < count && !visited; ++h)
                    visited = UnicodeStrICmp(reinterpret_cast<const uint16_t*>(a.address.c_str()),
                                             reinterpret_cast<const uint16_t*>(HTMLHistory::history[h].c_str())) == 0;
                if (visited) colour = visitedColour;
            }
        }
        const uint16_t ink = uint16_t(colour);
        // Halves the three 5-bit channels in one step: the shift moves the lowest bit of a channel
        // into its neighbour, and the mask removes it. 0x7FFF becomes 0x3DEF, which is 15 of 31 in
        // each channel.
        const uint16_t half = uint16_t((colour >> 1) & 0x3DEF);
        // The first run of an anchor sets its line. Adding scrollY makes the value independent of
        // the current scrolling, so it can be returned as the target of a jump.
        if (!cached && run.link >= 0 && run.link < anchorCount && anchors[size_t(run.link)].y == -1)
            anchors[size_t(run.link)].y = y + scrollY;
        StyleScope scope(run.style);
        const bool underline = UnicodeStyleIsUnderlined();
        const bool italic = UnicodeStyleIsItalic();
        const bool bold = UnicodeStyleIsBold();
        // segStart is the left end of the link piece on the current line; each new line moves it.
        int segStart = x, lineY = y;
        // pos: the character that starts the new line; midChar: the line broke before that
        // character while it was being laid out (its count already taken).
        auto newLine = [&](int pos, bool midChar) {
            y += kLineHeight;
            x = baseX + LineStartX(r, pos, lineWidth);
            // LineStartX measures in the styles of the runs it visits, so this run's own style is
            // selected again.
            scope.set(run.style);
            segStart = x;
            lineY = y;
            dots = 0;
            // When a line breaks before a character already counted, one less is stored, because a
            // pass resuming there counts that character again.
            if (!cached) lines_.push_back(LineStart{r, pos, midChar ? n - 1 : n, x, midChar});
            else if (y >= clip.bottom) below = true;
        };
        const std::u16string& t = run.text;
        size_t i = r == start.run ? size_t(start.position) : 0;
        // Without this, a word wider than the whole line would fail the width test again at the
        // start of its line, and the resumed pass would insert a break the full pass didn't have.
        bool resumed = r == start.run && start.midChar;
        for (; i < t.size() && !below; ++i) {
            uint16_t u = uint16_t(t[i]);
            // Counted before any of the branches below, so skipped line feeds and characters
            // hidden by an ellipsis still have their numbers.
            ++n;
            const bool selected = lo < n && n <= hi;
            if (u == kLF) {
                if (single) continue;
                addRect(run, segStart, lineY, x);
                // A line feed has no width of its own, so a selected one is shown as a block 8
                // pixels wide. layoutFirstRun gives it the same width for the mouse.
                if (selected)
                    invert(x, 8, lineY, true);
                else if (caret + 1 == n && !caretDrawn)
                    invert(x, 1, lineY, false), caretDrawn = true;
                newLine(int(i) + 1, false);
                continue;
            }
            if (ellipsis) {
                if (dots >= 3) continue;
                // With letters 10 wide, right at 60 and "abcdefgh" starting at 0, the fourth
                // letter is the first for which 30 + 30 >= 60. It and the next two are drawn as
                // dots, giving "abc...", and the rest of the line is passed over.
                const int next = NextCharsWidth(r, int(i));
                scope.set(run.style);
                if (x + next >= right) {
                    u = '.';
                    ++dots;
                }
            }
            const int adv = Advance(u);
            if (u != kBlank) {
                if (resumed) {
                    resumed = false;  // this character already broke the line
                } else if (i > 0 && wrap && UnicodeCanBreakLine(uint16_t(t[i - 1]), u)) {
                    // This is for breaks without a blank, between two units where the font code
                    // permits one. The piece from here on is measured, and if it reaches the right
                    // edge it moves to the next line as a whole.
                    const int word = WordWidth(r, int(i), std::max(1, right - x));
                    scope.set(run.style);
                    if (x + word >= right) {
                        addRect(run, segStart, lineY, x);
                        newLine(int(i), true);
                        if (below) break;
                    }
                }
                int xo = 0, yo = 0, gw = 0, gh = 0;
                // Lines outside the clip are laid out but not drawn.
                const uint8_t* rows =
                    (y + kLineHeight > clip.top && y < clip.bottom) ? UnicodeGetGlyph(u, &xo, &yo, &gw, &gh) : nullptr;
                if (rows) {
                    const int rowBytes = (gw + 7) / 8;
                    for (int ry = 0; ry < gh; ++ry) {
                        // Slants the glyph by moving upper rows further right, one pixel for every
                        // two rows: in a glyph 9 rows high the top row moves by 4 and the bottom
                        // row by 0.
                        const int shift = italic ? (gh - ry - 1) / 2 : 0;
                        bool firstLit = true;
                        for (int cx = 0; cx < gw; ++cx) {
                            if (!(rows[ry * rowBytes + cx / 8] & (0x80 >> (cx % 8)))) continue;
                            const int px = x + xo + cx + shift, py = y + yo + ry;
                            // Smoothing draws the first lit pixel of each glyph row in the half
                            // colour. Bold repeats each lit pixel one to the right in full colour.
                            put(px, py, (aa && firstLit) ? half : ink);
                            if (bold) put(px + 1, py, ink);
                            firstLit = false;
                        }
                    }
                }
            } else if (wrap) {
                resumed = false;
                // A blank looks ahead to the word behind it. With right at 100, x at 60 and a
                // blank of 5, a word of 35 reaches the edge and wraps, while one of 34 stays. The
                // blank remains at the end of the old line.
                const int word = WordWidth(r, int(i) + 1, std::max(1, right - x - adv));
                scope.set(run.style);
                if (x + adv + word >= right) {
                    // The caret in front of such a blank has to be drawn now, since newLine moves
                    // x and y to the next line.
                    if (!selected && caret + 1 == n && !caretDrawn) invert(x, 1, lineY, false), caretDrawn = true;
                    addRect(run, segStart, lineY, x);
                    newLine(int(i) + 1, false);
                    continue;
                }
            }
            if (y + kLineHeight > clip.top && y < clip.bottom) {
                // The underline comes before the inversion, so a selected character is inverted
                // together with its line.
                if (underline)
                    for (int px = x; px < x + adv; ++px) put(px, lineY + kUnicodeUnderlineRow, ink);
                if (selected)
                    invert(x, adv, lineY, true);
                else if (caret + 1 == n && !caretDrawn)
                    invert(x, 1, lineY, false), caretDrawn = true;
            } else if (!selected && caret + 1 == n) {
                caretDrawn = true;  // it stands outside the clip
            }
            x += adv;
        }
        if (below) break;
        addRect(run, segStart, lineY, std::min(x, clip.right));
        // A caret behind the last character has no character to be drawn with, so it is placed at
        // the pen position once the run is finished. This also serves an empty text.
        if (!caretDrawn && (caret == n || (caret == 0 && n == 0))) {
            invert(x, 1, lineY, false);
            caretDrawn = true;
        }
    }
    if (!original.empty())
        for (int r = 0; r < runCount; ++r) runs[size_t(r)].style = original[size_t(r)];
    if (cached) return layoutHeight_;
    // y has moved down by one line height per break, and the last line adds one more: two breaks
    // make three lines, plus the top and bottom margins.
    const int result = topMargin + bottomMargin + (y - firstY) + kLineHeight;
    if (cacheable) {
        layoutKey_ = key;
        layoutValid_ = true;
        layoutHeight_ = result;
        anchorLines_.resize(anchors.size());
        for (size_t a = 0; a < anchors.size(); ++a) {
            anchorLines_[a] = anchors[a].y;
            for (int k = 0; k < anchors[a].rectCount; ++k) {
                const HTMLRect& rc = anchors[a].rects[k];
                // Stored relative to the first line, so a later pass with other scrolling can
                // shift them back into place.
                anchorRects_.push_back(AnchorRect{int32_t(a), HTMLRect{rc.left, rc.top - firstY, rc.right, rc.bottom - firstY}});
            }
        }
    }
    return result;
}

// Looks the point up in the rectangles of the last drawing pass. An ordinary address is copied to
// the buffer and gives 1 for an internal link, otherwise 0. A '#' address gives the line of the
// anchor with that name and leaves the buffer empty, which tells such a line from the other two
// results. -1 means no link or no such name. The buffer must hold kTitleSize units.
int HTMLDocument::HitTestLink(int px, int py, uint16_t* addressBuffer) {
    if (addressBuffer) addressBuffer[0] = 0;
    for (int a = 0; a < anchorCount; ++a) {
        HTMLAnchor& anchor = anchors[size_t(a)];
        for (int k = 0; k < anchor.rectCount; ++k) {
            const HTMLRect& rc = anchor.rects[k];
            if (px < rc.left || px >= rc.right || py < rc.top || py >= rc.bottom) continue;
            // The point lies on an anchor that has just a name, which is not something to follow.
            if (anchor.address.empty()) return -1;
            anchor.visited = 1;
            if (anchor.address[0] != u'#') {
                if (addressBuffer) {
                    const size_t len = std::min<size_t>(anchor.address.size(), kTitleSize - 1);
                    std::copy(anchor.address.begin(), anchor.address.begin() + long(len), addressBuffer);
                    addressBuffer[len] = 0;
                }
                // Render compares link addresses with this history, so other links to the same
                // address are drawn as visited too.
                HTMLHistory::Push(anchor.address);
                return anchor.internal ? 1 : 0;
            }
            const std::u16string wanted = anchor.address.substr(1);
            for (int b = 0; b < anchorCount; ++b)
                if (UnicodeStrICmp(reinterpret_cast<const uint16_t*>(anchors[size_t(b)].name.c_str()),
                                   reinterpret_cast<const uint16_t*>(wanted.c_str())) == 0)
                    return anchors[size_t(b)].y;
            return -1;
        }
    }
    return -1;
}

namespace {
struct CharCell {
    int x, y, advance;
};
} // namespace

// The pen position of every unit of the first run and of its end, as the layout places them
// without alignment offsets.
static std::vector<CharCell> layoutFirstRun(HTMLDocument& d, const HTMLRect& textRect, int scrollY) {
    // Expects at least one run, which both callers check. The wrapping follows the same tests as
    // Render, so a character is found where it was drawn; a change in one has to be made in the
    // other.
    const HTMLRun& run = d.runs[0];
    const std::u16string& t = run.text;
    // The additional cell is the position behind the last unit, where a caret at the end of the
    // text stands.
    std::vector<CharCell> cells(t.size() + 1);
    const int startX = textRect.left + d.leftMargin + run.indent;
    const int right = textRect.right - d.rightMargin;
    const bool single = (d.flags & HBF_SINGLE_LINE) != 0;
    const bool wrap = !(d.flags & (HBF_SINGLE_LINE | HBF_NO_WRAP | HBF_ELLIPSIS));
    int x = startX, y = textRect.top + d.topMargin - scrollY;
    StyleScope scope(run.style);
    for (size_t i = 0; i < t.size(); ++i) {
        const uint16_t u = uint16_t(t[i]);
        if (u == kLF) {
            cells[i] = {x, y, single ? 0 : 8};
            if (!single) x = startX, y += HTMLDocument::kLineHeight;
            if (single) cells[i].advance = 0;
            continue;
        }
        const int adv = d.Advance(u);
        if (u != kBlank) {
            if (i > 0 && wrap && UnicodeCanBreakLine(uint16_t(t[i - 1]), u)) {
                const int word = d.WordWidth(0, int(i), std::max(1, right - x));
                scope.set(run.style);
                if (x + word >= right) x = startX, y += HTMLDocument::kLineHeight;
            }
            cells[i] = {x, y, adv};
            x += adv;
        } else {
            // The blank keeps its place on the old line even when the word after it wraps, so a
            // click there still finds it.
            cells[i] = {x, y, adv};
            if (wrap) {
                const int word = d.WordWidth(0, int(i) + 1, std::max(1, right - x - adv));
                scope.set(run.style);
                if (x + adv + word >= right) {
                    x = startX, y += HTMLDocument::kLineHeight;
                    continue;
                }
            }
            x += adv;
        }
    }
    cells[t.size()] = {x, y, 0};
    return cells;
}

// Index of the character under a point in the first run, for placing a caret. It gives -1 above
// the text, in a read-only document or without runs, and the text length for a point below the
// last line.
int HTMLDocument::IndexAtPoint(int px, int py, const HTMLRect& textRect, int scrollY) {
    MeasurePass pass(*this);
    if (runCount <= 0 || (flags & HBF_READ_ONLY)) return -1;
    const int top = textRect.top + topMargin - scrollY;
    if (py < top) return -1;
    const std::vector<CharCell> cells = layoutFirstRun(*this, textRect, scrollY);
    const int len = int(cells.size()) - 1;
    // The division rounds down to the top of a line. If lines were 20 high and top were 10, a py
    // of 55 would give 10 + 2 * 20 = 50.
    const int lineY = top + (py - top) / kLineHeight * kLineHeight;
    if (lineY > cells[size_t(len)].y) return len;
    int firstOnLine = -1;
    for (int i = 0; i < len; ++i) {
        const CharCell& c = cells[size_t(i)];
        if (c.y < lineY) continue;
        if (c.y > lineY) return i;  // beyond the line's end: where it wraps
        if (firstOnLine < 0) {
            firstOnLine = i;
            // Left of the line's first character, for example in the margin, the caret goes in
            // front of that character.
            if (px < c.x) return i;
        }
        if (px >= c.x && px < c.x + c.advance) return i;
        // To the right of a line feed the index of the line feed itself is returned, so the caret
        // stays on the line that was clicked.
        if (runs[0].text[size_t(i)] == kLF && !(flags & HBF_SINGLE_LINE)) return i;
    }
    return len;
}

// The reverse of IndexAtPoint: the pen position of a character, with an index past the end taken
// as the end. Either output pointer may be null, and both targets are left alone when the result
// is false.
bool HTMLDocument::PointOfIndex(int index, int* px, int* py, const HTMLRect& textRect, int scrollY) {
    MeasurePass pass(*this);
    if (runCount <= 0 || (flags & HBF_READ_ONLY) || index < 0) return false;
    // A text of one plain run that the last drawing pass laid out in this rectangle: the pen
    // is found from the start of its line, as that pass placed it.
    const HTMLRun& run = runs[0];
    // The stored lines can be used when all that shaped them is unchanged. Indented, aligned,
    // shortened and shrunk texts are left to the full walk below.
    if (runCount == 1 && layoutValid_ && layoutKey_.generation == generation_ &&
        layoutKey_.fontGeneration == UnicodeFontGeneration() && layoutKey_.left == textRect.left &&
        layoutKey_.right == textRect.right && layoutKey_.top == textRect.top && layoutKey_.flags == flags &&
        layoutKey_.space == unicodeSpaceWidth && layoutKey_.antiAlias == UnicodeGetAntiAlias() &&
        layoutKey_.margins[0] == topMargin && layoutKey_.margins[1] == rightMargin &&
        layoutKey_.margins[2] == bottomMargin && layoutKey_.margins[3] == leftMargin &&
        layoutKey_.units == run.text.size() && run.indent == 0 && !(run.style & HTS_ALIGN) &&
        !(flags & (HBF_ELLIPSIS | HBF_SHRINK_TO_FIT | HBF_FIRST_RUN_ONLY))) {
        const size_t k = std::min(size_t(index), run.text.size());
        auto after = std::upper_bound(lines_.begin(), lines_.end(), k,
                                      [](size_t v, const LineStart& l) { return v < size_t(l.position); });
        const size_t line = size_t(after - lines_.begin());
        int x = line ? lines_[line - 1].x : textRect.left + leftMargin;
        StyleScope scope(run.style);
        // Adding up widths from the start of the line keeps the cost to one line, however long the
        // text is.
        for (size_t j = line ? size_t(lines_[line - 1].position) : 0; j < k; ++j)
            if (run.text[j] != kLF) x += Advance(uint16_t(run.text[j]));
        if (px) *px = x;
        if (py) *py = textRect.top + topMargin - scrollY + int(line) * kLineHeight;
        return true;
    }
    // Without a matching stored layout the whole first run is laid out afresh to find one
    // position.
    const std::vector<CharCell> cells = layoutFirstRun(*this, textRect, scrollY);
    const CharCell& c = cells[size_t(std::min<size_t>(size_t(index), cells.size() - 1))];
    if (px) *px = c.x;
    if (py) *py = c.y;
    return true;
}
