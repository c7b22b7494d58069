// The stored login until the object store's application-state row holds
// it: the user name and the account's flags in the settings list, the
// token and its secret in the secret store (the service or memory; never
// in the settings list, the store or a log). The login (flag, name, token
// pair) is read once and then answered from memory, since a sync asks for
// it at every file and the secret store may block; this object is its only
// writer, and each write drops the kept copy. Whether the shelf is in step
// with the cloud is not kept here but in the store's application-state row,
// where the sync reads it; a "com.velmora.account.isCloudDataSynced" key that
// earlier versions left in the settings list is read by nobody. Main thread
// only.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "app/ports/AccountStore.h"

class SecretStore;
class SettingsList;

class StoredAccount : public AccountStore {
 public:
  static constexpr const char* kUsernameKey = "com.velmora.account.username";
  static constexpr const char* kLoggedInKey = "com.velmora.account.isLoggedIn";
  static constexpr const char* kSkipLoginPageKey = "com.velmora.account.skipLoginPage";
  static constexpr const char* kAuthTokenSecretKey = "authToken";
  static constexpr const char* kAuthTokenSecretSecretKey = "authTokenSecret";

  // `userContents` is the shelf's sign-out clean-up of the signed-in
  // user's models (with their folder when told true).
  StoredAccount(SettingsList& settings, SecretStore& secrets, std::function<void(bool)> userContents);

  bool isLoggedIn() const override;
  std::optional<QString> username() const override;
  std::optional<QString> authToken() const override;
  std::optional<QString> authTokenSecret() const override;
  bool skipLoginPage() const override;
  void saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) override;
  void deleteCurrentLogin() override;
  void deleteCurrentUserContents(bool clearData) override;

 private:
  bool flag(const char* key) const;
  // The secret under `key`, kept once found (an absent one is looked up
  // again: the secret service may have been locked).
  std::optional<QString> secret(const char* key, std::optional<QString>& kept) const;
  void forgetLogin();

  SettingsList& settings_;
  SecretStore& secrets_;
  std::function<void(bool)> userContents_;
  // The login as last read; in memory only, never logged.
  mutable std::optional<bool> loggedIn_;
  mutable std::optional<std::optional<QString>> username_;
  mutable std::optional<QString> token_;
  mutable std::optional<QString> tokenSecret_;
};
