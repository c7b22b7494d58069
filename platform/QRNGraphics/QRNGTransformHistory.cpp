/*
 * Keeps two stacks of steps, each holding the transforms of the same objects before and after a
 * change. Undo and Redo move a step across and return a copy of one side; applying it is the
 * caller's work.
 */
#include "platform/QRNGraphics/QRNGTransformHistory.h"

#include <unordered_map>

void QRNGTransformHistory::Start(const std::vector<QRNGUuidKey>& layers,
                                 QRNGTransformSnapshot before) {
  m_pending = std::move(before);
  m_pendingLayers = layers;
}

bool QRNGTransformHistory::Commit(const QRNGTransformSnapshot& after) {
  if (!m_pending) return false;
  std::unordered_map<QRNGUuidKey, const QRNGObjectTransform*, QRNGUuidKeyHash> now;
  for (const auto& [key, transform] : after) now.emplace(key, &transform);
  Step step;
  // Unchanged objects are left out: of three recorded with one moved, the step holds one. If none
  // moved, no step is made and the redo steps survive.
  for (const auto& [key, transform] : *m_pending) {
    auto it = now.find(key);
    if (it == now.end() || *it->second == transform) continue;  // gone or unchanged
    step.before.emplace_back(key, transform);
    step.after.emplace_back(key, *it->second);
  }
  m_pending.reset();
  m_pendingLayers.clear();
  if (step.before.empty()) return false;
  m_undo.push_back(std::move(step));
  m_redo.clear();
  return true;
}

std::optional<QRNGTransformSnapshot> QRNGTransformHistory::Undo() {
  if (m_undo.empty()) return std::nullopt;
  m_redo.push_back(std::move(m_undo.back()));
  m_undo.pop_back();
  // The step now lies on the redo stack, so it is read there.
  return m_redo.back().before;
}

std::optional<QRNGTransformSnapshot> QRNGTransformHistory::Redo() {
  if (m_redo.empty()) return std::nullopt;
  m_undo.push_back(std::move(m_redo.back()));
  m_redo.pop_back();
  return m_undo.back().after;
}

void QRNGTransformHistory::Prune(const std::function<bool(const QRNGUuidKey&)>& exists) {
  auto gone = [&](const auto& entry) { return !exists(entry.first); };
  for (std::vector<Step>* stack : {&m_undo, &m_redo}) {
    for (Step& step : *stack) {
      std::erase_if(step.before, gone);
      std::erase_if(step.after, gone);
    }
    // Both sides name the same keys, so testing one is enough.
    std::erase_if(*stack, [](const Step& step) { return step.before.empty(); });
  }
  if (m_pending) std::erase_if(*m_pending, gone);
}

void QRNGTransformHistory::Clear() {
  m_pending.reset();
  m_pendingLayers.clear();
  m_undo.clear();
  m_redo.clear();
}
