/*
 * Swaps a screen's HTML box for a new one, placed before it gets its text.
 */
#include "login/LoginDescription.h"

#include "comms/HTMLBox.h"

HTMLBox* ReplaceDescriptionBox(CGump* owner, HTMLBox* old, int flags, int x, int y, int width, int height,
                               const std::string& text) {
    delete old;
    auto* box = new HTMLBox(owner, 0, flags, 0);
    box->SetRect(x, y, width, height);
    std::u16string wide;
    wide.reserve(text.size());
    // Unsigned, so that byte 0xE9 widens to 0x00E9 and not 0xFFE9.
    for (unsigned char c : text) wide += char16_t(c);
    box->SetText(reinterpret_cast<const uint16_t*>(wide.c_str()));
    return box;
}
