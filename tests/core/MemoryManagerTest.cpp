// The heap wrappers and the validity check: each failure gives its own message, and checking a
// dead pointer never reads the freed memory (ASan would see it).
#include "core/MemoryManager.h"

#include "core/NVReport.h"
#include "gump/CGump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Collects what NVReport emits so that tests can compare exact texts. Warnings and errors go to
// problems, output-level lines go to output, and reports of the remaining levels are dropped by
// the sink.
class MemoryManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        NVReport::resetForTests();
        NVReport::setLogFolder(::testing::TempDir());
        NVReport::setSink([this](NVReportLevel l, const std::string& t) {
            if (l == NVREPORT_WARNING || l == NVREPORT_ERROR) problems.push_back(t);
            else if (l == NVREPORT_OUTPUT) output.push_back(t);
        });
        // Throwing the code turns a program exit into an exception, so a fatal report fails the
        // running test instead of ending the whole test process.
        NVReport::setExitHook([](int code) { throw code; });
        NVReport::start();
        // Anything start() itself reported is discarded here, so each test counts only the reports
        // it causes.
        problems.clear();
        output.clear();
    }
    void TearDown() override {
        // The sink captures this, so it must be removed before the fixture and its vectors are
        // destroyed.
        NVReport::setSink(nullptr);
        NVReport::setExitHook(nullptr);
        NVReport::resetForTests();
    }
    std::vector<std::string> problems, output;
};

// The file name and line in these texts come from the arguments "a.cpp" and 7 that the tests pass,
// so both sides must change together.
const char* kNull = "MemoryManager::validateRawPointer: p == 0, from file 'a.cpp', line '7'\n";
const char* kFreed = "MemoryManager::validateRawPointer: p == 0xdddddddd, from file 'a.cpp', line '7'\n";
const char* kWord =
    "MemoryManager::validateRawPointer: validation_code != MemoryManager::VALID_OBJECT_BIT_PATTERN, from file "
    "'a.cpp', line '7'\n";

TEST_F(MemoryManagerTest, RawPointerChecksGiveTheirMessages) {
    uint32_t word = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    // This address is only compared, never dereferenced: validateRawPointer receives the word as a
    // separate argument.
    const void* freedFill = reinterpret_cast<const void*>(uintptr_t{0xDDDDDDDD});
    struct Row {
        const void* p;
        uint32_t code;
        bool ok;
        const char* message;
    } rows[] = {
        {nullptr, 0xFEEDBEEF, false, kNull},
        {freedFill, 0xFEEDBEEF, false, kFreed},
        {freedFill, 0, false, kFreed}, // whatever the word
        {&word, 0, false, kWord},      // a destroyed object's cleared word
        {&word, 0xFEEDBEEE, false, kWord},
        {&word, 0xFEEDBEEF, true, nullptr},
    };
    for (const Row& r : rows) {
        // Emptied for each row, since the size check below expects exactly one message from a
        // single call.
        problems.clear();
        EXPECT_EQ(MemoryManager::validateRawPointer(r.p, r.code, "a.cpp", 7), r.ok);
        if (r.message) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0], r.message);
        } else {
            EXPECT_TRUE(problems.empty());
        }
    }
}

TEST_F(MemoryManagerTest, ObjectCheckIsALookupForDeadObjects) {
    // Sixteen bytes hold four 32-bit words; the check looks at the first, so writing block[0] is
    // enough to make the block pass or fail.
    auto* block = static_cast<uint32_t*>(MemoryManager::GetMem(16));
    ASSERT_NE(block, nullptr);
    block[0] = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    EXPECT_TRUE(MemoryManager::validateObject(block, "a.cpp", 7));
    block[0] = 0; // a live block whose word was cleared
    EXPECT_FALSE(MemoryManager::validateObject(block, "a.cpp", 7));
    block[0] = MemoryManager::VALID_OBJECT_BIT_PATTERN;
    // A null result means the block was released. The local pointer keeps its old address on
    // purpose, to be checked as a dead one below.
    EXPECT_EQ(MemoryManager::FreeMem(block, "test"), nullptr);
    problems.clear();
    // Freed: the check must not read the block (under ASan a read would fail the test).
    EXPECT_FALSE(MemoryManager::validateObject(block, "a.cpp", 7));
    ASSERT_EQ(problems.size(), 1u);
    // A freed block gives the same message as a live block with a wrong word, so the text alone
    // does not tell the two apart.
    EXPECT_EQ(problems[0], kWord);
    problems.clear();
    EXPECT_FALSE(MemoryManager::validateObject(nullptr, "a.cpp", 7));
    EXPECT_EQ(problems[0], kNull);

    // The same check on a real object: it passes once the constructor has run and fails after
    // delete, although g still holds the old address.
    auto* g = new CGump;
    EXPECT_TRUE(NV_VALIDATE_OBJECT(g));
    delete g;
    EXPECT_FALSE(MemoryManager::validateObject(g, "a.cpp", 7));
}

TEST_F(MemoryManagerTest, GetMemAndFreeMemEdges) {
    // The count is compared with this starting value, not with zero, because other blocks may
    // already be live.
    const size_t live = MemoryManager::liveBlockCount();
    // A zero size is reported, yet the call may still return a block, which is why the pointer is
    // tested below and then freed.
    void* zero = MemoryManager::GetMem(0);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "MemoryManager::GetMem: size <= 0\n");
    // A zero-size block is still a block, and it has no word to read.
    problems.clear();
    if (zero) {
        EXPECT_FALSE(MemoryManager::validateObject(zero, "a.cpp", 7));
    }
    MemoryManager::FreeMem(zero, "zero");
    EXPECT_EQ(MemoryManager::liveBlockCount(), live);

    void* fill = reinterpret_cast<void*>(uintptr_t{0xDDDDDDDD});
    EXPECT_EQ(MemoryManager::FreeMem(nullptr, "t"), nullptr);
    // FreeMem hands back a pointer it did not free, so a non-null result equal to the argument
    // means nothing was released.
    EXPECT_EQ(MemoryManager::FreeMem(fill, "t"), fill);
    int onStack = 0;
    problems.clear();
    EXPECT_EQ(MemoryManager::FreeMem(&onStack, "t"), &onStack); // never given by GetMem: refused
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(MemoryManagerTest, StartAndShutdownReportAtOutputLevel) {
    // Set by hand so the result does not depend on whether an earlier test left the manager
    // started.
    MemoryManager::running = 0;
    MemoryManager::start();
    MemoryManager::start();
    MemoryManager::shutdown();
    // The second start() adds only its first line, without "started", and a single shutdown() then
    // brings running back to 0, so starts do not nest.
    const std::vector<std::string> want = {
        "MemoryManager::start\n",
        "MemoryManager::started\n",
        "MemoryManager::start\n",
        "MemoryManager::shutdown: stopping...\n",
        "MemoryManager::report:\n",
        " MemoryManager__OVERLOAD_GLOBAL_NEW_AND_DELETE not defined. nothing to report.\n",
        "MemoryManager::stopped.\n",
    };
    EXPECT_EQ(output, want);
    EXPECT_EQ(MemoryManager::running, 0);
}
} // namespace
