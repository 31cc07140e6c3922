// The live-address table: after any sequence of adds, replacements and removals it answers
// exactly as a plain map of the same operations does, including across growth and the runs of
// entries that a removal has to close up.
#include "core/AddressTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {
const void* Address(uintptr_t a) { return reinterpret_cast<const void*>(a); }

// Checks every address the test ever used (and some it never did) against the reference.
void ExpectSame(const AddressTable& table, const std::map<uintptr_t, uintptr_t>& want,
                const std::vector<uintptr_t>& used) {
    ASSERT_EQ(table.size(), want.size());
    for (uintptr_t a : used) {
        const uintptr_t* got = table.Find(Address(a));
        auto it = want.find(a);
        if (it == want.end()) {
            EXPECT_EQ(got, nullptr) << a;
        } else {
            ASSERT_NE(got, nullptr) << a;
            EXPECT_EQ(*got, it->second) << a;
        }
    }
}

TEST(AddressTable, AnswersAsAPlainMapDoes) {
    struct Case {
        const char* name;
        uintptr_t base, stride;  // addresses base + k * stride: packed objects, pool slots, pages
        int keys, steps;
    } cases[] = {
        {"pool slots", 0x10000, 48, 3000, 40000},
        {"aligned blocks", 0x7f0000000000, 4096, 2000, 30000},
        {"few keys, many turns", 0x5000, 8, 40, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddressTable table;
        std::map<uintptr_t, uintptr_t> want;
        std::vector<uintptr_t> used;
        for (int k = 0; k < c.keys; ++k) used.push_back(c.base + uintptr_t(k) * c.stride);
        std::mt19937 rng(7);
        for (int step = 0; step < c.steps; ++step) {
            const uintptr_t a = used[rng() % used.size()];
            const uintptr_t v = rng();
            switch (rng() % 3) {
            case 0:
            case 1:
                table.Set(Address(a), v);
                want[a] = v;
                break;
            default:
                EXPECT_EQ(table.Erase(Address(a)), want.erase(a) == 1);
                break;
            }
            if (step % 997 == 0) ExpectSame(table, want, used);
        }
        ExpectSame(table, want, used);
        // Emptied again, in an order unlike the adds.
        for (size_t k = used.size(); k-- > 0;) {
            EXPECT_EQ(table.Erase(Address(used[k])), want.erase(used[k]) == 1);
        }
        ExpectSame(table, want, used);
        EXPECT_EQ(table.size(), 0u);
    }
}

TEST(AddressTable, NullAndUnknownAddresses) {
    AddressTable table;
    EXPECT_EQ(table.Find(nullptr), nullptr);
    EXPECT_FALSE(table.Erase(Address(0x1000)));  // empty: nothing to remove
    table.Set(nullptr, 5);                         // never a key
    EXPECT_EQ(table.size(), 0u);
    table.Set(Address(0x1000), 1);
    table.Set(Address(0x1000), 2);  // a replacement, not a second entry
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(*table.Find(Address(0x1000)), 2u);
    EXPECT_FALSE(table.Contains(Address(0x1008)));
    EXPECT_FALSE(table.Erase(Address(0x1008)));
    EXPECT_TRUE(table.Erase(Address(0x1000)));
    EXPECT_FALSE(table.Erase(Address(0x1000)));
    EXPECT_EQ(table.size(), 0u);
}
}  // namespace
