#include "gump/CSignGump.h"

namespace {
std::string Cut(const char* t) { return t ? std::string(t).substr(0, CSignGump::kMaxText) : std::string(); }
}  // namespace

CSignGump::CSignGump(int px, int py, int gumpArt, const char* first, const char* second, CDrawItem* obj)
    : firstText(Cut(first)), secondText(Cut(second)) {
    name = "sign gump";
    x = px;
    y = py;
    artId = gumpArt;
    object = obj;
}
