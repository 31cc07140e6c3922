// The "Save Password" choice: the password reaches the credential store only, nv.cfg never holds
// it, and without a store nothing is saved and the caller is told so.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Config.h"
#include "login/AccountCredentials.h"
#include "platform/CredentialStore.h"

namespace {

using nvplatform::CredentialStore;

// Both the store instance and the config folder are process-wide, so each test installs its own
// store and TearDown puts both back.
class AccountCredentials : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // tests within one process reuse the name, so each relies on the removal in TearDown to
        // start empty.
        dir = std::filesystem::temp_directory_path() / ("nvcred-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        SetConfigFolderForTests(dir.string());
    }
    void TearDown() override {
        CredentialStore::setInstanceForTests(nullptr);
        SetConfigFolderForTests("");
        std::filesystem::remove_all(dir);
    }
    // Reads the file afresh on each call, so a copy taken before a save doesn't show it. A file
    // that can't be opened gives an empty string.
    std::string NvCfg() const {
        std::ifstream in(dir / "nv.cfg");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir;
};

TEST_F(AccountCredentials, SavedGoesToTheStoreAndForgottenIsErased) {
    CredentialStore::setInstanceForTests(CredentialStore::createMemory());
    EXPECT_TRUE(CanSavePassword());
    EXPECT_TRUE(SaveLoginChoice("alice", "pa55word", 1));
    EXPECT_EQ(SavedPassword("alice"), "pa55word");
    const std::string cfg = NvCfg();
    EXPECT_NE(cfg.find("AcctID=alice"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("RememberAcctPW=yes"), std::string::npos) << cfg;
    // The key itself is still written; the next check searches the whole file, so the password may
    // not turn up under another key either.
    EXPECT_NE(cfg.find("AcctPassword="), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("pa55word"), std::string::npos) << cfg;

    // Choice 0 with the same password must erase the entry stored above, not merely skip saving.
    EXPECT_TRUE(SaveLoginChoice("alice", "pa55word", 0));
    EXPECT_EQ(SavedPassword("alice"), "");
    EXPECT_NE(NvCfg().find("RememberAcctPW=no"), std::string::npos);

    // Stored anew so that forgetting has an entry to erase.
    SaveLoginChoice("alice", "again", 1);
    ForgetSavedPassword("alice");
    EXPECT_EQ(SavedPassword("alice"), "");
    const std::string after = NvCfg();
    EXPECT_NE(after.find("RememberAcctPW=no"), std::string::npos) << after;
    EXPECT_NE(after.find("NumPassTries=-1"), std::string::npos) << after;
    EXPECT_EQ(after.find("again"), std::string::npos) << after;
}

TEST_F(AccountCredentials, WithoutAStoreNothingIsSavedAndTheCallerKnows) {
    CredentialStore::setInstanceForTests(CredentialStore::createUnavailable());
    EXPECT_FALSE(CanSavePassword());
    EXPECT_FALSE(SaveLoginChoice("alice", "pa55word", 1));
    EXPECT_EQ(SavedPassword("alice"), "");
    EXPECT_EQ(NvCfg().find("pa55word"), std::string::npos);
}

}  // namespace
