// Layout, batching and raycasts of a 500-widget UI (a busy HUD plus popups).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/services.h"
#include "platform/ui.h"

namespace {

using namespace pc;

struct Scene {
  Services services;
  World world{services};
  Ui ui{world};
  std::vector<Slider*> sliders;
  std::vector<Text*> counters;

  Scene() {
    world.screen() = {540, 960, 1};
    Canvas& canvas = CreateCanvas(world, "Canvas");
    // 50 panels of 10 widgets: a rounded bordered panel, a filled gradient bar,
    // a button with its label, two labels, a slider with its fill, an icon and a badge.
    for (int i = 0; i < 50; ++i) {
      float x = static_cast<float>(i % 5) * 200 - 400, y = static_cast<float>(i / 5) * 180 - 800;
      auto& panel = CreateUiObject(world, "Panel", &canvas.transform(), {.anchoredPosition = {x, y}, .sizeDelta = {190, 170}});
      panel.gameObject().AddComponent<Image>(Image::Def{.color = {0, 0, 0, 0.6f}, .cornerRadius = 24, .borderWidth = 4});
      panel.gameObject().AddComponent<CanvasGroup>();
      Transform* p = &panel.transform();
      CreateUiObject(world, "Bar", p, {.anchoredPosition = {0, 60}, .sizeDelta = {170, 20}})
          .gameObject().AddComponent<Image>(Image::Def{.gradient = Image::Gradient::Horizontal, .type = Image::Type::Filled, .fillAmount = 0.7f});
      auto& btn = CreateUiObject(world, "Button", p, {.anchoredPosition = {0, 10}, .sizeDelta = {150, 50}});
      btn.gameObject().AddComponent<Image>(Image::Def{.cornerRadius = 16});
      btn.gameObject().AddComponent<Button>();
      CreateUiObject(world, "Label", &btn.transform(), {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}})
          .gameObject().AddComponent<Text>(Text::Def{.text = "UPGRADE", .fontSize = 28, .outline = true});
      auto& count = CreateUiObject(world, "Count", p, {.anchoredPosition = {0, -40}, .sizeDelta = {170, 40}})
                        .gameObject().AddComponent<Text>(Text::Def{.text = "0000", .fontSize = 32, .shadow = true});
      counters.push_back(&count);
      auto& sl = CreateUiObject(world, "Slider", p, {.anchoredPosition = {0, -70}, .sizeDelta = {170, 16}});
      sl.gameObject().AddComponent<Image>(Image::Def{.color = {0, 0, 0, 0.5f}, .cornerRadius = 8});
      auto& slider = sl.gameObject().AddComponent<Slider>();
      auto& fill = CreateUiObject(world, "Fill", &sl.transform(), {.sizeDelta = {0, 0}});
      fill.gameObject().AddComponent<Image>(Image::Def{.color = Color::Hex(0x3DDC84), .cornerRadius = 8});
      slider.SetFillRect(&fill);
      sliders.push_back(&slider);
      CreateUiObject(world, "Icon", p, {.anchoredPosition = {-70, 60}, .sizeDelta = {30, 30}})
          .gameObject().AddComponent<Image>();
      CreateUiObject(world, "Badge", p, {.anchoredPosition = {70, 60}, .sizeDelta = {36, 36}})
          .gameObject().AddComponent<Image>(Image::Def{.color = Color::Red(), .cornerRadius = 18});
      CreateUiObject(world, "Title", p, {.anchoredPosition = {0, 95}, .sizeDelta = {190, 30}})
          .gameObject().AddComponent<Text>(Text::Def{.text = "LV 12", .fontSize = 24, .outline = true, .shadow = true});
    }
    ui.Layout();
  }
};

// Full relayout: the window size changes every iteration, so every rect moves.
void BM_UiLayout500(benchmark::State& state) {
  Scene s;
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    s.world.screen().width = wide ? 600 : 540;
    s.ui.Layout();
  }
}
BENCHMARK(BM_UiLayout500);

// A HUD frame: sliders move and counters tick (as the health bars and the coin
// count-up do), then layout and the batched draw list.
void BM_UiFrame500(benchmark::State& state) {
  Scene s;
  UiDrawList list;
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (size_t i = 0; i < s.sliders.size(); ++i) s.sliders[i]->SetNormalizedValue(static_cast<float>((tick + i) % 100) / 100);
    for (size_t i = 0; i < s.counters.size(); i += 5) s.counters[i]->SetText(std::to_string(1000 + tick % 9000));
    s.ui.Layout();
    s.ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["draw_calls"] = s.ui.LastStats().drawCalls;
  state.counters["graphics"] = s.ui.LastStats().graphics;
  state.counters["triangles"] = s.ui.LastStats().triangles;
}
BENCHMARK(BM_UiFrame500);

// Building the draw list alone when nothing changed.
void BM_UiDrawList500(benchmark::State& state) {
  Scene s;
  UiDrawList list;
  for (auto _ : state) {
    s.ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["draw_calls"] = s.ui.LastStats().drawCalls;
}
BENCHMARK(BM_UiDrawList500);

void BM_UiRaycast500(benchmark::State& state) {
  Scene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.ui.RaycastAll({270, 480}));
}
BENCHMARK(BM_UiRaycast500);

}  // namespace
