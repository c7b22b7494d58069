/*
 * Holds the GLSL texts as constant strings, in pairs of a vertex and a fragment shader. A vertex
 * text passes values on through varyings, so a varying's name and type must agree in both texts of
 * a pair. Each text begins with a line break, which is allowed because white space may stand
 * before the version directive.
 */
#include "viewer/QRNViewerShaders.h"

// Flat: the vertex colour as it is. `lightcolor` is declared for the
// programs' common shape and not used.
const char* const nimra_vertex_shader_str = R"(
#version 120
attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec3 aVertexColor;
uniform mat4 uPMatrix;
uniform mat4 uMVMatrix;
varying vec4 color;
varying vec4 lightcolor;
void main() {
  color = vec4(aVertexColor, 1.0);
  gl_Position = uPMatrix * (uMVMatrix * vec4(aVertexPosition, 1.0));
}
)";

// Writes the interpolated vertex colour without lighting; its alpha is 1 because the vertex text
// sets it so.
const char* const nimra_fragment_shader_str = R"(
#version 120
varying vec4 color;
void main() {
  gl_FragColor = color;
}
)";

// Phong: ambient, diffuse and a specular term of power 64. The light
// direction itself is reflected (reflect(L, N), not -L), which places the
// highlight where the parts have always shown it.
const char* const nimra_phong_vertex_shader_str = R"(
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

// The light vector is normalised and used as a direction, the same for the whole part, and the
// view vector points from the fragment to the world origin. Power 64 keeps the highlight small: a
// cosine of 0.99 gives about 0.53, one of 0.9 about 0.001. Ambient light is added without the
// vertex colour. The three alphas of 1 add up to 3, which a normalised colour buffer clamps to 1.
const char* const nimra_phong_fragment_shader_str = R"(
#version 120
uniform float fKDiffuse;
uniform float fKSpecular;
uniform float fKReflective;
uniform vec3 vLightPos;
uniform vec3 vDiffuseColor;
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

// Same positions and normals as the plain phong text, but it hands on a texture coordinate in
// place of a vertex colour.
const char* const nimra_phong_texture_vertex_shader_str = R"(
#version 120
attribute vec3 aVertexPosition;
attribute vec3 aVertexNormal;
attribute vec2 aTextureCoord0;
uniform mat4 uMMatrix;
uniform mat4 uMVMatrix;
uniform mat4 uPMatrix;
uniform mat3 uNMatrix;
varying vec3 vNormal;
varying vec4 vWorldPosition;
varying vec2 vTexCoord0;
void main() {
  vNormal = normalize(uNMatrix * aVertexNormal);
  vWorldPosition = uMMatrix * vec4(aVertexPosition, 1.0);
  vTexCoord0 = aTextureCoord0;
  gl_Position = uPMatrix * uMVMatrix * vec4(aVertexPosition, 1.0);
}
)";

// The texture's colour takes the place of the vertex colour in the diffuse term; its alpha is
// dropped.
const char* const nimra_phong_texture_fragment_shader_str = R"(
#version 120
uniform sampler2D DIFFUSE;
uniform float fKDiffuse;
uniform float fKSpecular;
uniform float fKReflective;
uniform vec3 vLightPos;
uniform vec3 vDiffuseColor;
uniform vec3 vSpecularColor;
uniform vec3 vAmbientColor;
varying vec3 vNormal;
varying vec4 vWorldPosition;
varying vec2 vTexCoord0;
void main() {
  vec3 base = texture2D(DIFFUSE, vTexCoord0).rgb;
  vec3 N = normalize(vNormal);
  vec3 L = normalize(vLightPos);
  vec3 V = -normalize(vWorldPosition.xyz);
  vec3 R = reflect(L, N);
  gl_FragColor = vec4(vAmbientColor, 1.0)
      + vec4(max(dot(N, L), 0.0) * fKDiffuse * base, 1.0)
      + vec4(pow(max(dot(R, V), 0.0), 64.0) * fKSpecular * vSpecularColor, 1.0);
}
)";
