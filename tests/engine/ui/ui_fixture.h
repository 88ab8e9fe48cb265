#pragma once
// A world with the UI system and one canvas, at a chosen screen size.
#include <gtest/gtest.h>

#include "platform/services.h"
#include "platform/ui.h"

namespace pc::testing {

struct UiFixture : ::testing::Test {
  Services services;
  World world{services};
  Ui ui{world};
  Canvas* canvas = nullptr;

  void SetUp() override {
    services.ui = &ui;
    world.AddSystem(&ui);
    Resize(1080, 1920);
    canvas = &CreateCanvas(world, "Canvas");
  }
  void TearDown() override { world.RemoveSystem(&ui); }

  void Resize(int w, int h) {
    world.screen().width = w;
    world.screen().height = h;
    ui.Layout();
  }
  Transform* Root() { return &canvas->transform(); }

  RectTransform& Box(const char* name, Transform* parent, RectDef def) {
    auto& r = CreateUiObject(world, name, parent, def);
    r.gameObject().AddComponent<Image>();
    return r;
  }
  RectTransform& Box(const char* name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
    return Box(name, parent ? parent : Root(), {.anchoredPosition = centre, .sizeDelta = size});
  }

  // A tap as the platform reports it: down this frame, up the next.
  void Tap(Vec2 at) { Press(at); Release(at); }
  void Press(Vec2 at) {
    world.input().PointerDown(at);
    world.Step(1.0f / 60);
  }
  void Release(Vec2 at) {
    world.input().PointerUp(at);
    world.Step(1.0f / 60);
  }
};

}  // namespace pc::testing
