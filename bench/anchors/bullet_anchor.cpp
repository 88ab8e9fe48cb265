// Anchor: a bare Bullet world with the fighters' bodies and joints and
// nothing of ours around it: two standing ragdolls of 15 bodies (boxes for
// hips, chest, hands and feet, capsules for head and limbs, the fighters'
// masses) joined by 14 six-axis spring constraints with limits each, on a
// floor with the table between them. Bullet's defaults: 10 solver passes,
// one 0.02 s step per call.
//   bullet_anchor [steps]
// Prints the JSON line of report.h (per step).
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "report.h"

namespace {

struct Part {
  const char* name;
  int parent;             // index in the list, -1 for the root
  bool box;
  btVector3 size;         // box: half extents; capsule: radius, half height
  btVector3 centre;       // world position when standing
  float massShare;        // of 70 kg
  btVector3 lo, hi;       // angular limits, radians
};

std::vector<Part> Humanoid() {
  const float d = 3.14159265f / 180;
  std::vector<Part> p = {
      {"hips", -1, true, {0.18f, 0.11f, 0.1f}, {0, 1.0f, 0}, 0.17f, {}, {}},
      {"chest", 0, true, {0.17f, 0.17f, 0.11f}, {0, 1.3f, 0}, 0.26f, {-20 * d, -20 * d, -15 * d}, {20 * d, 20 * d, 15 * d}},
      {"head", 1, false, {0.1f, 0.02f, 0}, {0, 1.62f, 0}, 0.07f, {-60 * d, -25 * d, -20 * d}, {60 * d, 25 * d, 20 * d}},
  };
  for (int side = 0; side < 2; ++side) {
    const float x = side == 0 ? -1.f : 1.f;
    const int base = int(p.size());
    p.push_back({"upper arm", 1, false, {0.045f, 0.1f, 0}, {x * 0.24f, 1.3f, 0}, 0.035f, {-60 * d, -85 * d, -85 * d}, {60 * d, 85 * d, 85 * d}});
    p.push_back({"lower arm", base, false, {0.04f, 0.09f, 0}, {x * 0.24f, 1.05f, 0}, 0.022f, {-140 * d, -30 * d, -3 * d}, {5 * d, 30 * d, 3 * d}});
    p.push_back({"hand", base + 1, true, {0.02f, 0.08f, 0.04f}, {x * 0.24f, 0.85f, 0}, 0.007f, {-60 * d, -20 * d, -30 * d}, {60 * d, 20 * d, 30 * d}});
    p.push_back({"upper leg", 0, false, {0.07f, 0.14f, 0}, {x * 0.1f, 0.7f, 0}, 0.115f, {-30 * d, -80 * d, -35 * d}, {30 * d, 80 * d, 35 * d}});
    p.push_back({"lower leg", base + 3, false, {0.055f, 0.14f, 0}, {x * 0.1f, 0.3f, 0}, 0.055f, {-5 * d, -3 * d, -3 * d}, {130 * d, 3 * d, 3 * d}});
    p.push_back({"foot", base + 4, true, {0.045f, 0.035f, 0.1f}, {x * 0.1f, 0.04f, 0.05f}, 0.017f, {-35 * d, -10 * d, -15 * d}, {35 * d, 10 * d, 15 * d}});
  }
  return p;
}

struct World {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  btRigidBody* Body(btCollisionShape* shape, float mass, const btTransform& at) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    states.push_back(std::make_unique<btDefaultMotionState>(at));
    bodies.push_back(std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, states.back().get(), shape, inertia)));
    btRigidBody* b = bodies.back().get();
    b->setDamping(0.02f, 0.1f);
    b->setFriction(0.6f);
    world.addRigidBody(b);
    return b;
  }

  World() {
    world.setGravity({0, -9.81f, 0});
    Body(new btBoxShape({20, 0.5f, 20}), 0, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    Body(new btBoxShape({0.6f, 0.4f, 0.25f}), 0, btTransform(btQuaternion::getIdentity(), {0, 0.4f, 0}));
    const auto parts = Humanoid();
    for (float z : {-0.7f, 0.7f}) {
      std::vector<btRigidBody*> made;
      for (const Part& p : parts) {
        btCollisionShape* shape = p.box ? static_cast<btCollisionShape*>(new btBoxShape(p.size))
                                        : new btCapsuleShape(p.size.x(), 2 * p.size.y());
        btVector3 at = p.centre + btVector3(0, 0, z);
        btRigidBody* b = Body(shape, 70 * p.massShare, btTransform(btQuaternion::getIdentity(), at));
        b->setActivationState(DISABLE_DEACTIVATION);  // the fighters' bodies never sleep: the animation drives them
        made.push_back(b);
        if (p.parent < 0) continue;
        btRigidBody* parent = made[size_t(p.parent)];
        // The joint sits halfway between the two centres.
        btVector3 pivot = (parent->getCenterOfMassPosition() + at) * 0.5f;
        btTransform inParent(btQuaternion::getIdentity(), pivot - parent->getCenterOfMassPosition());
        btTransform inChild(btQuaternion::getIdentity(), pivot - at);
        auto j = std::make_unique<btGeneric6DofSpring2Constraint>(*parent, *b, inParent, inChild, RO_XYZ);
        j->setLinearLowerLimit({0, 0, 0});
        j->setLinearUpperLimit({0, 0, 0});
        j->setAngularLowerLimit(p.lo);
        j->setAngularUpperLimit(p.hi);
        world.addConstraint(j.get(), true);
        joints.push_back(std::move(j));
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
  World w;
  for (int i = 0; i < 30; ++i) w.world.stepSimulation(0.02f, 0);  // settle onto the floor
  std::vector<double> ms;
  ms.reserve(size_t(steps));
  for (int i = 0; i < steps; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    w.world.stepSimulation(0.02f, 0);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (i % 400 == 399)  // knock one over now and then, so contacts come and go
      w.bodies[2 + 15 + 1]->applyCentralImpulse({0, 80, 120});
  }
  anchor::Print(ms, {{"bodies", double(w.bodies.size() - 2)}, {"joints", double(w.joints.size())}});
  return 0;
}
