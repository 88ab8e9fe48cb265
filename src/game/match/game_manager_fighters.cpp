// Creating the two fighters from their templates and rebuilding them after
// every slap, carrying health and counters across the rebuild.
#include "game/combat/ai_manager.h"
#include "game/combat/health_manager.h"
#include "game/combat/power_manager.h"
#include "game/match/character.h"
#include "game/match/fighter_rules.h"
#include "game/match/game_manager.h"
#include "game/match/head.h"
#include "game/match/ruler.h"
#include "game/presentation/audio_manager.h"
#include "game/presentation/crowd.h"
#include "game/presentation/table.h"
#include "game/progression/level_manager.h"
#include "game/ui/ui_manager.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/services.h"
#include "platform/tween.h"

namespace game {

namespace {

const pc::Vec3 kPlayerPosition{-1.84f, -2.57f, 0};
const pc::Vec3 kPlayerRotation{0, 90, 0};

/// The Character on the template's child "Player", with its root activated.
Character* FighterOf(pc::SceneObject* root) {
  // InitOpponent passes null when the template did not load, so a null root is answered with null
  // and callers have only the result to test.
  if (!root) return nullptr;
  pc::Transform* player = root->transform().Find("Player");
  Character* c = player ? player->object().GetComponent<Character>() : nullptr;
  if (!c) {
    pc::LogWarning("Character template " + root->Name() + " has no child \"Player\" with a fighter");
    return nullptr;
  }
  root->SetActive(true);
  return c;
}

/// Takes a fighter's whole template instance out of the world. It goes at the
/// end of the frame; deactivated now so that its bodies leave the physics at
/// once and cannot meet the new fighters built in the same spot.
void DestroyFighter(Character* c) {
  if (!c) return;
  // FighterOf found the fighter on a child of the template's root, so the parent is what has to
  // go. A fighter without a parent is destroyed by itself.
  pc::Transform* root = c->transform().Parent();
  pc::SceneObject& top = root ? root->object() : c->gameObject();
  top.SetActive(false);
  top.world().Destroy(top);
}

}  // namespace

// Builds the player's fighter and stores it in player_ only once the template has yielded a
// Character. An early return leaves player_ untouched, which ResetPlayers has set to null by then.
// This must run before InitOpponent, which asks player() for the id the opponent may not share.
void GameManager::InitPlayer() {
  pc::Resources* resources = services().resources;
  if (!resources) return;
  int32_t power = scene_.powerManager->MaxPower(static_cast<float>(playerData_.PowerLevel()), false);
  // An unlocked character overwrites the scene's profile, so later readers of playerProfile see it
  // too. Without one the profile already there is used.
  if (const CharacterProfile* unlocked = FindUnlockedPlayer()) scene_.playerProfile = *unlocked;
  pc::SceneObject* root = resources->Instantiate("Characters/" + scene_.playerProfile.name, world(), nullptr,
                                                 kPlayerPosition, pc::Quat::Euler(kPlayerRotation));
  Character* fighter = FighterOf(root);
  if (!fighter) return;
  player_ = fighter->RefAs<Character>();
  SetLayerRecursively(*root, kPlayerLayer);
  fighter->SetIsPlayer(true);
  fighter->Init(PlayerMaxHealth(), power);
  ListenTo(*fighter);
  scene_.uiManager->SetPlayerName(fighter->CharacterName());
}

void GameManager::InitOpponent() {
  pc::Resources* resources = services().resources;
  if (!resources) return;
  game::AIManager& ai = *scene_.aiManager;
  const Level* level = scene_.levelManager->currentLevel();
  // The AI's power and health levels are read only after Upgrade has been given the stage and
  // level. With no current level the id passed is 0.
  ai.Upgrade(playerData_.StageId(), level ? level->id : 0);
  int32_t power = scene_.powerManager->MaxPower(ai.aiPowerLevel(), true);
  int32_t health = scene_.healthManager->TotalHP(ai.aiHealthLevel(), true);

  // The built fighter tells which id is taken; if InitPlayer failed, the id of the profile it
  // tried to build stands in.
  const int32_t playerId = player() ? player()->ID() : scene_.playerProfile.id;
  const CharacterProfile* profile = nullptr;
  for (const CharacterProfile& p : scene_.opponentProfiles)
    if (level && p.id == level->characterId) {
      profile = &p;
      break;
    }
  if (!profile || profile->id == playerId) {
    // Never the player's own face across the table: the last other character.
    profile = nullptr;
    // There is no break, so each match replaces the one before: with ids 1, 2, 3 and a player of
    // id 3, profile ends on 2.
    for (const CharacterProfile& p : scene_.opponentProfiles)
      if (p.id != playerId) profile = &p;
  }
  if (!profile) {
    // The catalogue loader refuses such a catalogue; a scene built by hand may not.
    pc::LogWarning("No opponent: every character of the catalogue is the player's");
    return;
  }
  // The template's own pose: the opponent's side of the table.
  auto tmpl = resources->Load<pc::ObjectTemplate>("Characters/" + profile->name);
  pc::SceneObject* root = tmpl && tmpl->build ? &tmpl->build(world(), nullptr) : nullptr;
  Character* fighter = FighterOf(root);
  if (!fighter) return;
  opponent_ = fighter->RefAs<Character>();
  SetLayerRecursively(*root, kOpponentLayer);
  fighter->Init(health, power);
  ListenTo(*fighter);
  scene_.uiManager->SetOppName(fighter->CharacterName());
  if (scene_.table) scene_.table->SetTablePosition(fighter->TablePosition());
  scene_.uiManager->LoadPhoto(true, player() ? player()->ID() : scene_.playerProfile.id);
  scene_.uiManager->LoadPhoto(false, fighter->ID());
}

// Wires one new fighter's events to the director. The listeners live in the events of the fighter
// and its head and go with them, so every rebuilt fighter must pass through here again. The
// lambdas hold a bare this, so the director must outlive the fighters.
void GameManager::ListenTo(Character& fighter) {
  if (Head* head = fighter.Head()) {
    head->onHeadHitEvent.AddListener([this] { OnHitHead(); });
    head->onFloorTouched.AddListener([this] {
      if (scene_.audioManager) scene_.audioManager->PlayClip(game::AudioManager::ClipName::SLAP_OKAY);
    });
    // Head raises onLanded only when it is not marked as the player's, so the ruler comes down for
    // a thrown opponent alone.
    head->onLanded.AddListener([this](pc::Vec3 at, int32_t distanceThrown) { ShowRuler(at, distanceThrown); });
  }
  // A slap that never reached the other head still hands the turn on.
  fighter.onSlapMissedHead.AddListener([this] { ResetPlayers(false, false); });
  fighter.onCelebrationFacing.AddListener([this](CameraView view) { StartCoroutine(SwitchCamera(view, 0)); });
  fighter.onPowerUp.AddListener([this] {
    PlayContinousHaptic(1);
    if (scene_.audioManager) scene_.audioManager->PlayEffects(game::AudioManager::ClipName::POWERUP);
  });
}

void GameManager::LoadPlayerPhoto() {
  if (Character* p = player()) scene_.uiManager->LoadPhoto(true, p->ID());
}

// The opponent's maximum is worked out from the level passed in, not read from the fighter. If
// either fighter is missing, both bars stay as they were.
void GameManager::RefreshGameProgress(float oppHealthLevel) {
  Character* p = player();
  Character* o = opponent();
  if (!p || !o) return;
  scene_.uiManager->UpdatePlayerProgress(p->CurrentHp(), PlayerMaxHealth());
  scene_.uiManager->UpdateOpponentProgress(o->CurrentHp(), scene_.healthManager->TotalHP(oppHealthLevel, true));
}

// Matches gift characters only; the id of an ordinary opponent gives null. The pointer leads into
// scene_.opponentProfiles and holds only while that list is unchanged.
const game::CharacterProfile* GameManager::FindCharacterPrefById(int32_t id) const {
  for (const auto& p : scene_.opponentProfiles)
    if (p.gift && p.id == id) return &p;
  return nullptr;
}

// Clears the last round's presentation, copies the old fighters' values, replaces both fighters
// and then hands over the turn. A soft reset puts health and counters back, while a hard one
// starts the opponent at full health and drops the carried counters. The one-slap reward is
// applied last and overrides the health from either path.
void GameManager::ResetPlayers(bool hardReset, bool oneSlapReward) {
  if (Ruler* ruler = scene_.ruler) {
    // The bobbing that ShowMeasurement starts loops without end, so it must be killed or it would
    // go on moving the board during the next drop.
    pc::KillTweens(&ruler->transform());
    ruler->ResetRuler();
  }
  EnableParticleCamera(false);
  scene_.uiManager->EnableProgress(true);
  if (Table* table = scene_.table) {
    table->gameObject().SetActive(true);
    table->EnableTrophy(false);
  }
  const Level* level = scene_.levelManager->currentLevel();
  const int32_t levelId = level ? level->id : 0;
  if (hardReset) {
    myturn_ = false;
    scene_.uiManager->UpdateProgress(playerData_.StageId(), levelId);
  }

  // Plain copies, because the old fighters are gone before these values are used. A missing
  // fighter leaves its zeros.
  struct Carried {
    int32_t oppHp = 0, oppHpBeforeDeath = 0, oppHits = 0, playerHits = 0, playerAttempts = 0, playerHp = 0;
  } kept;
  // This assigns the whole struct and zeroes the player's fields, so it must come before the
  // player's values are stored.
  if (Character* o = opponent()) kept = {o->CurrentHp(), o->HpBeforeDeath(), o->hitsCount, 0, 0, 0};
  if (Character* p = player()) {
    kept.playerHits = p->hitsCount;
    kept.playerAttempts = p->attempts;
    kept.playerHp = p->CurrentHp();
  }

  DestroyFighter(opponent());
  opponent_ = nullptr;
  if (Character* p = player()) {
    if (Head* head = p->Head()) head->DestroyShield();
    DestroyFighter(p);
  }
  // With both references cleared, a failed build shows up as null in the check below instead of as
  // the old fighter.
  player_ = nullptr;
  InitPlayer();
  InitOpponent();
  Character* p = player();
  Character* o = opponent();
  if (!p || !o) return;

  if (hardReset) {
    o->SetCurrentHp(scene_.healthManager->TotalHP(scene_.aiManager->aiHealthLevel(), true));
    scene_.aiManager->ProcessOpponentStrenth(PlayerMaxHealth(), playerData_.StageId(), levelId);
  } else {
    o->hitsCount = kept.oppHits;
    p->hitsCount = kept.playerHits;
    // The new fighters were just initialised with their maximum health, so the carried values can
    // only be written after both builds: a player on 40 of 100 stays on 40.
    o->SetCurrentHp(kept.oppHp);
    p->SetCurrentHp(kept.playerHp);
    p->attempts = kept.playerAttempts;
    o->SetHpBeforeDeath(kept.oppHpBeforeDeath);
  }
  if (oneSlapReward) {
    // Uses the HpBeforeDeath value copied from the old opponent, and runs after the restore above
    // so that it replaces the health written there.
    o->SetCurrentHp(kept.oppHpBeforeDeath);
    p->SetCurrentHp(fighter_rules::OneSlapHealth(PlayerMaxHealth()));
    p->oneSlap = true;
  }
  // Head ignores any collision that is not on its capsule, so a hand could not score on the player
  // with the capsule off.
  if (Head* head = p->Head()) head->EnableCollider(true);
  p->PowerHitMode(fighter_rules::PowerHitModeOn(playerData_.PerfectHitCount()));
  for (Crowd* c : CrowdMembers()) c->ResetCrowd();
  HandOverTurn(hardReset, oneSlapReward);
}

}  // namespace game
