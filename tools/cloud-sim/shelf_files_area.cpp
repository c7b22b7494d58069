/*
 * Serves files by reference and lets a test steer how each fetch goes. A fetch is counted, takes
 * at most one queued fault, waits if held or delayed, and then looks up its file. Its state is
 * guarded by mutex_, and changed_ wakes the waiting fetches when hold, release or shutdown alters
 * what they wait for.
 */
#include "tools/cloud-sim/shelf_files_area.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>

namespace cloud_sim {

void ShelfFilesArea::install(httplib::Server& server) {
  // A download queue keeps many connections open at once: one thread each.
  server.new_task_queue = [] { return new httplib::ThreadPool(48); };
  // The pattern needs at least one character, so a fetch can't have an empty reference; that key
  // is free to mean any file in faults_.
  server.Get(R"(/files/([^/]+))",
             [this](const httplib::Request& request, httplib::Response& response) {
               log_.record(recordOf(request));
               answer(request.matches[1], response);
             });
}

void ShelfFilesArea::shutdown() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  changed_.notify_all();
}

void ShelfFilesArea::setFile(const std::string& fileReference, std::string content) {
  std::lock_guard lock(mutex_);
  files_[fileReference] = std::move(content);
}

std::string ShelfFilesArea::content(const std::string& fileReference) const {
  std::lock_guard lock(mutex_);
  const auto found = files_.find(fileReference);
  return found == files_.end() ? std::string() : found->second;
}

void ShelfFilesArea::setAccountFiles(int count, std::size_t size) {
  std::lock_guard lock(mutex_);
  for (int i = 1; i <= count; ++i) {
    std::string content(size, '\0');
    // File 1 starts with "bcd" and file 2 with "cde", so neighbouring files differ. The pattern
    // comes round after 26 files.
    for (std::size_t at = 0; at < size; ++at) content[at] = static_cast<char>('a' + (at + i) % 26);
    files_["file-" + std::to_string(i)] = std::move(content);
  }
}

std::string ShelfFilesArea::cubeStl(const std::string& name, double side) {
  // Two triangles per face, wound outwards.
  struct Face {
    int normal[3];
    int corners[4][3];
  };
  // The corners go round each face in order, so the triangles 0-1-2 and 0-2-3 keep its winding.
  // Six faces give 12 facets, and with side 10 the corner {1, 0, 1} is written as "10 0 10".
  static const Face kFaces[] = {
      {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
      {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
      {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
      {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
      {{-1, 0, 0}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}},
      {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
  };
  std::string stl = "solid " + name + "\n";
  const auto vertex = [&](const int* corner) {
    char line[96];
    std::snprintf(line, sizeof line, "      vertex %g %g %g\n", corner[0] * side, corner[1] * side,
                  corner[2] * side);
    stl += line;
  };
  for (const Face& face : kFaces) {
    for (const auto& triangle : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
      char normal[64];
      std::snprintf(normal, sizeof normal, "  facet normal %d %d %d\n", face.normal[0],
                    face.normal[1], face.normal[2]);
      stl += normal;
      stl += "    outer loop\n";
      for (int corner : triangle) vertex(face.corners[corner]);
      stl += "    endloop\n  endfacet\n";
    }
  }
  return stl + "endsolid " + name + "\n";
}

// Uses the same "file-<i>" references as setAccountFiles and replaces what is there; file-3 is a
// cube of side 30.
void ShelfFilesArea::setAccountModels(int count) {
  std::lock_guard lock(mutex_);
  for (int i = 1; i <= count; ++i)
    files_["file-" + std::to_string(i)] = cubeStl("model" + std::to_string(i), 10.0 * i);
}

// Each fault is used up by one fetch, in the order added. Under an empty reference it goes to the
// next fetch of a file with no fault of its own.
void ShelfFilesArea::addFault(const std::string& fileReference, FileFault fault) {
  std::lock_guard lock(mutex_);
  faults_[fileReference].push_back(fault);
}

// Ending the hold does not let delayed fetches go: those also need a release.
void ShelfFilesArea::hold(bool held) {
  std::lock_guard lock(mutex_);
  held_ = held;
  changed_.notify_all();
}

void ShelfFilesArea::release() {
  std::lock_guard lock(mutex_);
  // A count and not a flag: it frees the fetches delayed so far, while one that comes later waits
  // for the next release.
  ++releases_;
  changed_.notify_all();
}

int ShelfFilesArea::fetches(const std::string& fileReference) const {
  std::lock_guard lock(mutex_);
  const auto found = fetches_.find(fileReference);
  return found == fetches_.end() ? 0 : found->second;
}

int ShelfFilesArea::totalFetches() const {
  std::lock_guard lock(mutex_);
  return total_;
}

int ShelfFilesArea::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

int ShelfFilesArea::mostAtOnce() const {
  std::lock_guard lock(mutex_);
  return mostAtOnce_;
}

void ShelfFilesArea::answer(const std::string& reference, httplib::Response& response) {
  std::unique_lock lock(mutex_);
  // Counted before the file is looked up, so failed and missing fetches are included.
  ++fetches_[reference];
  ++total_;
  mostAtOnce_ = std::max(mostAtOnce_, ++underWay_);
  // A shared_ptr runs its deleter even for a null pointer, so the count goes down on every return.
  // It is declared after the lock and so destroyed before it.
  std::shared_ptr<void> underWay(nullptr,
                                 [this](void*) { --underWay_; });  // runs with the lock held
  std::optional<FileFault> fault;
  for (const std::string& key : {reference, std::string()}) {
    auto found = faults_.find(key);
    if (found != faults_.end() && !found->second.empty()) {
      fault = found->second.front();
      found->second.pop_front();
      break;
    }
  }
  // Read before the wait, so a release during it shows as a changed number.
  const unsigned releasesBefore = releases_;
  if (held_ || fault == FileFault::Delay) {
    ++waiting_;
    changed_.wait(lock, [&] {
      return stopping_ || (!held_ && (fault != FileFault::Delay || releases_ != releasesBefore));
    });
    --waiting_;
  }
  // Looked up after the wait, so content set while the fetch was held is what gets served.
  const auto file = files_.find(reference);
  if (stopping_ || fault == FileFault::Status500 || file == files_.end()) {
    // A missing file gives 404 just when no fault was taken; with a fault, or when a present file
    // is cut off by shutdown, the answer is 500.
    response.status = file == files_.end() && !fault ? 404 : 500;
    response.set_content("no file", "text/plain");
    return;
  }
  // The providers below run after this method has returned and the lock is gone, so they hold a
  // copy that setFile can't change.
  auto content = std::make_shared<std::string>(file->second);
  if (fault == FileFault::Drop || fault == FileFault::Truncated) {
    // The length promised, then the connection ends: at once or halfway.
    const std::size_t sent = fault == FileFault::Drop ? 0 : content->size() / 2;
    response.set_content_provider(
        content->size(), "application/octet-stream",
        [content, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
          // Returning false makes the library give up the connection short of the promised length.
          // A truncated file of 100 bytes ends after 50, a dropped one before its first byte.
          if (offset >= sent) return false;
          sink.write(content->data() + offset, sent - offset);
          return true;
        });
    return;
  }
  response.set_content(*content, "application/octet-stream");
}

}  // namespace cloud_sim
