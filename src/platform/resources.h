#pragma once
// Resources: things loaded by path ("Characters/" + name, "PhotoId/photo_" +
// id, UI pictures). Code registers what a path gives — a factory for a
// texture (possibly drawn by code, e.g. a portrait rendered from a head) or a
// template that builds a scene object tree — and game code loads it by path.
// Loaded things are cached while something holds them; UnloadUnused() drops
// what nobody holds any more.
//
// Paths are plain strings compared exactly ("PhotoId/photo_3"). A path that
// is not registered is looked up as a PNG under the search directories
// ("<dir>/<path>.png"). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/math.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace pc {

/// A recipe for a scene object tree. Build creates the root (with its
/// children and components) under `parent` (null = scene root) and returns it.
struct ObjectTemplate {
  std::string path;
  std::function<SceneObject&(World& world, Transform* parent)> build;
};

class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // --- Registering ---

  /// `path` gives whatever `factory` makes, of type T. The factory runs on the
  /// first Load and again after an unload. Registering a path again replaces it.
  template <class T>
  void Register(std::string path, std::function<std::shared_ptr<T>()> factory) {
    RegisterErased(std::move(path), typeid(T),
                   [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); });
  }
  /// `path` gives this texture (kept registered; cached like any other).
  void RegisterTexture(std::string path, std::function<std::shared_ptr<Texture>()> factory) {
    Register<Texture>(std::move(path), std::move(factory));
  }
  /// `path` gives a template built by `build`.
  void RegisterTemplate(std::string path, std::function<SceneObject&(World&, Transform*)> build);
  /// Forgets a registration (what is loaded stays alive while held).
  void Unregister(std::string_view path);
  bool IsRegistered(std::string_view path) const;
  /// Every registered path starting with `prefix`, sorted.
  std::vector<std::string> Paths(std::string_view prefix = {}) const;

  /// Folder searched for "<path>.png" when a texture path is not registered.
  void AddSearchDirectory(std::string dir);

  // --- Loading ---

  /// The thing at `path` as a T, or nullptr when nothing of that type is
  /// there (unknown path, other type, a factory returning null, an unreadable
  /// file; the reason is logged once). Repeated loads share one object.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(path, typeid(T)));
  }

  /// Builds the template at `path` under `parent`, placed at world `position`
  /// and `rotation`. nullptr (logged) when there is no such template.
  SceneObject* Instantiate(std::string_view path, World& world, Transform* parent = nullptr,
                           Vec3 position = {}, Quat rotation = {});
  /// Builds a template you hold (a scene reference) the same way.
  static SceneObject& Instantiate(const ObjectTemplate& tmpl, World& world, Transform* parent = nullptr,
                                  Vec3 position = {}, Quat rotation = {});

  /// Drops every cached thing that only the cache still holds; returns how many.
  int UnloadUnused();
  /// Number of things currently cached.
  int LoadedCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  void RegisterErased(std::string path, std::type_index type, std::function<std::shared_ptr<void>()> factory);
  std::shared_ptr<void> LoadErased(std::string_view path, std::type_index type);
};

}  // namespace pc
