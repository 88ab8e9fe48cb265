#include <functional>

#include "platform/rendering.h"

namespace pc {
namespace {

void ForEachInTree(Transform& root, const std::function<void(SceneObject&)>& fn) {
  fn(root.object());
  for (Transform* child : root.Children()) ForEachInTree(*child, fn);
}

}  // namespace

std::shared_ptr<Texture> RenderPortrait(World& world, Renderer& renderer, SceneObject& subject,
                                        const PortraitDef& def) {
  auto picture = std::make_shared<Texture>(def.width, def.height, def.background);
  auto target = std::make_shared<RenderTexture>(picture->Width(), picture->Height());

  // Only the subject is on the portrait layer while the shot is taken.
  std::vector<std::pair<SceneObject*, int>> layers;
  ForEachInTree(subject.transform(), [&](SceneObject& o) {
    layers.emplace_back(&o, o.Layer());
    o.SetLayer(kPortraitLayer);
  });

  SceneObject& rig = world.CreateObject("Portrait Camera");
  rig.transform().SetPosition(def.eye);
  rig.transform().LookAt(def.target);
  Camera& cam = rig.AddComponent<Camera>();
  cam.SetCullingMask(1u << kPortraitLayer);
  cam.SetClearFlags(Camera::ClearFlags::SolidColor);
  cam.SetBackgroundColor(def.background);
  cam.SetFieldOfView(def.fieldOfView);
  cam.SetNearClipPlane(0.05f);
  cam.SetTargetTexture(target);
  if (renderer.RenderCamera(world, cam)) renderer.ReadRenderTexture(*target, *picture);

  // The rig must not join this frame's render: off now, gone at the frame's end.
  rig.SetActive(false);
  world.Destroy(rig);
  for (auto& [object, layer] : layers) object->SetLayer(layer);
  return picture;
}

}  // namespace pc
