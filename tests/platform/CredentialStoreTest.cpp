/*
 * Runs the credential stores through their common interface: one in memory, one that is
 * unavailable, and the Secret Service one cut off from its bus. The last test picks the shared
 * instance by environment variable and resets it before each lookup so that the choice is made
 * anew. Environment changes reach the whole process, so the tests undo them at their end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/CredentialStore.h"

using nvplatform::CredentialStore;

TEST(CredentialStoreTest, MemoryStoreKeepsOnePasswordPerAccount) {
    auto s = CredentialStore::createMemory();
    EXPECT_TRUE(s->available());
    EXPECT_FALSE(s->read("a").has_value());
    EXPECT_TRUE(s->store("a", "one"));
    EXPECT_TRUE(s->store("b", "two"));
    EXPECT_TRUE(s->store("a", "three"));
    EXPECT_EQ(*s->read("a"), "three");
    EXPECT_EQ(*s->read("b"), "two");
    EXPECT_TRUE(s->erase("a"));
    EXPECT_FALSE(s->read("a").has_value());
    // Erasing tells whether there was an entry to remove, so the second call fails.
    EXPECT_FALSE(s->erase("a"));
}

TEST(CredentialStoreTest, WithoutASecretServiceNothingIsStored) {
    auto none = CredentialStore::createUnavailable();
    EXPECT_FALSE(none->available());
    EXPECT_FALSE(none->store("a", "pw"));
    EXPECT_FALSE(none->read("a").has_value());

    // No session bus: the Secret Service backend reports itself unavailable without asking.
    std::string saveBus = getenv("DBUS_SESSION_BUS_ADDRESS") ? getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    // Copied into a string because the pointer from getenv may not survive the setenv below.
    std::string saveRun = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
    auto empty = std::filesystem::temp_directory_path() / ("nvcred-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Unsetting the address is not enough: D-Bus clients can fall back to a socket named bus in
    // the runtime folder, so that is pointed at an empty one.
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    // The checks apply only when this backend can be created at all.
    if (auto secret = CredentialStore::createSecretService()) {
        EXPECT_FALSE(secret->available());
        EXPECT_FALSE(secret->store("a", "pw"));
        EXPECT_FALSE(secret->read("a").has_value());
    }
    if (!saveBus.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saveBus.c_str(), 1);
    if (!saveRun.empty()) setenv("XDG_RUNTIME_DIR", saveRun.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(empty);
}

TEST(CredentialStoreTest, EnvironmentChoosesTheStore) {
    setenv("NORVANE_CREDENTIALS", "memory", 1);
    CredentialStore::setInstanceForTests(nullptr);
    EXPECT_STREQ(CredentialStore::instance().backendName(), "memory");
    setenv("NORVANE_CREDENTIALS", "none", 1);
    CredentialStore::setInstanceForTests(nullptr);
    EXPECT_STREQ(CredentialStore::instance().backendName(), "none");
    unsetenv("NORVANE_CREDENTIALS");
    CredentialStore::setInstanceForTests(nullptr);
}
