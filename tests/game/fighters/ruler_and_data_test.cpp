/*
 * Checks what the distance ruler displays and what the character data must satisfy before a match
 * can use it. The ruler test needs only a bare world with empty services. The data tests run the
 * real loaders, over small catalogues made in code, the shipped templates and copies of one
 * template broken on purpose, and expect a refusal to come as a DataError. The last test spawns a
 * whole fighter to check the object tree and the hit spot.
 */
#include <gtest/gtest.h>

#include <set>

#include "fighter_fixture.h"
#include "game/match/ruler.h"
#include "game/progression/character_profile.h"

namespace game {
namespace {

TEST(Ruler, ShowsBothNumbersAsAtLeastThreeDigitsAndResetHidesAll) {
  pc::Services services;
  pc::World world(services);
  Ruler& ruler = Ruler::Build(world);
  EXPECT_FALSE(ruler.gameObject().ActiveSelf());
  struct Case { int32_t meter, best; const char* meterText; const char* bestText; };
  for (Case c : {Case{51, 51, "051", "051"}, Case{120, 150, "120", "150"}, Case{1234, 1234, "1234", "1234"},
                 Case{7, 0, "007", "000"}}) {
    // ResetRuler leaves the whole object inactive, so it has to be switched on again for each
    // case.
    ruler.gameObject().SetActive(true);
    ruler.SetMeter(c.meter, false, c.best);
    EXPECT_EQ(ruler.meterTxt.text(), c.meterText);
    EXPECT_EQ(ruler.bestDistTxt.text(), c.bestText);
    for (RulerLabel* l : {&ruler.meterTxt, &ruler.bestTxt, &ruler.unitTxt, &ruler.bestDistTxt}) EXPECT_TRUE(l->active());
    ruler.ResetRuler();
    for (RulerLabel* l : {&ruler.meterTxt, &ruler.bestTxt, &ruler.unitTxt, &ruler.bestDistTxt}) EXPECT_FALSE(l->active());
    EXPECT_FALSE(ruler.gameObject().ActiveSelf());
  }
}

// Makes the smallest catalogue used here: Catalogue({0, 3}) lists C0 and C3, neither a gift, with
// the player's profile set to 0.
pc::Json Catalogue(std::initializer_list<int> ids) {
  pc::Json list = pc::Json::array();
  for (int id : ids) list.push_back({{"id", id}, {"name", "C" + std::to_string(id)}, {"gift", false}});
  return {{"playerProfile", 0}, {"characters", list}};
}

TEST(CharacterData, ACatalogueWithNobodyButThePlayerIsRefusedAtLoad) {
  pc::Json alone = Catalogue({0});
  EXPECT_THROW(CharacterCatalogue::Load(pc::DataNode(&alone, "characters.json", "")), pc::DataError);
  pc::Json two = Catalogue({0, 3});
  // Both entries count as opponent profiles, the player's own included, yet a list holding only
  // that one is refused.
  EXPECT_EQ(CharacterCatalogue::Load(pc::DataNode(&two, "characters.json", "")).opponentProfiles.size(), 2u);
}

TEST(CharacterData, EveryShippedTemplateLoadsAndTheyDiffer) {
  testing::FighterScene s;
  std::set<std::string> looks;
  for (const char* name : {"Rookie", "Brick", "Duchess", "Moose", "Pepper", "Tank", "Granny", "Viking", "Chef", "Boxer"}) {
    CharacterTemplate t = testing::ReadTemplate(s.storage, name);
    EXPECT_EQ(t.name, name);
    EXPECT_FALSE(t.displayName.empty());
    // A look is the hair, the shirt's red, the skin's green and the accessory kinds joined
    // together. Characters that differ only in something else, such as the shirt's blue, would
    // count as the same and shrink the set below 10.
    std::string look = t.hair + std::to_string(t.colors.shirt.r) + std::to_string(t.colors.skin.g);
    for (const auto& a : t.accessories) look += a.kind;
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), 10u) << "two characters look the same";
}

// Each patch spoils one value of a template that otherwise loads, so the error can only come from
// that value. The message must hold the full path to it, with the index for a list entry.
TEST(CharacterData, BadTemplatesNameTheKey) {
  struct Case { const char* patch; const char* key; };
  for (Case c : {Case{R"({"colors": {"skin": "pink"}})", "colors.skin"}, Case{R"({"hair": "afro"})", "hair"},
                 Case{R"({"proportions": {"height": 3}})", "proportions.height"},
                 Case{R"({"accessories": [{"kind": "cape", "color": "#000000"}]})", "accessories[0].kind"}}) {
    testing::FighterScene s;
    auto text = s.storage.ReadFile(testing::AssetsDir() + "/characters/Rookie.json");
    pc::Json json = *pc::ParseJsonLimited(*text);
    pc::JsonMergeInto(json, pc::Json::parse(c.patch));
    try {
      LoadCharacterTemplate(pc::DataNode(&json, "Rookie.json", ""));
      // Reached only when the loader did not throw; without it an accepted bad value would pass
      // unnoticed.
      ADD_FAILURE() << c.patch << " was accepted";
    } catch (const pc::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
    }
  }
}

TEST(CharacterData, TemplateHasTheChildrenTheDirectorLooksFor) {
  testing::FighterScene s;
  Character& c = s.Spawn("Viking", false);
  // The Character is on the "Player" child, so its parent is the fighter's root, under which the
  // other two parts hang as well.
  pc::Transform* root = c.transform().Parent();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->Find("Player"), nullptr);
  EXPECT_NE(root->Find("Behaviours"), nullptr);
  EXPECT_NE(root->Find("PuppetMaster"), nullptr);
  ASSERT_NE(c.Head(), nullptr);
  EXPECT_TRUE(c.Head()->gameObject().CompareTag("Head"));
  EXPECT_TRUE(c.Puppet()->MuscleFor("RightHand")->CompareTag("Hand"));
  EXPECT_EQ(c.CharacterName(), "VIKING");
  // The hit spot sits on the face, on the side the other fighter stands.
  pc::Vec3 toFace = c.Head()->HitSpot() - c.Head()->transform().Position();
  EXPECT_LT(toFace.x, 0) << "the opponent faces the player, towards -x";
}

}  // namespace
}  // namespace game
