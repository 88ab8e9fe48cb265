#include "game/main_scene.h"

#include <memory>
#include <string>

#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/duel_stage.h"
#include "game/match/game_manager.h"
#include "game/presentation/dummy_effect.h"
#include "game/presentation/theme.h"
#include "game/progression/character_profile.h"
#include "game/progression/level_manager.h"
#include "game/progression/offline_coins_manager.h"
#include "game/services/ad_manager.h"
#include "game/services/analytics_attribution.h"
#include "game/services/analytics_marketing.h"
#include "game/services/analytics_progress.h"
#include "game/services/analytics_social.h"
#include "game/shared/animator_file.h"
#include "game/shared/settings_fields.h"
#include "game/ui/automation_commands.h"
#include "game/ui/base_screen.h"
#include "game/ui/character_preview.h"
#include "game/ui/gdpr_popup.h"
#include "game/ui/settings_popup.h"
#include "game/ui/ui_builder.h"
#include "game/ui/ui_manager.h"
#include "platform/automation.h"
#include "platform/rendering.h"
#include "platform/services.h"

namespace game {

namespace {

/// The render layer the preview camera alone sees.
constexpr int kPreviewLayerBit = 30;
/// The layer of the confetti, seen by the effects camera alone.
constexpr int kParticlesLayer = 8;

/// A settings struct read whole through its field list.
template <class Settings>
Settings Read(const pc::DataNode& node) {
  Settings s;
  ReadSettings(node, s);
  return s;
}

/// analytics.json's "attributionEnvironment": "sandbox" or "production".
std::string ReadAttributionEnvironment(const pc::DataNode& node) {
  pc::DataNode env = node["attributionEnvironment"];
  std::string value = env.String();
  if (value != "sandbox" && value != "production") env.Fail("expected \"sandbox\" or \"production\"");
  return value;
}

void RegisterAutomation(UIManager& ui) {
  pc::automation::SetScreenProvider([ref = ui.RefAs<UIManager>()]() -> std::string {
    UIManager* manager = ref.Get();
    return manager ? UIManager::ScreenName(manager->CurrentScreen()) : std::string{};
  });
  pc::automation::SetStateProvider([] { return nlohmann::json::parse(GameManager::PlayerData().ToJson()); });
}

}  // namespace

void BuildMainScene(pc::World& world, const pc::SceneData& data) {
  // Read every file first: a bad file stops here, before half a scene exists.
  PowerManager::Settings power = PowerManager::Load(data.File("power"));
  HealthManager::Settings health = HealthManager::Load(data.File("health"));
  AIManager::Settings ai = AIManager::Load(data.File("ai"));
  std::vector<Stage> stages = LevelManager::Load(data.File("stages"));
  CharacterCatalogue catalogue = CharacterCatalogue::Load(data.File("characters"));
  GameManager::Settings director = Read<GameManager::Settings>(data.File("game"));
  pc::DataNode ui = data.File("ui");
  OfflineCoinsManager::Settings offlineCoins = OfflineCoinsManager::Load(data.File("offline_coins"));
  AdManager::Settings ads = Read<AdManager::Settings>(data.File("ads"));
  const std::string attributionEnvironment = ReadAttributionEnvironment(data.File("analytics"));
  std::vector<std::optional<Theme>> themes = Theme::LoadTable(data.File("themes"));
  auto faderController =
      LoadAnimatorController(*world.services().storage, data.Folder() + "/../animation/fader.json", "fader");

  // Services that outlive a scene; a second build keeps the first ones.
  world.CreateObject("ProgressAnalytics").AddComponent<ProgressAnalytics>();
  world.CreateObject("SocialAnalytics").AddComponent<SocialAnalytics>();
  world.CreateObject("MarketingAnalytics").AddComponent<MarketingAnalytics>();
  world.CreateObject("AttributionAnalytics").AddComponent<AttributionAnalytics>(attributionEnvironment);

  pc::SceneObject& managers = world.CreateObject("Managers");
  auto& levelManager = managers.AddComponent<LevelManager>(std::move(stages));
  // The rules read the director's tuning, which it fills when it comes alive.
  const Tuning& tuning = GameManager::Tuning();
  auto& powerManager = managers.AddComponent<PowerManager>(power, tuning);
  auto& healthManager = managers.AddComponent<HealthManager>(health, tuning);
  auto& aiManager = managers.AddComponent<AIManager>(std::move(ai), powerManager, healthManager, tuning);
  auto& offlineCoinsManager = managers.AddComponent<OfflineCoinsManager>(offlineCoins, tuning);
  // Kept across scene loads like the analytics wrappers; a second one goes away.
  auto& adManager = world.CreateObject("AdManager").AddComponent<AdManager>(ads);

  // Confetti lives on a layer of its own that only the effects camera sees;
  // the preview camera films only what stands on the "Preview" layer (a gift
  // character in its reveal pose), into a texture the round end screen shows.
  const int particles = pc::Layers::Define(kParticlesLayer, "Particles");
  const uint32_t particlesMask = 1u << particles;
  const uint32_t previewMask = 1u << pc::Layers::Define(kPreviewLayerBit, kPreviewLayerName);
  pc::Layers::Define(GameManager::kPlayerLayer, "Player");
  pc::Layers::Define(GameManager::kOpponentLayer, "Opponent");
  pc::SceneObject& mainCamera = world.CreateObject("Main Camera");
  mainCamera.SetTag("MainCamera");
  mainCamera.AddComponent<pc::Camera>().SetCullingMask(~(particlesMask | previewMask));
  pc::SceneObject& particleCamera = world.CreateObject("ParticleCamera");
  particleCamera.transform().SetPosition({0, 500, 0});
  auto& particleCam = particleCamera.AddComponent<pc::Camera>();
  particleCam.SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  particleCam.SetBackgroundColor(pc::Color::Clear());
  particleCam.SetDepth(1);
  particleCam.SetCullingMask(particlesMask);
  particleCamera.AddComponent<DummyEffect>();
  pc::SceneObject& previewCamera = world.CreateObject("PreviewCamera");
  auto& previewCam = previewCamera.AddComponent<pc::Camera>();
  previewCam.SetCullingMask(previewMask);
  previewCam.SetClearFlags(pc::Camera::ClearFlags::SolidColor);
  previewCam.SetBackgroundColor(pc::Color::Hex(0x4A148C));
  previewCam.SetFieldOfView(40);
  auto previewTexture = std::make_shared<pc::RenderTexture>(512, 512);
  previewCam.SetTargetTexture(previewTexture);
  previewCam.SetDepth(-5);
  // In front of the spot where the character stands, which faces it.
  previewCamera.transform().SetPosition(kPreviewPosition + pc::Vec3{0, 1.5f, -5.3f});
  previewCamera.transform().LookAt(kPreviewPosition + pc::Vec3{0, 1.35f, 0});
  previewCamera.SetActive(false);
  pc::SceneObject& stand = world.CreateObject("Stand");

  // The canvas with the screen manager, every screen and the HUD.
  auto& uiManager = BuildGameUi(world, ui, previewTexture);
  RegisterAutomation(uiManager);
  RegisterScreenAutomation(world, uiManager);

  GameManager::Scene scene;
  scene.levelManager = &levelManager;
  scene.powerManager = &powerManager;
  scene.healthManager = &healthManager;
  scene.aiManager = &aiManager;
  scene.offlineCoinsManager = &offlineCoinsManager;
  scene.playerProfile = catalogue.playerProfile;
  scene.opponentProfiles = catalogue.opponentProfiles;
  scene.uiManager = &uiManager;
  scene.particleCamera = &particleCam;
  scene.previewCamera = &previewCam;
  scene.stand = &stand.transform();
  scene.themes = std::move(themes);
  scene.levelChanger = &BuildLevelChanger(world, uiManager, std::move(faderController));
  // The fighters' templates and their stage: floor, table, ruler, sound, confetti, camera follow.
  BuildDuelScene(world, data, scene, particles);
  uiManager.Bind(GameManager::PlayerData(), tuning, levelManager, scene.audioManager);
  // The record is the director's; it saves through whichever director is live.
  auto save = [] {
    if (GameManager* gm = GameManager::Instance()) gm->Save();
  };
  uiManager.settingsPopup->Bind(GameManager::PlayerData(), save, uiManager.gdprPopup);
  uiManager.gdprPopup->Bind(GameManager::PlayerData());
  // The service outlives scenes: the one that stayed hears of this scene's record and popups.
  if (AdManager* service = AdManager::Instance())
    service->Bind({.record = &GameManager::PlayerData(),
                  .save = save,
                  .gdprPopup = uiManager.gdprPopup,
                  .ui = &uiManager,
                  .tuning = &GameManager::Tuning(),
                  .ai = &aiManager,
                  .power = &powerManager});
  // Start-up runs as the director comes alive: the splash is up when this returns.
  auto& gm = world.CreateObject("GameManager").AddComponent<GameManager>(std::move(scene), director);
  // The idle earnings are offered once per start, once the ad service's remote data is in.
  adManager.dataEvent.AddListener([ref = gm.RefAs<GameManager>()](const std::string& arg) {
    if (GameManager* g = ref.Get()) g->ShowOfflineCoins(arg);
  });
}

}  // namespace game
