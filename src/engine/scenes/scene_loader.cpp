/*
 * Loads and unloads scenes in small portions per frame. LoadSceneAsync only queues a Job; each
 * Update then moves every job on through parsing, building under an inactive root and, once
 * allowed, activation. The job and the AsyncOperation handed to the caller share one State,
 * through which progress, errors and the permission to activate pass. Unloading takes a scene off
 * the lists at once and leaves its objects to DestroyASlice, which removes a limited number per
 * frame.
 */
#include "platform/scene_loading.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/scenes/scene_format.h"
#include "engine/scenes/scene_parse_task.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/rendering.h"
#include "platform/resources.h"
#include "platform/services.h"

namespace pc {

// --- Operations ---

struct AsyncOperation::State {
  std::string sceneName;
  float progress = 0;
  // Also set on failure and cancellation, together with a progress of 1; a non-empty `error` tells
  // those from success.
  bool done = false;
  bool allowActivation = true;
  std::string error;
};

namespace {
// Gives the accessors that return a reference something lasting to refer to when an operation has
// no state.
const std::string kEmpty;
}  // namespace

const std::string& AsyncOperation::SceneName() const { return state_ ? state_->sceneName : kEmpty; }
float AsyncOperation::Progress() const { return state_ ? state_->progress : 0; }
// An operation without a state counts as done, so a loop waiting on one ends.
bool AsyncOperation::IsDone() const { return !state_ || state_->done; }
bool AsyncOperation::AllowSceneActivation() const { return state_ && state_->allowActivation; }
void AsyncOperation::SetAllowSceneActivation(bool allow) {
  // Read again on each Update while the scene stands built, so it may be changed until the scene
  // comes alive.
  if (state_) state_->allowActivation = allow;
}
const std::string& AsyncOperation::Error() const { return state_ ? state_->error : kEmpty; }

namespace scenes {

bool ReadSceneFile(const std::string& path, std::string& text, std::string& error) {
  // Binary mode keeps the bytes as they are on disk, so their number matches the file size from
  // which the parse frames are worked out.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::ostringstream all;
  all << in.rdbuf();
  // An empty file gives an empty text and true; refusing it is left to the parser.
  text = std::move(all).str();
  return true;
}

}  // namespace scenes

// --- Loads ---

namespace {
// Progress at the end of parsing and at the end of building.
constexpr float kParsed = 0.3f;
// The last tenth is added by activation, so a scene held back by allowActivation rests at 0.9.
constexpr float kBuilt = 0.9f;
}  // namespace

struct SceneLoader::Job {
  enum class Stage { Start, Parsing, Building, Built };
  std::shared_ptr<AsyncOperation::State> op;
  Stage stage = Stage::Start;
  std::string path;
  int64_t parseFrames = 1;
  int64_t parsedFrames = 0;
  std::unique_ptr<scenes::ParseTask> task;
  scenes::SceneDesc desc;
  size_t nextObject = 0;
  // Runs parallel to desc.objects, because a parent is given as an index into that list.
  std::vector<Ref<SceneObject>> built;
  // A Ref, since other code may destroy the root between two frames; it is looked up again before
  // each use.
  Ref<SceneObject> root;
};

SceneLoader::SceneLoader() : SceneLoader(Settings{}) {}

SceneLoader::SceneLoader(Settings settings) : settings_(settings) {
  // Each limit is at least 1, so that every frame gets something done and no queue stands still.
  settings_.parseBytesPerFrame = std::max<size_t>(1, settings_.parseBytesPerFrame);
  settings_.buildUnitsPerFrame = std::max(1, settings_.buildUnitsPerFrame);
  settings_.destroyPerFrame = std::max(1, settings_.destroyPerFrame);
}

// Defined here because destroying the jobs needs the complete Job type.
SceneLoader::~SceneLoader() = default;

// A refused request also returns an operation, already done and carrying its error, so callers
// handle both outcomes alike. An accepted one touches no file until the next Update.
AsyncOperation SceneLoader::LoadSceneAsync(std::string_view name, bool allowSceneActivation) {
  auto op = std::make_shared<AsyncOperation::State>();
  op->sceneName = std::string(name);
  op->allowActivation = allowSceneActivation;
  // A scene being unloaded has already left loaded_, so its name can be loaded again while the old
  // objects are still going.
  const bool busy = IsSceneLoaded(name) ||
                    std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& j) { return j->op->sceneName == name; });
  // The name becomes a single file name inside folder_, hence no separators and no leading dot.
  const bool badName = name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
                       name.starts_with('.');
  if (busy || badName) {
    op->error = std::string("scene \"") + std::string(name) + (busy ? "\" is loaded or loading already" : "\" is not a scene name");
    op->done = true;
    op->progress = 1;
    LogWarning(op->error);
    return AsyncOperation(op);
  }
  auto job = std::make_unique<Job>();
  job->op = op;
  job->path = folder_ + "/" + std::string(name) + ".json";
  jobs_.push_back(std::move(job));
  return AsyncOperation(op);
}

bool SceneLoader::UnloadSceneAsync(std::string_view name) {
  bool found = false;
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    Job& job = **it;
    if (job.op->sceneName != name) {
      ++it;
      continue;
    }
    // The caller's operation outlives the job, so it is closed here; otherwise it would wait
    // forever.
    job.op->error = "cancelled";
    job.op->done = true;
    job.op->progress = 1;
    if (job.root.Get()) unloading_.push_back(job.root);
    it = jobs_.erase(it);  // a worker still parsing is waited for here
    found = true;
  }
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (it->name != name) {
      ++it;
      continue;
    }
    if (SceneObject* root = it->root.Get()) {
      // The scene disappears now, although its objects are destroyed over the following frames.
      root->SetActive(false);
      unloading_.push_back(it->root);
    }
    it = loaded_.erase(it);
    found = true;
  }
  return found;
}

bool SceneLoader::IsSceneLoaded(std::string_view name) const {
  // A scene whose root was destroyed from outside no longer counts as loaded.
  return std::any_of(loaded_.begin(), loaded_.end(), [&](const Loaded& l) { return l.name == name && l.root.Get(); });
}

std::vector<std::string> SceneLoader::LoadedScenes() const {
  std::vector<std::string> names;
  for (const Loaded& l : loaded_)
    if (l.root.Get()) names.push_back(l.name);
  return names;
}

SceneObject* SceneLoader::SceneRoot(std::string_view name) const {
  for (const Loaded& l : loaded_)
    if (l.name == name) return l.root.Get();
  return nullptr;
}

AsyncOperation SceneLoader::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation::State>();
  // Answered in the next Update, which has the world through which the resources are reached.
  releases_.push_back(op);
  return AsyncOperation(op);
}

void SceneLoader::Update(World& world) {
  for (auto& op : releases_) {
    // Runs before DestroyASlice, so what the objects destroyed in this frame still hold is not
    // released by this pass. Without resources the operation completes all the same.
    if (Resources* resources = world.services().resources) resources->UnloadUnused();
    op->progress = 1;
    op->done = true;
  }
  releases_.clear();

  DestroyASlice(world);
  // Each load moves on by one step; the finished ones leave the queue.
  for (auto& job : jobs_) Advance(world, *job);
  // Removed after the loop, since erasing inside it would upset the iteration.
  std::erase_if(jobs_, [](const auto& j) { return j->op->done; });
}

void SceneLoader::Advance(World& world, Job& job) {
  // Ends the job with an error and removes whatever was built so far, as it all hangs under the
  // root.
  auto fail = [&](std::string why) {
    LogWarning(why);
    job.op->error = std::move(why);
    job.op->done = true;
    job.op->progress = 1;
    if (SceneObject* root = job.root.Get()) world.Destroy(*root);
  };
  switch (job.stage) {
    case Job::Stage::Start: {
      // The file's size fixes how many frames the parse takes, wherever it runs.
      struct stat st {};
      if (::stat(job.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(job.path + ": no such scene file");
      if (static_cast<size_t>(st.st_size) > scenes::kMaxSceneBytes)
        return fail(job.path + ": larger than " + std::to_string(scenes::kMaxSceneBytes) + " bytes");
      job.parseFrames = scenes::ParseFrames(static_cast<size_t>(st.st_size), settings_.parseBytesPerFrame);
      job.task = std::make_unique<scenes::ParseTask>(job.path);
      job.stage = Job::Stage::Parsing;
      // The first slice is parsed in the same frame as the size check.
      [[fallthrough]];
    }
    case Job::Stage::Parsing: {
      if (job.parsedFrames < job.parseFrames) {
        job.task->Slice(settings_.parseBytesPerFrame);
        ++job.parsedFrames;
        // The + 1 counts the frame that collects the result. With three parse frames progress goes
        // 0.075, 0.15, 0.225, and reaches 0.3 on the fourth.
        job.op->progress = kParsed * static_cast<float>(job.parsedFrames) / static_cast<float>(job.parseFrames + 1);
        return;
      }
      // Due one frame after the last slice: a worker has had whole frames to itself.
      scenes::ParseResult result = job.task->Finish();
      job.task.reset();
      if (!result.error.empty()) return fail(result.error);
      job.desc = std::move(result.desc);
      job.op->progress = kParsed;
      SceneObject& root = world.CreateObject(job.op->sceneName);
      root.SetActive(false);  // built hidden; activation brings it to life
      job.root = root.GetRef();
      job.stage = Job::Stage::Building;
      return;
    }
    case Job::Stage::Building: {
      SceneObject* root = job.root.Get();
      if (!root) return fail(job.path + ": the scene's root was destroyed while it was built");
      Resources* resources = world.services().resources;
      // Checked before each object, not against its cost, so the last one may overdraw it. Even a
      // budget of 1 lets a whole template through, and each frame builds at least one object while
      // some are left.
      int budget = settings_.buildUnitsPerFrame;
      while (job.nextObject < job.desc.objects.size() && budget > 0) {
        const scenes::ObjectDesc& s = job.desc.objects[job.nextObject++];
        budget -= s.Units(kTemplateUnits);
        // The parser accepts only earlier objects as parents, so this index is already filled in
        // `built`.
        SceneObject* parentObject = s.parent >= 0 ? job.built[static_cast<size_t>(s.parent)].Get() : root;
        // When the parent's template was missing or the parent has since been destroyed, the
        // object goes under the scene's root instead.
        Transform* parent = parentObject ? &parentObject->transform() : &root->transform();
        SceneObject* o = nullptr;
        if (!s.templatePath.empty()) {
          o = resources ? resources->Instantiate(s.templatePath, world, parent) : nullptr;
          if (!o) {
            // An empty entry keeps `built` in step with desc.objects; without it later parent
            // indexes would point at the wrong objects.
            job.built.push_back({});
            continue;  // Instantiate logged it; the scene goes on without
          }
          o->SetName(s.name);
        } else {
          o = &world.CreateObject(s.name, parent);
        }
        // Set for both kinds of object; on a template it replaces the placement Instantiate gave.
        o->transform().SetLocalPosition(s.position);
        o->transform().SetLocalRotation(s.rotation);
        o->transform().SetLocalScale(s.scale);
        // The default is not written, so a tag set by the template survives.
        if (s.tag != "Untagged") o->SetTag(s.tag);
        o->SetLayer(s.layer);
        if (s.mesh) {
          auto& r = o->AddComponent<MeshRenderer>(s.mesh, s.color);
          r.GetMaterial().SetShading(s.shading);
          r.GetMaterial().SetRimStrength(s.rim);
          r.SetCastShadows(s.castShadows);
          r.SetShadowRadius(s.shadowRadius);
        }
        if (const auto& c = s.collider) {
          switch (c->shape) {
            case scenes::ColliderDesc::Shape::Box:
              o->AddComponent<BoxCollider>(BoxCollider::Def{.size = c->size, .center = c->center, .isTrigger = c->trigger});
              break;
            case scenes::ColliderDesc::Shape::Sphere:
              o->AddComponent<SphereCollider>(
                  SphereCollider::Def{.radius = c->radius, .center = c->center, .isTrigger = c->trigger});
              break;
            case scenes::ColliderDesc::Shape::Capsule:
              o->AddComponent<CapsuleCollider>(CapsuleCollider::Def{
                  .radius = c->radius, .height = c->height, .center = c->center, .isTrigger = c->trigger});
              break;
          }
        }
        if (const auto& l = s.light) {
          auto& light = o->AddComponent<Light>();
          light.SetColor(l->color);
          light.SetIntensity(l->intensity);
          light.SetShadows(l->shadows);
        }
        // Done once the components are in place. Only false is applied, so an object its template
        // left inactive stays that way.
        if (!s.active) o->SetActive(false);
        job.built.push_back(o->GetRef());
      }
      // At least 1, so that an empty scene does not divide by zero. With 100 of 400 objects built,
      // progress is 0.3 + 0.6 * 0.25 = 0.45.
      const size_t total = std::max<size_t>(1, job.desc.objects.size());
      job.op->progress = kParsed + (kBuilt - kParsed) * static_cast<float>(job.nextObject) / static_cast<float>(total);
      if (job.nextObject >= job.desc.objects.size()) {
        job.op->progress = kBuilt;
        job.stage = Job::Stage::Built;
      }
      return;  // activation, when allowed, gets a frame of its own
    }
    case Job::Stage::Built:
      // Until activation is allowed the job stays in this stage and asks again each frame.
      if (job.op->allowActivation) Activate(world, job);
      return;
  }
}

void SceneLoader::Activate(World& world, Job& job) {
  SceneObject* root = job.root.Get();
  if (!root) {
    job.op->error = job.path + ": the scene's root was destroyed before it came alive";
    job.op->done = true;
    job.op->progress = 1;
    return;
  }
  if (Renderer* renderer = world.services().renderer) {
    // Applied only now, so a scene waiting in the background does not change the look of the one
    // on screen. Values the file leaves out keep the current setting.
    if (job.desc.fogColor) renderer->Settings().fogColor = *job.desc.fogColor;
    if (job.desc.shadowStrength) renderer->Settings().shadowStrength = *job.desc.shadowStrength;
  }
  root->SetActive(true);
  loaded_.push_back({job.op->sceneName, job.root});
  job.desc = {};
  job.built.clear();
  job.op->progress = 1;
  job.op->done = true;
}

void SceneLoader::DestroyASlice(World& world) {
  // Counts direct children of a root and the roots themselves; a child costs 1 whatever hangs
  // under it.
  int budget = settings_.destroyPerFrame;
  while (!unloading_.empty() && budget > 0) {
    SceneObject* root = unloading_.front().Get();
    // A root that is already gone is dropped without using up the budget.
    if (!root) {
      unloading_.erase(unloading_.begin());
      continue;
    }
    // Children first, a few per frame; the root goes once it is empty.
    std::vector<Transform*> children = root->transform().Children();
    for (Transform* child : children) {
      if (budget == 0) break;
      // Children destroyed earlier may still be listed; they are passed over and not paid for
      // again.
      if (child->object().IsDestroyed()) continue;
      world.Destroy(child->object());
      --budget;
    }
    // Budget left over means the loop reached the last child, so the root can go. With 4 per frame
    // and 6 children, the first frame takes 4, the second takes 2 and the root, and 1 remains for
    // the next scene. With exactly 4 children the root waits for the next frame.
    if (budget > 0) {
      world.Destroy(*root);
      unloading_.erase(unloading_.begin());
      --budget;
    }
  }
}

}  // namespace pc
