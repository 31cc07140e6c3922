#include "lib/AnimWriter.h"
#include "lib/ArtWriter.h"
#include "lib/CourseMapWriter.h"
#include "lib/CharacterCreationData.h"
#include "lib/ConfigWriter.h"
#include "lib/FontWriter.h"
#include "lib/GumpArtWriter.h"
#include "lib/HuesWriter.h"
#include "lib/UnicodeFontWriter.h"
#include "lib/InstallUpdate.h"
#include "lib/InstallWriter.h"
#include "lib/LanguageWriter.h"
#include "lib/LightWriter.h"
#include "lib/MidiWriter.h"
#include "lib/MovieWriter.h"
#include "lib/MultiWriter.h"
#include "lib/RadarWriter.h"
#include "lib/KeyNamesWriter.h"
#include "lib/RegionWriter.h"
#include "lib/SoundWriter.h"
#include "lib/TileDataWriter.h"
#include "lib/WorldWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* kUsage =
    "usage: norvane-mkdata DIR\n"
    "\n"
    "Writes a synthetic install folder into DIR (created when missing): the data files the\n"
    "client reads, with small synthetic contents, and a settings file whose ExePath points\n"
    "at DIR. The settings file is $NORVANE_SETTINGS when that variable is set, else\n"
    "DIR/settings.ini; run the client with NORVANE_SETTINGS set to the same file.\n"
    "\n"
    "Run again over an install, it replaces only the data files whose contents differ and\n"
    "leaves the player's own files (nv.cfg, Desktop\\ with desktops and macros, filter lists,\n"
    "chardata.mul) as they are.\n";

// One step per data format. Each format's writer adds its line here; later steps may
// replace files written by earlier ones.
bool WriteInstall(const std::string& dir) {
    bool ok = true;
    ok = datagen::WriteCacheDataFiles(dir) && ok; // map, statics, art, anim, sound, tex, gump, multi, skills
    ok = datagen::WriteArtFiles(dir) && ok;       // artidx.mul, art.mul: land diamonds and statics art
    ok = datagen::WriteTexmapFiles(dir) && ok;    // texidx.mul, texmaps.mul
    ok = datagen::WriteVerdata(dir) && ok;        // verdata.mul
    ok = datagen::WriteWorldFiles(dir) && ok;     // map0.mul, staidx0.mul, statics0.mul: the small world
    ok = datagen::WriteConfigFiles(dir) && ok;    // nv.cfg, login.cfg
    ok = datagen::WriteLanguageFiles(dir) && ok;  // language\langcode.iff and the sections
    ok = datagen::WriteDisplayFiles(dir) && ok;   // palette.mul, animinfo.mul, fonts.mul
    ok = datagen::WriteTileData(dir) && ok;       // tiledata.mul
    ok = datagen::WriteHueFiles(dir) && ok;       // hues.mul
    ok = datagen::WriteUnicodeFonts(dir) && ok;   // unifont.mul, unifont1.mul, unifont2.mul
    ok = datagen::WriteRegionFiles(dir) && ok;    // regions.mul
    ok = datagen::WriteGumpArtFiles(dir) && ok;   // gumpidx.mul, gumpart.mul: weather flakes
    ok = datagen::WriteAnimFiles(dir) && ok;      // anim.idx, anim.mul: figures and garments; animdata.mul
    ok = datagen::WriteLightFiles(dir) && ok;     // lightidx.mul, light.mul: round glows
    ok = datagen::WriteMultiFiles(dir) && ok;     // multi.idx, multi.mul: the house and a boat
    ok = datagen::WriteSoundFiles(dir) && ok;     // soundidx.mul, sound.mul: tones, noise, footsteps
    ok = datagen::WriteMusicFiles(dir) && ok;     // music\*.mid: the 49 songs of the table
    ok = datagen::WriteIntroMovie(dir + "/music/intro.wve") && ok;  // every frame kind and audio form
    ok = datagen::WriteCourseMapRle(dir) && ok;   // mzezudap.rle: the land outline of the course maps
    ok = datagen::WriteRadarColors(dir) && ok;    // radarcol.mul: land and static colours of the world
    ok = datagen::WriteKeyNames(dir) && ok;       // keynames.txt: the macro keys' names by scan code
    ok = datagen::WriteCharacterCreationFiles(dir) && ok;  // prof.txt, credits.dat, tutorial pages, their sections
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    std::string dir = std::filesystem::absolute(argv[1], ec).lexically_normal().string();
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "norvane-mkdata: cannot create folder '%s'\n", argv[1]);
        return 1;
    }
    // Everything is written beside the install first, then moved in file by file.
    const std::string staging = (std::filesystem::path(dir) / ".mkdata-new").string();
    std::filesystem::remove_all(staging, ec);
    std::filesystem::create_directories(staging, ec);
    if (!WriteInstall(staging)) {
        std::filesystem::remove_all(staging, ec);
        std::fprintf(stderr, "norvane-mkdata: could not write every file into '%s'\n", staging.c_str());
        return 1;
    }
    const datagen::InstallUpdate update = datagen::UpdateInstall(staging, dir);
    if (!update.ok) {
        std::fprintf(stderr, "norvane-mkdata: could not move every file into '%s'\n", dir.c_str());
        return 1;
    }
    const char* env = std::getenv("NORVANE_SETTINGS");
    std::string settings = env && *env ? env : (std::filesystem::path(dir) / "settings.ini").string();
    if (!datagen::WriteInstallSettings(settings, dir)) {
        std::fprintf(stderr, "norvane-mkdata: cannot write settings file '%s'\n", settings.c_str());
        return 1;
    }
    std::printf("norvane-mkdata: wrote install into '%s' (%d files written, %d unchanged, %d of the player's "
                "kept), settings '%s'\n",
                dir.c_str(), update.replaced, update.unchanged, update.kept, settings.c_str());
    return 0;
}
