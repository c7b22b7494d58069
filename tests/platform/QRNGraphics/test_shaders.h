// GLSL 1.20 programs with the attribute and uniform names the rendering
// framework binds: a flat colour program and a phong program.
#pragma once

namespace qrng_test {

// The line break before #version is allowed, since GLSL accepts white space there but no other
// code. Vertices go through uMVMatrix first, then uPMatrix.
inline constexpr const char* kFlatVertex = R"(
#version 120
attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec3 aVertexColor;
uniform mat4 uPMatrix;
uniform mat4 uMVMatrix;
varying vec4 color;
void main() {
  color = vec4(aVertexColor, 1.0);
  gl_Position = uPMatrix * (uMVMatrix * vec4(aVertexPosition, 1.0));
}
)";

// The varying must keep the name and type it has in kFlatVertex, or the program won't link.
inline constexpr const char* kFlatFragment = R"(
#version 120
varying vec4 color;
void main() { gl_FragColor = color; }
)";

// Normals have their own matrix, uNMatrix, and the world position passed on uses uMMatrix alone,
// without the view.
inline constexpr const char* kPhongVertex = R"(
#version 120
attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec3 aVertexColor;
uniform mat4 uMMatrix;
uniform mat4 uMVMatrix;
uniform mat4 uPMatrix;
uniform mat3 uNMatrix;
varying vec3 vNormal;
varying vec4 vWorldPosition;
varying vec4 vColor;
void main() {
  vNormal = normalize(uNMatrix * aVertexNormal);
  vWorldPosition = uMMatrix * vec4(aVertexPosition, 1.0);
  vColor = vec4(aVertexColor, 1.0);
  gl_Position = uPMatrix * uMVMatrix * vec4(aVertexPosition, 1.0);
}
)";

// Interpolation shortens normals, so they are normalised again. The max calls keep surfaces facing
// away from going negative. The power of 64 keeps highlights small: a cosine of 0.9 leaves about
// 0.001.
inline constexpr const char* kPhongFragment = R"(
#version 120
uniform float fKDiffuse;
uniform float fKSpecular;
uniform vec3 vLightPos;
uniform vec3 vSpecularColor;
uniform vec3 vAmbientColor;
varying vec3 vNormal;
varying vec4 vWorldPosition;
varying vec4 vColor;
void main() {
  vec3 N = normalize(vNormal);
  vec3 L = normalize(vLightPos);
  vec3 V = -normalize(vWorldPosition.xyz);
  vec3 R = reflect(L, N);
  gl_FragColor = vec4(vAmbientColor, 1.0)
      + vec4(max(dot(N, L), 0.0) * fKDiffuse * vColor.rgb, 1.0)
      + vec4(pow(max(dot(R, V), 0.0), 64.0) * fKSpecular * vSpecularColor, 1.0);
}
)";

}  // namespace qrng_test
