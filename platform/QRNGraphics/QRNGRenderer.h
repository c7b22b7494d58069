// Draws a frame of the scene into the framebuffer bound in the current
// OpenGL context. Programs and buffers are made once per share group (the
// contexts that share objects): a context is matched to its group by a small
// marker buffer whose contents only that group can read. Geometry is
// uploaded once per object and group; a recolour uploads colours only, and
// only when they changed. Closed parts are drawn without their back faces.
#pragma once

#include "platform/QRNGraphics/QRNGLineBatch.h"
#include "platform/QRNGraphics/QRNGScene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct QRNGFrame {
  int width = 1;
  int height = 1;
  vec4 background{1, 1, 1, 1};
  QRNGMath::Mat view;
  QRNGMath::Mat projection;
  QRNGMath::Vec light{0, 1000, 1000};  // eye space
  std::vector<const QRNGGraphicsObject*> objects;
  vec4 partColour{0.75f, 0.75f, 0.75f, 1};      // objects whose mesh has no colours
  vec4 platformColour{0.92f, 0.93f, 0.92f, 1};  // bed objects whose mesh has no colours
  QRNGLineBatch lines;
};

struct QRNGRenderStats {
  int shareGroups = 0;
  int programsLinked = 0;
  std::uint64_t geometryUploads = 0;  // meshes whose positions, normals and indices went up
  std::uint64_t colourUploads = 0;
  std::uint64_t positionBytes = 0;
  std::uint64_t normalBytes = 0;
  std::uint64_t indexBytes = 0;
  std::uint64_t colourBytes = 0;
  int objectsDrawn = 0;    // in the last frame
  int objectsSkipped = 0;  // in the last frame: no program or no mesh
  int objectsCulled = 0;   // in the last frame: drawn without their back faces
};

class QRNGRenderer {
 public:
  QRNGRenderer();
  ~QRNGRenderer();
  QRNGRenderer(const QRNGRenderer&) = delete;
  QRNGRenderer& operator=(const QRNGRenderer&) = delete;

  // New sources for a kind: its programs are made again before their next use.
  void SetShaderSource(int kind, const std::string& vertex, const std::string& fragment);
  bool HasShaderSource(int kind) const;
  // Makes the programs of these kinds in the current context's share group
  // unless they exist there; throws QRNGraphicsExceptions with the driver's log
  // when one fails (the others are made). Without a current context the
  // programs are made at the first draw.
  void BuildPrograms(const std::vector<int>& kinds);
  // Deletes the programs of the current group now and of the other groups
  // when they are next current.
  void DeletePrograms();

  void Draw(const QRNGScene& scene, const QRNGFrame& frame);

  // Frees what the current context can reach and forgets every group.
  void ReleaseAll();

  const QRNGRenderStats& Stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};
