#include "app/adapters/cloud/StoredAccount.h"

#include "app/ports/SecretStore.h"
#include "app/ports/SettingsList.h"

StoredAccount::StoredAccount(SettingsList& settings, SecretStore& secrets, std::function<void(bool)> userContents)
    : settings_(settings), secrets_(secrets), userContents_(std::move(userContents)) {}

bool StoredAccount::flag(const char* key) const { return settings_.getVelmoraDataforKey(QLatin1String(key)).toBool(); }

bool StoredAccount::isLoggedIn() const {
  if (!loggedIn_) loggedIn_ = flag(kLoggedInKey);
  return *loggedIn_;
}

std::optional<QString> StoredAccount::username() const {
  if (!username_) {
    const QVariant stored = settings_.getVelmoraDataforKey(QLatin1String(kUsernameKey));
    username_ = stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
  }
  return *username_;
}

std::optional<QString> StoredAccount::secret(const char* key, std::optional<QString>& kept) const {
  if (kept) return kept;
  const std::optional<QByteArray> stored = secrets_.lookupSecret(QLatin1String(key));
  if (stored) kept = QString::fromUtf8(*stored);
  return kept;
}

std::optional<QString> StoredAccount::authToken() const { return secret(kAuthTokenSecretKey, token_); }

std::optional<QString> StoredAccount::authTokenSecret() const {
  return secret(kAuthTokenSecretSecretKey, tokenSecret_);
}

void StoredAccount::forgetLogin() {
  loggedIn_.reset();
  username_.reset();
  token_.reset();
  tokenSecret_.reset();
}

bool StoredAccount::skipLoginPage() const { return flag(kSkipLoginPageKey); }

void StoredAccount::saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) {
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretKey), token.toUtf8());
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretSecretKey), tokenSecret.toUtf8());
  settings_.saveVelmoraData(userName, QLatin1String(kUsernameKey));
  settings_.saveVelmoraData(true, QLatin1String(kLoggedInKey));
  forgetLogin();
}

void StoredAccount::deleteCurrentLogin() {
  // Empty, not absent: the REST signing tells a signed-out login from none.
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretKey), QByteArray());
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretSecretKey), QByteArray());
  settings_.saveVelmoraData(QString(), QLatin1String(kUsernameKey));
  settings_.saveVelmoraData(false, QLatin1String(kLoggedInKey));
  forgetLogin();
}

void StoredAccount::deleteCurrentUserContents(bool clearData) {
  // Without a signed-in user there is nobody's content to clear; the shelf
  // decides what of the user's content goes and what stays.
  if (!isLoggedIn() || username().value_or(QString()).isEmpty() || !userContents_) return;
  userContents_(clearData);
}
