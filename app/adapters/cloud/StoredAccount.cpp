#include "app/adapters/cloud/StoredAccount.h"

#include <QPointer>

#include "app/ports/SecretStore.h"
#include "app/ports/SettingsList.h"

StoredAccount::StoredAccount(SettingsList& settings, SecretStore& secrets, std::function<void(bool)> userContents,
                             std::function<QString()> environmentInUse)
    : settings_(settings),
      secrets_(secrets),
      userContents_(std::move(userContents)),
      environmentInUse_(std::move(environmentInUse)) {}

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

std::optional<QString> StoredAccount::secret(const std::optional<QString>& kept) const {
  if (kept) return kept;
  // Signed out since an earlier sign-in, which emptied the secrets: known
  // without asking the secret store.
  if (!isLoggedIn() && username()) return QString();
  return std::nullopt;
}

std::optional<QString> StoredAccount::authToken() const { return secret(token_); }

std::optional<QString> StoredAccount::authTokenSecret() const { return secret(tokenSecret_); }

bool StoredAccount::skipLoginPage() const { return flag(kSkipLoginPageKey); }

bool StoredAccount::isLoginForAnotherEnvironment() const {
  if (!environmentInUse_ || !isLoggedIn()) return false;
  if (!environment_) environment_ = settings_.getVelmoraDataforKey(QLatin1String(kEnvironmentKey)).toString();
  // A login that names no environment may have been made for any.
  return environment_->isEmpty() || environment_->compare(environmentInUse_(), Qt::CaseInsensitive) != 0;
}

void StoredAccount::readStoredLogin(QObject* context, std::function<void()> read) {
  const std::uint64_t asked = changes_;
  secrets_.lookupSecret(QLatin1String(kAuthTokenSecretKey), &lifetime_,
                        [this, asked](const std::optional<QByteArray>& token) {
                          if (asked == changes_)
                            token_ = token ? std::optional(QString::fromUtf8(*token)) : std::nullopt;
                        });
  // Answered after the token, in the order asked.
  QPointer<QObject> asker(context);
  secrets_.lookupSecret(QLatin1String(kAuthTokenSecretSecretKey), &lifetime_,
                        [this, asked, asker, guarded = context != nullptr,
                         read = std::move(read)](const std::optional<QByteArray>& secret) {
                          if (asked == changes_)
                            tokenSecret_ = secret ? std::optional(QString::fromUtf8(*secret)) : std::nullopt;
                          if (read && (!guarded || asker)) read();
                        });
}

void StoredAccount::saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) {
  const std::uint64_t change = ++changes_;
  const QString environment = environmentInUse_ ? environmentInUse_() : QString();
  loggedIn_ = true;
  username_ = std::optional<QString>(userName);
  environment_ = environment;
  token_ = token;
  tokenSecret_ = tokenSecret;
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretKey), token.toUtf8());
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretSecretKey), tokenSecret.toUtf8());
  // Logged in for the next launch only once the secrets are kept (and only
  // if no sign-out came meanwhile); the flag last.
  secrets_.whenSaved(&lifetime_, [this, change, userName, environment] {
    if (change != changes_) return;
    settings_.saveVelmoraData(environment.isEmpty() ? QVariant() : QVariant(environment),
                              QLatin1String(kEnvironmentKey));
    settings_.saveVelmoraData(userName, QLatin1String(kUsernameKey));
    settings_.saveVelmoraData(true, QLatin1String(kLoggedInKey));
  });
}

void StoredAccount::whenLoginSaved(QObject* context, std::function<void()> saved) {
  // After the settings list was written for the latest sign-in.
  secrets_.whenSaved(context, std::move(saved));
}

void StoredAccount::deleteCurrentLogin() {
  ++changes_;
  // The flag first: a launch after a crash here finds nobody logged in.
  settings_.saveVelmoraData(false, QLatin1String(kLoggedInKey));
  settings_.saveVelmoraData(QString(), QLatin1String(kUsernameKey));
  settings_.saveVelmoraData(QVariant(), QLatin1String(kEnvironmentKey));
  // Empty, not absent: the REST signing tells a signed-out login from none.
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretKey), QByteArray());
  secrets_.storeSecret(QLatin1String(kAuthTokenSecretSecretKey), QByteArray());
  loggedIn_ = false;
  username_ = std::optional<QString>(QString());
  environment_ = QString();
  token_ = QString();
  tokenSecret_ = QString();
}

void StoredAccount::deleteCurrentUserContents(bool clearData) {
  // Without a signed-in user there is nobody's content to clear; the shelf
  // decides what of the user's content goes and what stays.
  if (!isLoggedIn() || username().value_or(QString()).isEmpty() || !userContents_) return;
  userContents_(clearData);
}
