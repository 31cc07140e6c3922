#pragma once
#include <algorithm>
#include <string>

// Where an edited line too wide for its field breaks: within its first n characters (at least
// one, at most all), after the last blank there (the blank is dropped), or at n when there is
// none. The text windows that wrap as the player types (books, board messages) share it.
struct LineBreak {
    std::string head;   // what stays on the line
    std::string rest;   // what moves on
    int restStart = 0;  // where the rest began in the line
};

inline LineBreak BreakLine(const std::string& s, int n) {
    n = std::clamp(n, 1, int(s.size()));
    int split = -1;
    for (int i = std::min(n, int(s.size()) - 1); i > 0; --i)
        if (s[size_t(i)] == ' ') {
            split = i;
            break;
        }
    LineBreak b;
    b.head = s.substr(0, size_t(split > 0 ? split : n));
    b.restStart = split > 0 ? split + 1 : n;
    b.rest = s.substr(size_t(b.restStart));
    return b;
}
