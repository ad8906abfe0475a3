#pragma once
// One walk over the live objects per frame, gathering what the renderer, the UI and the mixer
// need with world transforms computed top-down once (not per component, per parent chain).
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/audio.hpp"
#include "engine/particles.hpp"
#include "engine/render.hpp"
#include "engine/ui.hpp"

namespace rc {

class Engine;

struct MeshItem {
  const MeshRenderer* renderer;
  glm::mat4 world;
};

struct CameraItem {
  const Camera* camera;
  glm::vec3 position;
  glm::quat rotation;
};

struct ParticleItem {
  const ParticleSystem* system;
  glm::vec3 position;
  glm::vec3 forward;
};

struct AudioItem {
  const AudioSource* source;
  glm::vec3 position;
};

struct SceneSnapshot {
  std::vector<MeshItem> meshes;
  std::vector<CameraItem> cameras;  // in hierarchy order
  std::vector<ParticleItem> particles;
  std::vector<AudioItem> audio;
  std::vector<const Canvas*> canvases;  // in draw order: sort order, then hierarchy order
  bool has_sun = false;
  glm::vec3 sun_direction{0.3f, -0.8f, 0.5f};  // the way the light travels
  glm::vec3 sun_color{1.0f, 0.97f, 0.9f};
  std::size_t object_count = 0;

  void clear();
};

void collect_snapshot(const Engine& engine, SceneSnapshot& out);

}  // namespace rc
