#include "app/adapters/system/SecretAnswers.h"

SecretAnswers::SecretAnswers() : receiver_(std::make_unique<QObject>()) {}

SecretAnswers::~SecretAnswers() = default;

void SecretAnswers::deliver(std::shared_ptr<Answer> answer) {
  // Owned by the posted call from here: destroyed with it on the store's
  // thread, run or not.
  QMetaObject::invokeMethod(
      receiver_.get(), [answer = std::move(answer)] { answer->run(); }, Qt::QueuedConnection);
}
