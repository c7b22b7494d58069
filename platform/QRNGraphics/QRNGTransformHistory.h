// Undo and redo of recorded view transforms. A recording takes the transforms
// of the given layers when it starts; its commit compares them with the
// transforms then and, when any changed, makes one step of the changed
// objects' transforms before and after. A new step clears the redo steps.
#pragma once

#include "platform/QRNGraphics/QRNGScene.h"

#include <functional>
#include <optional>
#include <vector>

class QRNGTransformHistory {
 public:
  // Starting again drops a recording that was not committed.
  void Start(const std::vector<QRNGUuidKey>& layers, QRNGTransformSnapshot before);
  bool IsRecording() const { return m_pending.has_value(); }
  const std::vector<QRNGUuidKey>& RecordedLayers() const { return m_pendingLayers; }
  // Answers true when a step was made.
  bool Commit(const QRNGTransformSnapshot& after);

  // The transforms to put back, or nothing when there is no step; the step
  // moves to the other stack.
  std::optional<QRNGTransformSnapshot> Undo();
  std::optional<QRNGTransformSnapshot> Redo();

  // Drops the transforms of objects that no longer exist, and steps left empty.
  void Prune(const std::function<bool(const QRNGUuidKey&)>& exists);

  int UndoCount() const { return static_cast<int>(m_undo.size()); }
  int RedoCount() const { return static_cast<int>(m_redo.size()); }
  void Clear();

 private:
  struct Step {
    QRNGTransformSnapshot before;
    QRNGTransformSnapshot after;
  };

  std::optional<QRNGTransformSnapshot> m_pending;
  std::vector<QRNGUuidKey> m_pendingLayers;
  std::vector<Step> m_undo;
  std::vector<Step> m_redo;
};
