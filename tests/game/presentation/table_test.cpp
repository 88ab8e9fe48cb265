// The table: its height follows the fighter being slapped, and at the end of
// a championship it slides aside and raises the trophy.
#include "game/presentation/presentation_fixture.h"
#include "game/presentation/table.h"

namespace game {
namespace {

using TableTest = testing::PresentationWorld;

TEST_F(TableTest, TheTrophyTableMovesAsideTwiceToTheSameSpotAndComesBack) {
  Table& table = Table::Build(*world, {-0.77f, -2.57f, 0});
  Frame();  // it starts: where it stands now is home
  const pc::Vec3 home = table.transform().Position();

  table.EnableTrophy(true);
  EXPECT_EQ(table.transform().Position(), (pc::Vec3{0.9f, home.y, home.z}));
  ASSERT_TRUE(table.trophy()->ActiveSelf());
  Seconds(0.5f);
  EXPECT_NEAR(table.trophy()->transform().LocalPosition().y, Table::kTrophyRaisedY, 1e-4f);
  EXPECT_EQ(Count("haptic", "kind", "heavy"), 1) << "a heavy pulse as the cup arrives";

  table.EnableTrophy(true);
  EXPECT_EQ(table.transform().Position(), (pc::Vec3{0.9f, home.y, home.z})) << "not further along";
  table.EnableTrophy(false);
  EXPECT_EQ(table.transform().Position(), home);
  EXPECT_FALSE(table.trophy()->ActiveSelf());
}

TEST_F(TableTest, HeightScaleKeepsTheOtherAxes) {
  Table& table = Table::Build(*world, {});
  table.SetTablePosition(1.4f);
  EXPECT_EQ(table.tableMesh()->LocalScale(), (pc::Vec3{1, 1.4f, 1}));
}

}  // namespace
}  // namespace game
