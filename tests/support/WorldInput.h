#pragma once
// What the text windows' end-to-end tests do with the keyboard and mouse in the world.
#include <gtest/gtest.h>

#include <string>

#include "support/ProgramDriver.h"

namespace nvtest {

// Says a line on the speech line (the shard's triggers listen to speech).
inline void Say(ProgramDriver& program, const std::string& line) {
    program.Run({InputStep::Text(line), InputStep::Key(usage::Enter)});
}

// A left click at a screen point: move, press, release.
inline void ClickAt(ProgramDriver& program, int x, int y) {
    program.Run({InputStep::Move(x, y), InputStep::Press(), InputStep::Release()});
}

}  // namespace nvtest
