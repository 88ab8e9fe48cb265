#pragma once
// The whole headless game, built for one fuzz input and thrown away after it:
// the backends a headless run has (its own fresh data folder each time), the
// shipped scene data with the input's patch merged over it, the remote
// variables the input brings, the bot if asked. Scene data the game refuses
// (pc::DataError, as the program reports with exit status 2) is a fine
// answer; anything else that goes wrong is a finding.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game_setup.h"
#include "engine/ads/local_ads.h"
#include "platform/automation.h"
#include "platform/scene.h"
#include "platform/storage.h"

namespace fuzz {

struct GameInput {
  nlohmann::json scenePatch = nullptr;    ///< merged over assets/scene (null: none)
  pc::RemoteVariables remoteConfig = {};  ///< as --remote-config hands them over
  int autoplay = 0;                       ///< the bot plays this many rounds
};

class Game {
 public:
  explicit Game(const GameInput& input) {
    static const std::string dir = [] {
      char tmpl[] = "/tmp/palmclash_fuzz_XXXXXX";
      return std::string(mkdtemp(tmpl));
    }();
    // Every input starts from a first launch, so that one input never
    // depends on what the one before left.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) std::filesystem::remove_all(e.path(), ec);
    pc::automation::RunOptions options;
    options.headless = true;
    options.autoplay = input.autoplay;
    pc::automation::SetOptions(options);

    app::CreateBackends(backends_, /*headless=*/true, /*seed=*/1, dir);
    backends_.remoteVariables = input.remoteConfig;
    world_ = std::make_unique<pc::World>(backends_.services);
    app::AttachBackends(backends_, *world_);
    static const pc::SceneData shipped = pc::SceneData::Load(PALMCLASH_ASSETS_DIR "/scene");
    pc::SceneData data = shipped;
    if (!input.scenePatch.is_null()) data.Merge(input.scenePatch);
    try {
      app::BuildGame(*world_, data);
      built_ = true;
    } catch (const pc::DataError&) {
    }
  }
  ~Game() {
    if (world_) world_->NotifyQuit();
    world_.reset();
    pc::automation::ResetAll();
  }

  bool Built() const { return built_; }
  /// Plays `seconds` of headless frames, or until the game quits.
  void Run(double seconds) {
    if (!built_) return;
    try {
      for (int i = 0; i < static_cast<int>(seconds * 60) && !world_->QuitRequested(); ++i) world_->Step(1.0f / 60.0f);
    } catch (const pc::DataError&) {
      // Scene data read late, refused late: the program ends such a run with status 2.
    }
  }
  pc::World& world() { return *world_; }

 private:
  app::Backends backends_;
  std::unique_ptr<pc::World> world_;
  bool built_ = false;
};

}  // namespace fuzz
