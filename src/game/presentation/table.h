#pragma once
// The table between the fighters: its height suits the fighter about to be
// slapped, its colour follows the stage's theme, and it raises a trophy at
// the end of a championship.
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/scene.h"

namespace game {

class Table : public pc::Component {
 public:
  /// `tableMesh`: the model whose height is scaled (its first child holds
  /// the coloured parts); `trophy`: hidden until a championship is won.
  Table(pc::Transform& tableMesh, pc::SceneObject& trophy);

  /// Builds the table model, its trophy and the component at `position`.
  static Table& Build(pc::World& world, pc::Vec3 position);

  void Start() override;

  /// Colours every part of the model.
  void SetColor(pc::Color color);
  /// The model's height scale (x and z kept).
  void SetTablePosition(float posY);
  /// true: slide to x 0.9, raise and show the trophy (a heavy pulse when it
  /// arrives). false: back to the starting spot, trophy hidden.
  void EnableTrophy(bool enable);

  pc::SceneObject* trophy() const { return trophy_.Get(); }
  pc::Transform* tableMesh() const;
  pc::Vec3 initiPosition() const { return initiPosition_; }

  /// Local height the trophy rises to.
  static constexpr float kTrophyRaisedY = 0.77f;

 private:
  pc::Ref<pc::SceneObject> tableMesh_;
  pc::Ref<pc::SceneObject> trophy_;
  pc::Vec3 initiPosition_{};
  bool started_ = false;
};

}  // namespace game
