// The model-load status codes that the model framework answers and the
// viewer passes through unchanged, with the texts the shelf shows for them.
#pragma once

inline constexpr const char* kModelLoadErrorDomain = "com.dralvik.Velmora.ThumbnailGenerator";

enum ModelLoadError : int {
  kModelLoadSuccess = 0,
  kModelLoadReadError = 0x201,        // the file could not be read
  kModelLoadUnsupportedType = 0x202,  // no reader for this content
  kModelLoadFileNotFound = 0x203,
  kModelLoadReaderNotStarted = 0x204,  // the format's reader program could not be started
  kModelLoadMalformed = 0x301,         // a known format, but not readable as it
  kModelLoadBadModel = 0x302,          // non-finite vertex or bad vertex index
  kModelLoadNoMesh = 0x303,            // a 3DM file whose objects hold no mesh
  kModelLoadSegregationError = 0x401,
  kModelLoadSegregationError2 = 0x402,
  kModelLoadTooManyTriangles = 0x501,
  kModelLoadFileTooLarge = 0x502,
};

// What a 3DM file without a mesh can be made into.
inline constexpr const char* kModelLoadNoMeshText =
    "The file holds no mesh: save it with render meshes, or export it as STL or OBJ";

// The shelf's text for a status; "File parse error" for codes outside the
// table (the viewer's own 1 and -1 among them).
const char* ModelLoadErrorText(int code);
