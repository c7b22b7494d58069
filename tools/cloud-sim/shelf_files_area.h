// The files of the account's creations, as download links name them:
// "GET /files/<file reference>". Files are set by name or made for an
// account of N creations ("file-1" ... "file-N", as the app service lists
// them). Faults on demand answer the next fetches of a file: a dropped
// connection, a 500, a body cut short, or a delay that lasts until the test
// releases it. Counts every fetch and how many were under way at once.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "tools/cloud-sim/cloud_server.h"

namespace cloud_sim {

enum class FileFault { Drop, Delay, Status500, Truncated };

class ShelfFilesArea : public ServiceArea {
 public:
  static constexpr const char* kPrefix = "/files/";

  explicit ShelfFilesArea(RequestLog& log) : log_(log) {}

  void install(httplib::Server& server) override;
  void shutdown() override;

  void setFile(const std::string& fileReference, std::string content);
  // The file's bytes; empty for a file the area does not serve.
  std::string content(const std::string& fileReference) const;
  // "file-1" ... "file-<count>", each `size` bytes.
  void setAccountFiles(int count, std::size_t size);
  // "file-1" ... "file-<count>" as model files a shelf takes: ASCII STL
  // cubes, 10 mm on a side for the first, 20 mm for the second, ...
  void setAccountModels(int count);
  static std::string cubeStl(const std::string& name, double side);
  // The next fetch of the file (of any file for "") meets the fault.
  void addFault(const std::string& fileReference, FileFault fault);
  // While held, every fetch waits before it answers.
  void hold(bool held);
  // Lets the delayed fetches answer.
  void release();

  int fetches(const std::string& fileReference) const;
  int totalFetches() const;
  // Fetches waiting in a hold or a delay now.
  int waiting() const;
  int mostAtOnce() const;

 private:
  void answer(const std::string& reference, httplib::Response& response);

  RequestLog& log_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::string> files_;
  std::map<std::string, std::deque<FileFault>> faults_;
  std::map<std::string, int> fetches_;
  int total_ = 0;
  int waiting_ = 0;
  int underWay_ = 0;
  int mostAtOnce_ = 0;
  bool held_ = false;
  unsigned releases_ = 0;
  bool stopping_ = false;
};

}  // namespace cloud_sim
