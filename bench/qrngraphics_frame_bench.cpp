// Frame time of the rendering framework against a plain baseline in the same
// context: one buffer of unindexed positions, a trivial shader, one draw call.
// Both draw the same sphere of N triangles at 800 x 600 into an off-screen
// framebuffer on Mesa's software renderer, and each frame ends with glFinish.
// The framework draws the part with the phong program, as the viewer asks,
// closed (drawn without back faces) and open (drawn whole), and with the flat
// program, which isolates its own data path (three buffers, indexed
// triangles, per-object uniforms) from the lighting.
//
//   qrngraphics_frame_bench [frames [triangles...]]   (LP_NUM_THREADS defaults to 2)

#include "platform/QRNGraphics/QRNGMath.h"
#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNGraphics/QRNGraphicsUtilities.h"
#include "tests/platform/QRNGraphics/egl_context.h"
#include "tests/platform/QRNGraphics/qrng_fakes.h"
#include "viewer/QRNViewerShaders.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <vector>

namespace {

using namespace qrng_test;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A sphere with per-vertex normals and colours, as a loaded and welded part
// arrives: `rows` bands of `columns` quads, 2 x columns x (rows - 1)
// triangles. Closed, its vertices are shared all round; open, each band keeps
// a seam of its own and the poles are rows of coinciding vertices (a mesh the
// renderer must draw whole).
ON_Mesh Sphere(int rows, int columns, double radius, bool closed) {
  ON_Mesh mesh;
  auto vertex = [&](double theta, double phi, int band) {
    const double nx = std::sin(theta) * std::cos(phi), ny = std::sin(theta) * std::sin(phi),
                 nz = std::cos(theta);
    mesh.m_V.Append(ON_3fPoint{float(radius * nx), float(radius * ny), float(radius * (1 + nz))});
    mesh.m_N.Append(ON_3fVector{float(nx), float(ny), float(nz)});
    mesh.m_C.Append(ON_Color(200, 60 + (band * 120) / rows, 40));
  };
  auto face = [&](int a, int b, int c) {
    ON_MeshFace f;
    f.vi[0] = a;
    f.vi[1] = b;
    f.vi[2] = c;
    f.vi[3] = c;
    mesh.m_F.Append(f);
  };
  const int ring = closed ? columns : columns + 1;  // vertices per ring
  if (closed) {
    vertex(0, 0, 0);
    for (int r = 1; r < rows; ++r) {
      for (int c = 0; c < columns; ++c)
        vertex(std::numbers::pi * r / rows, 2 * std::numbers::pi * c / columns, r);
    }
    vertex(std::numbers::pi, 0, rows);
    const int south = mesh.m_V.Count() - 1;
    auto at = [&](int r, int c) { return 1 + (r - 1) * ring + c % columns; };
    for (int c = 0; c < columns; ++c) face(0, at(1, c), at(1, c + 1));
    for (int r = 1; r + 1 < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        face(at(r, c), at(r + 1, c), at(r + 1, c + 1));
        face(at(r, c), at(r + 1, c + 1), at(r, c + 1));
      }
    }
    for (int c = 0; c < columns; ++c) face(at(rows - 1, c), south, at(rows - 1, c + 1));
    return mesh;
  }
  for (int r = 0; r <= rows; ++r) {
    for (int c = 0; c <= columns; ++c)
      vertex(std::numbers::pi * r / rows, 2 * std::numbers::pi * c / columns, r);
  }
  auto at = [&](int r, int c) { return r * ring + c; };
  for (int c = 0; c < columns; ++c) face(at(0, c), at(1, c), at(1, c + 1));
  for (int r = 1; r + 1 < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      face(at(r, c), at(r + 1, c), at(r + 1, c + 1));
      face(at(r, c), at(r + 1, c + 1), at(r, c + 1));
    }
  }
  for (int c = 0; c < columns; ++c) face(at(rows - 1, c), at(rows, c), at(rows - 1, c + 1));
  return mesh;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  double framework;  // median wall time per frame, ms
  double baseline;
  double frameworkCpu;  // median CPU time per frame of all the process's threads, ms
  double baselineCpu;
  double ratio;       // median of the per-pair CPU time ratios
  double firstFrame;  // the framework's first frame: uploads and the closed-surface check
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Frames of the two alternate, so that a change in the machine's load falls
// on both alike; CPU time (the rasteriser threads included) is the steadier
// measure on a loaded machine.
template <class DrawA, class DrawB>
Figures Measure(int frames, DrawA framework, DrawB baseline) {
  auto timed = [](auto& draw) {
    const double cpu = CpuMs();
    const auto start = Clock::now();
    draw();
    glFinish();
    return std::pair{std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                     CpuMs() - cpu};
  };
  const double firstFrame = timed(framework).first;
  // The renderer's first-use compilation. Without a few frames queued back to
  // back first, llvmpipe ran every later frame of the process several times
  // slower here (both draws alike).
  for (int i = 0; i < 3; ++i) {
    framework();
    baseline();
  }
  glFinish();
  std::vector<double> a, b, ac, bc, ratios;
  for (int i = 0; i < frames; ++i) {
    const auto [aw, acpu] = timed(framework);
    const auto [bw, bcpu] = timed(baseline);
    a.push_back(aw);
    b.push_back(bw);
    ac.push_back(acpu);
    bc.push_back(bcpu);
    ratios.push_back(acpu / bcpu);
  }
  return {Median(a), Median(b), Median(ac), Median(bc), Median(ratios), firstFrame};
}

const char* kTrivialVertex = R"(
#version 120
attribute vec3 aVertexPosition;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aVertexPosition, 1.0); }
)";
const char* kTrivialFragment = R"(
#version 120
void main() { gl_FragColor = vec4(0.8, 0.3, 0.2, 1.0); }
)";

struct Baseline {
  GLuint program = 0;
  GLuint buffer = 0;
  GLsizei vertices = 0;
  GLint mvp = -1;
};

GLuint CompileTrivial() {
  auto compile = [](GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
  };
  GLuint program = glCreateProgram();
  glAttachShader(program, compile(GL_VERTEX_SHADER, kTrivialVertex));
  glAttachShader(program, compile(GL_FRAGMENT_SHADER, kTrivialFragment));
  glBindAttribLocation(program, 0, "aVertexPosition");
  glLinkProgram(program);
  return program;
}

Baseline MakeBaseline(const ON_Mesh& mesh) {
  Baseline b;
  std::vector<float> positions;
  positions.reserve(std::size_t(mesh.m_F.Count()) * 9);
  for (int f = 0; f < mesh.m_F.Count(); ++f) {
    for (int k = 0; k < 3; ++k) {
      const auto& v = mesh.m_V[mesh.m_F[f].vi[k]];
      positions.insert(positions.end(), {v.x, v.y, v.z});
    }
  }
  b.vertices = GLsizei(positions.size() / 3);
  glGenBuffers(1, &b.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positions.size() * sizeof(float)), positions.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  b.program = CompileTrivial();
  b.mvp = glGetUniformLocation(b.program, "uMVP");
  return b;
}

void DrawBaseline(const Baseline& b, const std::array<float, 16>& mvp) {
  glViewport(0, 0, kWidth, kHeight);
  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glUseProgram(b.program);
  glUniformMatrix4fv(b.mvp, 1, GL_FALSE, mvp.data());
  glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glDrawArrays(GL_TRIANGLES, 0, b.vertices);
  glDisableVertexAttribArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(3, std::atoi(argv[1])) : 11;
  setenv("LP_NUM_THREADS", "2", 0);
  EglContext context;
  if (!context.Valid()) {
    std::fprintf(stderr, "%s\n", context.Error().c_str());
    return 1;
  }
  context.MakeCurrent();
  Framebuffer target(kWidth, kHeight);
  std::printf("renderer: %s, LP_NUM_THREADS=%s, %d frames per figure\n",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              std::getenv("LP_NUM_THREADS"), frames);
  std::printf("%-10s %-13s %-22s %-22s %-9s %s\n", "triangles", "part", "framework ms wall/CPU",
              "baseline ms wall/CPU", "CPU ratio", "first frame ms");

  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::max(1000, std::atoi(argv[i])));
  if (sizes.empty()) sizes = {100'000, 1'000'000, 2'000'000};
  for (int triangles : sizes) {
    const int rows = std::max(3, int(std::sqrt(triangles / 4.0)));
    const int columns = std::max(3, triangles / (2 * (rows - 1)));
    // Closed and phong (as the viewer draws a part), open and phong (drawn
    // whole), closed and flat (the framework's data path without lighting).
    const struct {
      const char* name;
      bool closed;
      bool flat;
    } cases[] = {
        {"closed phong", true, false}, {"open phong", false, false}, {"closed flat", true, true}};
    for (const auto& c : cases) {
      FakeModels models;
      FakeController controller;
      QRNGraphicsManager graphics;
      graphics.SetModelViewerControllerDelegate(&controller);
      graphics.GraphicsInit(kWidth, kHeight, QRNG_PROJECTION_PERSPECTIVE, {1, 1, 1, 1},
                            {152.4, 152.4, 152.4}, {0.92f, 0.93f, 0.92f, 1}, 0, 0.1, 4000.0,
                            {1, 3});
      graphics.SetGeometryLinker(&models);
      graphics.StartGraphicsRendering(0);
      graphics.CreateGraphicsShaders({1, 3});
      if (c.flat)
        graphics.ChangeShaderFiles(nimra_vertex_shader_str, nimra_fragment_shader_str,
                                   QRNG_SHADER_PHONG);
      ON_Mesh sphere = Sphere(rows, columns, 60.0, c.closed);
      const int count = sphere.m_F.Count();
      const Baseline baseline = MakeBaseline(sphere);
      const ON_UUID part = models.AddMesh(Model::Main, std::move(sphere));
      graphics.CreateGraphicsLayer({part}, QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC, 1);
      graphics.SetRotatePlatformAngle(30, 0, 45);
      graphics.ZoomToExtends();

      // The same view for the baseline: the framework's camera, rebuilt here.
      QRNGCamera camera;
      camera.SetViewport(kWidth, kHeight);
      const double d = QRNGraphicsUtilities::GetInstance()->m_cameraDistance;
      camera.SetEye({0, -d, 0});
      camera.Reset({30, 0, 45}, 86);
      ON_BoundingBox box;
      graphics.GetLayerBoundingBox(part, box);
      camera.Frame(QRNGMath::Union(graphics.GetPlatformVolume(), box),
                   QRNGraphicsUtilities::GetInstance()->m_frameFill);
      const auto mvp =
          QRNGMath::ToFloats(QRNGMath::Multiply(camera.ProjectionMatrix(), camera.View()));

      const Figures f = Measure(
          frames, [&] { graphics.GraphicsDraw(); }, [&] { DrawBaseline(baseline, mvp); });
      std::printf("%-10d %-13s %8.1f / %-11.1f %8.1f / %-11.1f %-9.2f %.0f\n", count, c.name,
                  f.framework, f.frameworkCpu, f.baseline, f.baselineCpu, f.ratio, f.firstFrame);
      std::fflush(stdout);
      glDeleteBuffers(1, &baseline.buffer);
      glDeleteProgram(baseline.program);
      graphics.GraphicsExit();
    }
  }
  return glGetError() == GL_NO_ERROR ? 0 : 1;
}
