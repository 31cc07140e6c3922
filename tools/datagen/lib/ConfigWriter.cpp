#include "ConfigWriter.h"

#include <cstdio>

namespace datagen {

std::string BuildConfigText(const ConfigLines& lines, const std::string& eol) {
    std::string out;
    for (const auto& [name, value] : lines) out += name + "=" + value + eol;
    return out;
}

bool WriteConfigFile(const std::string& path, const ConfigLines& lines, const std::string& eol) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::string text = BuildConfigText(lines, eol);
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

ConfigLines DefaultNvCfg() {
    return {
        {"PlayerName", "NV Player"}, {"AcctID", ""},          {"Sound", "on"},         {"SoundVol", "200"},
        {"Music", "on"},             {"MusicVol", "160"},     {"FullScreen", "off"},   {"FullScreenRes", "640x480"},
        {"GamePlayWindowSize", "640x480"}, {"ShowIntroAnim", "off"}, {"ClientFirstLaunch", "yes"},
        {"UseVerData", "on"},        {"CacheSize", "25"},     {"EnableMessenger", "on"},
        {"UserLanguageCodeString", "enu"},
        // The chat's muted and operator names and the muted users' text, in their own hues but
        // light enough to read on the chat's black panes (the built-in ones are too dark).
        {"ChatColorMutedName", "#6080f8"}, {"ChatColorMutedText", "#90b0f8"}, {"ChatColorOpsName", "#c060f8"},
        // Tooltips stand on the pale frame 3000: dark ink (its outline keeps it bold).
        {"ToolTipTextColor", "#182040"},
    };
}

ConfigLines LoginCfg(const std::vector<std::string>& servers) {
    ConfigLines lines;
    for (const std::string& s : servers) lines.emplace_back("LoginServer", s);
    return lines;
}

bool WriteConfigFiles(const std::string& dir, const std::string& loginServer) {
    bool ok = WriteConfigFile(dir + "/nv.cfg", DefaultNvCfg());
    ok = WriteConfigFile(dir + "/login.cfg", LoginCfg({loginServer})) && ok;
    return ok;
}

} // namespace datagen
