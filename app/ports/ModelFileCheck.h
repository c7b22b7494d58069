// Whether a model file a user hands over can be loaded by the 3D view,
// asked before the file is copied or given a shelf row. The file is read
// off the GUI thread; the answer comes back on it.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ModelFileCheck {
 public:
  virtual ~ModelFileCheck() = default;
  // `done` hears 0 when the file loads, else the viewer's model-load
  // status; it runs on the GUI thread, and only while `context` lives.
  virtual void checkModelFile(const QString& path, QObject* context, std::function<void(int status)> done) = 0;
};
