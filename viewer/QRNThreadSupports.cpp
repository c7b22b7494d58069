/*
 * Keeps caller-made threads in three boost groups, with a map from thread id to group and pointer
 * for finding one again. The named methods pass their group to Add, Remove, Join or Interrupt. Map
 * changes are made under m_mapLock, while joining and interrupting rely on the locking inside
 * boost's group.
 */
#include "viewer/QRNThreadSupports.h"

QRNThreadSupports::~QRNThreadSupports() {
  // The groups delete the threads they still hold; a thread must not outlive
  // its object running.
  for (int group = 0; group < GroupCount; ++group) Join(static_cast<Group>(group));
}

// A null thread is ignored. Ownership passes from the unique_ptr to the boost group, and the map
// keeps a plain pointer beside it.
void QRNThreadSupports::Add(Group group, std::unique_ptr<boost::thread> thread) {
  if (!thread) return;
  std::lock_guard lock(m_mapLock);
  boost::thread* held = thread.release();
  m_threads[held->get_id()] = {group, held};
  m_groups[group].add_thread(held);
}

// An id held by another group gives null and stays there. The boost group lets go of the thread
// without deleting it, so the returned unique_ptr becomes its sole owner.
std::unique_ptr<boost::thread> QRNThreadSupports::Remove(Group group, boost::thread::id id) {
  std::lock_guard lock(m_mapLock);
  const auto found = m_threads.find(id);
  if (found == m_threads.end() || found->second.first != group) return nullptr;
  boost::thread* thread = found->second.second;
  m_threads.erase(found);
  m_groups[group].remove_thread(thread);
  return std::unique_ptr<boost::thread>(thread);
}

// Joined threads stay in the group and the map until they are removed or the object is destroyed.
void QRNThreadSupports::Join(Group group) {
  if (m_groups[group].size() == 0) return;
  m_groups[group].join_all();
}

void QRNThreadSupports::Interrupt(Group group) {
  if (m_groups[group].size() == 0) return;
  m_groups[group].interrupt_all();
}

void QRNThreadSupports::AddLoadModelThread(std::unique_ptr<boost::thread> thread) {
  Add(Load, std::move(thread));
}
void QRNThreadSupports::AddRenderModelThread(std::unique_ptr<boost::thread> thread) {
  Add(Render, std::move(thread));
}
void QRNThreadSupports::AddGenThumbNailThread(std::unique_ptr<boost::thread> thread) {
  Add(Thumbnail, std::move(thread));
}
std::unique_ptr<boost::thread> QRNThreadSupports::RemoveLoadModelThread(boost::thread::id id) {
  return Remove(Load, id);
}
std::unique_ptr<boost::thread> QRNThreadSupports::RemoveRenderModelThread(boost::thread::id id) {
  return Remove(Render, id);
}
std::unique_ptr<boost::thread> QRNThreadSupports::RemoveGenThumbNailThread(boost::thread::id id) {
  return Remove(Thumbnail, id);
}
void QRNThreadSupports::JoinLoadModelThreads() { Join(Load); }
void QRNThreadSupports::JoinRenderModelThreads() { Join(Render); }
void QRNThreadSupports::JoinGenThumbNailThreads() { Join(Thumbnail); }
void QRNThreadSupports::InterruptLoadModelThreads() { Interrupt(Load); }
void QRNThreadSupports::InterruptRenderModelThreads() { Interrupt(Render); }
void QRNThreadSupports::InterruptGenThumbNailThreads() { Interrupt(Thumbnail); }
