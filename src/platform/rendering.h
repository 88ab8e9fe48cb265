#pragma once
// Rendering: textures and render textures, meshes built from primitives,
// materials, cameras with their projections, lights, render settings (ambient,
// sky, fog), mesh renderers, particle systems, the 2D draw list the UI hands
// over each frame, and the Renderer service that draws it all.
//
// Rules of use:
// - Everything here is plain data plus math; none of it needs a GPU. The GL
//   backend uploads textures, render textures and meshes lazily, on first use
//   and again whenever their Version() changes. The null renderer (headless)
//   keeps every query working: viewport size, projections, render textures
//   as objects. It just draws nothing.
// - Pixel coordinates count from the bottom left, like viewports do.
// - Texture coordinates: uv (0,0) is the bottom left of a picture, (1,1) its
//   top right, for Textures and RenderTextures alike.
// - Cameras render in order of Depth() (lowest first); each sees only the
//   objects whose layer bit is set in its CullingMask().
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace pc {

// --- Pixels ---

/// An RGBA8 picture kept in memory, or a grey one with alpha (two bytes a
/// pixel, sampled as grey, grey, grey, alpha: the glyph atlas, half the
/// bytes here and in GL). Rows are stored top row first (as image files
/// are); the GL backend flips them on upload so that uv (0,0) is the bottom
/// left. Edit the pixels, then call MarkDirty() so the GPU copy is refreshed
/// before the next draw; a change to a few rows (MutableRows) refreshes only
/// those.
class Texture {
 public:
  enum class Filter { Linear, Nearest };
  /// Rgba: r, g, b, a bytes; GreyAlpha: a grey level (a colour's r) and a.
  enum class Format { Rgba, GreyAlpha };

  /// A `width` x `height` picture filled with `fill`. Sizes below 1 become 1.
  Texture(int width, int height, Color fill = Color::Clear(), Format format = Format::Rgba);
  /// Takes `rgba` (width*height*4 bytes, top row first). Throws
  /// std::invalid_argument when the size does not match.
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Format PixelFormat() const { return format_; }
  /// Bytes a pixel: 4 (Rgba) or 2 (GreyAlpha).
  int Channels() const { return format_ == Format::Rgba ? 4 : 2; }
  /// Width*height*Channels() bytes, top row first.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  std::vector<uint8_t>& MutablePixels() { MarkDirty(); return pixels_; }
  /// The first byte of row `top` to write rows `top` .. `top + count - 1`
  /// into (Width()*Channels() bytes a row, the range clamped to the picture);
  /// only those rows count as changed. Null when the range holds no row.
  /// Valid until the picture is resized.
  uint8_t* MutableRows(int top, int count);
  /// Rows [first, last) changed after `version` (an earlier Version()): all
  /// of them when the picture changed as a whole since, none when nothing did.
  struct RowRange {
    int first = 0, last = 0;
  };
  RowRange RowsChangedSince(uint64_t version) const;
  /// Pixel at (x, y) counted from the top left; out-of-range reads are clear.
  Color GetPixel(int x, int y) const;
  /// Out-of-range writes are ignored. A GreyAlpha picture keeps r and a.
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  /// Reallocates to the new size (filled clear) and bumps the version.
  void Resize(int width, int height);
  Filter FilterMode() const { return filter_; }
  void SetFilterMode(Filter f) { filter_ = f; MarkDirty(); }

  /// Bumped by every change; the GPU copy is refreshed when it differs.
  uint64_t Version() const { return version_; }
  /// The whole picture changed.
  void MarkDirty() {
    wholeVersion_ = ++version_;
    rowVersions_.clear();
  }
  /// Unique for the life of the process (never reused), so backends can key caches by it.
  uint64_t Id() const { return id_; }

 private:
  int width_ = 1, height_ = 1;
  std::vector<uint8_t> pixels_;
  Format format_ = Format::Rgba;
  Filter filter_ = Filter::Linear;
  uint64_t version_ = 1;
  uint64_t wholeVersion_ = 1;           ///< the last change to the whole picture
  std::vector<uint64_t> rowVersions_;  ///< each row's last change after it; empty: none
  uint64_t id_;
  void MarkRowDirty(int y);
};

/// A colour target with a 24-bit depth buffer that a camera can render into
/// (Camera::SetTargetTexture) and the UI can show (a raw image). Only the GL
/// backend gives it pixels; with the null renderer it is an object with a size.
class RenderTexture {
 public:
  /// Sizes below 1 become 1. depthBits is 0 (none) or 24.
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int DepthBits() const { return depthBits_; }
  /// Drops the GPU storage; it is recreated at the new size on next use.
  void Resize(int width, int height);
  /// Frees the GPU storage now (it comes back on next use).
  void Release() { ++version_; }
  uint64_t Version() const { return version_; }
  uint64_t Id() const { return id_; }

 private:
  int width_, height_, depthBits_;
  uint64_t version_ = 1;
  uint64_t id_;
};

/// Ids of textures and render textures destroyed since the last call, while a
/// GPU backend watches (WatchReleasedIds); the GL backend drains this each
/// frame to free their GPU storage.
std::vector<uint64_t> TakeReleasedTextureIds();

/// A GPU backend that holds copies of meshes and textures says so for as long
/// as it lives (true at its start, false at its end; counted): only then are
/// the ids of destroyed ones kept for it. With none watching (headless, the
/// tests) there is nothing to free and nothing piles up.
void WatchReleasedIds(bool watch);

// --- Meshes ---

struct MeshVertex {
  Vec3 position{};
  Vec3 normal{0, 1, 0};
  Color color = Color::White();  ///< multiplied with the renderer's colour
};

/// Triangles in object space. Counter-clockwise seen from outside (front faces).
/// Built from primitives and merged; shared between renderers by shared_ptr.
/// A mesh may be built on any thread (a scene loader's worker does); once a
/// renderer draws it, it belongs to the frame loop's thread.
class Mesh {
 public:
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;

  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  /// Axis-aligned bounds in object space (min, max); zero when empty.
  Vec3 BoundsMin() const;
  Vec3 BoundsMax() const;
  /// Call after editing vertices or indices so the GPU copy is refreshed.
  void MarkDirty() { ++version_; bounds_ = false; }
  uint64_t Version() const { return version_; }
  uint64_t Id() const { return id_; }

  Mesh();
  /// Leaves the id in TakeReleasedMeshIds() so the GL backend frees its
  /// buffers (while one watches).
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Primitives, centred on the origin. `segments` is the number of steps round
  // a circle (clamped to 3..128); sizes are metres.
  static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
  /// A box with edges rounded by `radius` (clamped to half the smallest side).
  static std::shared_ptr<Mesh> RoundedBox(Vec3 size, float radius, int segments = 4);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16);
  /// Upright along y; `height` is end to end including both caps (at least 2*radius).
  static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2, int segments = 16);
  /// Upright along y, closed at both ends.
  static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
  /// Upright along y: a closed base of `radius` at -height/2, the tip at +height/2.
  static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1, int segments = 16);
  /// Flat in x/z, facing up (+y), cut into `subdivisions` x `subdivisions`
  /// cells (1..256) so that per-vertex lighting and fog hold up on big floors.
  static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);

  /// One piece of a merge: a mesh placed by `transform`, tinted by `color`.
  struct Part {
    std::shared_ptr<const Mesh> mesh;
    Mat4 transform{};
    Color color = Color::White();
  };
  /// All parts baked into one mesh (one draw instead of many). Null parts are skipped.
  static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts);

 private:
  mutable Vec3 min_{}, max_{};
  mutable bool bounds_ = false;
  uint64_t version_ = 1;
  uint64_t id_;
  void ComputeBounds() const;
};

/// Ids of meshes destroyed since the last call (drained by the GL backend).
std::vector<uint64_t> TakeReleasedMeshIds();

// --- Materials ---

/// How a renderer is shaded. Colours are looked up by property name; "_Color"
/// is the main colour (Color()/SetColor()). The sky's material uses "_SkyTint"
/// and "_GroundColor".
class Material {
 public:
  enum class Shading {
    Lit,       ///< one directional light, ambient, a soft rim, fog
    Unlit,     ///< flat colour, fog
  };
  enum class Blend { Opaque, Alpha, Additive };

  Material() = default;
  explicit Material(pc::Color color, Shading shading = Shading::Lit) : shading_(shading) { SetColor(color); }

  Shading GetShading() const { return shading_; }
  void SetShading(Shading s) { shading_ = s; }
  Blend GetBlend() const { return blend_; }
  void SetBlend(Blend b) { blend_ = b; }

  pc::Color Color() const { return GetColor("_Color"); }
  void SetColor(pc::Color c) { SetColor("_Color", c); }
  /// White when the property was never set.
  pc::Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, pc::Color c);
  bool HasProperty(std::string_view property) const;

  /// Strength of the rim light, 0..1 (0.35 by default).
  float RimStrength() const { return rim_; }
  void SetRimStrength(float r) { rim_ = r; }

 private:
  Shading shading_ = Shading::Lit;
  Blend blend_ = Blend::Opaque;
  float rim_ = 0.35f;
  std::map<std::string, pc::Color, std::less<>> colors_;
};

// --- Scene lighting ---

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// Scene-wide look: ambient light, fog, the fallback light when the scene has
/// no Light component, and where blob shadows land. Held by the Renderer.
struct RenderSettings {
  Color ambientLight = Color{0.42f, 0.44f, 0.50f, 1};
  bool fog = false;
  FogMode fogMode = FogMode::Exponential;
  Color fogColor = Color{0.75f, 0.80f, 0.88f, 1};
  float fogDensity = 0.007f;  ///< exponential modes, per metre
  float fogStart = 50;        ///< linear mode, metres from the camera
  float fogEnd = 100;
  /// Exponential modes: metres of clear air in front of the camera before the fog begins.
  float fogStartDistance = 0;
  /// Distance measured along each ray (true) or along the view axis (false).
  bool fogRadial = true;
  /// Height (world y) of the ground that blob shadows are laid on.
  float shadowPlaneHeight = 0;
  /// Darkness of a blob shadow's centre, 0..1.
  float shadowStrength = 0.45f;
};

/// A light source. The renderer uses the first active directional light (its
/// transform's forward is the direction the light travels).
class Light : public Component {
 public:
  enum class Type { Directional };
  Type GetType() const { return type_; }
  pc::Color Color() const { return color_; }
  void SetColor(pc::Color c) { color_ = c; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  /// Whether objects cast (blob) shadows from this light.
  bool Shadows() const { return shadows_; }
  void SetShadows(bool s) { shadows_ = s; }

 private:
  Type type_ = Type::Directional;
  pc::Color color_ = pc::Color::Hex(0xfff4e5);
  float intensity_ = 1.0f;
  bool shadows_ = true;
};

// --- Cameras ---

/// A perspective camera on a scene object; it looks along its transform's
/// forward (+z). Projections use the pixel size of its target texture, or
/// the screen's (World::screen()) when it renders to the screen.
class Camera : public Component {
 public:
  Camera();
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

  /// The main camera: the first active, enabled camera tagged "MainCamera",
  /// else the first active, enabled camera rendering to the screen; nullptr when none.
  static Camera* Main(const World& world);

  /// Vertical field of view in degrees (1..179; 60 by default).
  float FieldOfView() const { return fov_; }
  void SetFieldOfView(float deg);
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float n) { near_ = n; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float f) { far_ = f; }

  ClearFlags GetClearFlags() const { return clear_; }
  void SetClearFlags(ClearFlags c) { clear_ = c; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color c) { background_ = c; }
  /// The sky drawn with ClearFlags::Skybox: a vertical gradient from
  /// "_GroundColor" below the horizon through "_SkyTint" above it.
  Material& SkyMaterial() { return sky_; }
  const Material& SkyMaterial() const { return sky_; }

  /// Bit n set = objects on layer n are drawn. All layers by default.
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }
  /// Order among cameras: lower depth renders first.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  /// A camera that brings its own light (portraits, previews): with an
  /// intensity above 0 it lights what it sees from just above and beside
  /// itself, with at least a soft grey of ambient light, whatever the scene's
  /// light and ambient are. 0 (the default) uses the scene's.
  float Headlight() const { return headlight_; }
  void SetHeadlight(float intensity) { headlight_ = intensity < 0 ? 0 : intensity; }

  /// Render into `target` instead of the screen; null renders to the screen.
  void SetTargetTexture(std::shared_ptr<RenderTexture> target) { target_ = std::move(target); }
  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }

  /// Pixel size of what this camera renders into.
  int PixelWidth() const;
  int PixelHeight() const;
  float Aspect() const;

  /// World to view space (left-handed, +z forward).
  Mat4 ViewMatrix() const;
  /// View space to GL clip space.
  Mat4 ProjectionMatrix() const;

  /// World point to viewport space: x, y 0..1 from the bottom left of the
  /// target; z = distance in metres in front of the camera (negative behind).
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// Same in pixels of the target (x, y from the bottom left; z in metres).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// Inverse of WorldToViewportPoint: viewport x, y and z metres in front.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// Ray from the near plane through a viewport point (x, y 0..1; z ignored).
  Ray ViewportPointToRay(Vec3 viewport) const;
  /// Ray from the near plane through a pixel (bottom-left origin; z ignored).
  Ray ScreenPointToRay(Vec3 screen) const;

 private:
  float fov_ = 60, near_ = 0.3f, far_ = 1000;
  ClearFlags clear_ = ClearFlags::Skybox;
  Color background_ = Color::Hex(0x31476b);
  Material sky_{};
  uint32_t cullingMask_ = 0xffffffffu;
  float depth_ = 0;
  float headlight_ = 0;
  std::shared_ptr<RenderTexture> target_;
};

// --- Image effects ---

class Renderer;

/// A step after a camera has rendered: a component on the camera's object
/// that gets the camera's picture and writes the picture that goes on. Each
/// enabled effect on the object runs in order, the last one writing into the
/// camera's target texture. Effects run only for cameras that render into a
/// target texture, and only with a renderer that draws (never headless).
class ImageEffect : public Component {
 public:
  /// `source` holds the picture so far; fill `destination` (same size) from
  /// it, with renderer.Blit for a plain copy. Both are valid for the call only.
  virtual void OnRenderImage(const RenderTexture& source, RenderTexture& destination, Renderer& renderer) = 0;
};

// --- Renderers ---

/// Draws a mesh at its object's transform. Renderers whose meshes have the same
/// triangles (one shared mesh, or identical primitives built apart) and the
/// same material kind are drawn instanced in one call: a crowd costs one draw.
/// Colours differ per renderer at no cost.
class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<const Mesh> mesh, pc::Color color = pc::Color::White())
      : mesh_(std::move(mesh)) { material_.SetColor(color); }

  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> m) { mesh_ = std::move(m); }
  /// This renderer's own material (each renderer has its own colours).
  Material& GetMaterial() { return material_; }
  const Material& GetMaterial() const { return material_; }
  pc::Color Color() const { return material_.Color(); }
  void SetColor(pc::Color c) { material_.SetColor(c); }
  /// Lays a soft blob shadow under the object on the shadow plane.
  bool CastShadows() const { return castShadows_; }
  void SetCastShadows(bool s) { castShadows_ = s; }
  /// Radius of the blob in metres; 0 = from the mesh bounds.
  float ShadowRadius() const { return shadowRadius_; }
  void SetShadowRadius(float r) { shadowRadius_ = r; }

 private:
  std::shared_ptr<const Mesh> mesh_;
  Material material_{};
  bool castShadows_ = false;
  float shadowRadius_ = 0;
};

// --- Particles ---

/// A colour and size curve sampled over a particle's life (t = 0..1).
struct ColorKey {
  float time = 0;
  Color color = Color::White();
};

/// Everything a particle system does, set once (designated initialisers):
///   obj.AddComponent<ParticleSystem>(ParticleSystemDef{.looping = false,
///       .bursts = {{0, 80}}, .startSpeed = {4, 8}, .gravity = 1});
struct ParticleSystemDef {
  enum class Shape { Point, Sphere, Cone, Box };
  enum class Space { Local, World };
  struct Burst {
    float time = 0;   ///< seconds after Play
    int count = 10;
  };
  struct Range {
    float min = 1, max = 1;
  };

  float duration = 1;          ///< seconds of one cycle of emission
  bool looping = true;
  bool playOnEnable = true;    ///< Play when the object becomes active
  float emissionRate = 10;     ///< particles per second while emitting
  std::vector<Burst> bursts{}; ///< extra particles at given times of each cycle
  int maxParticles = 500;

  Range startLifetime{1, 1};   ///< seconds
  Range startSpeed{1, 2};      ///< metres per second, along the shape's direction
  Range startSize{0.1f, 0.1f}; ///< metres (quad side)
  Range startRotation{0, 0};   ///< degrees
  Range rotationSpeed{0, 0};   ///< degrees per second (confetti spins)
  /// Each particle picks one of these at random; empty = white.
  std::vector<Color> startColors{};
  /// Colour multiplier over life; empty = constant white.
  std::vector<ColorKey> colorOverLife{};
  /// Size multiplier at the start and at the end of life (linear between).
  float sizeStart = 1, sizeEnd = 1;
  float gravity = 0;           ///< multiplier of 9.81 m/s^2 downwards
  float drag = 0;              ///< fraction of speed lost per second

  Shape shape = Shape::Cone;
  float shapeRadius = 0.1f;    ///< sphere and cone base radius, metres
  float coneAngle = 25;        ///< degrees from the axis (the transform's up)
  Vec3 boxSize{1, 1, 1};
  /// Sphere: particles start on the surface and move outwards; false = inwards
  /// towards the centre (an aura being drawn in).
  bool outwards = true;
  Space space = Space::World;
  /// Glow: a soft round dot (sparks, auras). Square: a flat card (confetti).
  enum class Sprite { Glow, Square } sprite = Sprite::Glow;
  Material::Blend blend = Material::Blend::Additive;
  uint32_t seed = 1;           ///< same seed, same particles (headless runs are reproducible)
};

/// A CPU particle system: billboards drawn by the renderer in one call per system.
/// Simulated in LateUpdate on game time.
class ParticleSystem : public Component {
 public:
  struct Particle {
    Vec3 position{};   ///< world or local space, per the definition
    Vec3 velocity{};
    float age = 0, lifetime = 1;
    float size = 0.1f, rotation = 0, rotationSpeed = 0;
    Color color = Color::White();
  };

  ParticleSystem() = default;
  explicit ParticleSystem(ParticleSystemDef def) : def_(std::move(def)) {}

  const ParticleSystemDef& Def() const { return def_; }
  /// Changes apply to particles emitted from now on.
  ParticleSystemDef& MutableDef() { return def_; }

  /// Starts (or restarts) a cycle: bursts fire again, emission resumes.
  void Play();
  /// Stops emitting; live particles finish their lives unless `clear`.
  void Stop(bool clear = false);
  /// Emitting, or particles still alive.
  bool IsPlaying() const;
  bool IsEmitting() const { return emitting_; }
  /// Emits `count` particles now, whatever the state.
  void Emit(int count);
  /// Advances by `dt` game seconds (LateUpdate calls it with the frame's delta).
  void Simulate(float dt);

  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  /// Where a particle is in world space (applies the transform in local space).
  Vec3 WorldPosition(const Particle& p) const;
  /// Current colour and size of a particle after the over-life curves.
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;

  void OnEnable() override;
  void LateUpdate() override;

 private:
  ParticleSystemDef def_{};
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0, emitCarry_ = 0;
  size_t nextBurst_ = 0;
  uint32_t rng_ = 0;
  float Random01();
  float Pick(ParticleSystemDef::Range r);
};

// --- UI draw list ---

/// Clip rectangle in screen pixels (bottom-left origin). Disabled = no clip.
struct ScissorRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool enabled = false;
  bool operator==(const ScissorRect&) const = default;
};

struct UiVertex {
  Vec2 pos{};      ///< screen pixels, origin bottom left
  Vec2 uv{};       ///< 0..1, (0,0) = bottom left of the picture
  Color color = Color::White();  ///< straight (not premultiplied) alpha
};

/// One draw of the list: `indexCount` indices from `firstIndex`, textured by
/// `texture` or `renderTexture` (both null = plain colour).
struct UiDrawCmd {
  const Texture* texture = nullptr;
  const RenderTexture* renderTexture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  ScissorRect clip{};
};

/// The UI's triangles for one frame, drawn in order over the 3D scene.
/// Pointers in commands must stay valid until the renderer's next Render.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCmd> commands;
  void Clear() { vertices.clear(); indices.clear(); commands.clear(); }
};

// --- The renderer service ---

/// Counters of the last rendered frame.
struct RenderStats {
  int cameras = 0;
  int drawCalls = 0;
  int triangles = 0;
  int particles = 0;
};

/// Draws the world. Joins the frame loop as a System (Render hook, step 5):
/// every active, enabled camera in order of depth, then the submitted UI list
/// on top, then presents. Reached by game code as services().renderer.
class Renderer : public System {
 public:
  ~Renderer() override = default;

  /// Size of the presented frame in pixels (the GL drawable on HiDPI).
  virtual int ViewportWidth() const = 0;
  virtual int ViewportHeight() const = 0;
  /// True for the headless renderer that draws nothing.
  virtual bool IsNull() const = 0;

  /// Hands over the UI's draw list for the next Render (copied; submit again
  /// each frame). The UI system submits before the renderer's Render hook runs.
  virtual void SubmitUi(const UiDrawList& list) = 0;

  /// Draws one camera now into its target (portraits, previews). Needs a GL
  /// backend; a backend that draws nothing keeps this default and returns false.
  virtual bool RenderCamera(World& /*world*/, Camera& /*camera*/) { return false; }
  /// Copies `source`'s picture into `destination`, stretched to its size, for
  /// image effects. Does nothing by default (a backend that draws nothing).
  virtual void Blit(const RenderTexture& /*source*/, RenderTexture& /*destination*/) {}
  /// Copies a render texture's pixels into `out` (resized to match). False
  /// (and `out` untouched) when the backend has no pixels for it, as by default.
  virtual bool ReadRenderTexture(const RenderTexture& /*source*/, Texture& /*out*/) { return false; }
  /// The last presented frame as RGBA8, top row first. False by default and
  /// with the null renderer.
  virtual bool ReadFrame(std::vector<uint8_t>& /*rgba*/, int& /*width*/, int& /*height*/) { return false; }
  /// Writes the last presented frame to a PNG file. False with `error` set
  /// when there is no frame (null renderer) or the file cannot be written.
  virtual bool Screenshot(const std::string& pngPath, std::string* error = nullptr) = 0;

  RenderSettings& Settings() { return settings_; }
  const RenderSettings& Settings() const { return settings_; }
  const RenderStats& LastFrameStats() const { return stats_; }

 protected:
  RenderSettings settings_{};
  RenderStats stats_{};
};

/// Active, enabled cameras of the world in render order (depth, then creation).
std::vector<Camera*> CamerasInRenderOrder(const World& world);

// --- Pictures of scene objects ---

/// How RenderPortrait frames its shot.
struct PortraitDef {
  int width = 256, height = 256;        ///< pixels of the picture
  Vec3 eye{0, 0, -2};                   ///< camera position, world space
  Vec3 target{};                        ///< point looked at, world space
  float fieldOfView = 30;               ///< degrees, vertical
  Color background = Color::Clear();    ///< behind the subject (clear: transparent)
};

/// Layer RenderPortrait films on; keep it free of the scene's own objects.
constexpr int kPortraitLayer = 31;

/// A picture of `subject` and its children alone (a fighter's head for the
/// HUD), lit by the scene's light. The subtree is moved to kPortraitLayer for
/// the shot and put back. With the null renderer the picture is just the
/// background, so headless runs still get a picture of the right size.
std::shared_ptr<Texture> RenderPortrait(World& world, Renderer& renderer, SceneObject& subject,
                                        const PortraitDef& def = {});

}  // namespace pc
