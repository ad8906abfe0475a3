#pragma once
// Scenes registered by name and index. A scene is a builder that creates its objects; loading
// destroys every object of the old scene (but for survivors) and builds the new one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rc {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

// A background load: progress runs to 0.9 while the scene is prepared and stays there while
// activation is held; it becomes 1 and done once the scene has replaced the old one.
struct AsyncLoad {
  std::string scene;
  float progress = 0.0f;
  bool allow_activation = true;
  bool done = false;
};

class SceneManager {
 public:
  // How long a background load takes to prepare, in unscaled seconds.
  static constexpr float background_load_seconds = 0.4f;

  void add(std::string name, SceneBuilder builder);
  int count() const { return static_cast<int>(scenes_.size()); }
  int index_of(const std::string& name) const;  // -1 when unknown
  const std::string& name_of(int index) const;

  // Replaces the active scene at the end of this frame. Unknown names log an error and do nothing.
  void load(const std::string& name);
  void load(int index);
  std::shared_ptr<AsyncLoad> load_async(const std::string& name);

  const std::string& active_name() const { return active_name_; }
  int active_index() const { return active_index_; }

 private:
  friend class Engine;
  struct Entry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<Entry> scenes_;
  std::string pending_;  // an immediate load requested this frame
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::string active_name_;
  int active_index_ = -1;
  Engine* engine_ = nullptr;
};

}  // namespace rc
