#pragma once
// Into the world by keys, and what the tests that go there read of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CApp.h"
#include "gump/CGump.h"
#include "gump/CGumpManager.h"
#include "support/EnterWorldByKeys.h"
#include "support/ProgramDriver.h"

namespace nvtest {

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
