#pragma once
// Where a scene file is read and parsed: on a worker thread in native builds
// (scene_parse_task_native.cpp), a slice per frame on the frame loop in the
// browser build (scene_parse_task_web.cpp). Either way the loader hands it one
// slice per frame and takes the result on the frame it is due.
#include <memory>
#include <string>

#include "engine/scenes/scene_format.h"

namespace pc::scenes {

struct ParseResult {
  SceneDesc desc;
  std::string error;  ///< empty on success
};

class ParseTask {
 public:
  /// Starts on the file at `path` (named `path` in errors too).
  explicit ParseTask(std::string path);
  /// Waits for a worker still running.
  ~ParseTask();
  ParseTask(const ParseTask&) = delete;
  ParseTask& operator=(const ParseTask&) = delete;

  /// One frame's share of `bytes` (nothing to do where a worker parses).
  void Slice(size_t bytes);
  /// The whole result; where a worker parses, waits for it if it is not done.
  /// Call once.
  ParseResult Finish();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

/// The whole file as text, or an error naming it ("... : cannot be read").
bool ReadSceneFile(const std::string& path, std::string& text, std::string& error);

}  // namespace pc::scenes
