// Test double of a drawing surface: counts what the view asked of it.
#pragma once

#include <QString>
#include <QStringList>

#include "app/ports/ViewerSurface.h"

// Logs the calls made on a surface in order and tracks whether it is current, as makeCurrent sets
// and doneCurrent clears it.
class FakeViewerSurface : public ViewerSurface {
 public:
  QStringList calls;
  bool current = false;
  // When false, makeCurrent fails, and so does beginImage, which answers with current.
  bool canBeCurrent = true;
  int flushes = 0;

  bool makeCurrent() override {
    calls.append(QStringLiteral("makeCurrent"));
    current = canBeCurrent;
    return current;
  }
  void doneCurrent() override {
    calls.append(QStringLiteral("doneCurrent"));
    current = false;
  }
  // Counted apart, so flushes do not appear among the calls.
  void flush() override { ++flushes; }
  bool beginImage(int width, int height) override {
    calls.append(QStringLiteral("beginImage %1,%2").arg(width).arg(height));
    return current;
  }
  void endImage() override { calls.append(QStringLiteral("endImage")); }
};
