#pragma once
// What the renderer draws, as data: meshes named by kind and size, materials, cameras, the sun
// and the scene's look. Only the frontend turns it into pixels.
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.hpp"

namespace rc {

enum class MeshKind { box, cylinder, sphere, plane, cone, capsule, ramp, road, kerb, car_body, wheel, person, star, arrow, ring };

struct MeshDesc {
  MeshKind kind = MeshKind::box;
  glm::vec3 size{1.0f};  // extents in metres along x, y, z
  int variant = 0;       // kind-specific shape choice (car body style, road markings)
};

enum class TextureKind { none, asphalt, road_lines, grass, brick, parking_bay, concrete, checker, water, sand, windows };

struct Material {
  glm::vec4 color{1.0f};
  TextureKind texture = TextureKind::none;
  glm::vec2 tiling{1.0f};
  float emission = 0.0f;  // 0..1, glows regardless of the sun (brake lights, fire)
};

class MeshRenderer : public Clonable<MeshRenderer> {
 public:
  MeshDesc mesh;
  bool cast_shadows = true;

  MeshRenderer() : shared_(std::make_shared<Material>()) {}
  explicit MeshRenderer(MeshDesc m, Material mat = {}) : mesh(m), shared_(std::make_shared<Material>(mat)) {}
  MeshRenderer(const MeshRenderer& other) : Clonable(other), mesh(other.mesh), cast_shadows(other.cast_shadows), shared_(other.shared_), instance_(other.instance_ ? std::make_shared<Material>(*other.instance_) : nullptr) {}

  std::string_view kind() const override { return "MeshRenderer"; }
  // This object's own copy of its material, made on first use so a change touches only it.
  Material& material() {
    if (!instance_) instance_ = std::make_shared<Material>(*shared_);
    return *instance_;
  }
  const Material& current_material() const { return instance_ ? *instance_ : *shared_; }
  void set_shared_material(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    instance_.reset();
  }
  const std::shared_ptr<Material>& shared_material() const { return shared_; }

 private:
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> instance_;
};

class Camera : public Clonable<Camera> {
 public:
  float field_of_view = 60.0f;  // vertical, degrees
  float near_clip = 0.3f;
  float far_clip = 800.0f;
  int depth = 0;                 // higher draws later (on top)
  bool orthographic = false;
  float orthographic_size = 20.0f;
  glm::vec4 clear_color{0.53f, 0.72f, 0.9f, 1.0f};
  glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
  // Non-empty: renders into this named texture (a UI image can show it) instead of the screen.
  std::string target_texture;

  std::string_view kind() const override { return "Camera"; }
  const Readings& readings() const override;
};

class Light : public Clonable<Light> {
 public:
  glm::vec3 color{1.0f, 0.97f, 0.9f};
  float intensity = 1.0f;
  std::string_view kind() const override { return "Light"; }
};

// The scene's look: ambient, fog and sky; set by each scene builder.
struct Environment {
  glm::vec3 ambient{0.35f, 0.38f, 0.45f};
  glm::vec3 fog_color{0.62f, 0.74f, 0.86f};
  float fog_start = 80.0f;
  float fog_end = 350.0f;
  glm::vec3 sky_top{0.36f, 0.58f, 0.9f};
  glm::vec3 sky_horizon{0.75f, 0.85f, 0.95f};
  // A scene as large as a city: its moving views cost the middle quality too much to smooth on
  // a slow machine, so there only a view that stands still is smoothed.
  bool large = false;
};

}  // namespace rc
