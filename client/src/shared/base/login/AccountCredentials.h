#pragma once
#include <string>

// The "Save Password" choice of the account login. The password itself never goes to nv.cfg
// (AcctPassword stays empty there); when saving is chosen it goes to the desktop's credential
// store under the account name, and without such a store it is not saved at all.

// Whether the credential store can keep a password now (no Secret Service: no).
bool CanSavePassword();
// The password saved for the account; empty when none is, or when remembering is off.
std::string SavedPassword(const char* account);
// What the account login panel does when built with remembering off: RememberAcctPW=no, an empty
// AcctPassword and NumPassTries=-1 in the global nv.cfg, and the account's saved credential
// erased.
void ForgetSavedPassword(const char* account);
// What the login arrow saves once the login packet is out: AcctID, and with remember set
// RememberAcctPW=yes and the password in the credential store; else RememberAcctPW=no and the
// credential erased. AcctPassword is written empty either way. Returns false when the password
// was to be saved but the store could not keep it.
bool SaveLoginChoice(const char* account, const char* password, int remember);
