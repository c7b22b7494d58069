// Compiling and linking one program from source texts. Attribute locations
// are fixed before linking, so every program takes the same buffers.
#pragma once

#include <epoxy/gl.h>

#include <string>

enum QRNGAttributeLocation : GLuint {
  QRNG_ATTRIBUTE_POSITION = 0,
  QRNG_ATTRIBUTE_NORMAL = 1,
  QRNG_ATTRIBUTE_COLOUR = 2,
  QRNG_ATTRIBUTE_TEXTURE_COORD = 3,
};

struct QRNGProgramUniforms {
  GLint projection = -1;      // uPMatrix
  GLint modelView = -1;       // uMVMatrix
  GLint model = -1;           // uMMatrix
  GLint normal = -1;          // uNMatrix
  GLint diffuse = -1;         // fKDiffuse
  GLint specular = -1;        // fKSpecular
  GLint light = -1;           // vLightPos
  GLint specularColour = -1;  // vSpecularColor
  GLint ambientColour = -1;   // vAmbientColor
  GLint texture = -1;         // DIFFUSE
};

struct QRNGProgramBuild {
  GLuint program = 0;  // 0 when compiling or linking failed
  std::string log;     // the driver's log of the failing step
  QRNGProgramUniforms uniforms;
};

// Needs a current context.
QRNGProgramBuild BuildShaderProgram(const std::string& vertex, const std::string& fragment);
