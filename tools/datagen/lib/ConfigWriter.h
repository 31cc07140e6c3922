#pragma once
#include <string>
#include <utility>
#include <vector>

namespace datagen {

// nv.cfg and login.cfg: lines of a directive name, '=' and the value.
using ConfigLines = std::vector<std::pair<std::string, std::string>>;

// The text of a configuration file; every line ends in eol.
std::string BuildConfigText(const ConfigLines& lines, const std::string& eol = "\r\n");
bool WriteConfigFile(const std::string& path, const ConfigLines& lines, const std::string& eol = "\r\n");

// The nv.cfg of a fresh install: the settings a synthetic install plays with.
ConfigLines DefaultNvCfg();
// login.cfg with one LoginServer line per "host,port" entry.
ConfigLines LoginCfg(const std::vector<std::string>& servers);

// Writes DIR/nv.cfg and DIR/login.cfg (login server 127.0.0.1, the test shard's default port).
bool WriteConfigFiles(const std::string& dir, const std::string& loginServer = "127.0.0.1,2593");

} // namespace datagen
