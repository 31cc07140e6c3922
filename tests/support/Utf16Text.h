#pragma once
// NUL-terminated UTF-16 texts for tests of code that takes const uint16_t*.
#include <cstdint>
#include <string>
#include <vector>

namespace nvtest {

inline std::vector<uint16_t> U16(const std::u16string& s) {
    std::vector<uint16_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}

inline std::u16string FromU16(const uint16_t* t) {
    std::u16string s;
    for (; t && *t; ++t) s.push_back(char16_t(*t));
    return s;
}

}  // namespace nvtest
