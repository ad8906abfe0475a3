/*
 * Runs the world frame by frame and decides when hooks fire. step_frame goes through input,
 * starts, fixed steps, updates, timers, late updates and end_of_frame, which destroys objects,
 * changes scenes and frees memory. Activity flows from refresh_activity down the tree into
 * set_live, which fires the lifecycle hooks and queues on_start. Hooks can create, destroy or
 * schedule while lists are being walked, so loops go by index or over a copy, entries are flagged
 * before they are erased, and destroyed objects keep their memory until compact runs.
 */
#include "engine/engine.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/prefs.hpp"
#include "engine/ui_input.hpp"

namespace rc {

namespace {
using SteadyClock = std::chrono::steady_clock;
double ms_since(SteadyClock::time_point t) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - t).count();
}
// When a frame falls far behind, game time slows instead of piling up physics steps.
constexpr int max_fixed_steps_per_frame = 5;
}  // namespace

void attach_component(Engine& engine, Component& component) { engine.register_component(component); }

Engine::Engine(Log& log, Prefs& prefs, Clock clock) : log_(&log), prefs_(&prefs), clock_(clock), app_(log) {
  scenes_.engine_ = this;
}

// Routines and delayed calls point to components, so they go before objects_ frees those.
// destroy_now edits roots_, hence the loop over a copy.
Engine::~Engine() {
  // Scripts may still touch services in their teardown hooks; run them while all stands.
  for (GameObject* r : std::vector<GameObject*>(roots_)) destroy_now(*r);
  routines_.clear();
  invokes_.clear();
  objects_.clear();
  systems_.clear();
}

GameObject& Engine::create(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.in_scene_ = !building_;
  update_parent_link(o, parent);
  refresh_activity(o);
  return o;
}

// Copies src and its subtree, recording each source and its copy in map so references can be
// redirected afterwards. With a null parent the new root stays out of roots_, which hides it from
// searches until it is linked.
GameObject& Engine::clone_tree(const GameObject& src, GameObject* parent, CloneMap& map) {
  objects_.push_back(std::make_unique<GameObject>(*this, src.name));
  GameObject& o = *objects_.back();
  o.tag = src.tag;
  o.layer = src.layer;
  o.local_position = src.local_position;
  o.local_rotation = src.local_rotation;
  o.local_scale = src.local_scale;
  o.active_self_ = src.active_self_;
  o.in_scene_ = false;
  if (parent) update_parent_link(o, parent);
  map.objects[&src] = &o;
  for (const auto& c : src.components_) {
    auto copy = c->clone();
    map.components[c.get()] = copy.get();
    o.adopt(std::move(copy));
  }
  for (GameObject* child : src.children_) clone_tree(*child, &o, map);
  return o;
}

GameObject& Engine::instantiate(const GameObject& templ, GameObject* parent) {
  CloneMap map;
  // Built detached (inactive, no hooks) so references are remapped before any hook runs.
  GameObject& root = clone_tree(templ, nullptr, map);
  for (auto& [from, to] : map.components) to->remap_refs(map);
  root.in_scene_ = !building_;
  update_parent_link(root, parent);
  refresh_activity(root);
  return root;
}

// Rewires the lists and pointers only; activity is left to refresh_activity. An object being
// destroyed that gets no parent enters no list, which is how destroy_now takes it out of the
// hierarchy.
void Engine::update_parent_link(GameObject& o, GameObject* parent) {
  tags_changed();
  ++tree_generation_;
  if (o.parent_) {
    auto& siblings = o.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &o), siblings.end());
  } else {
    roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
  }
  o.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&o);
  } else if (!o.destroy_pending_) {
    roots_.push_back(&o);
  }
}

void Engine::register_component(Component& c) {
  components_.push_back(&c);
  ++tree_generation_;
  if (c.enabled_ && c.owner_->active_in_hierarchy_) set_live(c, true);
}

void Engine::refresh_activity(GameObject& o) {
  const bool parent_active = o.parent_ ? o.parent_->active_in_hierarchy_ : o.in_scene_;
  const bool now = o.active_self_ && parent_active && !o.destroy_pending_;
  if (now == o.active_in_hierarchy_) return;
  o.active_in_hierarchy_ = now;
  // Index loops: hooks may add components or children while we walk.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    set_live(c, now && c.enabled_);
    if (o.active_in_hierarchy_ != now) return;  // a hook changed this object's state again
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) refresh_activity(*o.children_[i]);
}

// Switches a component on or off and fires the matching hooks, with on_create only the first time.
// live_ changes before the hooks, so a nested call with the same value returns at once. Going off
// also drops its delayed calls and routines, which do not come back when it is enabled again.
void Engine::set_live(Component& c, bool live) {
  if (live == c.live_) return;
  c.live_ = live;
  if (live) {
    if (!c.created_) {
      c.created_ = true;
      call_hook(c, "on_create", [&] { c.on_create(); });
    }
    // on_create may have switched the component off again.
    if (c.live_) call_hook(c, "on_enable", [&] { c.on_enable(); });
    // Enabling twice before the start pass queues it twice; run_starts skips the second entry
    // because started_ is set by then.
    if (c.live_ && !c.started_) start_queue_.push_back(&c);
  } else {
    call_hook(c, "on_disable", [&] { c.on_disable(); });
    cancel_invoke(c, {});
    stop_routines(c);
  }
}

// Contains a failure in one hook: it is logged with the component, hook and object path, and the
// frame goes on.
void Engine::call_hook(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log_->error(std::string(c.kind()) + "." + hook + " on '" + c.object().path() + "': " + e.what());
  } catch (...) {
    log_->error(std::string(c.kind()) + "." + hook + " on '" + c.object().path() + "': unknown failure");
  }
}

// False means the component has no such operation. One that throws is logged by call_hook and
// still counts as called.
bool Engine::call_operation(Component& c, const std::string& operation, const Arg& arg) {
  const TypeInfo* info = c.type_info();
  const OperationInfo* op = info ? info->operation(operation) : nullptr;
  if (!op) return false;
  call_hook(c, operation.c_str(), [&] { op->call(c, arg); });
  return true;
}

// Only records the request; end_of_frame carries it out once the scaled time is due. The entry
// watches life_, so a second request for the same object lapses when the first has destroyed it.
void Engine::destroy(GameObject& o, float delay) {
  if (o.destroy_pending_) return;
  pending_destroy_.push_back({o.life_, &o, time_.time() + std::max(0.0f, delay)});
}

// Children get on_destroy before their parent. A component that never went live has had no
// on_create and so gets no on_destroy either. Dropping life_ expires pending requests that watch
// the object.
void Engine::destroy_tree(GameObject& o) {
  for (std::size_t i = 0; i < o.children_.size(); ++i) destroy_tree(*o.children_[i]);
  for (auto& c : o.components_) {
    if (c->created_) call_hook(*c, "on_destroy", [&] { c->on_destroy(); });
    cancel_invoke(*c, {});
    stop_routines(*c);
  }
  for (auto& s : systems_) s->object_destroyed(o);
  o.life_.reset();
}

void Engine::destroy_now(GameObject& o) {
  if (o.destroy_pending_) return;
  // Set before refresh_activity, which then computes the tree as inactive and runs on_disable
  // ahead of on_destroy.
  o.destroy_pending_ = true;
  refresh_activity(o);  // on_disable down the tree
  destroy_tree(o);
  // Detach from the hierarchy now; the memory goes at the end of the frame, so a hook that
  // destroyed its own object can still return safely.
  std::function<void(GameObject&)> mark = [&](GameObject& g) {
    g.destroy_pending_ = true;
    for (GameObject* ch : g.children_) mark(*ch);
  };
  mark(o);
  update_parent_link(o, nullptr);
  needs_compact_ = true;
}

// The flag goes on the root because unload_scene and runs_now look only there, so the whole tree
// survives with the object.
void Engine::mark_survives(GameObject& o) {
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  root->survives_ = true;
}

namespace {
// Depth first in hierarchy order; an inactive object hides its subtree unless asked for.
// Stops at the first object `visit` answers true for.
GameObject* first_in_tree(const std::vector<GameObject*>& roots, bool include_inactive,
                          const std::function<bool(GameObject&)>& visit) {
  std::function<GameObject*(GameObject&)> walk = [&](GameObject& g) -> GameObject* {
    if (!include_inactive && !g.active_in_hierarchy()) return nullptr;
    if (visit(g)) return &g;
    for (GameObject* c : g.children())
      if (GameObject* hit = walk(*c)) return hit;
    return nullptr;
  };
  for (GameObject* r : roots)
    if (GameObject* hit = walk(*r)) return hit;
  return nullptr;
}
}  // namespace

// Returns the objects with a tag in hierarchy order, inactive ones included, from an index rebuilt
// when it has gone stale. Untagged objects are not indexed, so an empty tag finds nothing.
const std::vector<GameObject*>& Engine::tagged(std::string_view tag) {
  if (!tag_index_valid_) {
    tag_index_.clear();
    for_each_object([&](GameObject& g) {
      if (!g.tag.empty()) tag_index_[g.tag.str()].push_back(&g);
    });
    tag_index_valid_ = true;
  }
  const auto it = tag_index_.find(std::string(tag));
  return it == tag_index_.end() ? no_objects_ : it->second;
}

// An object below an inactive one is not active in the hierarchy, so checking each object's own
// flag gives what a walk skipping inactive subtrees would.
GameObject* Engine::find_with_tag(std::string_view tag) {
  for (GameObject* g : tagged(tag))
    if (g->active_in_hierarchy()) return g;
  return nullptr;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* g : tagged(tag))
    if (g->active_in_hierarchy()) out.push_back(g);
  return out;
}

// A name with a slash is a path: "Hud/Panel/Button" tries each root named Hud and passes
// "Panel/Button" to child(). Without one, the first object of that name in depth-first order wins.
GameObject* Engine::find(std::string_view name, bool include_inactive) {
  if (const std::size_t slash = name.find('/'); slash != std::string_view::npos) {
    const std::string_view root_name = name.substr(0, slash);
    for (GameObject* r : roots_)
      if (r->name == root_name)
        if (GameObject* g = r->child(name.substr(slash + 1)))
          if (include_inactive || g->active_in_hierarchy_) return g;
    return nullptr;
  }
  return first_in_tree(roots_, include_inactive, [&](GameObject& g) { return g.name == name; });
}

void Engine::for_each_object(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> visit = [&](GameObject& g) {
    fn(g);
    for (std::size_t i = 0; i < g.children_.size(); ++i) visit(*g.children_[i]);
  };
  for (std::size_t i = 0; i < roots_.size(); ++i) visit(*roots_[i]);
}

// Returns a cached list, refilled in hierarchy order when the tree has changed since. The
// reference points into that cache, so after a tree change another call for the same kind rewrites
// it under a caller still walking it.
const std::vector<Component*>& Engine::components_of_kind(std::string_view kind) const {
  auto [it, fresh] = kind_lists_.try_emplace(std::string(kind));
  KindList& list = it->second;
  if (fresh || list.generation != tree_generation_) {
    list.items.clear();
    for_each_object([&](GameObject& g) {
      for (const auto& c : g.components())
        if (c->kind() == kind) list.items.push_back(c.get());
    });
    list.generation = tree_generation_;
  }
  return list.items;
}

void Engine::schedule_invoke(Component& owner, std::string method, float delay, float interval) {
  invokes_.push_back({&owner, std::move(method), time_.time() + std::max(0.0f, delay), interval});
}

// Entries are only flagged, since run_timers may be walking the list; it erases them at the end of
// its loop. An empty method matches all calls of the owner.
void Engine::cancel_invoke(const Component& owner, std::string_view method) {
  for (Invoke& i : invokes_)
    if (i.owner == &owner && (method.empty() || i.method == method)) i.cancelled = true;
}

bool Engine::is_invoking(const Component& owner, std::string_view method) const {
  for (const Invoke& i : invokes_)
    if (!i.cancelled && i.owner == &owner && (method.empty() || i.method == method)) return true;
  return false;
}

// The routine runs at once up to its first wait. On a component that is not live it is dropped
// with a warning, so a routine cannot be started from on_disable.
void Engine::start_routine(Component& owner, Routine routine) {
  if (!owner.live_) {
    log_->warning("routine not started: " + std::string(owner.kind()) + " on '" + owner.object().path() +
                  "' is inactive");
    return;
  }
  if (routine.done()) return;
  routines_.push_back({&owner, std::move(routine), 0.0, time_.frame()});
  resume(routines_.size() - 1);
}

void Engine::resume(std::size_t index) {
  // Entries only ever get appended while routines run, so the index stays valid even when the
  // routine starts others and the vector moves.
  Routine::Handle h = routines_[index].routine.handle();
  // Taken before the routine runs, because routines it starts may reallocate the vector; entry is
  // looked up afterwards for the same reason.
  Component* owner = routines_[index].owner;
  h.promise().wait = WaitKind::none;
  h.resume();
  RoutineEntry* entry = &routines_[index];
  if (h.done()) {
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        log_->error(std::string(owner->kind()) + " routine: " + e.what());
      } catch (...) {
        log_->error(std::string(owner->kind()) + " routine: unknown failure");
      }
    }
    entry->stopped = true;
    return;
  }
  switch (h.promise().wait) {
    case WaitKind::seconds: entry->wake_at = time_.time() + h.promise().seconds; break;
    case WaitKind::seconds_unscaled: entry->wake_at = time_.unscaled_time() + h.promise().seconds; break;
    // Remembers the frame, so a next_frame wait begun in frame 10 is ready from frame 11.
    default: entry->frame = time_.frame(); break;
  }
}

void Engine::stop_routines(const Component& owner) {
  for (RoutineEntry& r : routines_)
    if (r.owner == &owner) r.stopped = true;
}

// The queue may grow while hooks run, and components added then start in the same pass. Held ones
// stay queued; one that is no longer live is dropped, and set_live queues it again when it
// returns.
void Engine::run_starts() {
  std::vector<Component*> held;
  for (std::size_t i = 0; i < start_queue_.size(); ++i) {
    Component* c = start_queue_[i];
    if (c && !runs_now(*c)) {
      held.push_back(c);
    } else if (c && c->live_ && !c->started_) {
      c->started_ = true;
      call_hook(*c, "on_start", [&] { c->on_start(); });
    }
  }
  start_queue_ = std::move(held);
}

// While the scene is held, only trees whose root survives scene changes keep running.
bool Engine::runs_now(const Component& c) const {
  if (!scene_held_) return true;
  const GameObject* root = &c.object();
  while (root->parent_) root = root->parent_;
  return root->survives_;
}

void Engine::run_timers() {
  // Calls scheduled by the operations run here lie beyond this count and wait for the next pass.
  const std::size_t invoke_count = invokes_.size();
  for (std::size_t i = 0; i < invoke_count; ++i) {
    if (invokes_[i].cancelled || time_.time() < invokes_[i].due || !runs_now(*invokes_[i].owner)) continue;
    Component* owner = invokes_[i].owner;
    // Copied, because the operation may schedule calls and move the entries.
    const std::string method = invokes_[i].method;
    if (invokes_[i].interval > 0.0f) {
      // Counts from the due time, not from now, so the rhythm does not drift. A call fires at most
      // once a pass: due at 1.0 with interval 0.5 and reached at 1.7, it fires, becomes due at 1.5
      // and fires again next frame.
      invokes_[i].due += invokes_[i].interval;
    } else {
      invokes_[i].cancelled = true;
    }
    if (!call_operation(*owner, method)) {
      log_->error("delayed call: " + std::string(owner->kind()) + " has no operation '" + method + "'");
    }
  }
  std::erase_if(invokes_, [](const Invoke& i) { return i.cancelled; });

  const std::size_t routine_count = routines_.size();
  for (std::size_t i = 0; i < routine_count; ++i) {
    RoutineEntry& r = routines_[i];
    if (r.stopped || !runs_now(*r.owner)) continue;
    auto& p = r.routine.handle().promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::none:
      case WaitKind::next_frame: ready = r.frame < time_.frame(); break;
      case WaitKind::seconds: ready = time_.time() >= r.wake_at; break;
      case WaitKind::seconds_unscaled: ready = time_.unscaled_time() >= r.wake_at; break;
      case WaitKind::until:
        try {
          ready = p.until();
        } catch (const std::exception& e) {
          log_->error(std::string(r.owner->kind()) + " routine condition: " + e.what());
          r.stopped = true;
        }
        break;
    }
    if (ready && !r.stopped) resume(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.stopped; });
}

void Engine::step_frame(float unscaled_dt) {
  const auto frame_start = SteadyClock::now();
  audio_.one_shots().clear();
  time_.begin_frame(unscaled_dt, scene_held_);
  clock_.tick(unscaled_dt);
  main_thread_.drain([this](const std::string& what) { log_->error("main-thread task: " + what); });
  process_ui_input(*this);
  for (auto& s : systems_) s->frame_begin(unscaled_dt);
  profile_.input_ms = ms_since(frame_start);

  // A component gets on_start before any update of its own: those that came alive since the
  // last pass start here, those made during the fixed steps before the updates. Until then the
  // phase loops pass over them, so one made in update, late_update, a delayed call or a routine
  // waits for the next frame.
  const auto starts_start = SteadyClock::now();
  run_starts();
  const double starts_ms = ms_since(starts_start);
  const auto physics_start = SteadyClock::now();
  fixed_accumulator_ += time_.delta();
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum just short of it.
  while (fixed_accumulator_ >= Time::fixed_delta - 1e-7) {
    fixed_accumulator_ -= Time::fixed_delta;
    // With eight steps due, five run and the sixth pass throws the remaining time away.
    if (++steps > max_fixed_steps_per_frame) {
      fixed_accumulator_ = 0.0;
      break;
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i];
      if (c && c->live_ && c->started_) call_hook(*c, "fixed_update", [c] { c->fixed_update(); });
    }
    for (auto& s : systems_) s->fixed_step(Time::fixed_delta);
  }
  profile_.physics_ms = ms_since(physics_start);

  const auto scripts_start = SteadyClock::now();
  run_starts();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_ && runs_now(*c)) {
      try {
        c->update();
      } catch (const std::exception& e) {
        log_->error(std::string(c->kind()) + ".update on '" + c->object().path() + "': " + e.what());
      } catch (...) {
        log_->error(std::string(c->kind()) + ".update on '" + c->object().path() + "': unknown failure");
      }
    }
  }
  run_timers();
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->live_ && c->started_ && runs_now(*c)) call_hook(*c, "late_update", [c] { c->late_update(); });
  }
  profile_.scripts_ms = starts_ms + ms_since(scripts_start);
  end_of_frame();
  profile_.frame_ms = ms_since(frame_start);
}

void Engine::end_of_frame() {
  if (!pending_destroy_.empty()) {
    // Collected first and destroyed afterwards, because hooks run by destroy_now may call
    // destroy() and append to pending_destroy_.
    std::vector<PendingDestroy> due;
    std::erase_if(pending_destroy_, [&](const PendingDestroy& p) {
      if (p.watch.expired()) return true;
      if (time_.time() < p.due) return false;
      due.push_back(p);
      return true;
    });
    // Checked again, since destroying an earlier entry may have taken this one with its tree.
    for (const PendingDestroy& p : due)
      if (!p.watch.expired()) destroy_now(*p.object);
  }

  // One scene change a frame: an immediate load wins over a background one.
  if (!scenes_.pending_.empty()) {
    const int index = scenes_.index_of(scenes_.pending_);
    // Cleared before the build, so a load requested by the new scene's hooks is kept for the next
    // frame.
    scenes_.pending_.clear();
    if (index >= 0) build_scene(index);
  } else {
    for (auto& load : scenes_.async_) {
      // Progress is a timer: it rises to 0.9 over background_load_seconds of unscaled time, so
      // half of that gives 0.45. There it waits until allow_activation is set, and activation
      // takes it to 1.
      load->progress = std::min(0.9f, load->progress + time_.unscaled_delta() / SceneManager::background_load_seconds * 0.9f);
      if (load->progress >= 0.9f && load->allow_activation && !load->done) {
        const int index = scenes_.index_of(load->scene);
        load->progress = 1.0f;
        load->done = true;
        if (index >= 0) build_scene(index);
        break;
      }
    }
    std::erase_if(scenes_.async_, [](const auto& l) { return l->done; });
  }

  if (needs_compact_) compact();

  prefs_flush_timer_ += time_.unscaled_delta();
  if (prefs_flush_timer_ >= prefs_flush_interval) {
    prefs_flush_timer_ = 0.0;
    prefs_->flush();
  }
  input_.end_frame();
}

// Frees destroyed objects. The raw pointers in the component, start, call and routine lists are
// removed first, as they would dangle once objects_ lets go of the components.
void Engine::compact() {
  needs_compact_ = false;
  std::unordered_set<const Component*> dying;
  for (const auto& o : objects_)
    if (o->destroy_pending_)
      for (const auto& c : o->components_) dying.insert(c.get());
  if (dying.empty()) return;
  std::erase_if(components_, [&](Component* c) { return dying.count(c) > 0; });
  std::erase_if(start_queue_, [&](Component* c) { return dying.count(c) > 0; });
  std::erase_if(invokes_, [&](const Invoke& i) { return dying.count(i.owner) > 0; });
  std::erase_if(routines_, [&](const RoutineEntry& r) { return dying.count(r.owner) > 0; });
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroy_pending_; });
}

// Destroys each root not marked to survive and frees the memory at once, not at the end of the
// frame. It must not run inside a hook of an object that goes with the scene.
void Engine::unload_scene() {
  for (GameObject* r : std::vector<GameObject*>(roots_))
    if (!r->survives_) destroy_now(*r);
  for (auto& s : systems_) s->scene_unloaded();
  compact();
}

void Engine::build_scene(int index) {
  unload_scene();
  scenes_.active_index_ = index;
  scenes_.active_name_ = scenes_.scenes_[static_cast<std::size_t>(index)].name;
  scene_built_frame_ = time_.frame();
  fixed_accumulator_ = 0.0;
  building_ = true;
  // A builder that throws is logged, and what it made so far still goes live.
  try {
    scenes_.scenes_[static_cast<std::size_t>(index)].builder(*this);
  } catch (const std::exception& e) {
    log_->error("building scene '" + scenes_.active_name_ + "': " + e.what());
  }
  building_ = false;
  // Roots that survived are already in the scene and are passed over; the new ones go live only
  // now, when hooks can find the whole scene. The copy allows for hooks that add roots.
  for (GameObject* r : std::vector<GameObject*>(roots_)) {
    if (!r->in_scene_) {
      r->in_scene_ = true;
      refresh_activity(*r);
    }
  }
  log_->info("scene loaded: " + scenes_.active_name_);
}

void Engine::load_scene_now(const std::string& name) {
  const int index = scenes_.index_of(name);
  if (index < 0) {
    log_->error("no scene named '" + name + "'");
    return;
  }
  build_scene(index);
}

// Tells live components of a change, including ones whose on_start has not run yet; losing focus
// passes true. Repeating the current state does nothing.
void Engine::set_focus(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && c->live_) call_hook(*c, "on_app_pause", [c, focused] { c->on_app_pause(!focused); });
  }
}

}  // namespace rc
