#pragma once
// A world with physics installed and helpers to fill it, shared by the physics tests.
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace pc::testing {

struct PhysicsScene {
  Services services;
  Physics physics;
  World world{services};

  PhysicsScene() { physics.Install(world); }
  explicit PhysicsScene(Physics::Settings s) : physics(s) { physics.Install(world); }

  /// Real seconds of frames at 60 Hz.
  void Run(float seconds) {
    int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  }

  SceneObject& Floor() {
    auto& floor = world.CreateObject("Floor");
    floor.SetTag("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>(BoxCollider::Def{.size = {20, 1, 20}});
    return floor;
  }

  SceneObject& Ball(Vec3 at, float radius = 0.25f, float mass = 1.0f, std::string tag = "Ball") {
    auto& ball = world.CreateObject(tag);
    ball.SetTag(tag);
    ball.transform().SetPosition(at);
    ball.AddComponent<SphereCollider>(SphereCollider::Def{.radius = radius});
    ball.AddComponent<RigidBody>(RigidBody::Def{.mass = mass});
    return ball;
  }
};

/// Writes down every contact callback it gets, by the other side's tag.
struct ContactLog : Component, ContactHandler {
  std::vector<std::string> collisions, collisionExits, triggers, triggerExits;
  std::vector<Collision> details;
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.gameObject().Tag());
    details.push_back(c);
  }
  void OnCollisionExit(Collider& other) override { collisionExits.push_back(other.gameObject().Tag()); }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().Tag()); }
  void OnTriggerExit(Collider& other) override { triggerExits.push_back(other.gameObject().Tag()); }
};

}  // namespace pc::testing
