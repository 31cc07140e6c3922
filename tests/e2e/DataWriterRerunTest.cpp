// norvane-mkdata run a second time over an install a player has used (what every ./run.sh
// does): the player's files stay, data files are rewritten only when they differ, and a data
// file is replaced by a new file rather than rewritten in place (a running client has it mapped).
#include "support/ChildRun.h"
#include "tools/datagen/lib/InstallUpdate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {
namespace fs = std::filesystem;
using nvtest::ChildRun;

ino_t inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(DataWriterRerun, KeepsThePlayersFilesAndRewritesOnlyDataThatDiffers) {
    const fs::path dir = fs::temp_directory_path() / ("nv-mkdata-rerun-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path install = dir / "install";
    auto mkdata = [&] {
        ChildRun c;
        c.argv = {std::string(NV_BINARY_DIR) + "/norvane-mkdata", install.string()};
        c.env = {{"NORVANE_SETTINGS", (dir / "settings.ini").string()}};
        c.outFile = (dir / "out.txt").string();
        c.errFile = (dir / "err.txt").string();
        return nvtest::RunToEnd(c);
    };
    fs::create_directories(dir);
    ASSERT_EQ(mkdata(), 0) << ChildRun::read((dir / "err.txt").string());
    ASSERT_TRUE(fs::exists(install / "nv.cfg"));
    ASSERT_TRUE(fs::exists(install / "hues.mul"));
    std::string freshHues = ChildRun::read((install / "hues.mul").string());

    // The player changed an option, has a saved desktop with macros; a data file went bad.
    std::ofstream(install / "nv.cfg", std::ios::trunc) << "SoundVol=17\r\nMusic=off\r\n";
    const fs::path desktop = install / "Desktop" / "acct" / "Shard" / "Hero";
    fs::create_directories(desktop);
    std::ofstream(desktop / "macros.txt") << "the player's macros";
    std::ofstream(install / "hues.mul", std::ios::trunc) << "damaged";
    const ino_t mapBefore = inode(install / "map0.mul");
    const ino_t huesBefore = inode(install / "hues.mul");
    ASSERT_NE(mapBefore, 0u);

    ASSERT_EQ(mkdata(), 0) << ChildRun::read((dir / "err.txt").string());
    EXPECT_EQ(ChildRun::read((install / "nv.cfg").string()), "SoundVol=17\r\nMusic=off\r\n");
    EXPECT_EQ(ChildRun::read((desktop / "macros.txt").string()), "the player's macros");
    EXPECT_EQ(ChildRun::read((install / "hues.mul").string()), freshHues); // mended
    EXPECT_NE(inode(install / "hues.mul"), huesBefore);                   // by a new file
    EXPECT_EQ(inode(install / "map0.mul"), mapBefore);                    // the same bytes: left alone
    EXPECT_FALSE(fs::exists(install / ".mkdata-new"));
    const std::string out = ChildRun::read((dir / "out.txt").string());
    EXPECT_NE(out.find("1 of the player's kept"), std::string::npos) << out;

    fs::remove_all(dir);
}

// A player's file that is missing is written; one that is there is not, whatever it holds.
TEST(DataWriterRerun, UpdateMovesInOnlyWhatIsMissingOrDifferent) {
    const fs::path dir = fs::temp_directory_path() / ("nv-update-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path staging = dir / "install" / ".new", install = dir / "install";
    fs::create_directories(staging / "Desktop" / "a");
    auto put = [](const fs::path& p, const char* text) { std::ofstream(p, std::ios::trunc) << text; };
    put(staging / "nv.cfg", "new options");
    put(staging / "ignore.lst", "new list");
    put(staging / "Desktop" / "a" / "macros.txt", "new macros");
    put(staging / "a.mul", "same");
    put(staging / "b.mul", "new data");
    put(install / "ignore.lst", "player's list");
    put(install / "a.mul", "same");
    put(install / "b.mul", "old data");
    const datagen::InstallUpdate r = datagen::UpdateInstall(staging.string(), install.string());
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.replaced, 3); // nv.cfg and the macros (missing), b.mul (different)
    EXPECT_EQ(r.unchanged, 1);
    EXPECT_EQ(r.kept, 1);
    EXPECT_EQ(ChildRun::read((install / "nv.cfg").string()), "new options");
    EXPECT_EQ(ChildRun::read((install / "Desktop" / "a" / "macros.txt").string()), "new macros");
    EXPECT_EQ(ChildRun::read((install / "ignore.lst").string()), "player's list");
    EXPECT_EQ(ChildRun::read((install / "b.mul").string()), "new data");
    EXPECT_FALSE(fs::exists(staging));
    fs::remove_all(dir);
}

TEST(DataWriterRerun, WhichFilesArePlayers) {
    struct Row {
        const char* path;
        bool user;
    } rows[] = {
        {"nv.cfg", true},          {"NV.CFG", true},           {"Desktop/a/b/c/desktop.mul", true},
        {"desktop\\a\\m.txt", true}, {"ignore.lst", true},     {"chardata.mul", true},
        {"login.cfg", false},      {"map0.mul", false},        {"language/langcode.iff", false},
        {"hues.mul", false},
    };
    for (const Row& r : rows) EXPECT_EQ(datagen::IsUserFile(r.path), r.user) << r.path;
}

} // namespace
