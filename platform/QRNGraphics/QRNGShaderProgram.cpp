/*
 * Turns a pair of source texts into a linked program with its uniform locations looked up, or into
 * a log saying which step failed. Both shaders are compiled first, then attached, linked and
 * released, and each failing path deletes the objects made so far, so a failed build leaves
 * nothing behind in the context.
 */
#include "platform/QRNGraphics/QRNGShaderProgram.h"

#include <vector>

namespace {

// The driver's log of a shader or a program.
std::string InfoLog(GLuint object, decltype(glGetShaderiv) getLength,
                    decltype(glGetShaderInfoLog) getLog) {
  GLint length = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &length);
  // One character at least, so that an empty log still reads as a terminated string.
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  getLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint Compile(GLenum type, const std::string& source, std::string& log) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log must be read before the shader is deleted.
    log = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
          InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

QRNGProgramBuild BuildShaderProgram(const std::string& vertex, const std::string& fragment) {
  QRNGProgramBuild build;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex, build.log);
  if (!vs) return build;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, build.log);
  if (!fs) {
    glDeleteShader(vs);
    return build;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Locations take effect at linking, so they must be bound before glLinkProgram.
  glBindAttribLocation(program, QRNG_ATTRIBUTE_POSITION, "aVertexPosition");
  glBindAttribLocation(program, QRNG_ATTRIBUTE_NORMAL, "aVertexNormal");
  glBindAttribLocation(program, QRNG_ATTRIBUTE_COLOUR, "aVertexColor");
  glBindAttribLocation(program, QRNG_ATTRIBUTE_TEXTURE_COORD, "aTextureCoord0");
  glLinkProgram(program);
  // The program keeps what it needs; the shader objects can go now.
  glDetachShader(program, vs);
  glDetachShader(program, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    // Read the log first: deleting the program discards it.
    build.log = "link: " + InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return build;
  }
  build.program = program;
  QRNGProgramUniforms& u = build.uniforms;
  // A uniform the program does not use gets -1, which OpenGL ignores when a value is set.
  u.projection = glGetUniformLocation(program, "uPMatrix");
  u.modelView = glGetUniformLocation(program, "uMVMatrix");
  u.model = glGetUniformLocation(program, "uMMatrix");
  u.normal = glGetUniformLocation(program, "uNMatrix");
  u.diffuse = glGetUniformLocation(program, "fKDiffuse");
  u.specular = glGetUniformLocation(program, "fKSpecular");
  u.light = glGetUniformLocation(program, "vLightPos");
  u.specularColour = glGetUniformLocation(program, "vSpecularColor");
  u.ambientColour = glGetUniformLocation(program, "vAmbientColor");
  u.texture = glGetUniformLocation(program, "DIFFUSE");
  return build;
}
