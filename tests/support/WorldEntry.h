#pragma once
// Into the world by keys, as a player does from the fresh main menu against the demo shard:
// account and password, Enter; the preselected shard, Enter; the first character, Enter.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline void EnterWorldByKeys(ProgramDriver& program) {
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab),
                 InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
}

}  // namespace nvtest
