/*
 * Keeps the list of registered scenes and records requests to load them; no builder runs here. An
 * immediate load sets pending_, a background load joins async_, and an unknown scene is logged and
 * leaves both as they were.
 */
#include "engine/scene.hpp"

#include "engine/engine.hpp"

namespace rc {

void SceneManager::add(std::string name, SceneBuilder builder) {
  scenes_.push_back({std::move(name), std::move(builder)});
}

int SceneManager::index_of(const std::string& name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneManager::name_of(int index) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string none;
  if (index < 0 || index >= count()) return none;
  return scenes_[static_cast<std::size_t>(index)].name;
}

void SceneManager::load(const std::string& name) {
  if (index_of(name) < 0) {
    engine_->log().error("load of unknown scene '" + name + "'");
    return;
  }
  // A further request made before this one is taken up replaces it.
  pending_ = name;
}

void SceneManager::load(int index) {
  if (index < 0 || index >= count()) {
    engine_->log().error("load of scene index " + std::to_string(index) + " outside the build");
    return;
  }
  pending_ = name_of(index);
}

std::shared_ptr<AsyncLoad> SceneManager::load_async(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = name;
  if (index_of(name) < 0) {
    engine_->log().error("background load of unknown scene '" + name + "'");
    return load;  // never progresses: the caller waits as it would on a stuck load
  }
  // The list and the caller share the object, so the caller can watch progress and hold
  // activation.
  async_.push_back(load);
  return load;
}

}  // namespace rc
