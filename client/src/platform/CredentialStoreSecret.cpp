// The Secret Service backend (libsecret): the desktop's keyring holds one password per account.
#include "platform/CredentialStore.h"

#ifdef NV_HAVE_LIBSECRET
#include <libsecret/secret.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace nvplatform {

namespace {

// The string attribute "account" is the key by which store, read and erase find the same item; the
// entry with a null name ends the list.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.norvane.Client.Account",
        SECRET_SCHEMA_NONE,
        {
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &s;
}

// A session bus must exist before libsecret is asked anything: without one it would try to
// start a bus of its own.
bool sessionBusPresent() {
    if (const char* addr = std::getenv("DBUS_SESSION_BUS_ADDRESS"); addr && *addr) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
        struct stat st {};
        // Without the variable, the bus is expected in the runtime folder: /run/user/1000 gives
        // /run/user/1000/bus.
        std::string bus = std::string(run) + "/bus";
        return ::stat(bus.c_str(), &st) == 0;
    }
    return false;
}

// Store, read and erase ask available() first and go no further without a service. Errors from
// libsecret are freed and not passed on; the caller sees only false or nullopt.
class SecretServiceCredentialStore final : public CredentialStore {
public:
    bool available() override {
        if (checked_) return available_;
        // Set before the probe, so a failed one counts too: the first answer holds for this
        // object's life, and a service that starts later is not noticed.
        checked_ = true;
        if (!sessionBusPresent()) return available_ = false;
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
        if (error) g_error_free(error);
        available_ = service != nullptr;
        // Only the answer is needed, so the reference that secret_service_get_sync returned is
        // given back.
        if (service) g_object_unref(service);
        return available_;
    }
    bool store(const std::string& account, const std::string& password) override {
        if (!available()) return false;
        GError* error = nullptr;
        std::string label = "Norvane Online account " + account;
        // An item with the same account is replaced, not added beside it. The last nullptr ends
        // the attribute list and must stay.
        gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                                 nullptr, &error, "account", account.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok;
    }
    std::optional<std::string> read(const std::string& account) override {
        if (!available()) return std::nullopt;
        GError* error = nullptr;
        gchar* pw = secret_password_lookup_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
        if (error) g_error_free(error);
        // Null both when the account has no item and when the lookup failed.
        if (!pw) return std::nullopt;
        std::string out = pw;
        secret_password_free(pw);
        return out;
    }
    bool erase(const std::string& account) override {
        if (!available()) return false;
        GError* error = nullptr;
        // Also false when there was no item to remove.
        gboolean ok = secret_password_clear_sync(schema(), nullptr, &error, "account", account.c_str(), nullptr);
        if (error) g_error_free(error);
        return ok;
    }
    const char* backendName() const override { return "secret-service"; }

private:
    bool checked_ = false;
    bool available_ = false;
};

}  // namespace

std::unique_ptr<CredentialStore> CredentialStore::createSecretService() {
    return std::make_unique<SecretServiceCredentialStore>();
}

}  // namespace nvplatform

#else

namespace nvplatform {
// The null makes the default choice fall through to the unavailable store.
std::unique_ptr<CredentialStore> CredentialStore::createSecretService() { return nullptr; }
}  // namespace nvplatform

#endif
