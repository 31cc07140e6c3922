#pragma once
// Into the world by keys, as a player does: the account and password typed on the login
// screen, Enter on the preselected shard, Enter on the first character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "support/ProgramDriver.h"

namespace nvtest {

inline ::testing::AssertionResult EnterWorldByKeys(ProgramDriver& program, const std::string& account = "alice",
                                                   const std::string& password = "secret") {
    program.WaitTicks(2);
    // A second login in the same run finds the fields filled from the first: they are emptied
    // by keys first.
    auto erase = [](const CLoginField* field) {
        std::vector<InputStep> keys;
        for (size_t i = 0; field && i < field->Text().size(); ++i) keys.push_back(InputStep::Key(usage::Backspace));
        return keys;
    };
    const auto* login = dynamic_cast<const CAcctLoginGump*>(CGumpManager::acctLoginGump);
    std::vector<InputStep> script{InputStep::Key(usage::Tab)};
    for (const InputStep& k : erase(login ? login->accountField : nullptr)) script.push_back(k);
    script.push_back(InputStep::Text(account));
    script.push_back(InputStep::Key(usage::Tab));
    for (const InputStep& k : erase(login ? login->passwordField : nullptr)) script.push_back(k);
    script.push_back(InputStep::Text(password));
    script.push_back(InputStep::Wait(1));
    script.push_back(InputStep::Key(usage::Enter));
    program.Run(script);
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
