// The slicing tool's indexed triangle mesh of one part: shared vertices and
// triangles that refer to them by index, in block arrays, with one unit normal
// per triangle and the triangle list header kept in memory in its file layout.
// Region finding fills it from the enciphered work STL and writes it as the
// triangle list file (".ctl"); the STL readers and writers live in
// stl_read.cpp and stl_write.cpp, the transforms in ctl_transforms.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/ctl_file.h"
#include "korvoit/SupportGeneration/matrices.h"
#include "korvoit/SupportGeneration/vents_and_drains.h"
#include "korvoit/base/linkedarray.h"

class TriangleBAG;
struct PartInfo;

// A vertex: three floats.
struct PbVec3f {
  float x, y, z;
};
static_assert(sizeof(PbVec3f) == 12, "a vertex is stored as three packed floats");

// A unit normal.
struct VECTOR {
  float x, y, z;
};
static_assert(sizeof(VECTOR) == 12, "a normal is stored as three packed floats");

// A node of a per-vertex list of incident faces (used by the shell offset).
struct VECTOR_LL {
  float x, y, z;
  int triangle;
  float weight;
  VECTOR_LL* next;
};

// The vertex-merge tolerance of the STL readers (MIN_DISTANCE, mesh state
// record; start value kDefaultMinDistance): two vertices are one when every
// coordinate differs by less than it (and they hash alike). Set by create.

// Hash and equality of vertex merging, for SUPPORTS_HASH_TABLE; both take
// PbVec3f pointers (the stored datum may be any record that starts with one).
std::uint32_t PbVec3f_index(void* point);
int PbVec3f_same(void* stored, void* key);

// Results of the STL readers besides 0 (success).
// -1: the work STL cannot be opened; for the plain readers, the 80-byte header
// or the count cannot be read.
inline constexpr int kStlNotOpened = -1;
// -2: the triangle count is below 1.
inline constexpr int kStlNoTriangles = -2;
// -3: more distinct vertices than three per triangle; for the plain readers
// also records missing (with a warning on standard output).
inline constexpr int kStlTooManyVertices = -3;
// -4: the work STL is shorter than its head or than its count says (with a
// message on standard error); nothing is sized by such a count.
inline constexpr int kStlTruncated = -4;

class CTL : public COMPONENT {
 public:
  // Smallest triangle count read in large mode: every mesh that a triangle list
  // file can hold (up to kCtlMaxCount triangles) is loaded normally.
  static constexpr int kLargeModeFloor = kCtlMaxCount + 1;
  // Block sizes below this are ignored in favour of kDefaultBlockSize.
  static constexpr int kMinBlockSize = 12288;
  static constexpr int kDefaultBlockSize = 49152;
  // Triangle count the tool's callers pass; raised to kLargeModeFloor.
  static constexpr int kDefaultMaxTriangles = 20000000;

  // max_triangles = maxTriangles (kDefaultMaxTriangles when 0), at least
  // kLargeModeFloor; block_size = blockSize when at least kMinBlockSize.
  CTL(int maxTriangles, int blockSize);
  ~CTL() override;

  // Empties every array, sets both counts and extents_valid to 0.
  void clear();
  int num_triangles() const { return header.num_triangles; }
  int num_vertices() const { return header.num_vertices; }
  const char* suffix() const override { return "ctl"; }
  // The part base's units and the header's units field; extents untouched.
  void SetUnits(int new_units) override;

  // Reads a triangle list file; returns the triangle count. A file without
  // header, with a bad byte-order marker, with a count below 1 or without its
  // vertices ends the process (fatal_exit 1, 2, 3, 4) after a message on
  // standard error. A triangle section that is short gives -1 (file ended),
  // -6 (read error) or -7; a triangle with a vertex index outside the vertex
  // count gives -1. On those results the mesh keeps the whole, valid
  // triangles before the fault and counts only them.
  int fp_read(std::FILE* stream) override;

  // Writes the triangle list file: format 3, the units given, each vertex
  // transformed by matrix (in inches: a millimetre mesh is converted there
  // and back) and rounded to six decimals. 0 on success; 1 when there are no
  // triangles, the file cannot be written, or the mesh is in large mode.
  int SaveCTLModel(const std::string& path, const float matrix[4][4], int units);
  // Large-mode writer: a large mesh exceeds what a triangle list file may
  // hold, so it is refused (1) and no file is made.
  int SaveLargeCTLModel(const std::string& path, const float matrix[4][4], int units);

  // Extents from every vertex (nothing in large mode).
  void recalculate_extents() override;
  // One unit normal per triangle: normalise((A - C) x (B - C)), zero for a
  // degenerate triangle. 1 at the first triangle with a vertex index outside
  // the vertices or a coordinate that is not a number (the normals before it
  // stay), else 0.
  int Calculate_normals();
  VECTOR get_normal(const VECTOR& a, const VECTOR& b, const VECTOR& c) const;

  // Transforms (ctl_transforms.cpp); none does anything in large mode.
  void translate(float dx, float dy, float dz) override;
  void scale(float sx, float sy, float sz) override;
  void rotateX(float degrees) override;
  void rotateY(float degrees) override;
  // Also sets the x and y extents from the rotated vertices (extents_valid 1).
  void rotateZ(float degrees) override;
  void rotateZbackFirstWithScale(float cx, float cy, float oldDegrees, float newDegrees, float sx,
                                 float sy);
  // Every vertex becomes the row vector (x, y, z, 1) times the rows r0..r3
  // (three floats each are used; r3 is the translation).
  void applyMatrix(const float* r0, const float* r1, const float* r2, const float* r3);

  // STL readers (stl_read.cpp). Results: 0 or the kStl* values above.
  // The enciphered work STL of the job runner; computes the normals.
  int read_stl_encrypted(const std::string& path);
  // A plain STL, tried as ASCII first (*asciiOut set to 0 then), else binary.
  // The tolerance is the ASCII path's merge distance; no normals computed.
  int read_stl_new(std::FILE* file, int units, int* asciiOut, int ignored, float tolerance);
  // The ASCII part of read_stl_new; 0 or -1.
  int ascii_read(std::FILE* file, int units, float tolerance, int ignored1, int ignored2);
  // Builds the mesh from a bag of triangles, merging vertices within
  // tolerance (which becomes MIN_DISTANCE); 0, or -1 for an empty bag.
  int create(TriangleBAG& bag, float tolerance, int units, int ignored);
  // Only the extents of a binary STL from the file's current position; puts
  // the mesh in large mode with the file's triangle count.
  int LoadSTLExtOnly(std::FILE* file, int ignored, int* asciiOut);

  // STL writers (stl_write.cpp); the matrix applies to (x, y, z, 1) and to
  // normals as (nx, ny, nz, 0); units 1 means millimetres. Results 0 / 1.
  // 80-byte "Dralvik STL" header and the count; returns 1.
  int SaveSTLHeader(std::FILE* file, int count);
  // The records of all triangles, vertices transformed as in SaveCTLModel
  // without rounding; 0 for a null file, else 1.
  int SaveModifiedCTLDataAsSTL(std::FILE* file, int units, const float matrix[4][4]);
  // Binary STL with the "Dralvik 1.5 ..." header; a file named "*_s.stl"
  // carries the support marker at offset 76. The caller's matrix is not changed.
  int SaveCTLasBinarySTL(const std::string& path, const float matrix[4][4], int units, int number);
  // Large mode only: rewrites the binary STL at path through the backup
  // path + ".orig", transforming every record; the earlier file is put back
  // when the new one cannot be written. The caller's matrix is not changed.
  int SaveLargeCTLasBinarySTL(const std::string& path, const float matrix[4][4], int units,
                              int number);
  // ASCII STL ("solid Dralvik STL" ... "endsolid"); 1 in large mode.
  int SaveCTLasAsciiSTL(const std::string& path, const float matrix[4][4], int units);
  // The header text and every facet in a short ASCII form, untransformed.
  void ascii_dump(std::FILE* file);
  // Stamps the register of the triangle records into a binary STL header
  // whose text holds "CRC" (text up to "CRC", a blank, the decimal value).
  // 0 on success (also when the text has no "CRC"); -1 when the file cannot
  // be read or written or the stamped text would not fit its 80 bytes.
  int crcSTLFile(const std::string& path);
  // True when the value stamped after "CRC" (0 when the header has no "CRC")
  // equals the register of the records; false when the file cannot be read.
  bool crcValidateSTLFile(const std::string& path);

  // Reads the 256-byte triangle list header of file into the mesh's header
  // and rewinds the file; sets and returns the units, or -1 when fewer bytes
  // come. A header of the other byte order is read swapped.
  int get_units(std::FILE* file);
  // Rounds every coordinate of every vertex that a triangle uses to six
  // decimals as SaveCTLModel does.
  void truncateVertices();
  // Gives other this mesh's counts, units and copies of its vertices,
  // triangles and normals (nothing in large mode).
  void copy(CTL& other);
  // Large mode only: other gets the triangle count, units, large mode and
  // extents.
  void copy_large(CTL& other);
  // The same as read_stl_new.
  int read_stl(std::FILE* file, int units, int* asciiOut, int ignored, float tolerance,
               int ignored2);
  // read_stl_new with the tolerance 1e-6; on success and not in large mode
  // marks an ASCII source and returns Calculate_normals.
  int LoadSTLFile(std::FILE* file, int units, int* asciiOut, int ignored, float tolerance,
                  int ignored2);

  // Mesh operations (ctl_operations.cpp, ctl_shell.cpp, ctl_zcomp.cpp).
  // Reorder the triangles ascending (descending) by the height of their
  // lowest (highest) vertex, which each triangle's indices are rotated to
  // put first; the normals follow their triangles. Nothing when the sort
  // state already records that order.
  void z_sort_ascending();
  void z_sort_descending();
  // Comparisons of the sorts: a's first vertex higher (lower) than b's.
  static int triangle_higher(void* a, void* b);
  static int triangle_lower(void* a, void* b);
  // Removes every triangle with two equal vertex indices, moving the last
  // triangle (and its normal) into its place.
  void eliminate_degenerates();
  // The square of twice the triangle's area.
  float areaX2sq(int triangle);
  static float areaX2sq(const PbVec3f& p, const PbVec3f& q, const PbVec3f& r);
  float area();
  // |sum of A.(B x C)| / 6 over the triangles.
  float volume();
  // Vertex clustering to about target triangles; 0 (nothing done) when the
  // target is not below the triangle count or below 1, else 1.
  int approximate(int targetTriangles);
  // A mirrored copy in other: its vertices placed by the source placement
  // (millimetres through inches as SaveCTLModel) and mirrored along axis (2
  // x, 1 y, 0 z; other values only place) about the plane given by the
  // source's reference point, offset and size; targetInfo takes the moved
  // placement. The source's triangles are turned back outward and other's
  // normals computed. Nothing in large mode.
  void mirror(CTL& other, int axis, int units, float offset, const PartInfo& sourceInfo,
              PartInfo& targetInfo);
  // Large mode only: copies the source's STL to the target's file and
  // rewrites it through the mirror and placement matrices. 1 done, 0 not.
  int mirror_large(CTL& other, int axis, int units, float offset, const PartInfo& sourceInfo,
                   PartInfo& targetInfo);
  // Flat triangles (normal within 0.005 of straight up or down after the
  // rotation part of matrix) into ventsAndDrains.
  void FindVDTriangles(const float matrix[4][4]);

  // Z compensation: writes at path a binary STL of the mesh whose
  // down-facing triangles are raised by dz, together with every triangle
  // corner they share, so the surface stays closed. The mesh is not
  // changed. 0, or 1 when the file cannot be written.
  int ShiftTrianglesInZForZComp(float dz, const std::string& path);

  // Inward shell of thickness shell_thickness (ctl_shell.cpp). 1 in large
  // mode, else 0.
  int offset_ctl();
  // The offset, halved while the segment from the vertex to its offset point
  // crosses a triangle that does not touch the vertex.
  float validate_offset(int vertex, float offset, int triangleCount);
  // Whether the segment from start to end crosses the triangle a, b, c
  // (start within maxDistance of its plane); the crossing in *hit.
  static bool FindIntnsPoint(float maxDistance, const PbVec3f& start, const PbVec3f& end,
                             const PbVec3f& a, const PbVec3f& b, const PbVec3f& c, PbVec3f* hit);
  static bool PointOnTriangle(const PbVec3f& point, const PbVec3f& a, const PbVec3f& b,
                              const PbVec3f& c);
  // Distance of point to the plane of a, b, c; 0 below 1e-5.
  static float tetra_analysis(const PbVec3f& point, const PbVec3f& a, const PbVec3f& b,
                              const PbVec3f& c);
  // Binary STL of the mesh and its shell turned inside out; 1 when written,
  // 0 when there is no shell or the file cannot be written.
  int SaveCTLandShellAsSTL(const std::string& path);
  // Binary STL of the mesh's triangles alone; 1 when written, else 0.
  int SaveCTLasSTL(const std::string& path);
  // Appends the shell's vertices and its triangles (each mesh triangle's
  // corners reversed, on the shell vertices) to the mesh; 0, or -1 without a
  // shell.
  int MergeShellAndCTLintoCTL();
  // Text dumps of the mesh and of its shell; 1 when written, 0 otherwise.
  int dumpctl(const std::string& path);
  int dumpshell(const std::string& path);

  // The vertices, the triangles and one normal per triangle.
  LinkedArray<PbVec3f> vertex_array;
  LinkedArray<R_INT4> triangle_array;
  LinkedArray<VECTOR> normal_array;
  // Shell offset data (per vertex): offset vertex, incident faces, smallest
  // squared incident edge, averaged offset direction.
  LinkedArray<PbVec3f> shell_vertex_array;
  LinkedArray<VECTOR_LL> vertex_face_lists;
  LinkedArray<float> vertex_min_edge;
  LinkedArray<PbVec3f> vertex_normal_array;

  // 1 after rotateZ / rotateZbackFirstWithScale set the x and y extents.
  int extents_valid = 0;
  // The mesh was too large to load: only its triangle count is known.
  unsigned char large_mode = 0;
  // The mesh came from an ASCII STL.
  unsigned char ascii_source = 0;
  // A file announcing at least this many triangles is read in large mode.
  int max_triangles = kLargeModeFloor;
  // Block size in bytes of every block array of the mesh.
  int block_size = kDefaultBlockSize;
  // The triangle list header in its file layout: counts, matrix (identity
  // after every STL read), units, sort state, STL header text, marker, format.
  CTL_HEADER header;
  MATRICES matrices;
  CVentsAndDrains ventsAndDrains;
  // Shell offset settings.
  float shell_thickness = 0.0f;
  unsigned char validate_offsets = 0;
  int shell_built = 0;
  // Vertices whose offset still crossed the part after every halving that
  // validate_offset tries; a shell with any is not written or merged.
  int shell_invalid_vertices = 0;

 private:
  // The stored normal of triangle i, or the one computed from its vertices
  // when the normals are not (all) computed.
  VECTOR normal_of(int triangle);
  // Writes the 80-byte header field for a binary STL written to path: the
  // text (cut at 80 bytes), or for "*_s.stl" its first 76 bytes and the
  // support marker of count.
  static bool write_stl_head(std::FILE* file, const std::string& path, const std::string& text,
                             int count);
  // Shared binary path of read_stl_new after the 84-byte head.
  int read_binary_records(std::FILE* file, int count);
  // Stores the counts of a mesh just built by vertex merging and resets its
  // matrix to the identity.
  void set_merged_counts(int vertices, int triangles);
};
