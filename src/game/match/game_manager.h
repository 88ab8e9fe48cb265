#pragma once
// The director of the duel: starts the app, holds the player record, sets up
// each fight, runs the exchange of slaps, scores rounds and measures the
// knock-out throw. One instance lives in the main scene (Instance()).
//
// The class is one, its operations come from several topics; bodies live in
// files by topic: game_manager.cpp (start-up, record, level reset),
// round_scoring.cpp, game_manager_fighters.cpp, game_manager_exchange.cpp,
// game_manager_ruler.cpp, game_manager_camera.cpp, game_manager_arena.cpp,
// game_manager_effects.cpp, game_manager_gifts.cpp, game_manager_ads.cpp,
// game_manager_offline.cpp (app lifecycle and idle earnings).
// The rules it applies live in the rule folders and take what they need as
// arguments; the screens follow its events.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/progression/character_profile.h"
#include "game/progression/player_data.h"
#include "game/presentation/camera_poses.h"
#include "game/presentation/theme.h"
#include "game/progression/round_points.h"
#include "game/shared/duel_types.h"
#include "game/shared/tuning.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace pc {
class Camera;
class MeshRenderer;
class ParticleSystem;
class RenderTexture;
}  // namespace pc

namespace game {

class LevelManager;
class PowerManager;
class HealthManager;
class AIManager;
class OfflineCoinsManager;
class UIManager;
class AudioManager;
class Character;
class Crowd;
class Table;
class SlowMotion;
class SmoothFollow2;
class LevelChanger;
class Ruler;
class SaveFile;

class GameManager : public pc::Component {
 public:
  // --- Shared enumerations (game/shared/duel_types.h; the numbers are stored and compared) ---
  using HitType = game::HitType;
  using HitForce = game::HitForce;
  using CameraView = game::CameraView;
  using Result = game::Result;
  using Mode = game::Mode;
  using SocialMedia = game::SocialMedia;

  /// Where the game stands, from launch to the end of a round:
  ///   Splash             Init shows the splash          → the splash delay ends
  ///   Home               the splash hands over          → the start button (StartGame)
  ///   WaitingForFirstTap StartGame                      → the first tap of the in-match screen
  ///   Exchange           the first tap; each ResetPlayers → a knock-out
  ///   RoundWon           the opponent is knocked out    → the ruler opens the round end screen
  ///   RoundLost          the player is knocked out      → 2 s later the round end screen
  ///   RoundEnd           the round end screen           → next round, retry, continue, next championship
  enum class Phase : int32_t { Splash, Home, WaitingForFirstTap, Exchange, RoundWon, RoundLost, RoundEnd };
  static const char* PhaseName(Phase phase);

  // --- Constants of the round points (game/progression/round_points.h) ---
  static constexpr int32_t PERFECT_BONUS = round_points::PERFECT_BONUS;
  static constexpr int32_t GREAT_BONUS = round_points::GREAT_BONUS;
  static constexpr int32_t OKAY_BONUS = round_points::OKAY_BONUS;
  static constexpr int32_t ROUND1_VICTORY_POINTS = round_points::ROUND1_VICTORY_POINTS;
  static constexpr int32_t ROUND2_VICTORY_POINTS = round_points::ROUND2_VICTORY_POINTS;
  static constexpr int32_t ROUND3_VICTORY_POINTS = round_points::ROUND3_VICTORY_POINTS;
  static constexpr int32_t ROUND1_LOSER_POINTS = round_points::ROUND1_LOSER_POINTS;
  static constexpr int32_t ROUND2_LOSER_POINTS = round_points::ROUND2_LOSER_POINTS;
  static constexpr int32_t ROUND3_LOSER_POINTS = round_points::ROUND3_LOSER_POINTS;

  /// Render layers of the two fighters, so that each portrait films its own alone.
  static constexpr int kPlayerLayer = 10;
  static constexpr int kOpponentLayer = 11;

  /// The scene's references. The scene owns them; they live as long as the director.
  struct Scene {
    game::LevelManager* levelManager = nullptr;
    game::AudioManager* audioManager = nullptr;
    game::PowerManager* powerManager = nullptr;
    game::HealthManager* healthManager = nullptr;
    game::OfflineCoinsManager* offlineCoinsManager = nullptr;
    game::AIManager* aiManager = nullptr;
    game::CharacterProfile playerProfile;
    std::vector<game::CharacterProfile> opponentProfiles;
    game::UIManager* uiManager = nullptr;
    /// One per championship in turn; an empty entry leaves the arena as it is.
    std::vector<std::optional<game::Theme>> themes;
    pc::ParticleSystem* confettiPS = nullptr;
    pc::Camera* particleCamera = nullptr;
    pc::Camera* previewCamera = nullptr;
    game::Table* table = nullptr;
    pc::MeshRenderer* floor = nullptr;  ///< the duel's floor, in the theme's floor colour
    pc::MeshRenderer* lane = nullptr;   ///< its distance markings, in the stage colour
    game::SlowMotion* slowMotion = nullptr;
    game::SmoothFollow2* smoothFollow2 = nullptr;
    game::LevelChanger* levelChanger = nullptr;
    game::Ruler* ruler = nullptr;
    pc::Transform* stand = nullptr;
    pc::SceneObject* shieldEffectPrefab = nullptr;
  };

  /// Scene values read before any remote override (game.json).
  struct Settings {
    bool myturn = true;
    HitForce hitForce = HitForce::MEDIUM;
    int32_t slapRework = 0;
    int32_t rewardupgradeTest = 0;
    Mode gameMode = Mode::NORMAL;
    /// A player's knock-out offers the continue popup (a fresh fight at the
    /// same round for a video) before the round end screen.
    bool continueOffer = false;

    /// visit("key", field) for every field, in declared order.
    template <class S, class Visit>
    static void ForEachField(S& s, Visit&& visit) {
      visit("myturn", s.myturn);
      visit("hitForce", s.hitForce);
      visit("slapRework", s.slapRework);
      visit("rewardupgradeTest", s.rewardupgradeTest);
      visit("gameMode", s.gameMode);
      visit("continueOffer", s.continueOffer);
    }
  };

  /// A landed slap, as the in-match screen shows it.
  struct SlapLanded {
    bool byPlayer = true;
    HitType hitType = HitType::NONE;  ///< the opponent's as drawn when it landed
    int32_t damage = 0;
    bool knockOut = false;            ///< it took the last health
  };

  /// The first director becomes Instance(); start-up (Init) runs when its
  /// object comes alive (Awake).
  // (Two constructors: a nested struct with member initialisers cannot be a default argument.)
  GameManager();
  GameManager(Scene scene, Settings settings);
  ~GameManager() override;

  /// The director; null before it is created and after it is gone.
  static GameManager* Instance() { return instance_; }

  void Awake() override;
  /// Every frame: the knock-out throw's distance, while the head flies.
  void Update() override;

  // --- Class-wide state ---
  /// The one player record. Load replaces it wholesale; the game edits it in place.
  static game::PlayerData& PlayerData() { return playerData_; }
  /// Round end screens shown since launch; not saved.
  static int32_t gameCount() { return gameCount_; }
  static void SetGameCount(int32_t v) { gameCount_ = v; }

  // --- Tuning (class-wide; the director that becomes Instance sets the scene
  // values, the remote variables overwrite them) ---
  /// The one set of tuning; the rules that need it hold this reference.
  static game::Tuning& Tuning() { return tuning_; }
  static int32_t SlapRework() { return tuning_.slapRework; }
  static void SetSlapRework(int32_t v) { tuning_.slapRework = v; }
  static int32_t RewardupgradeTest() { return tuning_.rewardupgradeTest; }
  static void SetRewardupgradeTest(int32_t v) { tuning_.rewardupgradeTest = v; }
  static int32_t WinStreak() { return tuning_.winStreak; }
  static void SetWinStreak(int32_t v) { tuning_.winStreak = v; }
  static Mode GameMode() { return tuning_.gameMode; }
  static void SetGameMode(Mode v) { tuning_.gameMode = v; }
  /// The current win streak; not saved. Without a director it reads 0 and writes are dropped.
  static int32_t CurrentWinStreak() { return instance_ ? instance_->currentWinStreak_ : 0; }
  static void SetCurrentWinStreak(int32_t v) { if (instance_) instance_->currentWinStreak_ = v; }

  // --- Accessors ---
  game::LevelManager* LevelManager() const { return scene_.levelManager; }
  game::AudioManager* AudioManager() const { return scene_.audioManager; }
  game::PowerManager* PowerManager() const { return scene_.powerManager; }
  game::HealthManager* HealthManager() const { return scene_.healthManager; }
  game::OfflineCoinsManager* OfflineCoinsManager() const { return scene_.offlineCoinsManager; }
  game::AIManager* AIManager() const { return scene_.aiManager; }
  game::UIManager* UIManager() const { return scene_.uiManager; }
  pc::Camera* PreviewCamera() const { return scene_.previewCamera; }
  game::SlowMotion* SlowMotion() const { return scene_.slowMotion; }
  game::SmoothFollow2* SmoothFollow2() const { return scene_.smoothFollow2; }
  const Scene& scene() const { return scene_; }

  game::Character* player() const { return player_.Get(); }
  void SetPlayer(pc::Ref<game::Character> c) { player_ = std::move(c); }
  game::Character* opponent() const { return opponent_.Get(); }
  void SetOpponent(pc::Ref<game::Character> c) { opponent_ = std::move(c); }
  bool MyTurn() const { return myturn_; }
  Phase phase() const { return phase_; }
  /// Moves to `phase` and emits the "phase" trace event {"name": "HOME"...}.
  void SetPhase(Phase phase);
  /// Grade of the slap being resolved (the player's latest).
  HitType hitType() const { return hitType_; }
  Result result() const { return result_; }
  void SetResult(Result v) { result_ = v; }
  HitForce hitForce() const { return hitForce_; }
  bool slowMotionOn() const { return slowMotionOn_; }
  int32_t completedLevel() const { return completedLevel_; }
  pc::Camera* mainCamera() const { return mainCamera_; }
  /// World position of the stand, the origin of knock-out distances.
  pc::Vec3 StandPosition() const;

  /// Full health of the player: levelupHp × healthLevel + startHP, cut once.
  int32_t PlayerMaxHealth() const;

  // --- What the in-match screen follows (it listens; the director does not drive its widgets) ---
  /// The camera has arrived behind the player: the meter may sweep (the
  /// player's canHit is set right after).
  pc::Event<> onPlayerMayTap;
  /// The turn went to the opponent: its slap comes OppTurnDelay later, unless
  /// the helmet button holds it.
  pc::Event<> onOpponentTurnPending;
  /// The pending opponent turn begins.
  pc::Event<> onOpponentTurnStarts;
  /// A fresh fight (true) or the one-slap reward (false) waits for the round's first tap.
  pc::Event<bool> onFirstTapAwaited;
  /// A slap reached the other head.
  pc::Event<const SlapLanded&> onSlapLanded;

  // --- Start-up and rounds ---
  void Init();
  /// The home screen's start button (the in-match screen is already up).
  void StartGame();
  /// Health bars of both fighters; nothing while either fighter is missing.
  void RefreshGameProgress(float oppHealthLevel);
  /// The stage starts again at its first level; the round fields are cleared and saved.
  void ResetLevel();
  /// Puts `go` and everything below it, inactive objects too, on `layerNumber`.
  static void SetLayerRecursively(pc::SceneObject& go, int32_t layerNumber);

  // --- Player record ---
  /// Stores the current level in the record and writes the whole record.
  void Save();
  /// Reads the record (recovering from a bad file) into PlayerData().
  game::PlayerData& Load();
  /// The data folder followed by "/palmclash.dat".
  std::string filePath() const;

  // --- Slap exchange ---
  void PlayBendAnimation();
  /// The player's graded slap, in one piece: its grade becomes the one being
  /// resolved, then as Hit(force, distance, slow motion).
  void Hit(const SlapGrade& slap);
  /// Plays the slap on the side whose turn it is. The opponent's turn ignores
  /// the arguments: its slap lands with the force of the player's last one.
  void Hit(HitForce hitForce, float hitSpotDistance, bool slowMotionOn);
  /// The player's tap missed the head: the grade is NONE, the perfect streak
  /// ends, and 2 s later the turn passes.
  void Miss();
  void OnHitHead();
  void PlayOpponentHit();
  pc::Routine ProcessOpponent();
  bool PauseOpponentHit();
  void ResumeOpponentHit();
  /// Resumes a paused opponent turn whose helmet was not earned (the video
  /// ended without its reward, or the no-video notice was dismissed): as
  /// ResumeOpponentHit, with the shield off. A turn is never left paused.
  void ResumeOpponentHitWithoutShield();

  // --- Fighters ---
  void InitPlayer();
  void InitOpponent();
  void ResetPlayers(bool hardReset, bool oneSlapReward);
  /// The gift character with this id, or null.
  const game::CharacterProfile* FindCharacterPrefById(int32_t id) const;

  // --- Round scoring (on the record; the rules are round_points') ---
  void CalculateRoundPoints(HitType hitType, int32_t levelId);
  int32_t RoundTotalPoints(int32_t completedLevel) const;
  int32_t RoundVictoryPoints(int32_t completedLevel) const;
  int32_t RoundBonusPoints(int32_t completedLevel) const;
  int32_t RoundLoserPoints(int32_t failedLevel) const;
  /// "OKAY" for 10, "GREAT" for 30, "PERFECT" for 40, else empty.
  static std::string BonusType(int32_t points);

  // --- Knock-out distance and ruler ---
  /// While the opponent's head flies: measures it and counts the HUD's distance up.
  void ShowFlyingDistance();
  void ShowRuler(pc::Vec3 hitPoint, int32_t distanceThrown);
  bool IsBestHitDistance(int32_t hitDistance) const;

  // --- Camera and slow motion ---
  pc::Routine SwitchCamera(CameraView cameraView, float delay);
  /// Moves the main camera to `shot` over `seconds` of game time, its gaze
  /// sliding from where it looked to the shot's point.
  void GlideCamera(const CameraShot& shot, float seconds);
  /// What slow motion calls back when it ends: nothing to do, the follow goes on.
  void SlowMotionEnd() {}

  // --- Arena ---
  /// The theme of the record's stage: its look, and its environment scene
  /// loaded beside the main scene. `reset` (a new championship): behind the
  /// fader, the old scene out and the fighters reset (ResetAfterTheme).
  void LoadTheme(bool reset);
  /// Despite the name, unloads nothing: the environment of the first theme
  /// (in table order) whose scene is loaded now, or empty.
  std::string UnloadAllEnvScenes() const;
  /// The fader has covered the screen: the in-match screen, fighters reset.
  void ResetAfterTheme();
  /// The crowd cheers after a knock-out (and the cheer sounds).
  void CheerCrowd();
  /// A spectator dropped its coin at `at` (world): it flies to the counter,
  /// and the record gains it and is saved.
  void OnCrowdCoin(pc::Vec3 at);
  /// Victory confetti, seen through the effects camera.
  void PlayConfetti();
  void EnableParticleCamera(bool enable);

  // --- Effects and haptics ---
  void PlayShieldEffect();
  void PlayContinousHaptic(float duration);
  pc::Routine ContinousHaptic(float duration);

  // --- App lifecycle and idle earnings ---
  /// Minutes since 1970-01-01 00:00 UTC by the run's clock, with fractions
  /// (0 without a director or a clock).
  static double CurrentTimeInMinutes();
  /// Starts a new idle period now when `claimed` (the last offer was taken):
  /// the record's sleepTime is stamped and saved. Otherwise the open period
  /// goes on growing.
  void SaveOfflineTimestamp(bool claimed);
  /// Offers the idle earnings once the game is up (bound to the ad service's
  /// data event; `arg` is not used): the first run only starts a period; more
  /// than 9 minutes away with a coin earned opens the popup.
  void ShowOfflineCoins(const std::string& arg);
  /// Going to the background stamps the idle period (when the last one was
  /// taken) and saves; a fresh record starts its first period either way.
  void OnApplicationPause(bool pause) override;
  void OnApplicationFocus(bool /*focused*/) override {}
  /// The app quits: the idle period is stamped as on a pause, and the record saved.
  void OnApplicationQuit() override;

  // --- Ad service start-up ---
  /// The splash hands over: starts the routine WaitUntilAdManager (by name).
  void WaitForAdManager();
  /// Logs "*** WaitUntilAdManager ***", waits (each frame, 10 real seconds at
  /// most) for the ad service, starts it with the record's consent answers
  /// and hands its data event to the opponent model.
  pc::Routine WaitUntilAdManager();

  // --- Character gifts (the rules are character_gifts') ---
  /// The gift character the record unlocked last, or null (the default player).
  const game::CharacterProfile* FindUnlockedPlayer() const;
  bool IsCharacterAvailableToUnlock() const;
  /// Id of the next gift character, -1 when none is left.
  int32_t NextUnlockableChar() const;
  /// Unlocks the next gift character (the player's fighter from the next fight
  /// on), sets the progress back to 0 and saves; emits "gift" {"event": "unlocked"}.
  void UnlockGift();

 private:
  static inline GameManager* instance_ = nullptr;
  static inline game::PlayerData playerData_{};
  static inline int32_t gameCount_ = 0;
  static inline game::Tuning tuning_{};

  Scene scene_;
  pc::Camera* mainCamera_ = nullptr;
  std::shared_ptr<pc::RenderTexture> particleTexture_;
  std::unique_ptr<SaveFile> saveFile_;

  // --- Duel state ---
  Phase phase_ = Phase::Splash;
  pc::Ref<game::Character> player_;
  pc::Ref<game::Character> opponent_;
  bool myturn_ = true;
  HitForce hitForce_ = HitForce::MEDIUM;
  HitType hitType_ = HitType::PERFECT;
  Result result_ = Result::SUCCESS;
  bool slowMotionOn_ = false;
  int32_t completedLevel_ = 0;
  pc::DelayedCallHandle opponentTurnCall_;

  int32_t currentWinStreak_ = 0;
  bool continueOffer_ = false;

  /// Every spectator in the arena.
  std::vector<game::Crowd*> CrowdMembers() const;
  /// What a theme paints now (game_manager_arena.cpp).
  ThemeTargets ThemeTargetsNow() const;
  // Start-up steps that need the renderer (game_manager_camera.cpp).
  void FindMainCamera();
  void CreateParticleTexture();
  void ShowParticleTexture();
  // The player's portrait once a player fighter exists (game_manager_fighters.cpp).
  void LoadPlayerPhoto();
  /// Hears what a freshly built fighter and its head raise.
  void ListenTo(game::Character& fighter);

  // The exchange's steps (game_manager_exchange.cpp, game_manager_ruler.cpp).
  void OnPlayerSlapLanded(game::Character& player, game::Character& opponent);
  void OnOpponentSlapLanded(game::Character& player, game::Character& opponent);
  void KnockOutOpponent(game::Character& player, game::Character& opponent);
  /// The last steps of ResetPlayers: whose turn it is now.
  void HandOverTurn(bool hardReset, bool oneSlapReward);
  /// The ruler has landed: the distance shown, a new best saved, the camera
  /// settling on `lookAt` (between the board and the thrown body).
  void ShowMeasurement(int32_t distanceThrown, bool best, pc::Vec3 lookAt);
  /// End of the ruler sequence: the round end screen and the celebration.
  void OpenRoundEnd();
  /// The player's knock-out has sunk in: the continue offer or the round end screen.
  void OpenRoundLost();
  /// Seconds between the hand-over and the opponent's slap.
  float OppTurnDelay() const;
};

}  // namespace game
