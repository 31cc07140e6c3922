#pragma once
// Into the world the way a player does it, by keys only: the account and password typed on the
// login screen, Enter on the preselected shard, Enter on the first character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGumpManager.h"
#include "login/CAcctLoginGump.h"
#include "login/CLoginField.h"
#include "support/ProgramDriver.h"
#include "tools/testshard/lib/TestShard.h"

namespace nvtest {

// How EnterWorldByKeys logs in, and what it does once in the world.
struct EntryByKeys {
    std::string account = "alice";
    std::string password = "secret";
    // False when the login remembers the account from an earlier run: the password field has
    // the keys, and only the password is typed.
    bool typeAccount = true;
    // Three more ticks once in the world, then no window keeps the keys.
    bool settle = true;
};

// The keys that type a login on the account screen: Tab from the password field (which has
// the keys) to the account, then each field emptied of what it holds and typed anew.
inline std::vector<InputStep> LoginKeys(const std::string& account, const std::string& password,
                                        bool typeAccount = true) {
    const auto* login = dynamic_cast<const CAcctLoginGump*>(CGumpManager::acctLoginGump);
    auto typeInto = [](std::vector<InputStep>& keys, const CLoginField* field, const std::string& text) {
        for (size_t i = 0; field && i < field->Text().size(); ++i) keys.push_back(InputStep::Key(usage::Backspace));
        keys.push_back(InputStep::Text(text));
    };
    std::vector<InputStep> keys;
    if (typeAccount) {
        keys.push_back(InputStep::Key(usage::Tab));
        typeInto(keys, login ? login->accountField : nullptr, account);
        keys.push_back(InputStep::Key(usage::Tab));
    }
    typeInto(keys, login ? login->passwordField : nullptr, password);
    keys.push_back(InputStep::Wait(1));
    return keys;
}

inline ::testing::AssertionResult EnterWorldByKeys(ProgramDriver& program, const EntryByKeys& how = {}) {
    program.WaitTicks(2);
    // A second login in the same run finds the fields filled from the first: LoginKeys empties
    // them first.
    std::vector<InputStep> keys = LoginKeys(how.account, how.password, how.typeAccount);
    keys.push_back(InputStep::Key(usage::Enter));
    program.Run(keys);
    if (!program.WaitUntil([] { return CGumpManager::caldMapGump != nullptr; }))
        return ::testing::AssertionFailure() << "no shard list";
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CGumpManager::playCharGump != nullptr; }))
        return ::testing::AssertionFailure() << "no character list";
    program.WaitTicks(1);
    program.Run({InputStep::Key(usage::Enter)});
    if (!program.WaitUntil([] { return CApp::inGame == 1; }, 200))
        return ::testing::AssertionFailure() << "not in the world";
    if (how.settle) {
        program.WaitTicks(3);
        CGumpManager::KillFocus();
    }
    return ::testing::AssertionSuccess();
}

// The options of a run against the demo shard.
inline ProgramDriver::Options DemoShardRun() {
    ProgramDriver::Options o;
    o.shard = testshard::DemoShardOptions();
    return o;
}

// The program started the production way and in the world by keys, settled.
inline ::testing::AssertionResult StartInWorld(ProgramDriver& program) {
    if (!program.Start()) return ::testing::AssertionFailure() << "the program did not start";
    return EnterWorldByKeys(program);
}

}  // namespace nvtest
