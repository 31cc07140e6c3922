#pragma once
// Into the world the way a player does it, by keys only: account and password typed, the
// preselected shard and the first character chosen with Enter.
#include <gtest/gtest.h>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline ::testing::AssertionResult EnterWorldByKeys(ProgramDriver& program, const char* account = "alice",
                                                   const char* password = "secret") {
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text(account), InputStep::Key(usage::Tab),
                 InputStep::Text(password), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }))
        return ::testing::AssertionFailure() << "no shard list";
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }))
        return ::testing::AssertionFailure() << "no character list";
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CApp::inGame == 1; }, 200))
        return ::testing::AssertionFailure() << "not in the world";
    return ::testing::AssertionSuccess();
}

}  // namespace nvtest
