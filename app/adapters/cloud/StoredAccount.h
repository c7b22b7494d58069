// The stored login until the object store's application-state row holds
// it: the user name, the account's flags and the server environment the
// login was made for in the settings list, the token and its secret in the
// secret store (the service or memory; never in the settings list, the
// store or a log). The login is answered from memory: the flag and the name
// are read from the settings list once, the token pair from the secret
// store at a launch (readStoredLogin), since the secret store may keep an
// answer waiting while the desktop asks the user something. This object is
// the login's only writer; a sign-in is in force at once and is written to
// the settings list only once its secrets are kept, so a later launch never
// finds a login without them. Whether the shelf is in step with the cloud
// is not kept here but in the object store's application-state row, where
// the sync reads it; a "com.velmora.account.isCloudDataSynced" key that
// earlier versions left in the settings list is read by nobody. Main thread
// only.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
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
  // The key of the server environment the login was made for.
  static constexpr const char* kEnvironmentKey = "com.velmora.account.environment";
  static constexpr const char* kAuthTokenSecretKey = "authToken";
  static constexpr const char* kAuthTokenSecretSecretKey = "authTokenSecret";

  // `userContents` is the shelf's sign-out clean-up of the signed-in
  // user's models (with their folder when told true). `environmentInUse`
  // names the server environment in use by its key; without it a login
  // names no environment and none is taken for another's.
  StoredAccount(SettingsList& settings, SecretStore& secrets, std::function<void(bool)> userContents,
                std::function<QString()> environmentInUse = {});

  bool isLoggedIn() const override;
  std::optional<QString> username() const override;
  std::optional<QString> authToken() const override;
  std::optional<QString> authTokenSecret() const override;
  bool skipLoginPage() const override;
  bool isLoginForAnotherEnvironment() const override;
  void readStoredLogin(QObject* context, std::function<void()> read) override;
  void saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) override;
  void whenLoginSaved(QObject* context, std::function<void()> saved) override;
  void deleteCurrentLogin() override;
  void deleteCurrentUserContents(bool clearData) override;

 private:
  bool flag(const char* key) const;
  // A secret of the login as kept; unset when not read yet (or none stored).
  std::optional<QString> secret(const std::optional<QString>& kept) const;

  SettingsList& settings_;
  SecretStore& secrets_;
  std::function<void(bool)> userContents_;
  std::function<QString()> environmentInUse_;
  // The secret store's answers come only while this object lives.
  QObject lifetime_;
  // Counts the sign-ins and sign-outs: secrets that come back after a later
  // one are not taken.
  std::uint64_t changes_ = 0;
  // The login as last read or written; in memory only, never logged.
  mutable std::optional<bool> loggedIn_;
  mutable std::optional<std::optional<QString>> username_;
  mutable std::optional<QString> environment_;
  std::optional<QString> token_;
  std::optional<QString> tokenSecret_;
};
