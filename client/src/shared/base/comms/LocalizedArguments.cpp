/*
 * Decodes the argument list of a numbered message and puts its fields into the message text.
 * ReadArgumentList turns packet bytes into UTF-16, and SubstituteArguments splits that at the tabs
 * and copies the text, replacing each place it recognises. The report counts what was filled,
 * missing and unused, and tells whether the limit cut the result.
 */
#include "comms/LocalizedArguments.h"

#include <vector>

namespace {
// Empty fields count, so that later ones keep their numbers: "a", two tabs and "b" give three
// fields, the second empty. An empty list gives none, and a tab at the end adds an empty field.
std::vector<std::u16string> SplitFields(const std::u16string& arguments) {
    std::vector<std::u16string> fields;
    if (arguments.empty()) return fields;
    std::u16string field;
    for (char16_t c : arguments) {
        if (c == u'\t') {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A place starting at text[at] ('~'): its field number (from 1) and the index after its
// closing '~'; false when text[at] does not start a place.
bool ParsePlace(const std::u16string& text, size_t at, int* number, size_t* end) {
    size_t i = at + 1;
    long n = 0;
    size_t digits = 0;
    // Four digits at most keep the number within 9999; a fifth digit is neither '_' nor '~', so
    // the text is then not a place.
    while (i < text.size() && IsDigit(text[i]) && digits < 4) {
        n = n * 10 + (text[i] - u'0');
        ++i;
        ++digits;
    }
    if (digits == 0 || n == 0 || i >= text.size()) return false;
    if (text[i] == u'_') {
        while (i < text.size() && text[i] != u'~' && text[i] != u' ') ++i;
        if (i >= text.size() || text[i] != u'~') return false;
    } else if (text[i] != u'~') {
        return false;
    }
    *number = int(n);
    *end = i + 1;
    return true;
}
} // namespace

std::u16string ReadArgumentList(const uint8_t* bytes, size_t size, bool* oddByte) {
    std::u16string out;
    if (oddByte) *oddByte = false;
    if (!bytes) return out;
    size_t i = 0;
    for (; i + 1 < size; i += 2) {
        const char16_t c = char16_t((bytes[i] << 8) | bytes[i + 1]);
        if (c == 0) return out;
        out += c;
    }
    // Five bytes stop the loop at index 4, and 4 < 5 reports the odd byte. A zero character
    // returns earlier and leaves the flag false.
    if (oddByte) *oddByte = i < size;
    return out;
}

std::u16string SubstituteArguments(const std::u16string& text, const std::u16string& arguments, size_t maxUnits,
                                   ArgumentReport* report) {
    ArgumentReport r;
    const std::vector<std::u16string> fields = SplitFields(arguments);
    r.fields = int(fields.size());
    std::vector<bool> named(fields.size(), false);
    std::u16string out;
    char16_t firstCut = 0; // the first unit that did not fit
    // Once the limit is reached, nothing more is added, but the main loop runs on so that the
    // report covers the whole text.
    auto append = [&](const std::u16string& piece) {
        for (char16_t c : piece) {
            if (out.size() >= maxUnits) {
                if (!r.clipped) firstCut = c;
                r.clipped = true;
                return;
            }
            out += c;
        }
    };
    for (size_t i = 0; i < text.size();) {
        int number = 0;
        size_t end = 0;
        if (text[i] == u'~' && ParsePlace(text, i, &number, &end)) {
            if (size_t(number) <= fields.size()) {
                if (!named[number - 1]) ++r.used;
                named[number - 1] = true;
                append(fields[number - 1]);
            } else {
                ++r.missing;
            }
            // Continuing after the place means that an inserted field is not searched for places
            // itself.
            i = end;
            continue;
        }
        // A '~' that starts no valid place is copied like any other character.
        append(std::u16string(1, text[i]));
        ++i;
    }
    for (bool n : named)
        if (!n) ++r.unused;
    // A cut through a pair leaves no half behind (a lone half that came in stays as it came).
    if (r.clipped && !out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF && firstCut >= 0xDC00 &&
        firstCut <= 0xDFFF)
        out.pop_back();
    if (report) *report = r;
    return out;
}
