#pragma once

// The client version text.
extern const char* const clientVersionText;

// Shows "NV Version %s." as a system message (the speech line's version command).
void ShowClientVersion();

// The processor clock in MHz from the system's CPU information; 0 when it gives none.
int GetCpuClockMHz();
// The same from a file in the /proc/cpuinfo form (tests).
int GetCpuClockMHzFrom(const char* path);

// The client keeps no per-version data state: the manager only logs its start, and the hook
// that data readers call with a base number plus an item id does nothing.
class CVersionManager {
public:
    static void startup();
    static void shutdown();
    static constexpr int kDataOffsetCount = 16;
    static inline int dataOffsets[kDataOffsetCount] = {};
    static void Hook(int /*baseAndId*/) {}
};
