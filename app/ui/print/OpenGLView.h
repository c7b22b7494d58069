// The print tab's 3D view of the build plate: a QOpenGLWidget drawn on the
// GUI thread whenever something changed (a request posted, the pointer
// moved, a model operation shown). It turns Qt's events into the view's
// input and hands its context to the view logic, which decides everything.
#pragma once

#include <QOpenGLWidget>
#include <QPoint>

#include <memory>

#include "app/core/print/OpenGLViewModel.h"
#include "app/ports/ModelViewer.h"
#include "app/ports/ViewerSurface.h"

class QOpenGLFramebufferObject;

class OpenGLView : public QOpenGLWidget, public ViewerSurface {
  Q_OBJECT
 public:
  // Multisampling of the view's own framebuffer.
  static constexpr int kSamples = 4;

  explicit OpenGLView(ModelViewerFactory makeViewer, QWidget* parent = nullptr);
  ~OpenGLView() override;

  OpenGLViewModel& logic() { return *logic_; }
  void setDelegate(OpenGLViewDelegate* delegate) { logic_->setDelegate(delegate); }

  // ViewerSurface: the widget's own context and framebuffer.
  bool makeCurrent() override;
  void doneCurrent() override;
  void flush() override;
  bool beginImage(int width, int height) override;
  void endImage() override;

 protected:
  void initializeGL() override;
  void resizeGL(int width, int height) override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  ViewPoint viewPoint(const QPointF& position) const;

  std::unique_ptr<OpenGLViewModel> logic_;
  std::unique_ptr<QOpenGLFramebufferObject> image_;
  QPointF lastRightPosition_;
  QPointF lastMiddlePosition_;
};
