// The widget gallery through the real renderer: a pressed button looks pressed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "demo/widget_gallery.h"
#include "engine/window/desktop_window.h"
#include "platform/services.h"
#include "platform/ui.h"
#include "xvfb_display.h"

namespace pc {
namespace {

using testing_support::LeakCheckPause;

struct Rgb {
  int r, g, b;
};

TEST(UiOnScreen, PressedButtonChangesItsPixelsAndReleaseClicks) {
  auto& x = testing_support::XvfbDisplay::Get();
  if (!x.Available()) GTEST_SKIP() << x.Reason();
  std::string error;
  std::unique_ptr<DesktopPlatform> platform;
  {
    // The pause covers only the creation of the platform, so allocations made later in the test
    // are still checked for leaks.
    LeakCheckPause driver;
    platform = CreateDesktopPlatform({.width = 270, .height = 480, .vsync = false}, &error);
  }
  ASSERT_TRUE(platform) << error;
  Services services;
  World world(services);
  Ui ui(world);
  services.ui = &ui;
  world.AddSystem(&ui);  // before the renderer, so its list is drawn the same frame
  platform->Attach(world, services);

  auto& cam = world.CreateObject("Camera").AddComponent<Camera>();
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  demo::BuildWidgetGallery(world);

  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  int frames = 0;
  auto frame = [&] {
    {
      std::optional<LeakCheckPause> driver;
      // Only the first two frames run with the leak check paused; from the third on, `driver`
      // stays empty and a leak made while stepping counts.
      if (frames++ < 2) driver.emplace();
      world.Step(1.0f / 60);
    }
    ASSERT_TRUE(platform->renderer->ReadFrame(pixels, w, h));
  };
  auto at = [&](Vec2 p) {
    int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    // Rows in `pixels` run bottom to top while `p` counts down from the top, so the row is
    // flipped. With w = 270 and h = 480, the point (10, 20) reads row 459, at byte (459 * 270 +
    // 10) * 4 = 495760.
    const uint8_t* q = &pixels[(static_cast<size_t>(h - 1 - py) * w + px) * 4];
    return Rgb{q[0], q[1], q[2]};
  };

  // `pixels` is empty until a frame has been read back, so this must run before the first `at()`.
  frame();
  auto centre = ui.LocateClickable("PlayButton");
  ASSERT_TRUE(centre) << "the gallery's play button can be tapped";
  // Sample a little off the centre, on the button's face rather than its label.
  Vec2 probe = *centre + Vec2{0, -ui.FindUiObject("PlayButton")->transform().LossyScale().y * 45};
  Rgb normal = at(probe);

  // The pointer stays down while the next frame is drawn, so that frame shows the button held.
  world.input().PointerDown(*centre);
  frame();
  Rgb pressed = at(probe);
  // Sums the change over the three channels, so a tint in any direction counts: (200, 100, 50) to
  // (170, 80, 40) gives 30 + 20 + 10 = 60, above the 40 asked for.
  int change = std::abs(normal.r - pressed.r) + std::abs(normal.g - pressed.g) + std::abs(normal.b - pressed.b);
  EXPECT_GT(change, 40) << "pressed tint reaches the frame: " << normal.r << "," << normal.g << "," << normal.b
                        << " vs " << pressed.r << "," << pressed.g << "," << pressed.b;

  int clicks = 0;
  // Added before the pointer goes up, so the click that the release causes is counted.
  ui.FindUiObject("PlayButton")->GetComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  world.input().EndFrame();
  world.input().PointerUp(*centre);
  frame();
  frame();
  EXPECT_EQ(clicks, 1);
  Rgb released = at(probe);
  EXPECT_NEAR(released.g, normal.g, 12) << "the button looks normal again once released";
}

}  // namespace
}  // namespace pc
