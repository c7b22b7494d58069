/*
 * Connects a Qt OpenGL widget to the view logic in both directions. Qt's GL callbacks and mouse
 * events are translated and passed to logic_, which in turn uses this widget as its surface to
 * make the context current, request frames and render into an offscreen image. GL calls need the
 * widget's context to be current; Qt sees to that in the three GL callbacks, while other callers
 * go through makeCurrent and check its result.
 */
#include "app/ui/print/OpenGLView.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWheelEvent>

namespace {
constexpr int kDepthBits = 24;
// A wheel's notch is 120 eighths of a degree; the view counts scroll steps.
constexpr double kWheelStep = 120.0;
}  // namespace

OpenGLView::OpenGLView(ModelViewerFactory makeViewer, QWidget* parent) : QOpenGLWidget(parent) {
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  format.setDepthBufferSize(kDepthBits);
  format.setSamples(kSamples);
  // The format must be set before the widget is first shown, because the context is created from
  // it.
  setFormat(format);
  // Without tracking, Qt reports moves only while a button is held, and the mouseMoved branch
  // below would never run.
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  // Messages that follow a frame reach the delegate after it, from the
  // event loop.
  auto post = [this](std::function<void()> message) { QTimer::singleShot(0, this, std::move(message)); };
  // The posting timers have this view as their context object, so messages still waiting when it
  // is destroyed are dropped.
  logic_ = std::make_unique<OpenGLViewModel>(*this, std::move(makeViewer), std::move(post));
}

// Rendering stops while the surface still works. The image framebuffer holds GL resources, so it
// is released here with the context current rather than left to member destruction.
OpenGLView::~OpenGLView() {
  logic_->stopOpenGLRendering();
  if (context()) {
    QOpenGLWidget::makeCurrent();
    image_.reset();
    QOpenGLWidget::doneCurrent();
  }
}

// Returns false while there is no valid context, as before the widget is first shown.
bool OpenGLView::makeCurrent() {
  if (!context() || !context()->isValid()) return false;
  QOpenGLWidget::makeCurrent();
  return true;
}

void OpenGLView::doneCurrent() {
  if (context()) QOpenGLWidget::doneCurrent();
}

// Only schedules a paint; Qt merges several requests into one paintGL call.
void OpenGLView::flush() { update(); }

// Needs the widget's context to be current already. The framebuffer is kept between images and
// rebuilt only when the size changes. After true it stays bound until endImage.
bool OpenGLView::beginImage(int width, int height) {
  if (!context() || QOpenGLContext::currentContext() != context() || width <= 0 || height <= 0) return false;
  if (!image_ || image_->width() != width || image_->height() != height) {
    image_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
  }
  return image_->isValid() && image_->bind();
}

void OpenGLView::endImage() {
  if (!context() || QOpenGLContext::currentContext() != context()) return;
  // QOpenGLWidget draws into a framebuffer of its own, so that one is bound again, not number 0.
  context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
}

void OpenGLView::initializeGL() {
  logic_->initGL();
  logic_->reshape(width(), height(), devicePixelRatioF());
}

// The arguments are ignored in favour of the widget's logical size, with the pixel ratio passed
// separately, just as in initializeGL.
void OpenGLView::resizeGL(int, int) { logic_->reshape(width(), height(), devicePixelRatioF()); }

void OpenGLView::paintGL() { logic_->drawView(); }

ViewPoint OpenGLView::viewPoint(const QPointF& position) const {
  // The viewer counts from the bottom left.
  return {position.x(), height() - position.y()};
}

void OpenGLView::mousePressEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton:
      logic_->mouseDown(viewPoint(event->position()), 1);
      break;
    case Qt::RightButton:
      lastRightPosition_ = event->position();
      logic_->rightMouseDown(viewPoint(event->position()));
      break;
    case Qt::MiddleButton:
      lastMiddlePosition_ = event->position();
      logic_->otherMouseDown();
      break;
    default:
      break;
  }
}

void OpenGLView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    logic_->mouseDown(viewPoint(event->position()), 2);
  } else {
    // Qt sends a double click in place of the second press. For the other buttons it counts as a
    // plain press, so a drag begun with it still gets its start position.
    mousePressEvent(event);
  }
}

void OpenGLView::mouseMoveEvent(QMouseEvent* event) {
  const Qt::MouseButtons buttons = event->buttons();
  // With several buttons held, left wins over right and right over middle.
  if (buttons & Qt::LeftButton) {
    logic_->mouseDragged(viewPoint(event->position()));
  } else if (buttons & Qt::RightButton) {
    // Deltas as the desktop gives them: y grows downward.
    const QPointF delta = event->position() - lastRightPosition_;
    lastRightPosition_ = event->position();
    logic_->rightMouseDragged(viewPoint(event->position()), event->modifiers().testFlag(Qt::AltModifier), delta.x(),
                              delta.y());
    update();
  } else if (buttons & Qt::MiddleButton) {
    const QPointF delta = event->position() - lastMiddlePosition_;
    lastMiddlePosition_ = event->position();
    logic_->otherMouseDragged(delta.x(), delta.y());
    update();
  } else {
    logic_->mouseMoved(viewPoint(event->position()));
  }
}

void OpenGLView::mouseReleaseEvent(QMouseEvent* event) {
  switch (event->button()) {
    case Qt::LeftButton:
      logic_->mouseUp(viewPoint(event->position()));
      break;
    case Qt::RightButton:
      logic_->rightMouseUp();
      break;
    case Qt::MiddleButton:
      logic_->otherMouseUp();
      break;
    default:
      break;
  }
}

void OpenGLView::wheelEvent(QWheelEvent* event) {
  ScrollInput scroll;
  scroll.scrollingDeltaY =
      event->pixelDelta().isNull() ? event->angleDelta().y() / kWheelStep : double(event->pixelDelta().y());
  // Other phases leave the field at its default.
  if (event->phase() == Qt::ScrollBegin) scroll.momentumPhase = OpenGLViewModel::kMomentumBegan;
  if (event->phase() == Qt::ScrollEnd) scroll.momentumPhase = OpenGLViewModel::kMomentumEnded;
  logic_->scrollWheel(scroll);
  event->accept();
}
