// The login's secrets as the secret store keeps them: the token pair
// together with the user and the server environment it was made for, so
// that it is taken back only for them and never for whoever signs in after
// (a removal the service lost leaves it behind). The encoded form is a
// secret: it goes to the secret store only, never to a log.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

struct LoginSecret {
  QString user;
  // The environment's key; empty where the login names none.
  QString environment;
  QString token;
  QString tokenSecret;

  QByteArray encoded() const;
  // Unset for what is not a login's secrets (damaged, or of another form).
  static std::optional<LoginSecret> decoded(const QByteArray& encoded);
  // Made for this user (by name, exactly) and this environment (its key in
  // any case).
  bool isFor(const QString& userName, const QString& environmentKey) const;
};
