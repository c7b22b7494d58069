// The shelf's thumbnail generator: one queued model per step, drawn into an
// off-screen surface by a viewer of its own, while the shelf tab is shown.
// It makes that viewer and uses it through ThumbnailDrawing, in the scene
// and export roles only.
//
// Everything runs on the GUI thread: a timer drives the steps in place of a
// display link, and results go to the delegate as each step ends. The
// queue holds copies of the shelf's rows; no row is read or written here.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/core/shelf/ThumbnailDrawing.h"
#include "app/ports/ModelViewer.h"
#include "app/ports/ThumbnailGenerator.h"
#include "app/ports/ViewerSurface.h"

class OffscreenThumbnailGenerator : public QObject, public ThumbnailGenerator {
  Q_OBJECT
 public:
  // Thumbnails are square, sized for the shelf's cells.
  static constexpr int kThumbnailSide = 256;
  // A new picture's name takes a random number from 1 to this.
  static constexpr quint32 kNameNumbers = 999999;
  // Draws of a fresh number when the name is taken already.
  static constexpr int kNameAttempts = 16;

  struct Settings {
    QString imageFolderPath;  // AS/Thumbnails
    QString placeholderPath;  // the resource "temp_image.png"
    int stepIntervalMs = 16;  // one model per display refresh
    // A number from 1 to kNameNumbers (tests give a fixed sequence).
    std::function<quint32()> randomNumber;
  };

  OffscreenThumbnailGenerator(ViewerSurface& surface, ModelViewerFactory makeViewer, Settings settings,
                              QObject* parent = nullptr);
  ~OffscreenThumbnailGenerator() override;

  // The load status's text for the shelf ("File parse error" for codes
  // without one of their own).
  static QString textForStatus(int status);

  void setDelegate(ThumbnailGeneratorDelegate* delegate) override { delegate_ = delegate; }
  void generateThumbnailForModel(const ThumbnailRequest& model) override;
  void generateThumbnailsForModels(const QList<ThumbnailRequest>& models) override;
  void shelfTabWillBeLeft() override;
  void shelfTabSelected() override;
  void stopThumbnailRender() override;
  bool isRunning() const override { return timer_.isActive(); }
  int queuedCount() const override { return static_cast<int>(queue_.size()); }
  QString placeholderPath() const override { return settings_.placeholderPath; }
  QString imageFolderPath() const override { return settings_.imageFolderPath; }

  bool canProcessThumbnails() const { return canProcess_; }
  // One queue step, as the timer runs it.
  void step();

 private:
  bool shouldStartDisplayLink() const { return !timer_.isActive() && canProcess_; }
  void startLoopWhenAllowed();
  // The viewer made on first use, as the drawing uses it.
  ThumbnailDrawing* drawing();
  // Draws the model: 0 and the picture's path (or the placeholder), or the
  // load status; the extents when it was drawn.
  int render(const ThumbnailRequest& model, QString& path, std::optional<std::array<double, 3>>& extents);
  QString newPicturePath(const QString& modelName) const;
  void deliver(const ThumbnailResult& result);

  ViewerSurface& surface_;
  ModelViewerFactory makeViewer_;
  std::unique_ptr<ModelViewer> viewer_;
  std::unique_ptr<ThumbnailDrawing> drawing_;
  Settings settings_;
  ThumbnailGeneratorDelegate* delegate_ = nullptr;
  QList<ThumbnailRequest> queue_;
  bool canProcess_ = false;
  QTimer timer_;
};
