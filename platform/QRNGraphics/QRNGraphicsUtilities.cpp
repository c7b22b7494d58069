/*
 * Hands out one settings record, built on the first call.
 */
#include "platform/QRNGraphics/QRNGraphicsUtilities.h"

QRNGraphicsUtilities* QRNGraphicsUtilities::GetInstance() {
  static QRNGraphicsUtilities instance;
  return &instance;
}
