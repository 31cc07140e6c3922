#pragma once
// An install that windows draw from, for programs that run the client's managers without the
// whole program (fuzz targets, benchmarks): the data writer's cache files with its gump art and
// static art and its Unicode fonts, with the file manager, the cache and the language manager
// started on it as the program starts them. The Settings file must already be chosen; language
// files wanted by the caller go into the folder first.
#include <string>

#include "core/CApp.h"
#include "core/CDHDCache.h"
#include "core/FileManager.h"
#include "core/LanguageManager.h"
#include "platform/Settings.h"
#include "tools/datagen/lib/ArtWriter.h"
#include "tools/datagen/lib/GumpArtWriter.h"
#include "tools/datagen/lib/InstallWriter.h"
#include "tools/datagen/lib/UnicodeFontWriter.h"

namespace nvtest {

// False when a file could not be written.
inline bool StartDrawingInstallIn(const std::string& folder) {
    if (!datagen::WriteCacheDataFiles(folder) || !datagen::WriteGumpArtFiles(folder) ||
        !datagen::WriteArtFiles(folder) || !datagen::WriteUnicodeFonts(folder))
        return false;
    nvplatform::Settings::set("ExePath", folder + "/");
    nvplatform::Settings::set("InstCDPath", folder + "/cd/");
    CApp::hdConfig = 1;
    CDHDCache::setCacheBytes(8 << 20);
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    LanguageManager::setPreloadEnabled(false);
    LanguageManager::startup();
    return true;
}

} // namespace nvtest
