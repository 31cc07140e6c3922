#include "login/AccountCredentials.h"

#include "core/Config.h"
#include "core/NVReport.h"
#include "platform/CredentialStore.h"

namespace {
nvplatform::CredentialStore& Store() { return nvplatform::CredentialStore::instance(); }
}  // namespace

bool CanSavePassword() { return Store().available(); }

std::string SavedPassword(const char* account) {
    if (!account || !account[0]) return std::string();
    return Store().read(account).value_or(std::string());
}

void ForgetSavedPassword(const char* account) {
    saveGlobalConfigDirective(CFG_RememberAcctPW, "no");
    saveGlobalConfigDirective(CFG_AcctPassword, "");
    saveGlobalConfigDirective(CFG_NumPassTries, "-1");
    if (account && account[0]) Store().erase(account);
}

bool SaveLoginChoice(const char* account, const char* password, int remember) {
    saveConfigDirective(CFG_AcctID, account ? account : "");
    saveGlobalConfigDirective(CFG_AcctPassword, "");
    if (!remember) {
        saveGlobalConfigDirective(CFG_RememberAcctPW, "no");
        if (account && account[0]) Store().erase(account);
        return true;
    }
    saveGlobalConfigDirective(CFG_RememberAcctPW, "yes");
    if (!account || !account[0]) return false;
    if (!Store().available() || !Store().store(account, password ? password : "")) {
        NVReport::warning("The account password could not be saved: no credential store is available.\n");
        return false;
    }
    return true;
}
