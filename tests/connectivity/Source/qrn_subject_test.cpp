/*
 * Exercises the chain of notification subjects and the observers attached to it. Links are
 * addressed by type: AttachObserver returns 0 when a link has exactly the given type and 1 when
 * none has, and Trigger passes an untyped pointer to that link's observers. Other tests call
 * observers directly to check how they pass the payload on to a delegate function or a callback
 * provider. Observers, providers and payloads go in as raw pointers to objects the tests own,
 * which must stay in place while they can still be called or read.
 */
#include "connectivity/Source/IQRNSubject.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

namespace qrn_subject_test {

namespace {

using namespace VarEze;

// An observer that counts its calls and keeps the payloads it saw.
class CountingObserver final : public IQRNObserver {
 public:
  // Keeps the address alone, so a test can check identity but must not read through it once the
  // payload is gone. The vector has no lock: read it when no other thread can be notifying.
  int UpdateAction(void* payload) override {
    payloads.push_back(payload);
    return 0;
  }
  std::vector<void*> payloads;
};

// Builds the chain of all twelve subjects in the manager's order.
std::unique_ptr<IQRNSubject> FullChain() {
  // The head's type matters, since DestroyChain spares this link and drops the eleven added below.
  std::unique_ptr<IQRNSubject> head = std::make_unique<QRNDeviceDetectedInNetworkSubject>();
  head->ExtendChain(std::make_unique<QRNDeviceUpdatedInTableSubject>());
  head->ExtendChain(std::make_unique<QRNGetDeviceStatusSubject>());
  head->ExtendChain(std::make_unique<QRNGetKorvoCartridgeInfoSubject>());
  head->ExtendChain(std::make_unique<QRNDeviceConnectSubject>());
  head->ExtendChain(std::make_unique<QRNDeviceDisconnectedSubject>());
  head->ExtendChain(std::make_unique<QRNDeviceConnectFailedSubject>());
  head->ExtendChain(std::make_unique<QRNGetAllDevicePropertiesSubject>());
  head->ExtendChain(std::make_unique<QRNVitalParametersSubject>());
  head->ExtendChain(std::make_unique<QRNDataConnectionStateChangeSubject>());
  head->ExtendChain(std::make_unique<QRNTCPDataTransferNotificationSubject>());
  head->ExtendChain(std::make_unique<QRNErrorNotificationSubject>());
  return head;
}

int ChainLength(const IQRNSubject& head) {
  int length = 0;
  for (const IQRNSubject* subject = &head; subject != nullptr; subject = subject->Next()) ++length;
  return length;
}

TEST(QRNSubjectTest, TriggerReachesOnlyTheSubjectOfThatExactType) {
  std::unique_ptr<IQRNSubject> chain = FullChain();
  const std::type_info* const types[] = {
      &typeid(QRNDeviceDetectedInNetworkSubject), &typeid(QRNGetDeviceStatusSubject),
      &typeid(QRNGetKorvoCartridgeInfoSubject),   &typeid(QRNGetAllDevicePropertiesSubject),
      &typeid(QRNVitalParametersSubject),         &typeid(QRNErrorNotificationSubject)};
  // Sized once and never grown, because the chain holds pointers to the elements and a
  // reallocation would leave them dangling.
  std::vector<CountingObserver> observers(std::size(types));
  for (std::size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(chain->AttachObserver(*types[i], &observers[i]), 0);
  }

  int payload = 7;
  chain->Trigger(typeid(QRNVitalParametersSubject), &payload);
  for (std::size_t i = 0; i < std::size(types); ++i) {
    // Compares the type_info objects, not their addresses, as one type need not have a single
    // type_info address. Index 4 expects one payload, the other five none.
    const bool vital = *types[i] == typeid(QRNVitalParametersSubject);
    ASSERT_EQ(observers[i].payloads.size(), vital ? 1u : 0u) << types[i]->name();
    if (vital) {
      EXPECT_EQ(observers[i].payloads[0], &payload);
    }
  }

  // A type no subject has: nothing is attached, nothing is called.
  CountingObserver stray;
  // Matching is by exact type, not by conversion: every link is an IQRNSubject, yet asking for
  // that base finds nothing.
  EXPECT_EQ(chain->AttachObserver(typeid(IQRNSubject), &stray), 1);
  EXPECT_EQ(chain->AttachObserver(typeid(QRNObserverListSubject), &stray), 1);
  chain->Trigger(typeid(IQRNSubject), &payload);
  EXPECT_TRUE(stray.payloads.empty());
}

// Attaches a second observer to its own subject from inside a notification,
// as a command receiver that starts another command does.
class AttachingObserver final : public IQRNObserver {
 public:
  AttachingObserver(IQRNSubject& chain, IQRNObserver& late) : chain_(chain), late_(late) {}
  int UpdateAction(void*) override {
    // Attaches on the first call alone, so a later notification cannot add the observer twice. The
    // call re-enters the chain in the middle of Trigger, which therefore cannot hold a
    // non-recursive lock that AttachObserver also takes, or an iterator that a growing list
    // invalidates.
    if (++calls == 1) chain_.AttachObserver(typeid(QRNDataConnectionStateChangeSubject), &late_);
    return 0;
  }
  int calls = 0;

 private:
  IQRNSubject& chain_;
  IQRNObserver& late_;
};

TEST(QRNSubjectTest, ObserverAttachedDuringANotificationIsCalledInThatPass) {
  std::unique_ptr<IQRNSubject> chain = FullChain();
  CountingObserver late;
  AttachingObserver attaching(*chain, late);
  chain->AttachObserver(typeid(QRNDataConnectionStateChangeSubject), &attaching);

  QRNTCPConnectionHandle handle("127.0.0.2", 30304, 1);
  chain->Trigger(typeid(QRNDataConnectionStateChangeSubject), &handle);
  EXPECT_EQ(attaching.calls, 1);
  EXPECT_EQ(late.payloads.size(), 1u);
}

TEST(QRNSubjectTest, DestroyChainLeavesOnlyTheHead) {
  std::unique_ptr<IQRNSubject> chain = FullChain();
  EXPECT_EQ(ChainLength(*chain), 12);
  chain->DestroyChain();
  EXPECT_EQ(ChainLength(*chain), 1);
  CountingObserver observer;
  // The error subject was the last link and went with the chain, hence 1; the head still takes
  // observers, hence 0.
  EXPECT_EQ(chain->AttachObserver(typeid(QRNErrorNotificationSubject), &observer), 1);
  EXPECT_EQ(chain->AttachObserver(typeid(QRNDeviceDetectedInNetworkSubject), &observer), 0);
}

// Receivers attach on the caller's thread while the pool thread notifies.
TEST(QRNSubjectTest, AttachingWhileAnotherThreadNotifiesIsSafe) {
  std::unique_ptr<IQRNSubject> chain = FullChain();
  constexpr int kObservers = 200;
  std::vector<CountingObserver> observers(kObservers);
  std::atomic<bool> attaching{true};
  std::thread notifier([&] {
    QRNTCPConnectionHandle handle;
    while (attaching.load()) chain->Trigger(typeid(QRNDataConnectionStateChangeSubject), &handle);
  });
  for (CountingObserver& observer : observers) {
    chain->AttachObserver(typeid(QRNDataConnectionStateChangeSubject), &observer);
  }
  // The flag has to fall before the join, or the notifier would loop forever. The join must come
  // before the payload vectors are read, as they are unguarded.
  attaching.store(false);
  notifier.join();

  QRNTCPConnectionHandle handle;
  // An observer attached late may have missed the notifier's passes. This pass after the join
  // reaches all 200, so the last entry of each must be this handle.
  chain->Trigger(typeid(QRNDataConnectionStateChangeSubject), &handle);
  for (const CountingObserver& observer : observers) {
    EXPECT_FALSE(observer.payloads.empty());
    EXPECT_EQ(observer.payloads.back(), &handle);
  }
}

// --- Observers.

int delegateCalls = 0;
// A delegate is a plain function pointer and cannot capture, so what it saw goes into
// namespace-level variables; the counter has to be reset before a test counts.
void* delegatePayload = nullptr;
void CountDelegate(void* payload) {
  ++delegateCalls;
  delegatePayload = payload;
}

QRNTCPConnectionHandle handedHandle;
void KeepHandle(QRNTCPConnectionHandle handle) { handedHandle = handle; }

class RecordingProvider final : public IQRNCallbackProvider {
 public:
  void UpdateAction(void* payload) override { payloads.push_back(payload); }
  std::vector<void*> payloads;
};

TEST(QRNObserverTest, PlainObserversCallTheirDelegateOnlyOnceSet) {
  QRNVitalParametersObserver observer;
  QRNCmdIdentifier identifier{2000, 3};
  delegateCalls = 0;
  EXPECT_EQ(observer.UpdateAction(&identifier), 0);
  EXPECT_EQ(delegateCalls, 0);

  observer.SetDelegateFunctionPointer(&CountDelegate);
  EXPECT_EQ(observer.GetDelegateFunctionPointer(), &CountDelegate);
  observer.UpdateAction(&identifier);
  EXPECT_EQ(delegateCalls, 1);
  EXPECT_EQ(delegatePayload, &identifier);

  // A copy starts without a delegate.
  QRNVitalParametersObserver copy(observer);
  EXPECT_EQ(copy.GetDelegateFunctionPointer(), nullptr);
}

TEST(QRNObserverTest, ConnectionObserverCallsDelegateWithACopyThenItsProvider) {
  QRNDataConnectionStateChangeObserver observer;
  RecordingProvider provider;
  observer.SetDelegateFunctionPointer(&KeepHandle);
  observer.SetCallbackProviderObject(&provider);

  QRNTCPConnectionHandle handle("127.0.0.9", 30304, 1);
  observer.UpdateAction(&handle);
  // The delegate took the handle by value, so its contents are compared; the provider gets the
  // original pointer, so its address is.
  EXPECT_EQ(handedHandle, handle);
  ASSERT_EQ(provider.payloads.size(), 1u);
  EXPECT_EQ(provider.payloads[0], &handle);

  // A cleared provider is never called again.
  observer.SetCallbackProviderObject(nullptr);
  observer.UpdateAction(&handle);
  EXPECT_EQ(provider.payloads.size(), 1u);

  QRNTCPDataTransferNotificationObserver writes;
  QRNDataWriteNotice notice{"127.0.0.9", 30305, 1024};
  writes.UpdateAction(&notice);  // no provider: nothing happens
  writes.SetCallbackProviderObject(&provider);
  writes.UpdateAction(&notice);
  // The provider already holds one payload from the first observer. The call without a provider
  // added none, so this notice is the second, at index 1.
  ASSERT_EQ(provider.payloads.size(), 2u);
  EXPECT_EQ(provider.payloads[1], &notice);
}

}  // namespace

}  // namespace qrn_subject_test
