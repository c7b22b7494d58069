/*
 * Draws a scene's meshes and line segments with OpenGL, creating programs and buffers when they
 * are first needed. OpenGL names are valid only within one share group of contexts, so each group
 * has its own record, and every entry point that touches OpenGL first finds the record of the
 * current context. Draw drops stale programs, sweeps buffers of vanished objects, draws each
 * object and then the lines, and finally resets the bindings it used. Shader sources are kept
 * outside the groups and carry version numbers, which tell a group when its program is out of
 * date.
 */
#include "platform/QRNGraphics/QRNGRenderer.h"

#include "platform/QRNGraphics/QRNGContext.h"
#include "platform/QRNGraphics/QRNGMeshData.h"
#include "platform/QRNGraphics/QRNGShaderProgram.h"
#include "platform/QRNGraphics/QRNGraphicsExceptions.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>
#include <unordered_set>

namespace {

using Token = std::array<unsigned char, 16>;

// The result of the last build of one shader kind. An id of 0 with a current sourceVersion records
// a failed build, so that drawing does not repeat it each frame.
struct Program {
  GLuint id = 0;
  bool failed = false;
  // Source versions start at 1, so 0 matches no stored source and forces a first build.
  std::uint64_t sourceVersion = 0;
  std::string log;
  QRNGProgramUniforms uniforms;
};

// The buffers of one object in one share group, found by the object's serial. A name of 0 means
// the buffer was not made.
struct MeshBuffers {
  GLuint position = 0, normal = 0, colour = 0, index = 0;
  GLsizei indexCount = 0;
  // The object's colourVersion at the last read; a difference makes EnsureMesh read the colours
  // again.
  std::uint64_t colourVersion = 0;
  std::size_t colourHash = 0;
  bool hasColours = false;
  // Tells a mesh whose colours were never read from one that was read and has none.
  bool colourRead = false;
  bool cullBackFaces = false;  // a closed part seen from outside never shows them
};

// Everything made in one share group of contexts. Its names may be used or deleted only while a
// context of that group is current.
struct Group {
  Token token{};
  // A small buffer holding the token, by which Owns recognises the group.
  GLuint marker = 0;
  std::map<int, Program> programs;
  // Set when programs should go but the group's context may not be current; DropStalePrograms acts
  // on it later.
  bool programsStale = false;
  std::unordered_map<std::uint64_t, MeshBuffers> meshes;
  GLuint lineBuffer = 0;
  // Starts at the largest value so that the first Sweep does not take the group for already swept.
  std::uint64_t sweptVersion = ~0ull;
};

struct Source {
  std::string vertex;
  std::string fragment;
  std::uint64_t version = 0;
};

struct Material {
  float ambient;
  float diffuse;
  float specular;
};

// Plastic parts: a little ambient light so faces turned away stay visible,
// and a soft highlight.
Material MaterialOf(int type) {
  // Full diffuse with no ambient or highlight; DrawLines uses it. Every other type gets the
  // plastic values below.
  if (type == QRNG_MATERIAL_FLAT) return {0.0f, 1.0f, 0.0f};
  return {0.2f, 0.8f, 0.25f};
}

// Depends on byte order as well as content, so swapping the colours of two vertices shows as a
// change.
std::size_t HashBytes(const std::vector<unsigned char>& bytes) {
  std::size_t h = 1469598103934665603ull;
  for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// glDeleteBuffers ignores zero names, so a mesh without a colour buffer needs no special case.
// Resetting the record keeps the old names from being used again.
void DeleteBuffers(MeshBuffers& b) {
  const GLuint names[4] = {b.position, b.normal, b.colour, b.index};
  glDeleteBuffers(4, names);
  b = MeshBuffers{};
}

}  // namespace

// The renderer's state behind the public class. Methods taking a Group expect it to be the one
// CurrentGroup returned for the context that is current now.
struct QRNGRenderer::Impl {
  std::map<int, Source> sources;
  std::uint64_t nextSourceVersion = 1;
  // Held by pointer so that a Group reference stays valid when the vector grows.
  std::vector<std::unique_ptr<Group>> groups;
  QRNGRenderStats stats;
  std::mt19937_64 random{std::random_device{}()};

  // Different share groups hand out the same small buffer names, so an existing name proves
  // nothing by itself; the content has to equal the random token. The name is tested first because
  // binding and reading need a real buffer.
  bool Owns(const Group& group) {
    if (!glIsBuffer(group.marker)) return false;
    Token seen{};
    glBindBuffer(GL_ARRAY_BUFFER, group.marker);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(seen), seen.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return seen == group.token;
  }

  // The share group of the current context, made on its first use.
  Group& CurrentGroup() {
    for (auto& group : groups) {
      if (Owns(*group)) return *group;
    }
    auto group = std::make_unique<Group>();
    // Two 64-bit draws fill the 16 bytes, at offsets 0 and 8.
    for (std::size_t i = 0; i < group->token.size(); i += 8) {
      const std::uint64_t r = random();
      std::memcpy(group->token.data() + i, &r, 8);
    }
    glGenBuffers(1, &group->marker);
    // Binding is what turns the generated name into a buffer; before it, glIsBuffer would answer
    // false.
    glBindBuffer(GL_ARRAY_BUFFER, group->marker);
    glBufferData(GL_ARRAY_BUFFER, sizeof(Token), group->token.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    groups.push_back(std::move(group));
    stats.shareGroups = static_cast<int>(groups.size());
    return *groups.back();
  }

  // Deletes programs marked by DeletePrograms. It has to run before any program of the group is
  // used in a draw, which is why Draw and BuildPrograms call it right after CurrentGroup.
  void DropStalePrograms(Group& group) {
    if (!group.programsStale) return;
    for (auto& [kind, program] : group.programs) {
      if (program.id) glDeleteProgram(program.id);
    }
    group.programs.clear();
    group.programsStale = false;
  }

  // Makes the kind's program when it is missing or its sources changed;
  // answers the program, or nullptr when there is none to use.
  Program* Ensure(Group& group, int kind, bool retryFailed) {
    auto source = sources.find(kind);
    if (source == sources.end()) return nullptr;
    // Makes an empty entry on first use; BuildPrograms reads the build log from it after a
    // failure.
    Program& program = group.programs[kind];
    // With unchanged sources a good program is reused. A failed one gives nullptr while drawing
    // (retryFailed false) but is built again for BuildPrograms (true).
    if (program.sourceVersion == source->second.version && (program.id || !retryFailed)) {
      return program.id ? &program : nullptr;
    }
    if (program.id) glDeleteProgram(program.id);
    QRNGProgramBuild build = BuildShaderProgram(source->second.vertex, source->second.fragment);
    // Starts from a blank record so that no uniform location of the old program survives.
    program = Program{};
    program.sourceVersion = source->second.version;
    program.id = build.program;
    program.failed = build.program == 0;
    program.log = build.log;
    program.uniforms = build.uniforms;
    if (program.id) {
      ++stats.programsLinked;
    } else if (!retryFailed) {
      // Made while drawing, where no one can be told: say it once per source.
      std::fprintf(stderr, "QRNGraphics: shader kind %d failed: %s\n", kind, program.log.c_str());
    }
    return program.id ? &program : nullptr;
  }

  void Sweep(Group& group, const QRNGScene& scene) {
    // An unchanged structure version means no object came or went, which saves the walk over all
    // objects on most frames.
    if (group.sweptVersion == scene.StructureVersion()) return;
    std::unordered_set<std::uint64_t> live;
    // Covers set values 0 to 4. Objects of a set left out here would lose their buffers at the
    // next structure change.
    for (int set = 0; set < 5; ++set) {
      for (const QRNGGraphicsObject* object : scene.Objects(static_cast<QRNGObjectSet>(set)))
        live.insert(object->serial);
    }
    for (auto it = group.meshes.begin(); it != group.meshes.end();) {
      if (live.count(it->first)) {
        ++it;
      } else {
        DeleteBuffers(it->second);
        // erase returns the next valid iterator; advancing the erased one would be undefined.
        it = group.meshes.erase(it);
      }
    }
    group.sweptVersion = scene.StructureVersion();
  }

  // Reads the colours again and uploads them only if they differ from what the buffer holds, as a
  // new version number need not mean new bytes.
  void UploadColours(MeshBuffers& buffers, const ON_Mesh& mesh, std::uint64_t version) {
    std::vector<unsigned char> rgba = ReadMeshColours(mesh);
    const std::size_t hash = HashBytes(rgba);
    const bool has = !rgba.empty();
    if (!buffers.colourRead || has != buffers.hasColours || hash != buffers.colourHash) {
      if (has) {
        // The name is made once and refilled later. If the colours disappear it is kept, and
        // hasColours stops DrawObject from using it.
        if (!buffers.colour) glGenBuffers(1, &buffers.colour);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.colour);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rgba.size()), rgba.data(),
                     GL_DYNAMIC_DRAW);
        ++stats.colourUploads;
        stats.colourBytes += rgba.size();
      }
      buffers.hasColours = has;
      buffers.colourHash = hash;
      buffers.colourRead = true;
    }
    // Recorded even without an upload, or EnsureMesh would read and hash the same colours on every
    // frame.
    buffers.colourVersion = version;
  }

  // Returns the object's buffers, uploading its geometry on first sight. Afterwards only colours
  // are refreshed: positions, normals and indices stay as uploaded for as long as the serial has
  // an entry.
  MeshBuffers* EnsureMesh(Group& group, const QRNGScene& scene, const QRNGGraphicsObject& object) {
    auto it = group.meshes.find(object.serial);
    const ON_Mesh* mesh = nullptr;
    if (it == group.meshes.end()) {
      mesh = scene.Mesh(object);
      if (!mesh) return nullptr;
      QRNGMeshArrays arrays = ReadMeshGeometry(*mesh);
      // Nothing is stored for a missing or triangle-free mesh, so the next draw looks at it again.
      if (arrays.indices.empty()) return nullptr;
      MeshBuffers buffers;
      GLuint names[3];
      glGenBuffers(3, names);
      buffers.position = names[0];
      buffers.normal = names[1];
      buffers.index = names[2];
      const auto positionBytes = arrays.positions.size() * sizeof(float);
      const auto indexBytes = arrays.indices.size() * sizeof(std::uint32_t);
      glBindBuffer(GL_ARRAY_BUFFER, buffers.position);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positionBytes), arrays.positions.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ARRAY_BUFFER, buffers.normal);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(positionBytes), arrays.normals.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.index);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexBytes), arrays.indices.data(),
                   GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      buffers.indexCount = static_cast<GLsizei>(arrays.indices.size());
      // Decided once with the upload, since the test walks every triangle twice.
      buffers.cullBackFaces = IsClosedOutwardSurface(arrays);
      ++stats.geometryUploads;
      stats.positionBytes += positionBytes;
      stats.normalBytes += positionBytes;
      stats.indexBytes += indexBytes;
      it = group.meshes.emplace(object.serial, buffers).first;
      // Runs on the stored entry, not the local copy, so that the colour buffer's name and hash
      // are kept.
      UploadColours(it->second, *mesh, object.colourVersion);
    } else if (it->second.colourVersion != object.colourVersion) {
      mesh = scene.Mesh(object);
      // Without a mesh the version stays behind, so the read is tried again at the next draw and
      // the earlier colours remain in use.
      if (mesh) UploadColours(it->second, *mesh, object.colourVersion);
    }
    return &it->second;
  }

  // Sets the uniforms the program has. A location below 0 means that it lacks the uniform, and the
  // value is skipped. The matrices go up untransposed because ToFloats keeps their column-major
  // order.
  void SetCommonUniforms(const Program& p, const QRNGFrame& frame, const QRNGMath::Mat& modelView,
                         int materialType) {
    const auto projection = QRNGMath::ToFloats(frame.projection);
    const auto mv = QRNGMath::ToFloats(modelView);
    const QRNGProgramUniforms& u = p.uniforms;
    if (u.projection >= 0) glUniformMatrix4fv(u.projection, 1, GL_FALSE, projection.data());
    if (u.modelView >= 0) glUniformMatrix4fv(u.modelView, 1, GL_FALSE, mv.data());
    // Lighting works in eye space: the eye sits at the origin there.
    if (u.model >= 0) glUniformMatrix4fv(u.model, 1, GL_FALSE, mv.data());
    // The test also spares the matrix inversion for programs without normals.
    if (u.normal >= 0) {
      const auto n = QRNGMath::NormalMatrix(modelView);
      glUniformMatrix3fv(u.normal, 1, GL_FALSE, n.data());
    }
    const Material m = MaterialOf(materialType);
    if (u.diffuse >= 0) glUniform1f(u.diffuse, m.diffuse);
    if (u.specular >= 0) glUniform1f(u.specular, m.specular);
    if (u.light >= 0)
      glUniform3f(u.light, float(frame.light.x), float(frame.light.y), float(frame.light.z));
    if (u.specularColour >= 0) glUniform3f(u.specularColour, 1.0f, 1.0f, 1.0f);
    if (u.ambientColour >= 0) glUniform3f(u.ambientColour, m.ambient, m.ambient, m.ambient);
    if (u.texture >= 0) glUniform1i(u.texture, 0);
  }

  // Draws one object, or counts it as skipped when its program or mesh is not available.
  // boundProgram carries the last bound program from object to object, so neighbours of the same
  // kind need no rebinding.
  void DrawObject(Group& group, const QRNGScene& scene, const QRNGFrame& frame,
                  const QRNGGraphicsObject& object, GLuint& boundProgram) {
    // Meshes carry no texture coordinates: textured kinds draw lit by colour.
    const int kind = object.shader == QRNG_SHADER_PHONG_TEXTURE ? QRNG_SHADER_PHONG : object.shader;
    Program* program = Ensure(group, kind, false);
    // Without a program no geometry is uploaded for the object.
    MeshBuffers* buffers = program ? EnsureMesh(group, scene, object) : nullptr;
    if (!program || !buffers) {
      ++stats.objectsSkipped;
      return;
    }
    if (boundProgram != program->id) {
      glUseProgram(program->id);
      boundProgram = program->id;
    }
    // The model matrix is the right factor, so it applies before the view.
    SetCommonUniforms(*program, frame, QRNGMath::Multiply(frame.view, QRNGScene::Matrix(object)),
                      object.material);
    glBindBuffer(GL_ARRAY_BUFFER, buffers->position);
    glEnableVertexAttribArray(QRNG_ATTRIBUTE_POSITION);
    glVertexAttribPointer(QRNG_ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, buffers->normal);
    glEnableVertexAttribArray(QRNG_ATTRIBUTE_NORMAL);
    glVertexAttribPointer(QRNG_ATTRIBUTE_NORMAL, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Colour is chosen in order: the object's override, the mesh's own colours, then the frame's
    // bed or part colour.
    if (!object.colourOverride && buffers->hasColours) {
      glBindBuffer(GL_ARRAY_BUFFER, buffers->colour);
      glEnableVertexAttribArray(QRNG_ATTRIBUTE_COLOUR);
      // Takes three of every four bytes; normalising maps 255 to 1.0.
      glVertexAttribPointer(QRNG_ATTRIBUTE_COLOUR, 3, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
    } else {
      // One colour for the whole object: a constant attribute, nothing to upload.
      const bool bed =
          object.set == QRNGObjectSet::Platform || object.set == QRNGObjectSet::ModelPlatform;
      const vec4 c = object.colourOverride ? *object.colourOverride
                                           : (bed ? frame.platformColour : frame.partColour);
      // The array may still be enabled from the previous object, and while enabled it hides the
      // constant value set next.
      glDisableVertexAttribArray(QRNG_ATTRIBUTE_COLOUR);
      glVertexAttrib3f(QRNG_ATTRIBUTE_COLOUR, c.x, c.y, c.z);
    }
    // View transforms and the camera never mirror (scale factors stay
    // positive), so outward faces stay counter-clockwise on the screen.
    if (buffers->cullBackFaces) {
      glEnable(GL_CULL_FACE);
      ++stats.objectsCulled;
    } else {
      // Culling persists between draws, so an open mesh has to switch it off after a closed one.
      glDisable(GL_CULL_FACE);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers->index);
    glDrawElements(GL_TRIANGLES, buffers->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.objectsDrawn;
  }

  // Draws the frame's segments in one call. The vertices are already in world coordinates, so the
  // view matrix alone serves as model-view.
  void DrawLines(Group& group, const QRNGFrame& frame, GLuint& boundProgram) {
    if (frame.lines.empty()) return;
    Program* program = Ensure(group, QRNG_SHADER_FLAT, false);
    if (!program) return;
    if (boundProgram != program->id) {
      glUseProgram(program->id);
      boundProgram = program->id;
    }
    SetCommonUniforms(*program, frame, frame.view, QRNG_MATERIAL_FLAT);
    // One buffer per group is reused, and its content is replaced at each draw.
    if (!group.lineBuffer) glGenBuffers(1, &group.lineBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, group.lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame.lines.size() * sizeof(QRNGLineVertex)),
                 frame.lines.data(), GL_STREAM_DRAW);
    // Six floats, 24 bytes per vertex: position at offset 0 and colour at offset 12.
    const GLsizei stride = sizeof(QRNGLineVertex);
    glEnableVertexAttribArray(QRNG_ATTRIBUTE_POSITION);
    glVertexAttribPointer(QRNG_ATTRIBUTE_POSITION, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glDisableVertexAttribArray(QRNG_ATTRIBUTE_NORMAL);
    // Line vertices have no normal, so a constant one stands in for the array the last mesh used.
    glVertexAttrib3f(QRNG_ATTRIBUTE_NORMAL, 0.0f, 0.0f, 1.0f);
    glEnableVertexAttribArray(QRNG_ATTRIBUTE_COLOUR);
    glVertexAttribPointer(QRNG_ATTRIBUTE_COLOUR, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QRNGLineVertex, r)));
    // Counts vertices, two per segment: the twelve edges of a box are 24.
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(frame.lines.size()));
  }
};

QRNGRenderer::QRNGRenderer() : m(std::make_unique<Impl>()) {}

// Makes no OpenGL call: the renderer may end without a current context.
QRNGRenderer::~QRNGRenderer() = default;

// Stores the sources without any OpenGL call. Changed text gets a new version, and each group
// rebuilds its program the next time Ensure meets that kind.
void QRNGRenderer::SetShaderSource(int kind, const std::string& vertex,
                                   const std::string& fragment) {
  Source& source = m->sources[kind];
  // Setting the same text again keeps the version and so the built programs. An entry just made
  // has version 0, so a first set is stored in any case.
  if (source.version && source.vertex == vertex && source.fragment == fragment) return;
  source = Source{vertex, fragment, m->nextSourceVersion++};
}

bool QRNGRenderer::HasShaderSource(int kind) const { return m->sources.count(kind) != 0; }

// Builds programs ahead of drawing so that errors reach the caller as an exception. Without a
// current context it does nothing, and Draw builds what it needs later.
void QRNGRenderer::BuildPrograms(const std::vector<int>& kinds) {
  if (!QRNGHasCurrentContext()) return;
  Group& group = m->CurrentGroup();
  m->DropStalePrograms(group);
  std::string failures;
  for (int kind : kinds) {
    // A kind without source also makes Ensure answer nullptr, which would be reported below as a
    // failed build.
    if (!HasShaderSource(kind)) continue;
    if (!m->Ensure(group, kind, true)) {
      failures += "shader kind " + std::to_string(kind) + ": " + group.programs[kind].log + "\n";
    }
  }
  // Thrown after the loop, so one bad kind does not keep the others from being built, and the
  // message lists every failure.
  if (!failures.empty()) throw QRNGraphicsExceptions(QRNG_ERROR_SHADER_BUILD, failures);
}

// Marks the programs of all groups, since each can be deleted only under its own context. The
// current group's go at once, the others when their context is next used. The sources stay, so
// drawing rebuilds the programs.
void QRNGRenderer::DeletePrograms() {
  for (auto& group : m->groups) group->programsStale = true;
  if (QRNGHasCurrentContext()) m->DropStalePrograms(m->CurrentGroup());
}

void QRNGRenderer::Draw(const QRNGScene& scene, const QRNGFrame& frame) {
  if (!QRNGHasCurrentContext()) return;
  // These three describe a single frame; the upload counters keep adding up over the renderer's
  // life.
  m->stats.objectsDrawn = 0;
  m->stats.objectsSkipped = 0;
  m->stats.objectsCulled = 0;
  Group& group = m->CurrentGroup();
  m->DropStalePrograms(group);
  m->Sweep(group, scene);

  // All the state the drawing depends on is set anew, because the caller may have changed it
  // between frames.
  glViewport(0, 0, frame.width, frame.height);
  glClearColor(frame.background.x, frame.background.y, frame.background.z, frame.background.w);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so lines drawn later can show on a surface at the same depth.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Matches the winding that IsClosedOutwardSurface takes as outward; changing one without the
  // other would cull the visible faces.
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);

  // Draw has bound no program yet; 0 makes the first object bind its own.
  GLuint boundProgram = 0;
  for (const QRNGGraphicsObject* object : frame.objects)
    m->DrawObject(group, scene, frame, *object, boundProgram);
  m->DrawLines(group, frame, boundProgram);

  // Leave no program, buffer, array or culling behind for the caller.
  glDisable(GL_CULL_FACE);
  glUseProgram(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  glDisableVertexAttribArray(QRNG_ATTRIBUTE_POSITION);
  glDisableVertexAttribArray(QRNG_ATTRIBUTE_NORMAL);
  glDisableVertexAttribArray(QRNG_ATTRIBUTE_COLOUR);
}

// Deletes the buffers and programs of the current context's group, then forgets the records of
// every group. The next draw makes a new group and uploads again. Shader sources are kept.
void QRNGRenderer::ReleaseAll() {
  if (QRNGHasCurrentContext()) {
    Group& group = m->CurrentGroup();
    for (auto& [serial, buffers] : group.meshes) DeleteBuffers(buffers);
    for (auto& [kind, program] : group.programs) {
      if (program.id) glDeleteProgram(program.id);
    }
    if (group.lineBuffer) glDeleteBuffers(1, &group.lineBuffer);
    // The marker goes last and together with the records, since without it Owns could no longer
    // recognise the group.
    glDeleteBuffers(1, &group.marker);
  }
  m->groups.clear();
  m->stats.shareGroups = 0;
}

const QRNGRenderStats& QRNGRenderer::Stats() const { return m->stats; }
