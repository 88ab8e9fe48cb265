// Contact bookkeeping: which collider pairs touch after a step, which of them
// just started or ended, and the callbacks that tell the components.
#include <algorithm>

#include "engine/physics/physics_impl.h"

namespace pc {

using physics_detail::Entry;
using physics_detail::FromBt;
using physics_detail::PendingContact;

namespace {

// Bullet keeps points a little before real contact; this is "touching".
constexpr float kTouchDistance = 0.005f;

// A touching collider pair with its contact points merged: lo and hi are the ids of a and b,
// impulse is the sum over the points, and point, normalOnB and depth come from the deepest one.
// depth is a signed distance, so lower means deeper.
struct Found {
  uint64_t lo, hi;
  Collider* a;
  Collider* b;
  Vec3 point, normalOnB;
  float impulse;
  float depth;
};

/// Velocity of the point as the body came into the step (before the contact stopped it).
Vec3 VelocityAt(const Entry* e, Vec3 point) {
  const btRigidBody* o = e->object.get();
  btVector3 rel = physics_detail::ToBt(point) - o->getWorldTransform().getOrigin();
  return FromBt(e->linearBefore + e->angularBefore.cross(rel));
}

/// Components on the collider's object and on its body's object that listen.
std::vector<Ref<Component>> HandlersOf(Collider& c) {
  // Holds Refs, not plain pointers, because a callback may destroy a component further down the
  // list.
  std::vector<Ref<Component>> out;
  auto add = [&out](const SceneObject& o) {
    for (auto& comp : o.Components())
      if (dynamic_cast<ContactHandler*>(comp.get())) out.push_back(comp->GetRef());
  };
  add(c.gameObject());
  // A body on the collider's own object is skipped, or its handlers would be told twice.
  if (RigidBody* rb = c.AttachedRigidbody(); rb && &rb->gameObject() != &c.gameObject()) add(rb->gameObject());
  return out;
}

}  // namespace

SceneObject& Collision::gameObject() const { return collider->gameObject(); }

void Physics::Impl::CollectContacts() {
  std::vector<Found> now;
  int manifolds = dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    auto* ea = static_cast<const Entry*>(m->getBody0()->getUserPointer());
    auto* eb = static_cast<const Entry*>(m->getBody1()->getUserPointer());
    if (!ea || !eb) continue;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      // The distance is negative when shapes overlap, so a gap of 0.004 still counts and one of
      // 0.006 does not.
      if (pt.getDistance() > kTouchDistance) continue;
      Collider* ca = ea->ColliderAt(pt.m_index0);
      Collider* cb = eb->ColliderAt(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      // Keep (a, b) in id order so the pair key and the normal agree.
      Vec3 normalOnB = FromBt(pt.m_normalWorldOnB);
      Vec3 point = FromBt(pt.getPositionWorldOnB());
      // Ids 9 and 4 become (4, 9). The normal is negated and the point is taken from the other
      // surface, so it still lies on the collider now called b.
      if (ca->Id() > cb->Id()) {
        std::swap(ca, cb);
        normalOnB = -normalOnB;
        point = FromBt(pt.getPositionWorldOnA());
      }
      auto it = std::find_if(now.begin(), now.end(),
                             [&](const Found& f) { return f.lo == ca->Id() && f.hi == cb->Id(); });
      // Several points, even from different manifolds, can belong to one pair; they are merged so
      // that it raises one event.
      if (it == now.end()) {
        now.push_back({ca->Id(), cb->Id(), ca, cb, point, normalOnB, pt.getAppliedImpulse(), pt.getDistance()});
      } else {
        it->impulse += pt.getAppliedImpulse();
        if (pt.getDistance() < it->depth) {
          it->depth = pt.getDistance();
          it->point = point;
          it->normalOnB = normalOnB;
        }
      }
    }
  }

  std::vector<std::pair<uint64_t, uint64_t>> keys;
  keys.reserve(now.size());
  for (auto& f : now) keys.emplace_back(f.lo, f.hi);
  // The binary searches need this order, both below and in the next step, when these keys are the
  // touching list.
  std::sort(keys.begin(), keys.end());

  for (auto& f : now) {
    // Touching after the previous step as well, so nothing has started.
    if (std::binary_search(touching.begin(), touching.end(), std::make_pair(f.lo, f.hi))) continue;
    PendingContact ev;
    ev.a = f.a->GetRef();
    ev.b = f.b->GetRef();
    ev.trigger = f.a->IsTrigger() || f.b->IsTrigger();
    ev.enter = true;
    ev.point = f.point;
    ev.normalOnB = f.normalOnB;
    ev.impulse = f.impulse;
    ev.relativeVelocity = VelocityAt(f.b->entry_, f.point) - VelocityAt(f.a->entry_, f.point);
    pending.push_back(std::move(ev));
  }
  for (auto& k : touching) {
    if (std::binary_search(keys.begin(), keys.end(), k)) continue;
    Collider* a = nullptr;
    Collider* b = nullptr;
    // An ended pair is known only by its ids, so the colliders are looked up among those still
    // registered.
    for (auto* c : colliders) {
      if (c->Id() == k.first) a = c;
      if (c->Id() == k.second) b = c;
    }
    if (!a || !b) continue;
    PendingContact ev;
    ev.a = a->GetRef();
    ev.b = b->GetRef();
    ev.trigger = a->IsTrigger() || b->IsTrigger();
    ev.enter = false;
    pending.push_back(std::move(ev));
  }
  // Replaced last, because both loops above compare against the previous step's pairs.
  touching = std::move(keys);
}

void Physics::Impl::Deliver() {
  std::vector<PendingContact> events;
  // Callbacks run while the loop is going; with the queue swapped out, whatever they do to pending
  // cannot disturb it.
  events.swap(pending);
  for (auto& ev : events) {
    auto* a = static_cast<Collider*>(ev.a.Get());
    auto* b = static_cast<Collider*>(ev.b.Get());
    // Disabled or destroyed by an earlier callback of this step: drop it.
    if (!a || !b || !a->entry_ || !b->entry_) continue;
    auto tell = [&](Collider& self, Collider& other, Vec3 normal, Vec3 relVel) {
      for (auto& ref : HandlersOf(self)) {
        Component* comp = ref.Get();
        // Tested again for each handler, as the one before may have disabled a component or a
        // collider.
        if (!comp || !comp->Enabled() || !self.entry_ || !other.entry_) continue;
        auto* h = dynamic_cast<ContactHandler*>(comp);
        if (ev.trigger) {
          if (ev.enter) h->OnTriggerEnter(other);
          else h->OnTriggerExit(other);
        } else if (ev.enter) {
          Collision col;
          col.collider = &other;
          col.rigidbody = other.AttachedRigidbody();
          col.thisCollider = &self;
          col.point = ev.point;
          col.normal = normal;
          col.relativeVelocity = relVel;
          col.impulse = ev.impulse;
          h->OnCollisionEnter(col);
        } else {
          h->OnCollisionExit(other);
        }
      }
    };
    // normalOnB points from b towards a.
    tell(*a, *b, ev.normalOnB, ev.relativeVelocity);
    // The Refs are read afresh, since telling a may have destroyed either side. Both vectors flip
    // for b: a normal of (0, 1, 0) for a is (0, -1, 0) for b.
    if (ev.b.Get() && ev.a.Get()) tell(*b, *a, -ev.normalOnB, -ev.relativeVelocity);
  }
}

}  // namespace pc
