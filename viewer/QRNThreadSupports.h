// Three thread groups, for model loading, model rendering and thumbnail
// generation, each with add, remove, join all and interrupt all. The library
// starts no thread of its own, so the groups stay empty unless a caller adds
// one; remove, join and interrupt do nothing on an empty group. The groups
// guard themselves: joining needs no other lock (and must not hold one a
// joined thread may wait for).
#pragma once

#include <boost/thread/thread.hpp>

#include <map>
#include <memory>
#include <mutex>

class QRNThreadSupports {
 public:
  QRNThreadSupports() = default;
  ~QRNThreadSupports();
  QRNThreadSupports(const QRNThreadSupports&) = delete;
  QRNThreadSupports& operator=(const QRNThreadSupports&) = delete;

  // The group owns an added thread until it is removed.
  void AddLoadModelThread(std::unique_ptr<boost::thread> thread);
  void AddRenderModelThread(std::unique_ptr<boost::thread> thread);
  void AddGenThumbNailThread(std::unique_ptr<boost::thread> thread);
  // Hands the thread back to the caller; null when the group does not hold it.
  std::unique_ptr<boost::thread> RemoveLoadModelThread(boost::thread::id id);
  std::unique_ptr<boost::thread> RemoveRenderModelThread(boost::thread::id id);
  std::unique_ptr<boost::thread> RemoveGenThumbNailThread(boost::thread::id id);

  void JoinLoadModelThreads();
  void JoinRenderModelThreads();
  void JoinGenThumbNailThreads();
  void InterruptLoadModelThreads();
  void InterruptRenderModelThreads();
  void InterruptGenThumbNailThreads();

 private:
  enum Group { Load, Render, Thumbnail, GroupCount };

  void Add(Group group, std::unique_ptr<boost::thread> thread);
  std::unique_ptr<boost::thread> Remove(Group group, boost::thread::id id);
  void Join(Group group);
  void Interrupt(Group group);

  boost::thread_group m_groups[GroupCount];
  std::mutex m_mapLock;  // guards m_threads
  // Which group holds a thread, by the thread's id.
  std::map<boost::thread::id, std::pair<Group, boost::thread*>> m_threads;
};
