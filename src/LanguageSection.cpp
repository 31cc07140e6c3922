/*
 * Loads a table of localized strings for one language and answers lookups in it. A file is
 * searched under several language codes, then parsed as a LANG FORM inside a DATA FORM. Its INFO
 * chunk must come first, because the string count and character width found there govern how the
 * later chunks are read. Those chunks fill parallel tables of text, times, positions, colours and
 * fonts, all indexed by string position, and an optional key table maps outside numbers to
 * positions. Lookups check a table's flag before using it.
 */
#include "LanguageSection.h"

#include <cctype>
#include <cstring>

#include "Iff.h"
#include "core/CUnicodeString.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "core/NVReport.h"

namespace {

const char* const kSourceFile = "LanguageSection.cpp";
const char* const kLoad = "LanguageSection::load:";
const char* const kLoadText = "LanguageSection::loadText:";

constexpr IffTag TAG_DATA = MakeIffTag('D', 'A', 'T', 'A');
constexpr IffTag TAG_LANG = MakeIffTag('L', 'A', 'N', 'G');
constexpr IffTag TAG_INFO = MakeIffTag('I', 'N', 'F', 'O');
constexpr IffTag TAG_TEXT = MakeIffTag('T', 'E', 'X', 'T');
constexpr IffTag TAG_TIME = MakeIffTag('T', 'I', 'M', 'E');
constexpr IffTag TAG_POSN = MakeIffTag('P', 'O', 'S', 'N');
constexpr IffTag TAG_COLR = MakeIffTag('C', 'O', 'L', 'R');
constexpr IffTag TAG_FONT = MakeIffTag('F', 'O', 'N', 'T');
constexpr IffTag TAG_TKEY = MakeIffTag('T', 'K', 'E', 'Y');

// A cursor over the bytes of one entered chunk; nothing is read past its end.
struct ChunkReader {
    const uint8_t* p;
    size_t left;
    // Little-endian, the opposite of the tags and sizes around it. When fewer than four bytes are
    // left, both the output and the cursor stay as they were.
    bool int32(int32_t* out) {
        if (left < 4) return false;
        *out = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
        p += 4;
        left -= 4;
        return true;
    }
    // A NUL-terminated text; 1 = read, 0 = no terminator inside the chunk, -1 = longer than max.
    int text(std::string* out, size_t max) {
        const void* nul = std::memchr(p, 0, left);
        if (!nul) return 0;
        size_t n = size_t(static_cast<const uint8_t*>(nul) - p);
        if (n > max) return -1;
        out->assign(reinterpret_cast<const char*>(p), n);
        p += n + 1;
        left -= n + 1;
        return 1;
    }
};

// Takes a copy of the position, so reading through it does not move the Iff itself. That does no
// harm, as exitChunk goes by the chunk's size; but asking exitChunk for a full read would then
// report extra data.
ChunkReader enterReader(Iff& iff) { return ChunkReader{iff.getCurrentPointer(), iff.charsLeft()}; }

// Looks at the first three characters only, so "GERMAN" passes as "GER". A shorter code fails at
// its terminator, which is not alphanumeric, and nothing behind it is read.
bool validCode(const char* code) {
    if (!code) return false;
    for (int i = 0; i < 3; ++i) {
        if (!std::isalnum(static_cast<unsigned char>(code[i]))) return false;
    }
    return true;
}

bool sameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which bytes above 127 can be
        // as plain char.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

LanguageSection::LanguageSection() = default;
LanguageSection::~LanguageSection() = default;

bool LanguageSection::load(const char* file, const char* language, const char* section) {
    if (!file) return false;
    const char* user = LanguageManager::getUserLanguageCodeString();
    const char* deflt = LanguageManager::defaultCodeOrNull();
    // Order of preference: the language asked for, the user's, then the default. Null or malformed
    // codes are passed over, so a caller without a wish may hand in null.
    const char* codes[3] = {language, user, deflt};
    char* image = nullptr;
    int length = 0;
    for (int c = 0; c < 3 && length <= 0; ++c) {
        if (!validCode(codes[c])) continue;
        std::string code(codes[c], 3);
        // For "menu" and "GER" this tries "menu.GER" and then "language\menu.GER". Both places are
        // tried for one code before the next code gets its turn.
        for (const std::string& name : {std::string(file) + "." + code, "language\\" + std::string(file) + "." + code}) {
            // Frees what an earlier attempt may have left, since the pointer is about to be
            // reused.
            delete[] image;
            image = nullptr;
            length = FileManager::load(name.c_str(), &image);
            // Leaves only the inner loop; the outer one then stops because its condition wants a
            // length of 0 or less.
            if (length > 0) break;
        }
    }
    if (length <= 0) {
        delete[] image;
        NVReport::warning("LanguageSection::load: cannot load from file '%s'.\n", file);
        return false;
    }
    // From here the buffer is released on each way out, after loadImage and the Iff inside it are
    // done with it.
    std::unique_ptr<char[]> owned(image);
    return loadImage(owned.get(), size_t(length), file);
}

// Can be called directly with an image already in memory; the file name then serves only for
// reports and for matching. A false result may leave some fields already filled, so the contents
// count only after true.
bool LanguageSection::loadImage(const void* image, size_t length, const char* file) {
    fileName = file ? file : "";
    Iff iff(image, length);
    iff.setFileName(fileName.c_str());
    if (!iff.enterForm(TAG_DATA) || !iff.enterForm(TAG_LANG) || !iff.enterChunk(TAG_INFO)) return false;

    // INFO
    {
        // The fields lie in a fixed order without gaps: text, two integers, text, two integers.
        // With "GER" and "MENU" that makes 4 + 8 + 5 + 8 = 25 bytes, and with both texts empty the
        // least possible, 18.
        ChunkReader r = enterReader(iff);
        int t1 = r.text(&languageCode, kMaxInfoText);
        if (t1 <= 0) {
            iff.reportError(kLoad, t1 < 0 ? "INFO text longer than 511 characters; section refused." : "At end of CHUNK. Not enough data ?",
                            t1 == 0);
            return false;
        }
        if (!r.int32(&characterSize) || !r.int32(&infoValue2)) {
            iff.reportError(kLoad, "At end of CHUNK. Not enough data ?", true);
            return false;
        }
        int t2 = r.text(&sectionName, kMaxInfoText);
        if (t2 <= 0) {
            iff.reportError(kLoad, t2 < 0 ? "INFO text longer than 511 characters; section refused." : "At end of CHUNK. Not enough data ?",
                            t2 == 0);
            return false;
        }
        if (!r.int32(&infoValue3) || !r.int32(&stringCount)) {
            iff.reportError(kLoad, "At end of CHUNK. Not enough data ?", true);
            return false;
        }
        // INFO must be used up exactly, so a layout with more fields is refused rather than half
        // understood.
        if (r.left != 0) {
            iff.reportError(kLoad, "Extra data in CHUNK INFO.", true);
            return false;
        }
        if (characterSize != 1 && characterSize != 2) {
            iff.reportError(kLoad, "Illegal character size.", true);
            return false;
        }
        // From here on the count is positive, which makes the casts to size_t below valid.
        if (stringCount <= 0) {
            iff.reportError(kLoad, "stringCount <= 0.", true);
            return false;
        }
        // Every string takes at least one byte of the file: a larger count is a broken header.
        if (size_t(stringCount) > length) {
            iff.reportError(kLoad, "stringCount larger than the file; section refused.", false);
            return false;
        }
        iff.exitChunk(TAG_INFO);
    }
    strings.clear();
    // Every slot starts out null and stays so if the file has no TEXT chunk; getStr must be ready
    // for that.
    strings.resize(size_t(stringCount));
    const size_t n = size_t(stringCount);

    // The chunks after INFO may come in whatever order, and a repeated one replaces the table of
    // the one before it.
    while (!iff.atEndOfForm()) {
        IffTag tag = iff.getCurrentTag();
        // Ends the parse but not the load: what was read up to here is kept and the result is
        // still true.
        if (tag == 0) {
            iff.reportError(kLoad, "Very Strange Error. Maybe Premature EOF?", false);
            break;
        }
        if (tag == TAG_TEXT) {
            if (!iff.enterChunk(TAG_TEXT)) return false;
            ChunkReader r = enterReader(iff);
            for (size_t i = 0; i < n; ++i) {
                std::vector<uint16_t> units;
                bool ended = false;
                // One-byte characters are widened to 16 bits unchanged, so both widths end up in
                // the same form.
                if (characterSize == 1) {
                    while (r.left > 0) {
                        uint8_t c = *r.p++;
                        --r.left;
                        if (c == 0) {
                            ended = true;
                            break;
                        }
                        units.push_back(c);
                    }
                } else {
                    // Takes whole pairs only, low byte first: 41 00 becomes 0x0041. A single byte
                    // left over is not consumed and shows up in a check below.
                    while (r.left >= 2) {
                        uint16_t u = uint16_t(r.p[0] | (r.p[1] << 8));
                        r.p += 2;
                        r.left -= 2;
                        if (u == 0) {
                            ended = true;
                            break;
                        }
                        units.push_back(u);
                    }
                }
                if (!ended) {
                    iff.reportError(kLoadText, "NOT ENOUGH DATA! Check string count.", true);
                    return false;
                }
                // Only a pointer is passed on, without a length, so the terminator dropped by the
                // loops has to be put back.
                units.push_back(0);
                strings[i] = std::make_unique<CUnicodeString>(units.data());
            }
            // Exactly n strings must fill the chunk. Bytes left over mean that the count in INFO
            // and the text disagree, and positions in the other tables could then belong to the
            // wrong strings.
            if (r.left != 0) {
                iff.reportError(kLoadText, "TOO MUCH DATA! Check string count.", true);
                return false;
            }
            iff.exitChunk(TAG_TEXT);
        } else if (tag == TAG_TIME || tag == TAG_POSN || tag == TAG_COLR || tag == TAG_FONT) {
            if (!iff.enterChunk(tag)) return false;
            ChunkReader r = enterReader(iff);
            // Integers per string: three for a colour, one for a font, two for a time range or a
            // position. Ten strings thus need a COLR chunk of exactly 10 * 3 * 4 = 120 bytes.
            size_t per = tag == TAG_COLR ? 3 : tag == TAG_FONT ? 1 : 2;
            if (r.left < n * per * 4) {
                iff.reportError(kLoad, "At end of CHUNK. Not enough data ?", true);
                return false;
            }
            if (r.left != n * per * 4) {
                iff.reportError(kLoad, "extra data in CHUNK", true);
                return false;
            }
            std::vector<int32_t> a(n), b(n);
            for (size_t i = 0; i < n; ++i) {
                int32_t v[3] = {};
                // The results can be ignored because the exact size was checked above.
                for (size_t k = 0; k < per; ++k) r.int32(&v[k]);
                if (tag == TAG_COLR) {
                    // Packs three components into one number: 255, 128, 0 gives 16744448. Nothing
                    // limits them to 0-255, so the sum is done unsigned, where overflow wraps
                    // instead of being undefined.
                    a[i] = int32_t(uint32_t(v[0]) * 65536u + uint32_t(v[1]) * 256u + uint32_t(v[2]));
                } else {
                    a[i] = v[0];
                    b[i] = v[1];
                }
            }
            // Each flag goes up together with a table of n entries, which lets the getters index
            // after checking only the flag and the range.
            if (tag == TAG_TIME) {
                startFrames = std::move(a);
                endFrames = std::move(b);
                hasTime = true;
            } else if (tag == TAG_POSN) {
                posX = std::move(a);
                posY = std::move(b);
                hasPos = true;
            } else if (tag == TAG_COLR) {
                colours = std::move(a);
                hasColours = true;
            } else {
                fonts = std::move(a);
                hasFonts = true;
            }
            iff.exitChunk(tag);
        } else if (tag == TAG_TKEY) {
            if (!iff.enterChunk(TAG_TKEY)) return false;
            ChunkReader r = enterReader(iff);
            // There are as many records as strings, but each has its own length: index 2, count 2,
            // numbers 100 and 101 take 16 bytes and make both numbers lead to the string at
            // position 2.
            std::vector<KeyRecord> records(n);
            for (size_t i = 0; i < n; ++i) {
                KeyRecord& k = records[i];
                if (!r.int32(&k.stringIndex) || !r.int32(&k.count)) {
                    iff.reportError(kLoad, "At end of CHUNK. Not enough data ?", true);
                    return false;
                }
                // Checked before the resize, so a broken count cannot ask for a huge or negative
                // allocation. A count of 0 is valid and gives a record that no number matches.
                if (k.count < 0 || k.count > kMaxKeyNumbers) {
                    iff.reportError(kLoad, "TKEY count above 1000; section refused.", false);
                    return false;
                }
                // getStr uses this index without a check of its own and relies on the range being
                // enforced here.
                if (k.stringIndex < 0 || k.stringIndex >= stringCount) {
                    iff.reportError(kLoad, "TKEY string index out of range; section refused.", false);
                    return false;
                }
                k.numbers.resize(size_t(k.count));
                for (int32_t j = 0; j < k.count; ++j) {
                    if (!r.int32(&k.numbers[size_t(j)])) {
                        iff.reportError(kLoad, "At end of CHUNK. Not enough data ?", true);
                        return false;
                    }
                }
            }
            if (r.left != 0) {
                iff.reportError(kLoad, "extra data in CHUNK", true);
                return false;
            }
            // Moved in only once the whole chunk has proved valid, so a broken one never leaves
            // half a key table behind.
            keys = std::move(records);
            hasKeys = true;
            iff.exitChunk(TAG_TKEY);
        } else {
            iff.reportError(kLoad, "Ignoring Unexpected FORM or CHUNK.", false);
            if (!iff.skipItem()) return false;
        }
    }
    // Inner FORM first, as the stack demands. Whatever follows LANG inside DATA is passed over
    // unread.
    iff.exitForm(TAG_LANG);
    iff.exitForm(TAG_DATA);
    loaded = true;
    return true;
}

// With a key table the number is a key and never a position, even if it would be a valid one. The
// returned string stays owned by the section. Quiet suppresses the reports, for callers that only
// want to know whether a string exists.
CUnicodeString* LanguageSection::getStr(int number, bool quiet) const {
    if (hasKeys) {
        // A plain search through the records in file order, so the first one wins if a number
        // occurs twice.
        for (const KeyRecord& k : keys) {
            for (int32_t v : k.numbers) {
                if (v == number) return strings[size_t(k.stringIndex)].get();
            }
        }
        if (!quiet) NVReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
        return nullptr;
    }
    if (number >= 0 && number < stringCount) {
        CUnicodeString* s = strings[size_t(number)].get();
        if (!s && !quiet) {
            NVReport::error("FILE:%s, Function:LanguageSection::getStr: string number (%d) is NULL !\n", kSourceFile, number);
            NVReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
        }
        return s;
    }
    if (!quiet) {
        NVReport::error("FILE:%s, Function:LanguageSection::getStr: given string number (%d) out of range (0-%d)\n",
                        kSourceFile, number, stringCount - 1);
        NVReport::error("FILE:%s, Function:LanguageSection::getStr: string number (%d) is NULL !\n", kSourceFile, number);
        NVReport::error("LanguageSection::getStr:string number (%d) is NULL !\n", number);
    }
    return nullptr;
}

// The index given back is a position in the tables, fit for getPosX, getColor and the like, and
// not a key for getStr. It is -1 when no range holds the frame.
CUnicodeString* LanguageSection::getStrForFrame(int frame, int* index) const {
    if (index) *index = -1;
    if (!hasTime) {
        NVReport::error("FILE:%s, Function:LanguageSection::getStrForFrame: no frame timing information\n", kSourceFile);
        return nullptr;
    }
    for (size_t i = 0; i < startFrames.size(); ++i) {
        // Both ends belong to the range. With 10-20 followed by 20-30, frame 20 gives the first
        // string, since the search stops at the first hit.
        if (startFrames[i] <= frame && frame <= endFrames[i]) {
            if (index) *index = int(i);
            return strings[i].get();
        }
    }
    return nullptr;
}

// 0 stands for a missing table or a bad index as well as for a stored 0.
int LanguageSection::getPosX(int i) const { return hasPos && i >= 0 && i < stringCount ? posX[size_t(i)] : 0; }
int LanguageSection::getPosY(int i) const { return hasPos && i >= 0 && i < stringCount ? posY[size_t(i)] : 0; }

// The result tells a missing colour from a stored 0, and value is left alone on failure. A null
// value just asks whether there is one.
bool LanguageSection::getColor(int i, int* value) const {
    if (!hasColours || i < 0 || i >= stringCount) return false;
    if (value) *value = colours[size_t(i)];
    return true;
}

bool LanguageSection::getFont(int i, int* value) const {
    if (!hasFonts || i < 0 || i >= stringCount) return false;
    if (value) *value = fonts[size_t(i)];
    return true;
}

// Used by the manager's cache to compare identities.
bool LanguageSectionMatches(const LanguageSection* s, const char* file, const char* code, const char* section) {
    // Compares the name as given to the load, without the extension or folder tried there. Codes
    // count by their first three characters, as in the file search, so "GERMAN" matches "ger";
    // null arguments count as empty text.
    return sameNoCase(s->fileName, file ? file : "") && sameNoCase(s->languageCode.substr(0, 3), std::string(code ? code : "").substr(0, 3)) &&
           sameNoCase(s->sectionName, section ? section : "");
}
