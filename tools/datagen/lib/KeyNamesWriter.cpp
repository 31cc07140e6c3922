/*
 * Turns a fixed table of key names into a text file, where the order of the table alone ties a
 * name to its scan code.
 */
#include "KeyNamesWriter.h"

#include "ByteWriter.h"

namespace datagen {

std::vector<std::string> KeyNames() {
    // An entry may be renamed but not removed or inserted: the empty strings at 0 and 85 hold
    // their places, which keeps "F11" at 87.
    return {"",         "Esc",       "1",         "2",      "3",      "4",      "5",      "6",     "7",
            "8",        "9",         "0",         "-",      "=",      "Backspace", "Tab", "Q",     "W",
            "E",        "R",         "T",         "Y",      "U",      "I",      "O",      "P",     "[",
            "]",        "Enter",     "Ctrl",      "A",      "S",      "D",      "F",      "G",     "H",
            "J",        "K",         "L",         ";",      "'",      "`",      "Shift",  "\\",    "Z",
            "X",        "C",         "V",         "B",      "N",      "M",      ",",      ".",     "/",
            "Right Shift", "Num *",  "Alt",       "Space",  "Caps Lock", "F1",  "F2",     "F3",    "F4",
            "F5",       "F6",        "F7",        "F8",     "F9",     "F10",    "Num Lock", "Scroll Lock", "Num 7",
            "Num 8",    "Num 9",     "Num -",     "Num 4",  "Num 5",  "Num 6",  "Num +",  "Num 1", "Num 2",
            "Num 3",    "Num 0",     "Num Del",   "Sys Req", "",      "< >",    "F11",    "F12"};
}

bool WriteKeyNames(const std::string& dir) {
    std::string text;
    // An empty name still yields its CR LF, so line numbers in the file match the table.
    for (const std::string& n : KeyNames()) text += n + "\r\n";
    std::string p = dir;
    // An empty dir gets no slash, since "/keynames.txt" would point at the root.
    if (!p.empty() && p.back() != '/') p += '/';
    return WriteFileBytes(p + "keynames.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace datagen
