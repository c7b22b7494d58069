// The stored login until the object store's application-state row holds
// it: the user name, the account's flags and the server environment the
// login was made for in the settings list, the token and its secret in the
// secret store (the service or memory; never in the settings list, the
// store or a log), kept there with the user and environment they were made
// for (LoginSecret) and read back only for them. The login is answered from
// memory: the flag and the name are read from the settings list once, the
// token pair from the secret store at a launch (readStoredLogin), since the
// secret store may keep an answer waiting while the desktop asks the user
// something. This object is the login's only writer; a sign-in is in force
// at once and is written to the settings list only once the secret service
// has kept its secrets, so a later launch never finds a login without them:
// where the service did not keep them (it failed, its prompt was dismissed,
// there is none) the login holds for this run only. A sign-out's removal of
// the secrets is owed until the service confirms it (OwedSecretRemovals).
// Whether the shelf is in step with the cloud is not kept here but in the
// object store's application-state row, where the sync reads it; a
// "com.velmora.account.isCloudDataSynced" key that earlier versions left in
// the settings list is read by nobody. Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

#include "app/adapters/cloud/OwedSecretRemovals.h"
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
  // The secret store's key of the login's secrets.
  static constexpr const char* kLoginSecretKey = "accountLogin";
  // Where earlier versions kept the token pair, bound to no user: never
  // read, removed with every sign-out.
  static constexpr const char* kEarlierTokenKey = "authToken";
  static constexpr const char* kEarlierTokenSecretKey = "authTokenSecret";

  // `userContents` is the shelf's sign-out clean-up of the signed-in
  // user's models (with their folder when told true). `environmentInUse`
  // names the server environment in use by its key; without it a login
  // names no environment and none is taken for another's. Made at a
  // launch: the removals of secrets an earlier run still owed are asked
  // for first.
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
  bool isLoginForThisSessionOnly() const override;
  void deleteCurrentLogin() override;
  void deleteCurrentUserContents(bool clearData) override;

 private:
  bool flag(const char* key) const;
  // The environment the stored login names; empty when none.
  const QString& loginEnvironment() const;
  // A secret of the login as kept; unset when not read yet (or none stored).
  std::optional<QString> secret(const std::optional<QString>& kept) const;
  // The secrets read back at a launch, taken only when made for the stored
  // login's user and environment.
  void takeStoredSecrets(const std::optional<QByteArray>& stored);

  SettingsList& settings_;
  SecretStore& secrets_;
  std::function<void(bool)> userContents_;
  std::function<QString()> environmentInUse_;
  OwedSecretRemovals removals_;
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
  // The latest sign-in's secrets were not kept by the service.
  bool forThisSessionOnly_ = false;
};
