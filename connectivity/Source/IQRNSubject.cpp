#include "connectivity/Source/IQRNSubject.h"

#include "connectivity/Source/QRNLogger.h"

#include <string>

namespace VarEze {

int IQRNSubject::ExtendChain(std::unique_ptr<IQRNSubject> subject) {
  IQRNSubject* last = this;
  while (last->next_ != nullptr) last = last->next_.get();
  last->next_ = std::move(subject);
  return 0;
}

void IQRNSubject::DestroyChain() {
  // Unlinked one by one from the front, so a long chain never recurses.
  while (next_ != nullptr) next_ = std::move(next_->next_);
}

QRNObserverListSubject::QRNObserverListSubject() { observers_.reserve(kReservedObservers); }

QRNObserverListSubject::~QRNObserverListSubject() {
  const std::lock_guard<std::mutex> guard(lock_);
  observers_.clear();
}

bool QRNObserverListSubject::IsOwnType(const std::type_info& subjectType) const {
  // The exact dynamic type: a subject never stands in for another.
  return typeid(*this) == subjectType;
}

int QRNObserverListSubject::AttachObserver(const std::type_info& subjectType,
                                           IQRNObserver* observer) {
  if (IsOwnType(subjectType)) {
    LogVerbose("AttachObserver.");
    const std::lock_guard<std::mutex> guard(lock_);
    observers_.push_back(observer);
    return 0;
  }
  return Next() != nullptr ? Next()->AttachObserver(subjectType, observer) : 1;
}

void QRNObserverListSubject::NotifyObservers(void* payload) {
  LogVerbose("NotifyObservers.");
  // By position, reading the length again before each step: an observer
  // attached during the pass is called in it, and no lock is held while an
  // observer runs. The list only grows, so a position stays valid.
  for (std::size_t position = 0;; ++position) {
    IQRNObserver* observer = nullptr;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      if (position >= observers_.size()) break;
      observer = observers_[position];
    }
    if (observer != nullptr) observer->UpdateAction(payload);
  }
}

void QRNObserverListSubject::Trigger(const std::type_info& subjectType, void* payload) {
  if (IsOwnType(subjectType)) {
    NotifyObservers(payload);
  } else if (Next() != nullptr) {
    Next()->Trigger(subjectType, payload);
  }
}

std::size_t QRNObserverListSubject::ObserverCount() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return observers_.size();
}

void QRNObserverListSubject::LogVerbose(const char* what) const {
  const char* tag = VerboseTag();
  if (tag == nullptr) return;
  QRNLogger::LogToConsole(LogLevel::Verbose, tag, std::string(tag) + " " + what);
}

}  // namespace VarEze
