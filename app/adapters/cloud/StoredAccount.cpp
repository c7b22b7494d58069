#include "app/adapters/cloud/StoredAccount.h"

#include <QPointer>

#include "app/adapters/cloud/LoginSecret.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/SecretStore.h"
#include "app/ports/SettingsList.h"

StoredAccount::StoredAccount(SettingsList& settings, SecretStore& secrets, std::function<void(bool)> userContents,
                             std::function<QString()> environmentInUse)
    : settings_(settings),
      secrets_(secrets),
      userContents_(std::move(userContents)),
      environmentInUse_(std::move(environmentInUse)),
      removals_(settings, secrets) {}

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

const QString& StoredAccount::loginEnvironment() const {
  if (!environment_) environment_ = settings_.getVelmoraDataforKey(QLatin1String(kEnvironmentKey)).toString();
  return *environment_;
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
  // A login that names no environment may have been made for any.
  return loginEnvironment().isEmpty() || loginEnvironment().compare(environmentInUse_(), Qt::CaseInsensitive) != 0;
}

void StoredAccount::takeStoredSecrets(const std::optional<QByteArray>& stored) {
  token_.reset();
  tokenSecret_.reset();
  if (!stored || !isLoggedIn()) return;
  const std::optional<LoginSecret> login = LoginSecret::decoded(*stored);
  if (!login || !login->isFor(username().value_or(QString()), loginEnvironment())) {
    // Left by a login whose removal was lost, or damaged: not this one's.
    QRNLogWarn("storedaccount: the secrets kept are not the stored login's, not taken");
    return;
  }
  token_ = login->token;
  tokenSecret_ = login->tokenSecret;
}

void StoredAccount::readStoredLogin(QObject* context, std::function<void()> read) {
  const std::uint64_t asked = changes_;
  QPointer<QObject> asker(context);
  secrets_.lookupSecret(QLatin1String(kLoginSecretKey), &lifetime_,
                        [this, asked, asker, guarded = context != nullptr,
                         read = std::move(read)](const std::optional<QByteArray>& stored) {
                          if (asked == changes_) takeStoredSecrets(stored);
                          if (read && (!guarded || asker)) read();
                        });
}

void StoredAccount::saveLoginForUsername(const QString& userName, const QString& token, const QString& tokenSecret) {
  const std::uint64_t change = ++changes_;
  const QString environment = environmentInUse_ ? environmentInUse_() : QString();
  // A stored login this one replaces is not the next launch's any more,
  // whether or not this one will be.
  if (isLoggedIn()) settings_.saveVelmoraData(false, QLatin1String(kLoggedInKey));
  loggedIn_ = true;
  username_ = std::optional<QString>(userName);
  environment_ = environment;
  token_ = token;
  tokenSecret_ = tokenSecret;
  forThisSessionOnly_ = false;
  secrets_.storeSecret(QLatin1String(kLoginSecretKey),
                       LoginSecret{userName, environment, token, tokenSecret}.encoded());
  // Logged in for the next launch only once the service kept the secrets
  // (and only if no sign-out came meanwhile); the flag last.
  secrets_.whenSaved(&lifetime_, [this, change, userName, environment](bool kept) {
    if (change != changes_) return;
    if (!kept) {
      QRNLogWarn("storedaccount: the secret service did not keep the login: signed in for this session only");
      forThisSessionOnly_ = true;
      // What the service may still hold of an earlier login goes too.
      removals_.remove({QLatin1String(kLoginSecretKey)});
      return;
    }
    settings_.saveVelmoraData(environment.isEmpty() ? QVariant() : QVariant(environment),
                              QLatin1String(kEnvironmentKey));
    settings_.saveVelmoraData(userName, QLatin1String(kUsernameKey));
    settings_.saveVelmoraData(true, QLatin1String(kLoggedInKey));
  });
}

void StoredAccount::whenLoginSaved(QObject* context, std::function<void()> saved) {
  // After the settings list was written for the latest sign-in.
  secrets_.whenSaved(context, [saved = std::move(saved)](bool) {
    if (saved) saved();
  });
}

bool StoredAccount::isLoginForThisSessionOnly() const { return forThisSessionOnly_ && isLoggedIn(); }

void StoredAccount::deleteCurrentLogin() {
  ++changes_;
  // The flag first: a launch after a crash here finds nobody logged in.
  settings_.saveVelmoraData(false, QLatin1String(kLoggedInKey));
  settings_.saveVelmoraData(QString(), QLatin1String(kUsernameKey));
  settings_.saveVelmoraData(QVariant(), QLatin1String(kEnvironmentKey));
  removals_.remove(
      {QLatin1String(kLoginSecretKey), QLatin1String(kEarlierTokenKey), QLatin1String(kEarlierTokenSecretKey)});
  // Empty, not unset: the REST signing tells a signed-out login from none.
  loggedIn_ = false;
  username_ = std::optional<QString>(QString());
  environment_ = QString();
  token_ = QString();
  tokenSecret_ = QString();
  forThisSessionOnly_ = false;
}

void StoredAccount::deleteCurrentUserContents(bool clearData) {
  // Without a signed-in user there is nobody's content to clear; the shelf
  // decides what of the user's content goes and what stays.
  if (!isLoggedIn() || username().value_or(QString()).isEmpty() || !userContents_) return;
  userContents_(clearData);
}
