#include "login/CTipsGump.h"

CTipsGump::CTipsGump(int px, int py, int count, const char* const* in, int flag) : tipFlag(flag) {
    name = "tips gump";
    x = px;
    y = py;
    for (int i = 0; in && i < count && i < kMaxLines; ++i)
        lines.push_back(in[i] ? std::string(in[i]).substr(0, kMaxLineChars) : std::string());
}
