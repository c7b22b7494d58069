/*
 * Maps a load status to fixed text through a single switch; every result is a string literal, so
 * callers must not free or modify it.
 */
#include "platform/QRNONUtilities/ModelLoadError.h"

const char* ModelLoadErrorText(int code) {
  switch (code) {
    case kModelLoadSuccess:
      // Success gives an empty string, not null, so the result can be used as text unchecked.
      return "";
    case kModelLoadReadError:
      return "There was an error reading the file";
    case kModelLoadUnsupportedType:
      return "The file type is not supported";
    case kModelLoadFileNotFound:
      return "The requested file was not found";
    case kModelLoadReaderNotStarted:
      return "The model reader could not be started";
    case kModelLoadMalformed:
      return "The file is not in the correct format";
    case kModelLoadBadModel:
      return "Bad 3D Model";
    case kModelLoadNoMesh:
      return kModelLoadNoMeshText;
    // Both segregation codes, 0x401 and 0x402, share one text, so the text alone cannot tell them
    // apart.
    case kModelLoadSegregationError:
    case kModelLoadSegregationError2:
      return "Mesh segregation error";
    case kModelLoadTooManyTriangles:
      return "Too many triangles";
    case kModelLoadFileTooLarge:
      return "The file size exceeds the maximum limit";
    default:
      return "File parse error";
  }
}
