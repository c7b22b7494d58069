// Test double of the model viewer: counts its set-ups.
#pragma once

#include "app/ports/ModelViewer.h"
#include "tests/app/fakes/call_log.h"

class FakeModelViewer : public ModelViewer {
 public:
  void appInit() override {
    ++inits;
    noteCall(log, QStringLiteral("viewerAppInit"));
  }
  int inits = 0;
  CallLog* log = nullptr;
};
