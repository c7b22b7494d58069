#include "platform/QRNONUtilities/reader/ThreeDsObjects.h"

#include "platform/QRNONUtilities/QRNByteOrder.h"

namespace {

constexpr std::size_t kHeader = 6;  // u16 id, u32 length with the header

enum : std::uint16_t {
  kMain = 0x4D4D,
  kProject = 0xC23D,
  kEditor = 0x3D3D,
  kObject = 0x4000,
  kMaterial = 0xAFFF,
  kKeyframer = 0xB000,
  kFirstNode = 0xB002,  // object, camera, camera target, light, light target, spotlight
  kLastNode = 0xB007,
};

class Walk {
 public:
  explicit Walk(std::span<const std::uint8_t> file) : m_file(file) {}

  // The chunks from at to end, each handed to visit with its body's range
  // (which may run past end, never past the file).
  template <class Visit>
  void Chunks(std::size_t at, std::size_t end, Visit&& visit) {
    while (!m_over && at + kHeader <= end) {
      const std::uint16_t id = qrn_bytes::Load<std::uint16_t>(m_file.data() + at, false);
      const std::uint32_t size = qrn_bytes::LoadU32(m_file.data() + at + 2);
      if (size < kHeader || size - kHeader > m_file.size() - at - kHeader) {
        m_over = true;  // the library refuses the file here
        return;
      }
      const std::size_t body = at + kHeader;
      at += size;
      if (at > body) visit(id, body, at);
      if (at > end) m_over = true;  // past its parent: the library gives up after it
    }
  }

 private:
  std::span<const std::uint8_t> m_file;
  bool m_over = false;
};

}  // namespace

ThreeDsObjectCount CountThreeDsObjects(std::span<const std::uint8_t> file) {
  ThreeDsObjectCount count;
  Walk walk(file);
  walk.Chunks(0, file.size(), [&](std::uint16_t id, std::size_t body, std::size_t end) {
    if (id != kMain && id != kProject) return;
    walk.Chunks(body, end, [&](std::uint16_t part, std::size_t from, std::size_t to) {
      if (part == kEditor) {
        walk.Chunks(from, to, [&](std::uint16_t child, std::size_t, std::size_t) {
          count.objects += child == kObject;
          count.materials += child == kMaterial;
        });
      } else if (part == kKeyframer) {
        walk.Chunks(from, to, [&](std::uint16_t child, std::size_t, std::size_t) {
          count.nodes += child >= kFirstNode && child <= kLastNode;
        });
      }
    });
  });
  return count;
}
