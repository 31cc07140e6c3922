#pragma once
#include <optional>
#include <string>

namespace nvplatform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The clipboard's text as 8-bit characters (code points above 255 become '?'); none when
    // the clipboard holds no text.
    virtual std::optional<std::string> getText() = 0;
    virtual bool setText(const std::string& text) = 0;
};

} // namespace nvplatform
