// The library's notification pattern: a chain of subjects, one per kind of
// event, each with its observers. A raiser hands the head of the chain the
// exact type of the subject it means and a payload lent for the call; the
// chain passes the call along until the subject of that type runs its
// observers, synchronously, in attach order.
//
// The chain is built once, before any thread raises (the connectivity
// manager does it), and only read afterwards. Observer lists are guarded:
// any thread may attach while another notifies, and an observer may attach
// to the subject that is calling it (it is called in the same pass). No lock
// is held while an observer runs.
#pragma once

#include "connectivity/Source/IQRNObserver.h"

#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

namespace VarEze {

class IQRNSubject {
 public:
  IQRNSubject() = default;
  IQRNSubject(const IQRNSubject&) = delete;
  IQRNSubject& operator=(const IQRNSubject&) = delete;
  // Destroys the rest of the chain behind this subject.
  virtual ~IQRNSubject() = default;

  // Makes `subject` the last of the chain. Returns 0.
  virtual int ExtendChain(std::unique_ptr<IQRNSubject> subject);
  // Destroys every subject behind this one; this one stays.
  virtual void DestroyChain();

  // 0 when the subject of that type took the observer; 1 when no subject of
  // the chain has the type.
  virtual int AttachObserver(const std::type_info& subjectType, IQRNObserver* observer) = 0;
  virtual void NotifyObservers(void* payload) = 0;
  // Runs the observers of the subject of that type; nothing when there is
  // none.
  virtual void Trigger(const std::type_info& subjectType, void* payload) = 0;

  IQRNSubject* Next() const { return next_.get(); }

 private:
  std::unique_ptr<IQRNSubject> next_;
};

// What every concrete subject does; the concrete classes differ in their type
// (and two of them in logging). The list does not own its observers.
class QRNObserverListSubject : public IQRNSubject {
 public:
  static constexpr std::size_t kReservedObservers = 10;

  QRNObserverListSubject();
  ~QRNObserverListSubject() override;

  int AttachObserver(const std::type_info& subjectType, IQRNObserver* observer) override;
  void NotifyObservers(void* payload) override;
  void Trigger(const std::type_info& subjectType, void* payload) override;

  std::size_t ObserverCount() const;

 protected:
  // The tag of a subject that logs its calls at VERBOSE; null for the silent
  // ones.
  virtual const char* VerboseTag() const { return nullptr; }
  void LogVerbose(const char* what) const;

 private:
  bool IsOwnType(const std::type_info& subjectType) const;

  mutable std::mutex lock_;
  std::vector<IQRNObserver*> observers_;
};

}  // namespace VarEze
