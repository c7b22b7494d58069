// The shelf's thumbnail generator: models queued by the shelf are drawn one
// per frame, off screen, while the shelf tab is shown; each picture is
// written as a PNG file into the thumbnails folder and the model's extents
// are measured. The generator works from copies of the shelf's rows made
// when they are queued and never touches a row: its results come back to
// the delegate, on the GUI thread, keyed by the row's id.
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// A shelf row as the generator reads it, copied when it is queued.
struct ThumbnailRequest {
  QString modelId;  // the caller's key for the row
  QString modelName;
  QString modelFileName;
  QString modelPath;
  QString modelThumbnailPath;  // empty: none
  bool isModelPresent = true;  // false for a cloud model whose file is not here
  bool isKorvoFile = false;
  bool isThumbnailGenerated = false;
};

// What a step decided for a row; the delegate writes it into the row.
struct ThumbnailResult {
  QString modelId;
  // Set when the row's thumbnail path changes (an empty text clears it).
  std::optional<QString> thumbnailPath;
  // Set when the model was drawn: X, Y, Z extents.
  std::optional<std::array<double, 3>> extents;
  // The row is marked generated.
  bool generated = true;
};

// A model that could not be drawn: the viewer's load status and its text.
struct ThumbnailLoadError {
  QString modelId;
  int code = 0;
  QString text;
};

// The error domain of load failures.
inline constexpr const char* kThumbnailErrorDomain = "com.dralvik.Velmora.ThumbnailGenerator";

class ThumbnailGeneratorDelegate {
 public:
  virtual ~ThumbnailGeneratorDelegate() = default;
  virtual void didLoadThumbnailGenerator() {}
  virtual void thumbnailGenerated(const ThumbnailResult& result) = 0;
  virtual void modelParseError(const ThumbnailLoadError& error) = 0;
  // The queue ran empty.
  virtual void didFinishLoadingThumbnails() {}
};

class ThumbnailGenerator {
 public:
  virtual ~ThumbnailGenerator() = default;
  virtual void setDelegate(ThumbnailGeneratorDelegate* delegate) = 0;
  virtual void generateThumbnailForModel(const ThumbnailRequest& model) = 0;
  // An empty list changes nothing.
  virtual void generateThumbnailsForModels(const QList<ThumbnailRequest>& models) = 0;
  // The main window's tab changes: only while the shelf tab is shown are
  // models drawn; leaving it stops the loop and keeps the queue.
  virtual void shelfTabWillBeLeft() = 0;
  virtual void shelfTabSelected() = 0;
  virtual void stopThumbnailRender() = 0;
  virtual bool isRunning() const = 0;
  virtual int queuedCount() const = 0;
  // The placeholder picture rows get when none can be drawn.
  virtual QString placeholderPath() const = 0;
  // The folder the pictures are written into.
  virtual QString imageFolderPath() const = 0;
};
