#pragma once
// What the chat family's text boxes hold, as 8-bit text for the tests' comparisons.
#include <cstdint>
#include <string>
#include <vector>

#include "comms/ChatTextBox.h"

namespace nvtest {

// A NUL-terminated UTF-16 text cut to its low bytes (the tests' texts are ASCII).
inline std::string Narrow(const uint16_t* t) {
    std::string s;
    for (; t && *t; ++t) s.push_back(char(*t));
    return s;
}

// The line texts of a box, oldest first.
inline std::vector<std::string> Lines(const ChatTextBox* box) {
    std::vector<std::string> out;
    for (const TextBoxLine* l = box ? box->oldest : nullptr; l; l = l->newer) out.push_back(Narrow(l->Text()));
    return out;
}

} // namespace nvtest
