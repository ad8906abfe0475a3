#pragma once
// The engine: owns the objects of the running scene and the survivors, runs the frame in its
// fixed order and holds the platform services scripts reach through their component.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/app_services.hpp"
#include "engine/audio.hpp"
#include "engine/clock.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/main_thread.hpp"
#include "engine/object.hpp"
#include "engine/quality.hpp"
#include "engine/random.hpp"
#include "engine/render.hpp"
#include "engine/scene.hpp"
#include "engine/session.hpp"
#include "engine/system.hpp"
#include "engine/time.hpp"
#include "engine/ui_input.hpp"

namespace rc {

class Prefs;

// Milliseconds spent in each stage of the last frame, for the overlay and the benchmarks.
struct FrameProfile {
  double input_ms = 0.0;
  double physics_ms = 0.0;
  double scripts_ms = 0.0;
  double frame_ms = 0.0;
};

class Engine {
 public:
  Engine(Log& log, Prefs& prefs, Clock clock = Clock());
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Log& log() { return *log_; }
  Prefs& prefs() { return *prefs_; }
  Time& time() { return time_; }
  Input& input() { return input_; }
  AudioModel& audio() { return audio_; }
  AppServices& app() { return app_; }
  Clock& clock() { return clock_; }
  QualitySettings& quality() { return quality_; }
  SceneManager& scenes() { return scenes_; }
  MainThreadQueue& main_thread() { return main_thread_; }
  Environment& environment() { return environment_; }
  Random& random() { return random_; }
  // Class-wide state of the script classes; lives exactly as long as this engine.
  Session& session() { return session_; }
  const FrameProfile& profile() const { return profile_; }
  bool headless() const { return headless_; }
  void set_headless(bool headless) {
    headless_ = headless;
    app_.set_headless(headless);
  }

  // Objects. A new object is active; created during a scene build its hooks wait for the
  // scene's activation, otherwise they run at once.
  GameObject& create(std::string name, GameObject* parent = nullptr);
  // A copy of the template's subtree, with references inside it pointing into the copy.
  GameObject& instantiate(const GameObject& templ, GameObject* parent = nullptr);
  // Destroys at the end of this frame, or after `delay` seconds of scaled time.
  void destroy(GameObject& object, float delay = 0.0f);
  void destroy_now(GameObject& object);
  void mark_survives(GameObject& object);

  // Lookups in hierarchy order over active objects, as scripts expect.
  // Active objects by tag, in hierarchy order, through an index kept in step with the tree.
  GameObject* find_with_tag(std::string_view tag);
  std::vector<GameObject*> find_all_with_tag(std::string_view tag);
  // Told by every tag change and every change of the tree; the index is rebuilt on next use.
  void tags_changed() { tag_index_valid_ = false; }
  // By name, or by a path of names from a root ("Canvas/Panel/Play").
  GameObject* find(std::string_view name_or_path, bool include_inactive = false);
  const std::vector<GameObject*>& roots() const { return roots_; }
  std::size_t object_count() const { return objects_.size(); }
  // Depth first, in hierarchy order, inactive objects included.
  void for_each_object(const std::function<void(GameObject&)>& fn) const;
  template <class T>
  std::vector<T*> components(bool include_inactive = false) const {
    // Scripts ask for these every frame: the tree is walked once per change to it, not per call.
    TypeList& list = type_lists_[std::type_index(typeid(T))];
    if (list.generation != tree_generation_ || !list.built) {
      list.items.clear();
      std::vector<T*> all;
      for (GameObject* r : roots_) r->get_all_in_children(all, true);
      for (T* t : all) list.items.push_back(t);
      list.generation = tree_generation_;
      list.built = true;
    }
    std::vector<T*> out;
    out.reserve(list.items.size());
    for (void* item : list.items) {
      T* t = static_cast<T*>(item);
      if (include_inactive || t->object().active_in_hierarchy()) out.push_back(t);
    }
    return out;
  }
  // Components whose kind() is `kind`, in hierarchy order, active or not: walked once per change
  // of the tree, as the type lists are (scenario scripts look classes up by name every frame).
  const std::vector<Component*>& components_of_kind(std::string_view kind) const;
  template <class T>
  T* component() const {
    for (GameObject* r : roots_)
      if (T* t = r->get_in_children<T>()) return t;
    return nullptr;
  }

  // Subsystems (physics, ad networks) the engine drives; found by type.
  template <class T>
  T& add_system(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.push_back(std::move(system));
    return ref;
  }
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // One frame: input is already in; fixed steps, update, timers, late update, end of frame.
  void step_frame(float unscaled_dt);
  // Builds the scene now, replacing the current one (start-up and tests).
  void load_scene_now(const std::string& name);
  // Focus lost or regained: every live script hears on_app_pause(!focused).
  void set_focus(bool focused);
  bool focused() const { return focused_; }
  // A held scene stands still as a phone's game does behind another app: scaled time does not
  // move and the scene's objects get no steps, timers, routines or starts, while the objects that
  // survive scene loads (an ad's overlay, the ad manager) run on. Not a pause: the time scale is
  // left alone and no app pause is raised. A full-screen ad holds it while it covers the game.
  void hold_scene(bool held) { scene_held_ = held; }
  bool scene_held() const { return scene_held_; }
  // Frames completed since the active scene was built; its scripts have started once this is 1.
  std::int64_t frames_in_scene() const { return time_.frame() - scene_built_frame_; }

  // Calls fn, catching and logging whatever escapes it with the script and hook named.
  void call_hook(Component& component, const char* hook, const std::function<void()>& fn);
  // Runs a reflected operation by name, as a bound button does; false when it does not exist.
  bool call_operation(Component& component, const std::string& operation, const Arg& arg = {});

  // Timers of components, in scaled time.
  void schedule_invoke(Component& owner, std::string method, float delay, float interval);
  void cancel_invoke(const Component& owner, std::string_view method);
  bool is_invoking(const Component& owner, std::string_view method) const;
  void start_routine(Component& owner, Routine routine);
  void stop_routines(const Component& owner);
  std::size_t routine_count() const { return routines_.size(); }

  // The UI canvas width in canvas units (720 high); the frontend sets it from the window.
  float canvas_width = 1280.0f;
  UiPointerState ui_pointer;

  // Seconds between automatic flushes of the store.
  float prefs_flush_interval = 2.0f;

 private:
  friend class GameObject;
  friend class Component;
  friend void attach_component(Engine&, Component&);

  struct Invoke {
    Component* owner;
    std::string method;
    double due;
    float interval;  // 0: once
    bool cancelled = false;
  };
  struct RoutineEntry {
    Component* owner;
    Routine routine;
    double wake_at = 0.0;
    std::int64_t frame = 0;
    bool stopped = false;
  };
  struct PendingDestroy {
    LifeWatch watch;
    GameObject* object;
    double due;
  };

  void register_component(Component& c);
  void refresh_activity(GameObject& object);
  void set_live(Component& c, bool live);
  void update_parent_link(GameObject& object, GameObject* parent);
  void destroy_tree(GameObject& object);
  void run_starts();
  bool runs_now(const Component& c) const;
  void run_timers();
  void resume(std::size_t index);
  void end_of_frame();
  void unload_scene();
  void build_scene(int index);
  void compact();
  GameObject& clone_tree(const GameObject& src, GameObject* parent, CloneMap& map);

  Log* log_;
  Prefs* prefs_;
  Clock clock_;
  Time time_;
  Input input_;
  AudioModel audio_;
  AppServices app_;
  QualitySettings quality_;
  SceneManager scenes_;
  MainThreadQueue main_thread_;
  Environment environment_;
  Random random_;
  Session session_;
  FrameProfile profile_;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  // Every object in the tree, active or not, under its tag, in hierarchy order.
  std::unordered_map<std::string, std::vector<GameObject*>> tag_index_;
  bool tag_index_valid_ = false;
  const std::vector<GameObject*> no_objects_;
  // Components of each type asked for, in hierarchy order, active or not, as of a tree generation.
  struct TypeList {
    std::uint64_t generation = 0;
    bool built = false;
    std::vector<void*> items;  // each a T* of its type
  };
  mutable std::unordered_map<std::type_index, TypeList> type_lists_;
  struct KindList {
    std::uint64_t generation = 0;
    std::vector<Component*> items;
  };
  mutable std::unordered_map<std::string, KindList> kind_lists_;
  std::uint64_t tree_generation_ = 0;
  const std::vector<GameObject*>& tagged(std::string_view tag);
  std::vector<Component*> components_;  // every component, in creation order; null when gone
  std::vector<Component*> start_queue_;
  std::vector<Invoke> invokes_;
  std::vector<RoutineEntry> routines_;
  std::vector<PendingDestroy> pending_destroy_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  double fixed_accumulator_ = 0.0;
  double prefs_flush_timer_ = 0.0;
  std::int64_t scene_built_frame_ = 0;
  bool building_ = false;
  bool focused_ = true;
  bool scene_held_ = false;
  bool headless_ = true;
  bool needs_compact_ = false;
};

}  // namespace rc
