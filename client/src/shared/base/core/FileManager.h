#pragma once
#include <string>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// One search path: a folder prefix that a file name is appended to directly.
struct SearchPathInfo {
    static constexpr int MAX_PATH_LENGTH = 512;
    static constexpr int MAX_ACCESS_MODE_LENGTH = 8;
    char path[MAX_PATH_LENGTH];
};

// One record of the open-file table; made on the first open of a name, never removed.
struct OpenFileInfo {
    char givenName[1024];
    char actualName[1024];
    char accessMode[SearchPathInfo::MAX_ACCESS_MODE_LENGTH];
    std::FILE* file;
    bool isOpen;
    int32_t timesOpened;
    int32_t size;
    int32_t numReads;
};

// The one door through which plain data and settings files are opened by name. Static: all
// state is global. Streams are C runtime streams.
class FileManager {
public:
    static constexpr int MAX_SEARCH_PATHS = 10;
    static constexpr int MAX_OPEN_FILES = 1000;
    static constexpr int MAX_CD_PATH_LENGTH = 1024;
    static constexpr int NAME_BUFFER_LENGTH = 4096;

    static void startup();
    static void shutdown();

    static void addSearchPath(const char* path);
    static const char* getHDPath();
    static const char* getCDPath();
    static void setHDPath();
    static void setCDPath();

    static std::FILE* open(const char* name, const char* mode);
    static std::FILE* openAbsolute(const char* name, const char* mode);
    static int seek(std::FILE* f, int32_t offset, int origin);
    static size_t read(void* buffer, size_t itemSize, size_t count, std::FILE* f);
    static size_t write(const void* buffer, size_t itemSize, size_t count, std::FILE* f);
    static void close(std::FILE* f);
    // Reads a whole file. When *buffer is null a block of exactly the length is allocated with
    // new char[] (the caller frees it with delete[]); a given buffer must hold the whole file.
    static int load(const char* name, char** buffer);
    static int load(const char* name, unsigned char** buffer) {
        return load(name, reinterpret_cast<char**>(buffer));
    }
    static int32_t getOpenFileSize(std::FILE* f);
    static void reportOpenFiles();
    static void addFile(const char* givenName, const char* actualName, const char* mode, std::FILE* f);

    static const char* pathSeparator;

    // What was looked for, for a fatal report about a broken install: the settings file, its
    // ExePath value, the search paths and the last file that no search path held.
    static std::string describeInstall();

    // Read access for diagnostics and tests.
    static bool isStarted();
    static int getNumSearchPaths();
    static const char* getSearchPath(int i);
    static int getNumOpenFiles();
    static const OpenFileInfo* findOpenFileInfo(const char* givenName);
};
