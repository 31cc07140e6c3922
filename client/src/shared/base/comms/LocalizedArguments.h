#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A message by number may carry arguments: UTF-16 fields separated by tabs. The message text
// names them by place, "~1_NAME~" (or "~1~") for the first field; the part after the number
// only says what the field holds.
struct ArgumentReport {
    int fields = 0;   // fields the argument list holds
    int used = 0;     // distinct places the text names that were filled
    int missing = 0;  // places the text names beyond the fields (left empty)
    int unused = 0;   // fields no place names
    bool clipped = false; // the result was cut to the limit
};

// The big-endian UTF-16 arguments of a packet, up to their zero character or the end (an odd
// last byte is dropped and counted in oddByte).
std::u16string ReadArgumentList(const uint8_t* bytes, size_t size, bool* oddByte);
// The text with every place replaced by its field, at most maxUnits code units long (never
// cutting a surrogate pair in two); a place without its field becomes empty.
std::u16string SubstituteArguments(const std::u16string& text, const std::u16string& arguments, size_t maxUnits,
                                   ArgumentReport* report);
