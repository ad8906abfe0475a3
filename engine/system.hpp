#pragma once
// Subsystems the engine drives but does not know (physics, the ad networks): each is told about
// fixed steps, frames, destroyed objects and scene changes.
namespace rc {

class GameObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Start of a frame, after input and main-thread work, before the fixed steps.
  virtual void frame_begin(float /*unscaled_dt*/) {}
  // One fixed step of scaled time; contacts and triggers are dispatched inside it.
  virtual void fixed_step(float /*dt*/) {}
  virtual void object_destroyed(GameObject& /*object*/) {}
  virtual void scene_unloaded() {}
};

}  // namespace rc
