#pragma once
// The engine's empty frame: the desktop window and renderer with one camera
// that only clears. Shared by the frame benchmarks that time it.
#include <memory>
#include <string>

#include "engine/window/desktop_window.h"
#include "platform/rendering.h"
#include "platform/services.h"

namespace bench {

struct EmptyFrameScene {
  std::unique_ptr<pc::DesktopPlatform> platform;
  pc::Services services;
  std::unique_ptr<pc::World> world;

  /// Opens the window; empty `error` once it is ready, else why not.
  explicit EmptyFrameScene(std::string& error) {
    platform = pc::CreateDesktopPlatform({.vsync = false}, &error);
    if (!platform) return;
    world = std::make_unique<pc::World>(services);
    platform->Attach(*world, services);
    world->CreateObject("Camera").AddComponent<pc::Camera>().SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  }
};

}  // namespace bench
