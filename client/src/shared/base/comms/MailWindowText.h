#pragma once
// Small text helpers of the mail windows.
#include <cstdint>
#include <string>

#include "core/MemoryManager.h"
#include "gump/CGump.h"

namespace mailtext {
inline const uint16_t* U(const std::u16string& s) { return reinterpret_cast<const uint16_t*>(s.c_str()); }
inline std::u16string FromUnits(const uint16_t* t) {
    std::u16string s;
    if (t)
        for (; *t; ++t) s.push_back(char16_t(*t));
    return s;
}
// An 8-bit field of the play state, read up to its end even without a terminator.
template <size_t N> std::u16string Field(const char (&field)[N]) {
    std::u16string s;
    for (size_t i = 0; i < N && field[i]; ++i) s.push_back(char16_t(uint8_t(field[i])));
    return s;
}
inline bool Live(const CGump* g) {
    return g && MemoryManager::isLive(g) && g->magic == MemoryManager::VALID_OBJECT_BIT_PATTERN;
}
// Deletes a window held in a slot when it still lives.
inline void DeleteWindow(CGump* g) {
    if (Live(g)) delete g;
}
} // namespace mailtext
