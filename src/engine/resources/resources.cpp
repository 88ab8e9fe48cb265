/*
 * Hands out shared objects by path. A load looks in the cache first, then among the registered
 * factories, and for a texture nobody registered, for a PNG in the search directories. Objects are
 * kept without their static type, so a stored type_index is compared with the requested one before
 * a pointer is given out. Registering or unregistering a path also clears its cache entry, because
 * the cache is asked first and would go on answering with the old object.
 */
#include "platform/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/png_file.h"
#include "platform/log.h"

namespace pc {

struct Resources::Impl {
  struct Entry {
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<void>()> factory;
  };
  struct Loaded {
    std::type_index type = typeid(void);
    std::shared_ptr<void> object;
  };
  std::map<std::string, Entry, std::less<>> registry;
  std::map<std::string, Loaded, std::less<>> cache;
  std::vector<std::string> searchDirs;
  std::set<std::string, std::less<>> warned;  // each missing path is logged once

  // One slot per path, whatever the reason: a second complaint about the same path is dropped
  // until RegisterErased clears the slot.
  void Warn(std::string_view path, const std::string& why, LogLevel level = LogLevel::Warning) {
    if (warned.emplace(path).second) Log(level, "Resources: " + why);
  }

  std::shared_ptr<void> LoadPicture(std::string_view path) {
    // Directories are tried in the order they were added and the first one holding the file wins.
    // A file that fails to read ends the search; later directories are not tried.
    for (const std::string& dir : searchDirs) {
      std::filesystem::path file = std::filesystem::path(dir) / (std::string(path) + ".png");
      // With an error code, a path that cannot be examined counts as no file instead of throwing.
      std::error_code ec;
      if (!std::filesystem::is_regular_file(file, ec)) continue;
      std::vector<uint8_t> rgba;
      int w = 0, h = 0;
      std::string err;
      if (!ReadPicture(file.string(), rgba, w, h, &err)) {
        // Takes the path's slot in `warned`, so the "nothing at" line LoadErased adds for the same
        // null result is not logged on top.
        Warn(path, err);
        return nullptr;
      }
      return std::make_shared<Texture>(w, h, std::move(rgba));
    }
    return nullptr;
  }
};

Resources::Resources() : impl_(std::make_unique<Impl>()) {}
Resources::~Resources() = default;

void Resources::RegisterErased(std::string path, std::type_index type, std::function<std::shared_ptr<void>()> factory) {
  // A new registration must not be shadowed by what the old one left in the cache.
  if (auto it = impl_->cache.find(path); it != impl_->cache.end()) impl_->cache.erase(it);
  impl_->warned.erase(path);
  // `path` is moved only here, since the two erasures above still need it as a key.
  impl_->registry[std::move(path)] = {type, std::move(factory)};
}

void Resources::RegisterTemplate(std::string path, std::function<SceneObject&(World&, Transform*)> build) {
  // The template is made once and captured by the factory, so repeated loads yield the same
  // object.
  auto tmpl = std::make_shared<ObjectTemplate>(ObjectTemplate{path, std::move(build)});
  Register<ObjectTemplate>(std::move(path), [tmpl] { return tmpl; });
}

void Resources::Unregister(std::string_view path) {
  if (auto it = impl_->registry.find(path); it != impl_->registry.end()) impl_->registry.erase(it);
  if (auto it = impl_->cache.find(path); it != impl_->cache.end()) impl_->cache.erase(it);
}

bool Resources::IsRegistered(std::string_view path) const { return impl_->registry.find(path) != impl_->registry.end(); }

std::vector<std::string> Resources::Paths(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& [path, entry] : impl_->registry)
    if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(path);
  return out;  // the map keeps them sorted
}

void Resources::AddSearchDirectory(std::string dir) { impl_->searchDirs.push_back(std::move(dir)); }

std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
  Impl& m = *impl_;
  if (auto it = m.cache.find(path); it != m.cache.end()) {
    if (it->second.type == type) return it->second.object;
    m.Warn(path, "\"" + std::string(path) + "\" is not of the requested type");
    return nullptr;
  }
  std::shared_ptr<void> object;
  std::type_index madeType = type;
  if (auto it = m.registry.find(path); it != m.registry.end()) {
    if (it->second.type != type) {
      m.Warn(path, "\"" + std::string(path) + "\" is not of the requested type");
      return nullptr;
    }
    // Null from the factory is handled like a missing path below.
    object = it->second.factory();
  } else if (type == typeid(Texture)) {
    object = m.LoadPicture(path);
  }
  if (!object) {
    // Lookups may miss (a portrait not drawn yet): worth a line in the log, not on the terminal.
    m.Warn(path, "nothing at \"" + std::string(path) + "\"", LogLevel::Info);
    return nullptr;
  }
  // Only successes are cached. A failed path is looked up afresh on the next load, so a file added
  // later is found.
  m.cache[std::string(path)] = {madeType, object};
  return object;
}

SceneObject* Resources::Instantiate(std::string_view path, World& world, Transform* parent, Vec3 position,
                                    Quat rotation) {
  auto tmpl = Load<ObjectTemplate>(path);
  if (!tmpl || !tmpl->build) return nullptr;
  return &Instantiate(*tmpl, world, parent, position, rotation);
}

SceneObject& Resources::Instantiate(const ObjectTemplate& tmpl, World& world, Transform* parent, Vec3 position,
                                    Quat rotation) {
  SceneObject& root = tmpl.build(world, parent);
  // Placement comes after the build and so replaces whatever the build function gave the root.
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  return root;
}

// A use count of 1 is the cache's own reference, meaning nobody else holds the object. Dropped
// entries are made again on their next load.
int Resources::UnloadUnused() {
  int dropped = 0;
  for (auto it = impl_->cache.begin(); it != impl_->cache.end();) {
    // Templates stay: their factory holds them anyway, and they cost nothing.
    if (it->second.object.use_count() <= 1) {
      it = impl_->cache.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

int Resources::LoadedCount() const { return static_cast<int>(impl_->cache.size()); }

}  // namespace pc
