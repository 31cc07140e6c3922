#pragma once
#include <memory>
#include <optional>
#include <string>

namespace nvplatform {

// One password per account name, kept by the desktop's secret service. Where no such service
// runs, saving is unavailable: a password is never written anywhere in the clear.
class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // Whether passwords can be stored at all right now.
    virtual bool available() = 0;
    virtual bool store(const std::string& account, const std::string& password) = 0;
    virtual std::optional<std::string> read(const std::string& account) = 0;
    virtual bool erase(const std::string& account) = 0;
    virtual const char* backendName() const = 0;

    // The store the program uses: the Secret Service when built with it, else one that stores
    // nothing. NORVANE_CREDENTIALS=memory forces the in-memory store (headless runs),
    // =none the unavailable one.
    static CredentialStore& instance();
    // Replaces the store instance() returns (tests; null returns to the default choice).
    static void setInstanceForTests(std::unique_ptr<CredentialStore> store);

    static std::unique_ptr<CredentialStore> createMemory();
    static std::unique_ptr<CredentialStore> createUnavailable();
    // Null when the program was built without libsecret.
    static std::unique_ptr<CredentialStore> createSecretService();
};

} // namespace nvplatform
