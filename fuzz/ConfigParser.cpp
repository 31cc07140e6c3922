// nv.cfg and login.cfg lines are user files: any bytes must split into a directive and a value
// without reading past the line, and applying them must never crash or overrun a field.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/CApp.h"
#include "core/Config.h"
#include "core/NVReport.h"

#include "FuzzSupport.h"

using nvfuzz::Fatal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nvfuzz::QuietReportsOnce();
    if (size > 8192) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        int id = 0;
        std::string value;
        if (ParseConfigLine(text.data() + start, end - start, &id, &value)) {
            if (id < 0 || id >= CFG_END || value.empty()) std::abort();
            if (value.find_first_of(std::string("\t\r\n\f\0", 5)) != std::string::npos) std::abort();
            // The search-path directive changes the process-wide file search; everything else
            // is applied as read, from the login server file (so server entries are made too).
            if (id != CFG_FileManagerAddSearchPath) {
                try {
                    ApplyConfigDirective(id, value.c_str(), 0);
                } catch (const Fatal&) {
                }
            }
            (void)ParseConfigColor(value.c_str());
            (void)IsNumericAddress(value.c_str());
            std::string safe = MakeSafePathComponent(value.c_str());
            if (safe.empty() || safe.find("..") != std::string::npos || safe.find_first_of("/\\:") != std::string::npos)
                std::abort();
            for (unsigned char c : safe)
                if (c < 0x20 || c == 0x7F) std::abort();
        }
        if (std::strlen(CApp::name) >= sizeof CApp::name || std::strlen(CApp::acctLastName) >= sizeof CApp::acctLastName)
            std::abort();
        start = end + 1;
    }
    CApp::ClearLoginServerLists();
    return 0;
}
