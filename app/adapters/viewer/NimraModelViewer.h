// The model viewer port over NimraLib's one manager.
#pragma once

#include "app/ports/ModelViewer.h"

class NimraModelViewer : public ModelViewer {
 public:
  void appInit() override;
};
