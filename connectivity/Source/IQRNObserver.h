// One listener of a notification subject. Observers are never deleted through
// this interface: once attached they stay for the life of their subject.
#pragma once

namespace VarEze {

class IQRNObserver {
 public:
  // Called synchronously on the raising thread with a payload lent for the
  // call. Returns 0.
  virtual int UpdateAction(void* payload) = 0;

 protected:
  ~IQRNObserver() = default;
};

}  // namespace VarEze
