/*
 * Scales a four-channel picture by averaging, keeping its proportions and leaving uncovered target
 * pixels transparent. statusPicture derives a square target from the picture's width and calls
 * scaleImage, which maps each covered target pixel back to a square of the source that averageInto
 * reduces to one colour. Pixels are four bytes each, in rows without padding.
 */
#include "app/core/print/StatusPictureScaler.h"

#include <algorithm>
#include <cmath>

#include "app/logging/QRNLogging.h"

namespace {

// The mean of the source pixels under one target pixel, each channel alone.
void averageInto(const ViewerImage& source, double left, double bottom, double side, uchar* out) {
  // Widens the square to whole pixels and keeps it inside the picture: left 2.5 with side 2 takes
  // columns 2 to 4. The end is at least one past the start, so count below is never zero.
  const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, source.width - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(bottom)), 0, source.height - 1);
  const int x1 = std::clamp(static_cast<int>(std::ceil(left + side)), x0 + 1, source.width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(bottom + side)), y0 + 1, source.height);
  unsigned sum[4] = {0, 0, 0, 0};
  const auto* pixels = reinterpret_cast<const uchar*>(source.rgba.constData());
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const uchar* pixel = pixels + (static_cast<qsizetype>(y) * source.width + x) * 4;
      for (int channel = 0; channel < 4; ++channel) sum[channel] += pixel[channel];
    }
  }
  const unsigned count = static_cast<unsigned>((x1 - x0) * (y1 - y0));
  // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels gives 2, not 1.
  for (int channel = 0; channel < 4; ++channel) out[channel] = static_cast<uchar>((sum[channel] + count / 2) / count);
}

}  // namespace

std::optional<ViewerImage> StatusPictureScaler::scaleImage(const ViewerImage& image, double width, double height) {
  if (image.isNull()) return std::nullopt;
  // Fractions are dropped, so a target side below 1 becomes 0 and is refused.
  const int targetWidth = static_cast<int>(width);
  const int targetHeight = static_cast<int>(height);
  if (targetWidth <= 0 || targetHeight <= 0) {
    QRNLogInfo(QStringLiteral("Failed scaling image zpb images"));
    return std::nullopt;
  }
  const float widthRatio = static_cast<float>(width) / static_cast<float>(image.width);
  const float heightRatio = static_cast<float>(height) / static_cast<float>(image.height);
  // The smaller ratio makes both sides fit. A 312 x 156 picture into 78 x 78 has ratios 0.25 and
  // 0.5, so it is drawn 78 x 39 with offsetY 19.5.
  const float scale = std::min(widthRatio, heightRatio);
  const double drawnWidth = image.width * static_cast<double>(scale);
  const double drawnHeight = image.height * static_cast<double>(scale);
  double offsetX = 0.0;
  double offsetY = 0.0;
  if (heightRatio > widthRatio) offsetY = (height - drawnHeight) / 2.0;
  if (widthRatio > heightRatio) offsetX = (width - drawnWidth) / 2.0;

  ViewerImage scaled;
  scaled.width = targetWidth;
  scaled.height = targetHeight;
  // Rows keep their stored order, so the flag still holds for the result.
  scaled.flipped = image.flipped;
  scaled.rgba = QByteArray(static_cast<qsizetype>(targetWidth) * targetHeight * 4, '\0');
  auto* out = reinterpret_cast<uchar*>(scaled.rgba.data());
  // Each source pixel covers 1/scale target pixels; a target pixel takes
  // the mean of what lies under it (the source over full transparency).
  const double sourceSide = 1.0 / static_cast<double>(scale);
  for (int y = 0; y < targetHeight; ++y) {
    const double inY = y + 0.5 - offsetY;
    // The pixel's centre decides: in that example rows 19 to 57 are drawn and the others stay
    // transparent.
    if (inY < 0.0 || inY >= drawnHeight) continue;
    for (int x = 0; x < targetWidth; ++x) {
      const double inX = x + 0.5 - offsetX;
      if (inX < 0.0 || inX >= drawnWidth) continue;
      averageInto(image, (x - offsetX) * sourceSide, (y - offsetY) * sourceSide, sourceSide,
                  out + (static_cast<qsizetype>(y) * targetWidth + x) * 4);
    }
  }
  return scaled;
}

ViewerImage StatusPictureScaler::statusPicture(const ViewerImage& image) {
  // The factor is cut to a whole number: a width of 400 gives 2 and a side of 78, while 311 gives
  // 1 and the picture is returned as it is.
  const int factor = static_cast<int>(image.width / kStatusPicturePoints);
  if (factor < 2) return image;
  const double side = static_cast<int>(kStatusPicturePoints) / factor;
  // If scaling yields nothing, the original picture is used.
  return scaleImage(image, side, side).value_or(image);
}
