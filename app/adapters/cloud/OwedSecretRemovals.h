// Removals of secrets that must not be lost: a sign-out's secrets stay gone
// even when the secret service did not carry the removal out (it failed and
// the removal went to memory, or the program ended while the desktop held
// it behind a prompt). Which keys are owed (never a secret) is noted in the
// settings list before the service is asked, and the note is cleared once
// the service confirms; a later run asks again for what is still owed, as
// soon as it makes this object, before anything reads a secret through the
// same store. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>

#include <cstdint>

class SecretStore;
class SettingsList;

class OwedSecretRemovals {
 public:
  // The settings list's key of the keys still owed.
  static constexpr const char* kOwedKey = "com.velmora.account.secretsToRemove";

  // Asks again for the removals an earlier run still owed.
  OwedSecretRemovals(SettingsList& settings, SecretStore& secrets);
  OwedSecretRemovals(const OwedSecretRemovals&) = delete;
  OwedSecretRemovals& operator=(const OwedSecretRemovals&) = delete;

  // Removes the secrets under `keys`, owed until the service confirms.
  void remove(const QStringList& keys);

 private:
  QStringList owed() const;
  // Asks the service, then clears the note once it kept every removal.
  void ask(const QStringList& keys);

  SettingsList& settings_;
  SecretStore& secrets_;
  // Counts the asks: only the latest one's answer clears the note (the
  // earlier ones' keys were asked before it).
  std::uint64_t asked_ = 0;
  // The secret store's answers come only while this object lives.
  QObject lifetime_;
};
