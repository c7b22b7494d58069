// Points the current run's message file at a temporary file and reads back
// what the slicer wrote there. Needs `ui` to exist.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

class MessageFileCapture {
 public:
  MessageFileCapture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-msg-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder";
      return;
    }
    dir_ = pattern;
    state().ui->messageFile =
        std::make_unique<STREAM>((dir_ / "run.msg").string(), 0, STREAM_FORMAT_ASCII, 0);
    EXPECT_NE(state().ui->messageFile->file, nullptr);
  }
  ~MessageFileCapture() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  MessageFileCapture(const MessageFileCapture&) = delete;
  MessageFileCapture& operator=(const MessageFileCapture&) = delete;

  // Closes the message file and gives its text.
  std::string Messages() {
    if (state().ui) state().ui->messageFile.reset();
    std::ifstream in(dir_ / "run.msg");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path dir_;
};
