#pragma once
// The program's options for a run with the test's own scripted messenger: the shard gives the
// player a messenger number, and the install has a messenger program that ends at once (the
// test's messenger already serves the port of the settings).
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/Settings.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"

namespace nvtest {

inline ProgramDriver::Options WithMessenger(uint16_t port) {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    o.shard.messengerId = 77;
    o.prepareInstall = [port](const std::string& dir) {
        const std::string path = dir + "/ktx.exe";
        std::ofstream(path) << "#!/bin/sh\nexit 0\n";
        ::chmod(path.c_str(), 0755);
        nvplatform::Settings::set("Messenger/Port", std::to_string(port));
    };
    return o;
}

} // namespace nvtest
