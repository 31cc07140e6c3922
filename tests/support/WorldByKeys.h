#pragma once
// Into the world by keys, as a player does: the account and password typed on the login
// screen, Enter on the preselected shard, Enter on the first character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline ::testing::AssertionResult EnterWorldByKeys(ProgramDriver& program, const std::string& account = "alice",
                                                   const std::string& password = "secret") {
    program.WaitTicks(2);
    program.Run({InputStep::Key(usage::Tab), InputStep::Text(account), InputStep::Key(usage::Tab),
                 InputStep::Text(password), InputStep::Wait(1), InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }))
        return ::testing::AssertionFailure() << "no shard screen";
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }))
        return ::testing::AssertionFailure() << "no character screen";
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CApp::inGame == 1; }, 200)) return ::testing::AssertionFailure() << "not in the world";
    program.WaitTicks(3);
    CGumpManager::KillFocus();
    return ::testing::AssertionSuccess();
}

// The packets of one id the shard received on game connections, in order.
inline std::vector<std::vector<uint8_t>> GamePackets(const ProgramDriver& program, uint8_t id) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& p : program.ShardSeen().gamePackets)
        if (!p.empty() && p[0] == id) out.push_back(p);
    return out;
}

// The first top-level gump of the class, or null.
template <class T>
T* TopLevel() {
    for (CGump* g = CGumpManager::firstGump; g; g = g->next)
        if (auto* t = dynamic_cast<T*>(g)) return t;
    return nullptr;
}

}  // namespace nvtest
