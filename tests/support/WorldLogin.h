#pragma once
// Into the world by keys, as a player does on the demo shard: the account (unless the login
// remembers it from an earlier run), the password, the preselected shard, the first character.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline void EnterWorldByKeys(ProgramDriver& program, bool typeAccount = true) {
    program.WaitTicks(2);
    if (typeAccount) program.Run({InputStep::Key(usage::Tab), InputStep::Text("alice"), InputStep::Key(usage::Tab)});
    program.Run({InputStep::Text("secret"), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }));
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }));
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    ASSERT_TRUE(program.WaitUntil([] { return CApp::inGame == 1; }, 200));
    program.WaitTicks(3);
}

}  // namespace nvtest
