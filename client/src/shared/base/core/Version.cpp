/*
 * Keeps the client's version text and shows it, and finds the processor clock. The clock is looked
 * for in the CPU information first and in the frequency file of the first processor second, with 0
 * meaning that neither gave a value.
 */
#include "core/Version.h"

#include "comms/TextManager.h"
#include "core/NVReport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const clientVersionText = "1.26.4a";

void ShowClientVersion() {
    char text[64];
    std::snprintf(text, sizeof text, "NV Version %s.", clientVersionText);
    AddSystemMessage(0, 3, text);
}

int GetCpuClockMHzFrom(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    char line[512];
    int mhz = 0;
    while (std::fgets(line, sizeof line, f)) {
        // "cpu MHz		: 2400.000" (x86) or "BogoMIPS" is not a clock; only the MHz line counts.
        if (std::strncmp(line, "cpu MHz", 7) != 0) continue;
        const char* colon = std::strchr(line, ':');
        if (!colon) continue;
        char* end = nullptr;
        double v = std::strtod(colon + 1, &end);
        // An unmoved end pointer means no number was read. The upper bound keeps the rounded value
        // within an int; 2399.998 gives 2400.
        if (end != colon + 1 && v > 0 && v < 1e6) {
            mhz = static_cast<int>(std::lround(v));
            break;
        }
    }
    std::fclose(f);
    return mhz;
}

int GetCpuClockMHz() {
    int mhz = GetCpuClockMHzFrom("/proc/cpuinfo");
    if (mhz) return mhz;
    // Machines without a "cpu MHz" line (many ARM boards) give their current frequency here.
    FILE* f = std::fopen("/sys/devices/system/cpu/cpu0/cpufreq/scaling_cur_freq", "r");
    if (!f) return 0;
    long khz = 0;
    if (std::fscanf(f, "%ld", &khz) != 1) khz = 0;
    std::fclose(f);
    // The file counts in kHz; adding 500 rounds to the nearest MHz, so 1799999 gives 1800.
    return khz > 0 ? static_cast<int>((khz + 500) / 1000) : 0;
}

void CVersionManager::startup() { NVReport::message("CVersionManager::startup: begin.\n"); }
void CVersionManager::shutdown() {}
