/*
 * Provides the password stores that need no desktop service and picks the one the program uses.
 * CredentialStore::instance makes its choice on the first call and keeps the result in one
 * function-local pointer; null there means that no choice has been made yet. setInstanceForTests
 * puts another store, or null, into the same pointer.
 */
#include "platform/CredentialStore.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace nvplatform {

namespace {

// Holds passwords for the run only (tests and headless runs); nothing reaches a disk.
class MemoryCredentialStore final : public CredentialStore {
public:
    bool available() override { return true; }
    bool store(const std::string& account, const std::string& password) override {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_[account] = password;
        return true;
    }
    std::optional<std::string> read(const std::string& account) override {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(account);
        // An unknown account gives nullopt, so a stored empty password stays distinct from a
        // missing one.
        if (it == entries_.end()) return std::nullopt;
        return it->second;
    }
    bool erase(const std::string& account) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return entries_.erase(account) > 0;
    }
    const char* backendName() const override { return "memory"; }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> entries_;
};

// Where no secret service runs: saving is unavailable, and nothing is ever written instead.
class UnavailableCredentialStore final : public CredentialStore {
public:
    bool available() override { return false; }
    bool store(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> read(const std::string&) override { return std::nullopt; }
    bool erase(const std::string&) override { return false; }
    const char* backendName() const override { return "none"; }
};

std::unique_ptr<CredentialStore>& current() {
    static std::unique_ptr<CredentialStore> store;
    return store;
}

std::unique_ptr<CredentialStore> chooseDefault() {
    // The variable is looked at first, so a forced store keeps the Secret Service one from being
    // created; any other value counts as unset.
    const char* force = std::getenv("NORVANE_CREDENTIALS");
    if (force && std::strcmp(force, "memory") == 0) return CredentialStore::createMemory();
    if (force && std::strcmp(force, "none") == 0) return CredentialStore::createUnavailable();
    // Only a null result falls through. A store that finds no running service is still returned
    // here and reports that through available().
    if (auto secret = CredentialStore::createSecretService()) return secret;
    return CredentialStore::createUnavailable();
}

}  // namespace

std::unique_ptr<CredentialStore> CredentialStore::createMemory() { return std::make_unique<MemoryCredentialStore>(); }
std::unique_ptr<CredentialStore> CredentialStore::createUnavailable() {
    return std::make_unique<UnavailableCredentialStore>();
}

CredentialStore& CredentialStore::instance() {
    auto& s = current();
    if (!s) s = chooseDefault();
    return *s;
}

// The old store is destroyed here, so a reference obtained from instance() earlier must not be
// used afterwards.
void CredentialStore::setInstanceForTests(std::unique_ptr<CredentialStore> store) { current() = std::move(store); }

}  // namespace nvplatform
