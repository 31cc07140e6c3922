// nvobscene.lst and ignore.lst come from the install: lines of any length (cut to the word's
// field), any mix of line ends, more words or players than the lists hold, names without a
// terminator and a last record cut short must fill the lists only up to their sizes, with
// every word and name terminated inside its field. The input is cut in two (SplitPoint):
// nvobscene.lst, then ignore.lst.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/CApp.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = nvfuzz::QuietInstallOnce("filters");
    if (size < 2 || size > 16384) return 0;
    const size_t split = nvfuzz::SplitPoint(data, size);
    nvfuzz::WriteInputFile(folder, "nvobscene.lst", data + 2, split - 2);
    nvfuzz::WriteInputFile(folder, "ignore.lst", data + split, size - split);
    CApp::LoadFilterLists();
    if (CApp::numObsceneWords < 0 || CApp::numObsceneWords > CApp::kMaxObsceneWords) std::abort();
    if (CApp::numIgnored < 0 || CApp::numIgnored > CApp::kMaxIgnored) std::abort();
    for (int i = 0; i < CApp::numObsceneWords; ++i) {
        int n = 0;
        while (n < CApp::kObsceneWordUnits && CApp::obsceneWords[i][n]) ++n;
        if (n == 0 || n == CApp::kObsceneWordUnits) std::abort();
    }
    for (int i = 0; i < CApp::numIgnored; ++i)
        if (!std::memchr(CApp::ignoreNames[i], 0, CApp::kIgnoreNameBytes)) std::abort();

    // One line at a time into fields of every size, as a caller with a smaller field reads them.
    std::FILE* f = std::fopen((folder + "/nvobscene.lst").c_str(), "rb");
    if (!f) std::abort();
    uint16_t field[40];
    for (int maxUnits = 1, lines = 0; lines < 64 && maxUnits <= 32; ++lines, maxUnits += 3) {
        field[maxUnits] = 0xBEEF;
        if (!CApp::ReadWordListLine(f, field, maxUnits)) break;
        int n = 0;
        while (n < maxUnits && field[n]) ++n;
        if (n == maxUnits || field[maxUnits] != 0xBEEF) std::abort();
    }
    std::fclose(f);
    return 0;
}
