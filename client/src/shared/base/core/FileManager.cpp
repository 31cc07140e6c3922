/*
 * Opens data files by name through an ordered list of folder prefixes and keeps a table of the
 * names it has opened. startup() reads the install folders from the settings and builds the prefix
 * list. open() first looks in the table, then tries the prefixes with the exact name, then tries
 * them again ignoring case. close() marks a record closed but keeps it, so a later open of that
 * name goes straight to the path that worked before. All of this works on one shared state object
 * with one name buffer, so calls must not overlap between threads.
 */
#include "core/FileManager.h"

#include "core/NVReport.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <strings.h>

// Ends the tutorial prefixes that startup() builds, and startup() sets it back to a backslash
// before it uses it.
const char* FileManager::pathSeparator = "\\";

namespace {
// The state behind the static class. The two counts say how much of each array is valid; slots
// past them may hold old data. hdPath and cdPath are owned here and can be null before startup()
// and after shutdown().
struct FMState {
    std::string* hdPath = nullptr;
    std::string* cdPath = nullptr;
    SearchPathInfo searchPaths[FileManager::MAX_SEARCH_PATHS];
    int numSearchPaths = 0;
    OpenFileInfo openFiles[FileManager::MAX_OPEN_FILES];
    int numOpenFiles = 0;
    // Holds the path composed last, terminator included. Log lines and records are made from it,
    // so it has to be used before the next compose() overwrites it.
    char nameBuffer[FileManager::NAME_BUFFER_LENGTH];
    std::string lastMissing; // the last name open() found on no search path
    // Set early in startup(), whereas started is set at its end. lazyStart() tests both, so a call
    // that arrives between the two does not begin a second startup.
    bool initialised = false;
    bool started = false;
};
// The object is made on the first call, so this also works for a caller that runs before main().
FMState& S() {
    static FMState* s = new FMState(); // lives to the very end: exit handlers may still open files
    return *s;
}

// The two install texts differ only in the closing full stop. Without it the settings file was
// missing; with it the file was there but held no ExePath value.
const char* kInstallMessage =
    "Norvane Online does not appear to be installed correctly on your system. Please re-install NV by "
    "running the setup.exe program located on your NV CD-ROM\n";
const char* kInstallMessageStop =
    "Norvane Online does not appear to be installed correctly on your system. Please re-install NV by "
    "running the setup.exe program located on your NV CD-ROM.\n";

bool isSep(char c) { return c == '\\' || c == '/'; }

// The separator a stored folder value uses, so that what is appended matches it.
char separatorOf(const std::string& v) {
    // Searches from the end, so in a mixed value such as "D:/games\nv" the backslash wins. The
    // test comes before the decrement, so an empty string ends the loop at once and the unsigned
    // index is not used after wrapping.
    for (size_t i = v.size(); i-- > 0;)
        if (isSep(v[i])) return v[i];
    return '\\';
}

// Fits a stream's size into the record's 32-bit field. A size that cannot be found becomes 0,
// which load() treats as a failure, and a file of 3 GiB is reported as 2147483647.
int32_t measured(std::FILE* f) {
    int64_t n = nvplatform::StreamSize(f);
    if (n < 0) return 0;
    if (n > INT32_MAX) return INT32_MAX;
    return int32_t(n);
}

// Finds the record that currently owns a stream. Closed records are passed over because the C
// runtime may hand out the same FILE address again after fclose().
OpenFileInfo* recordOf(std::FILE* f) {
    FMState& s = S();
    if (!f) return nullptr;
    for (int i = 0; i < s.numOpenFiles; ++i)
        if (s.openFiles[i].isOpen && s.openFiles[i].file == f) return &s.openFiles[i];
    return nullptr;
}

// Composes prefix + name into the name buffer; false when it would not fit.
bool compose(const char* prefix, const char* name) {
    // No separator is inserted, so a folder prefix must already end in one. The limit counts the
    // terminator: a prefix of 16 characters and a name of 4079 exactly fill the 4096 bytes. When
    // it returns false the buffer still holds the earlier path.
    FMState& s = S();
    size_t a = std::strlen(prefix), b = std::strlen(name);
    if (a + b + 1 > sizeof s.nameBuffer) return false;
    std::memcpy(s.nameBuffer, prefix, a);
    std::memcpy(s.nameBuffer + a, name, b + 1);
    return true;
}

// Starts the manager for callers that come before startup(). After shutdown() both flags are false
// again, so a late open() also ends up here and builds the search paths anew.
void lazyStart(const char* warning) {
    FMState& s = S();
    if (!s.initialised && !s.started) {
        FileManager::startup();
        NVReport::warning("%s", warning);
    }
}

// Reopens every record of `name` (open or closed) with the new mode. Returns the last handle,
// or null when no record matched. A record whose file has gone from the disk since (deleted,
// or its folder removed) is not an illegal access mode: it is handed back in *gone so that the
// caller can look for the name again instead of ending the program.
std::FILE* reopenKnown(const char* name, const char* mode, bool absolute, bool* matched, OpenFileInfo** gone) {
    // Names are compared without regard to case, and the stream is opened from the path stored in
    // the record, so the search order plays no part. open() and openAbsolute() share the table: a
    // name first opened through one is found by the other. The loop goes on after a match because
    // addFile() does not refuse duplicate names.
    FMState& s = S();
    std::FILE* result = nullptr;
    *matched = false;
    *gone = nullptr;
    const char* who = absolute ? "FileManager::openAbsolute" : "FileManager::open";
    for (int i = 0; i < s.numOpenFiles; ++i) {
        OpenFileInfo& r = s.openFiles[i];
        if (::strcasecmp(r.givenName, name) != 0) continue;
        *matched = true;
        // A record holds one stream at a time. Whoever still has the earlier handle must not use
        // it after this, since it has been closed here.
        if (r.isOpen) {
            NVReport::warning("%s: file '%s' currently open. closing.\n", who, r.actualName);
            FileManager::close(r.file);
        }
        // Cleared so that a value left by an earlier call is not taken for the reason of this
        // failure. ENOTDIR covers a path in which a former folder is now a plain file.
        errno = 0;
        std::FILE* f = nvplatform::OpenFile(r.actualName, mode);
        if (!f) {
            if (errno == ENOENT || errno == ENOTDIR) {
                NVReport::warning("%s: file '%s' was opened before, but is no longer there.\n", who, r.actualName);
                *gone = &r;
                continue;
            }
            NVReport::fatal("%s: file '%s' was opened before, but cannot be opened again. check for illegal access "
                            "mode.\n",
                            who, name);
            // Reached when fatal() comes back; the record then stays closed and further matches
            // are still tried.
            continue;
        }
        r.file = f;
        r.isOpen = true;
        r.size = measured(f);
        // The count and numReads run on over the life of the record, while accessMode keeps the
        // mode of the first open.
        r.timesOpened++;
        NVReport::outputText("%s: file '%s' now open %d times.\n", who, name, r.timesOpened);
        result = f;
    }
    return result;
}

// Records a stream opened under a name: a new record, or the record of a name whose earlier
// file had gone (it keeps its counters and first access mode).
void recordOpened(OpenFileInfo* gone, const char* name, const char* actual, const char* mode, std::FILE* f) {
    if (!gone) {
        FileManager::addFile(name, actual, mode, f);
        return;
    }
    // The new path replaces the old one because the file may have turned up under another prefix.
    // The name keeps its slot, so finding a lost file again does not use up a further record.
    std::snprintf(gone->actualName, sizeof gone->actualName, "%s", actual);
    gone->file = f;
    gone->isOpen = true;
    gone->size = measured(f);
    gone->timesOpened++;
    NVReport::outputText("FileManager::open: file '%s' now open %d times.\n", name, gone->timesOpened);
}
} // namespace

// startup() registers this as the context of fatal reports, so it can run while the paths are only
// half set up. It therefore accepts a null hdPath and an empty search list, and looks the settings
// up afresh.
std::string FileManager::describeInstall() {
    FMState& s = S();
    const std::string settings = nvplatform::Settings::path();
    std::string out = "settings file '" + settings + "'";
    if (!nvplatform::FileExists(settings)) {
        out += " (not found)";
    } else {
        auto exe = nvplatform::Settings::get("ExePath");
        out += exe ? ", ExePath '" + *exe + "'" : std::string(", no ExePath value in it");
    }
    const std::string hd = s.hdPath ? *s.hdPath : "";
    out += ", install folder '" + hd + "'";
    if (!hd.empty() && !nvplatform::IsDirectory(hd)) out += " (no such folder)";
    if (s.numSearchPaths > 0) {
        out += ", search paths";
        for (int i = 0; i < s.numSearchPaths; ++i) out += std::string(i ? ", '" : " '") + s.searchPaths[i].path + "'";
    }
    // This is the latest failed search, even when later opens succeeded. openAbsolute() does not
    // set it, as it tries no search path.
    if (!s.lastMissing.empty()) out += "; the last file found on none of them: '" + s.lastMissing + "'";
    return out;
}

// The order of the steps below is the search order. With ExePath "C:\game\client.exe" and
// InstCDPath "D:", the prefixes become "C:\game\", "D:\client\", "C:\game\tutorial\" and
// "D:\client\tutorial\". A call while already started logs one line and changes nothing.
void FileManager::startup() {
    FMState& s = S();
    NVReport::outputText("FileManager::startup: starting...\n");
    if (s.started) return;
    // A fatal report from here on says where the install was looked for.
    NVReport::setFatalContext(describeInstall);
    s.lastMissing.clear();
    pathSeparator = "\\";
    s.started = false;
    // setHDPath() and setCDPath() are public and may have made these strings before startup. After
    // shutdown() they are null, and deleting null does nothing.
    delete s.hdPath;
    delete s.cdPath;
    s.hdPath = new std::string();
    s.cdPath = new std::string();
    s.numSearchPaths = 0;
    s.numOpenFiles = 0;
    s.initialised = true;

    setHDPath();
    addSearchPath(s.hdPath->c_str());
    // This one adds its folder to the search paths itself, unlike setHDPath(), so no
    // addSearchPath() call follows it.
    setCDPath();

    std::string t = *s.hdPath + "tutorial" + pathSeparator;
    addSearchPath(t.c_str());
    t = *s.cdPath + "tutorial" + pathSeparator;
    addSearchPath(t.c_str());

    NVReport::outputText("FileManager::startup: search paths are:\n");
    for (int i = 0; i < s.numSearchPaths; ++i) NVReport::outputText(" %s\n", s.searchPaths[i].path);
    s.started = true;
}

// Leaves hdPath either empty or ending in a separator, which is what compose() relies on. An
// existing folder "/opt/nv" becomes "/opt/nv/", "C:\game\client.exe" becomes "C:\game\", and a
// bare "client.exe" becomes empty. If a fatal report comes back, the previous value stays.
void FileManager::setHDPath() {
    FMState& s = S();
    if (!s.hdPath) s.hdPath = new std::string();
    // The settings file stands in for the install key.
    if (!nvplatform::FileExists(nvplatform::Settings::path())) {
        NVReport::fatal("%s", kInstallMessage);
        return;
    }
    auto value = nvplatform::Settings::get("ExePath");
    if (!value) {
        NVReport::fatal("%s", kInstallMessageStop);
        return;
    }
    std::string v = *value;
    // The value names the program (cut after its last separator) or, on this host, the install
    // folder itself.
    if (!v.empty() && !isSep(v.back()) && nvplatform::IsDirectory(v)) {
        // A backslash is added only when the value has backslashes and no forward slash; a mixed
        // value, or one with neither, gets a forward slash.
        v += v.find('\\') != std::string::npos && v.find('/') == std::string::npos ? '\\' : '/';
    } else {
        // A value that already ends in a separator also comes here and is kept whole, because the
        // cut falls right after its last character.
        size_t cut = v.find_last_of("\\/");
        v = cut == std::string::npos ? std::string() : v.substr(0, cut + 1);
    }
    *s.hdPath = v;
    NVReport::outputText("FileManager::setHDPath: set HDPath to '%s'\n", s.hdPath->c_str());
}

// The old value is cleared first, so each way of failing leaves cdPath empty. A missing value is
// an error report and not a fatal one, since the game can have its files in the install folder.
// Every successful call adds another search path.
void FileManager::setCDPath() {
    FMState& s = S();
    if (!s.cdPath) s.cdPath = new std::string();
    s.cdPath->clear();
    if (nvplatform::FileExists(nvplatform::Settings::path())) {
        if (auto value = nvplatform::Settings::get("InstCDPath")) {
            // Accepts at most 1022 characters. The finished folder still has to pass the tighter
            // limit of 511 characters in addSearchPath().
            if (value->size() + 1 >= size_t(MAX_CD_PATH_LENGTH)) {
                NVReport::fatal("FileManager::setCDPath: temp >= MAX_CD_PATH_LENGTH.\n");
                return;
            }
            if (!value->empty()) {
                std::string v = *value;
                // Taken from the stored value before anything is appended, so "/mnt/cd" becomes
                // "/mnt/cd/client/" and "D:" becomes "D:\client\".
                char sep = separatorOf(v);
                // A value without its closing separator still names the folder.
                if (!isSep(v.back())) v += sep;
                v += "client";
                v += sep;
                *s.cdPath = v;
            }
        }
    }
    if (s.cdPath->empty()) {
        NVReport::error("FileManager::setCDPath: CDPath not set\n");
        return;
    }
    NVReport::outputText("FileManager::setCDPath: set CDPath to '%s'\n", s.cdPath->c_str());
    addSearchPath(s.cdPath->c_str());
}

// Appends to the end of the list, and earlier entries win in open(). Duplicates are not filtered
// out. Null is stored as an empty prefix, under which a name is tried just as it was given.
void FileManager::addSearchPath(const char* path) {
    FMState& s = S();
    if (!path) path = "";
    // Equality is refused too, because the 512 bytes include the terminator.
    if (std::strlen(path) >= size_t(SearchPathInfo::MAX_PATH_LENGTH)) {
        NVReport::fatal("FileManager::addSearchPath: strlen(new_path) >= SearchPathInfo::MAX_PATH_LENGTH. NV startup "
                        "code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    if (s.numSearchPaths >= MAX_SEARCH_PATHS) {
        // Only reachable when a fatal report came back (tests): the table stays as it is.
        NVReport::fatal("FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS. NV startup code needs to "
                        "be re-designed so we can allocate memory here!\n");
        return;
    }
    std::strcpy(s.searchPaths[s.numSearchPaths].path, path);
    s.numSearchPaths++;
    // The table counts as full once the tenth entry is in: that entry is stored and then reported
    // as fatal, so nine is the most that goes through quietly.
    if (s.numSearchPaths >= MAX_SEARCH_PATHS) {
        NVReport::fatal("FileManager::addSearchPath: numSearchPaths >= MAX_SEARCH_PATHS. NV startup code needs to "
                        "be re-designed so we can allocate memory here!\n");
        return;
    }
    NVReport::outputText("FileManager::addSearchPath: search paths are:\n");
    for (int i = 0; i < s.numSearchPaths; ++i) NVReport::outputText(" %s\n", s.searchPaths[i].path);
}

// The pointer leads into the stored string, so it is good only until the path is set again or the
// manager is shut down. Callers that keep the path need a copy.
const char* FileManager::getHDPath() {
    lazyStart("FileManager::getHDPath: had to startup FileManager. NV startup code needs to be re-designed!\n");
    FMState& s = S();
    return s.hdPath ? s.hdPath->c_str() : "";
}

// Gives an empty string, not null, when no CD folder was set.
const char* FileManager::getCDPath() {
    lazyStart("FileManager::getCDPath: had to startup FileManager. NV startup code needs to be re-designed!\n");
    FMState& s = S();
    return s.cdPath ? s.cdPath->c_str() : "";
}

// A null name or mode gives null without starting anything. The stream must be ended with close()
// and not with fclose(): otherwise its record stays open, and the next open of the same name would
// close the stream a second time.
std::FILE* FileManager::open(const char* name, const char* mode) {
    FMState& s = S();
    if (!name || !mode) return nullptr;
    NVReport::outputText("FileManager::open: begin. filename='%s'\n", name);
    lazyStart("FileManager::open: had to startup FileManager. NV startup code needs to be re-designed!\n");

    bool matched = false;
    OpenFileInfo* gone = nullptr;
    std::FILE* known = reopenKnown(name, mode, false, &matched, &gone);
    NVReport::outputText("FileManager::open: finished searching list of opened files.\n");
    // A reopened stream is returned at once. Null is returned here only when the name is known but
    // its file was refused for a reason other than being gone; searching other folders would not
    // answer that. A file that has gone falls through to the full search.
    if (matched && (known || !gone)) return known;

    NVReport::outputText("FileManager::open: looking for file with name 'as-is' on all search paths.\n");
    for (int i = 0; i < s.numSearchPaths; ++i) {
        if (!compose(s.searchPaths[i].path, name)) {
            NVReport::warning("FileManager::open: name '%s' too long for search path '%s'.\n", name,
                              s.searchPaths[i].path);
            // A name too long for one prefix may still fit a shorter one, so the search goes on.
            continue;
        }
        NVReport::outputText("FileManager::open: trying to open '%s' with mode '%s'.\n", s.nameBuffer, mode);
        if (std::FILE* f = nvplatform::OpenFile(s.nameBuffer, mode)) {
            recordOpened(gone, name, s.nameBuffer, mode, f);
            NVReport::outputText("FileManager::open: opened '%s' with mode '%s'.\n", s.nameBuffer, mode);
            return f;
        }
    }

    NVReport::warning("FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths.\n",
                      name, mode);
    NVReport::warning("FileManager::open ('fuzzy find'): looking for '%s' on searchPaths, but ignoring case.\n", name);
    // Runs as a second pass over all prefixes, so an exact name in a later folder is preferred to
    // a differently spelled one in an earlier folder.
    for (int i = 0; i < s.numSearchPaths; ++i) {
        if (!compose(s.searchPaths[i].path, name)) continue;
        auto found = nvplatform::FindPathIgnoringCase(s.nameBuffer);
        // The path found replaces the composed one in the same buffer, so its length is checked
        // again with room for the terminator.
        if (!found || found->size() + 1 > sizeof s.nameBuffer) continue;
        if (std::FILE* f = nvplatform::OpenFile(*found, mode)) {
            // The spelling found on disk goes into the record, so the next open of this name needs
            // no search that ignores case.
            std::strcpy(s.nameBuffer, found->c_str());
            recordOpened(gone, name, s.nameBuffer, mode, f);
            NVReport::outputText("FileManager::open: opened '%s' with mode '%s'.\n", s.nameBuffer, mode);
            return f;
        }
    }
    NVReport::warning("FileManager::open: failed to open '%s' with given mode '%s' on any of paths in searchPaths, "
                      "even by ignoring case.\n",
                      name, mode);
    s.lastMissing = name;
    return nullptr;
}

// Takes the name as a complete path and tries no prefixes. It still goes through the shared table,
// so opening the same path again closes a stream that is still open on it.
std::FILE* FileManager::openAbsolute(const char* name, const char* mode) {
    FMState& s = S();
    if (!name || !mode) return nullptr;
    NVReport::outputText("FileManager::openAbsolute: begin. filename='%s'\n", name);
    lazyStart("FileManager::openAbsolute: had to startup FileManager. NV startup code needs to be re-designed!\n");

    bool matched = false;
    OpenFileInfo* gone = nullptr;
    std::FILE* known = reopenKnown(name, mode, true, &matched, &gone);
    NVReport::outputText("FileManager::openAbsolute: finished searching list of opened files.\n");
    if (matched) {
        // Without search paths there is nowhere else to look for a file that has gone.
        if (!known && gone) NVReport::warning("FileManager::openAbsolute: failed to open '%s'.\n", name);
        return known;
    }

    NVReport::outputText("FileManager::openAbsolute: looking for file with name 'as-is'.\n");
    if (compose("", name)) {
        NVReport::outputText("FileManager::openAbsolute: trying to open '%s' with mode '%s'.\n", s.nameBuffer, mode);
        if (std::FILE* f = nvplatform::OpenFile(s.nameBuffer, mode)) {
            // The given and the actual name are the same here, since nothing was put in front of
            // it.
            addFile(name, name, mode, f);
            NVReport::outputText("FileManager::openAbsolute: opened '%s' with mode '%s'.\n", s.nameBuffer, mode);
            return f;
        }
    }
    NVReport::warning("FileManager::openAbsolute: failed to open '%s'.\n", name);
    return nullptr;
}

// Enters a stream that is already open. The checks come before the first write, so a refused entry
// leaves the table as it was. It does not look for an existing record of the name; open() and
// openAbsolute() do that before they call it.
void FileManager::addFile(const char* givenName, const char* actualName, const char* mode, std::FILE* f) {
    FMState& s = S();
    // 1023 characters are what the 1024-byte name fields hold besides the terminator.
    if (std::strlen(givenName) > 1023) {
        NVReport::fatal("FileManager::addFile: strlen(given_filename) > SearchPathInfo::MAX_PATH_LENGTH. NV startup "
                        "code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    if (std::strlen(actualName) > 1023) {
        NVReport::fatal("FileManager::addFile: strlen(actual_filename) > SearchPathInfo::MAX_PATH_LENGTH. NV startup "
                        "code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    // Up to seven characters fit, so modes such as "rb" or "r+b" pass easily.
    if (std::strlen(mode) > size_t(SearchPathInfo::MAX_ACCESS_MODE_LENGTH - 1)) {
        NVReport::fatal("FileManager::addFile: strlen(access_mode) > SearchPathInfo::MAX_ACCESS_MODE_LENGTH. NV "
                        "startup code needs to be re-designed so we can allocate memory here!\n");
        return;
    }
    if (s.numOpenFiles >= MAX_OPEN_FILES) {
        NVReport::fatal("FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES. NV startup code needs to be "
                        "re-designed so we can allocate memory here!\n");
        return;
    }
    OpenFileInfo& r = s.openFiles[s.numOpenFiles];
    // The slot may hold a record from before a shutdown, which resets the count but not the
    // contents.
    std::memset(&r, 0, sizeof r);
    std::strcpy(r.givenName, givenName);
    std::strcpy(r.actualName, actualName);
    std::strcpy(r.accessMode, mode);
    r.file = f;
    r.size = measured(f);
    r.isOpen = true;
    r.timesOpened = 1;
    r.numReads = 0;
    NVReport::outputText("FileManager::addOpenFile: file '%s' added to list. size is %d.\n", r.actualName, r.size);
    s.numOpenFiles++;
    // As with the search paths, the last record is stored and then reported as fatal. Closed names
    // keep their slots, so the limit is on the records made since startup and not on the streams
    // open at one time.
    if (s.numOpenFiles >= MAX_OPEN_FILES)
        NVReport::fatal("FileManager::addOpenFile: numOpenFiles >= MAX_OPEN_FILES. NV startup code needs to be "
                        "re-designed so we can allocate memory here!\n");
}

// Closes only streams that the table knows; for another stream it warns and leaves it open. The
// record keeps its names, size and counters for reopening and for reportOpenFiles().
void FileManager::close(std::FILE* f) {
    if (!f) return;
    OpenFileInfo* r = recordOf(f);
    if (!r) {
        NVReport::warning("FileManager::close: trying to close unopened or unknown file!\n");
        return;
    }
    NVReport::outputText("FileManager::close: closing file '%s'.\n", r->actualName);
    std::fclose(f);
    r->isOpen = false;
    r->file = nullptr;
}

// Returns what fseek() returns, 0 on success, and -1 for a stream without an open record.
int FileManager::seek(std::FILE* f, int32_t offset, int origin) {
    if (!recordOf(f)) {
        NVReport::fatal("FileManager::seek: trying to seek into unopened or unknown file!\n");
        return -1;
    }
    return std::fseek(f, offset, origin);
}

// A stream the table does not know is still read, just not counted. numReads counts calls, not
// bytes, and includes calls that come back short.
size_t FileManager::read(void* buffer, size_t itemSize, size_t count, std::FILE* f) {
    OpenFileInfo* r = recordOf(f);
    if (!f || !buffer) return 0;
    if (r) r->numReads++;
    size_t got = std::fread(buffer, itemSize, count, f);
    // Code that reads until the data runs out gets this warning on its last call; it does not mean
    // that the file is damaged.
    if (got < count) NVReport::warning("FileManager::read: items_read(%d) != count(%d)\n", int(got), int(count));
    return got;
}

// Neither counts nor warns, so a caller that cares about a full disk has to compare the result
// with count itself.
size_t FileManager::write(const void* buffer, size_t itemSize, size_t count, std::FILE* f) {
    if (!f || !buffer) return 0;
    return std::fwrite(buffer, itemSize, count, f);
}

// Gives the size measured when the stream was opened. Data written since then is not included.
int32_t FileManager::getOpenFileSize(std::FILE* f) {
    OpenFileInfo* r = recordOf(f);
    if (!r) {
        NVReport::fatal("FileManager::getOpenFileSize: file not found.\n");
        return 0;
    }
    return r->size;
}

// Returns the length, or 0 on any failure, and an empty file counts as a failure. A buffer
// allocated here is freed and set back to null when the read falls short, while a buffer given by
// the caller may then be partly filled.
int FileManager::load(const char* name, char** buffer) {
    if (!buffer) return 0;
    std::FILE* f = open(name, "rb");
    if (!f) {
        NVReport::warning("FileManager::load: failed to load '%s'.\n", name);
        return 0;
    }
    int32_t len = getOpenFileSize(f);
    if (len <= 0) {
        NVReport::error("FileManager::load: len=%d.\n", len);
        NVReport::warning("FileManager::load: failed to load '%s'.\n", name);
        close(f);
        return 0;
    }
    bool allocated = false;
    if (!*buffer) {
        NVReport::outputText("FileManager::load: file '%s'. allocating %d bytes of memory\n", name, len);
        *buffer = new char[size_t(len)];
        allocated = true;
    }
    size_t got = read(*buffer, 1, size_t(len), f);
    if (got != size_t(len)) {
        // The stream and the block are released before fatal() is called, since that call may end
        // the program or may come back.
        close(f);
        if (allocated) {
            delete[] *buffer;
            *buffer = nullptr;
        }
        NVReport::fatal("FileManager::load: file '%s'. loaded(%d) != len(%d)\n", name, int(got), len);
        return 0;
    }
    close(f);
    return len;
}

// Lists closed records as well. The size shown is from the latest open, and the read count covers
// all opens of the name together.
void FileManager::reportOpenFiles() {
    FMState& s = S();
    NVReport::outputText("FileManager::reportOpenFiles:\n");
    NVReport::outputText(" open timesOpened         size numreads            givenName actualName\n");
    for (int i = 0; i < s.numOpenFiles; ++i) {
        const OpenFileInfo& r = s.openFiles[i];
        NVReport::outputText(r.isOpen ? "  yes %11d %12d %8d %20s %s\n" : "   no %11d %12d %8d %20s %s\n",
                             r.timesOpened, r.size, r.numReads, r.givenName, r.actualName);
    }
}

// The report comes first because it reads the records that are dropped below. They are dropped by
// resetting the count; the slots themselves are cleared when addFile() uses them again.
void FileManager::shutdown() {
    FMState& s = S();
    NVReport::outputText("FileManager::shutdown: stopping...\n");
    if (!s.started) return;
    reportOpenFiles();
    delete s.hdPath;
    delete s.cdPath;
    s.hdPath = nullptr;
    s.cdPath = nullptr;
    s.numSearchPaths = 0;
    s.numOpenFiles = 0;
    s.initialised = false;
    s.started = false;
    NVReport::outputText("FileManager::shutdown: stopped.\n");
}

bool FileManager::isStarted() { return S().started; }
int FileManager::getNumSearchPaths() { return S().numSearchPaths; }
// An index outside the list gives null, so a caller can count up until it gets null.
const char* FileManager::getSearchPath(int i) {
    FMState& s = S();
    return i >= 0 && i < s.numSearchPaths ? s.searchPaths[i].path : nullptr;
}
int FileManager::getNumOpenFiles() { return S().numOpenFiles; }
// Ignores case as open() does and returns the first match, open or closed. The pointer leads into
// the table, where the slot is used for another name after a restart.
const OpenFileInfo* FileManager::findOpenFileInfo(const char* givenName) {
    FMState& s = S();
    for (int i = 0; i < s.numOpenFiles; ++i)
        if (::strcasecmp(s.openFiles[i].givenName, givenName) == 0) return &s.openFiles[i];
    return nullptr;
}
