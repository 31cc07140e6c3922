#include "gump/CStringQueryGump.h"

CStringQueryGump::CStringQueryGump(uint32_t s, uint16_t p, const char* text, int cancel, int st, uint32_t max,
                                   const char* sub)
    : serial(s), parentId(p), prompt(text ? text : ""), cancelAllowed(cancel), style(st), maximum(max),
      subPrompt(sub ? sub : "") {
    name = "string query gump";
}
