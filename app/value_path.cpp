/*
 * Reads a value out of the running game by a dotted path, and finds the object a script names as a
 * place. parse_value_path only splits the text; walk then starts from an object, a class-wide
 * member or a live instance and follows the steps, holding the value reached so far in `at` and
 * its name for messages in `where`. resolve_path wraps walk and deals with exceptions, and
 * read_path and find_place build on it.
 */
#include "app/value_path.hpp"

#include <exception>

#include "app/commands.hpp"
#include "app/script_access.hpp"
#include "engine/engine.hpp"

namespace rc {

// `Car[1].wheels[2].grip` becomes root Car with instance 1, then the steps wheels with index 2 and
// grip with index -1. Nothing is looked up in the engine here.
std::optional<ValuePath> parse_value_path(const std::string& text, std::string& error) {
  ValuePath p;
  p.text = text;
  std::vector<std::string> parts;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t dot = text.find('.', begin);
    parts.push_back(text.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin));
    if (dot == std::string::npos) break;
    begin = dot + 1;
  }
  const auto bad = [&](const std::string& why) {
    error = "expected a value path (Class.member, @TAG.Component.reading, ...), got '" + text + "': " + why;
    return std::nullopt;
  };
  if (!parts[0].empty() && parts[0][0] == '@') {
    p.from_object = true;
    // Brackets stay part of an object's root, so `@Box[2]` looks for `Box[2]`, while a class root
    // takes them as the instance number.
    p.root = parts[0].substr(1);
    if (p.root.empty()) return bad("nothing after @");
  } else {
    int instance = -1;
    if (!split_index(parts[0], p.root, instance)) return bad("no class at its start");
    p.instance = instance < 0 ? 0 : instance;
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    PathStep step;
    // The raw text is kept because walk may find that this step is really part of an object name
    // with a dot in it.
    step.text = parts[i];
    // An empty part, as in `A..b` or after a trailing dot, is refused here as well.
    if (!split_index(parts[i], step.name, step.index)) return bad("step " + std::to_string(i) + " is not name or name[i]");
    p.steps.push_back(std::move(step));
  }
  return p;
}

namespace {

std::string joined_names(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s.empty() ? std::string("none") : s;
}

std::string component_names(const GameObject& g) {
  std::vector<std::string> names;
  for (const auto& c : g.components()) names.emplace_back(c->kind());
  return joined_names(names);
}

// What a component offers to a step, for the message when a step names nothing it has.
std::string known_of(const Component& c) {
  std::vector<std::string> fields, readings;
  if (const TypeInfo* info = c.type_info())
    for (const FieldInfo& f : info->fields) fields.push_back(f.name);
  for (const Reading& r : c.readings()) readings.push_back(r.name);
  return "fields: " + joined_names(fields) + "; readings: " + joined_names(readings) +
         "; components of its object: " + component_names(c.object());
}

// Piece by piece: g++ 12 warns falsely (-Wrestrict) on "[" + to_string(i) + "]" at -O2.
std::string index_text(int index) {
  std::string s = "[";
  s += std::to_string(index);
  s += ']';
  return s;
}

// The k-th component of the object that the name stands for (`Collider` for any shape).
Component* nth_component(const GameObject& g, const std::string& kind, int k, int& seen) {
  // When nothing is returned, seen holds how many components did match. walk uses it to tell "has
  // 2, not 3" from having none of that kind.
  seen = 0;
  for (const auto& c : g.components()) {
    if (!c->is_kind(kind)) continue;
    if (seen == k) return c.get();
    ++seen;
  }
  return nullptr;
}

bool index_into(FieldValue& at, int index, const std::string& where, std::string& error) {
  // A missing value passes through whatever the index, so that an unset reference does not turn
  // into an error about lists.
  if (index < 0 || std::holds_alternative<MissingValue>(at.v)) return true;
  auto* list = std::get_if<FieldList>(&at.v);
  if (!list) {
    error = where + " is not a list";
    return false;
  }
  if (static_cast<std::size_t>(index) >= list->size()) {
    error = where + index_text(index) + " is outside a list of " + std::to_string(list->size());
    return false;
  }
  // The element is copied out first because the list lives inside `at`; assigning straight from it
  // would overwrite the source during the copy.
  FieldValue element = (*list)[static_cast<std::size_t>(index)];
  at = std::move(element);
  return true;
}

GameObject* object_at(Engine& engine, const std::string& root) {
  // Without a slash a tag wins over a name; a root with a slash is looked up by name only.
  if (root.find('/') == std::string::npos)
    if (GameObject* g = engine.find_with_tag(root)) return g;
  return engine.find(root, true);
}

std::string what_kind(const FieldValue& v) {
  if (std::holds_alternative<FieldList>(v.v)) return "a list of " + describe(v);
  return "a value (" + describe(v) + ")";
}

std::optional<FieldValue> walk(Engine& engine, const ValuePath& path, std::string& error) {
  FieldValue at;
  std::string where;
  std::size_t next = 0;
  if (path.from_object) {
    // Object names may hold dots: the shortest root naming an object wins.
    std::string root = path.root;
    GameObject* g = object_at(engine, root);
    // For an object named `v1.2`, `@v1.2.Body` tries `v1` first, then `v1.2`, which uses up one
    // step and leaves Body to be followed below.
    while (!g && next < path.steps.size()) {
      root += "." + path.steps[next++].text;
      g = object_at(engine, root);
    }
    if (!g) {
      error = "no active object tagged '" + path.root + "' and no object named '" + path.root + "'";
      return std::nullopt;
    }
    at.v = g;
    where = "@" + root;
  } else {
    where = path.root;
    if (path.instance) where += index_text(path.instance);
    // Class-wide members need no live instance.
    if (!path.steps.empty())
      if (auto shared = engine.session().read(path.root, path.steps[0].name)) {
        at = std::move(*shared);
        where += "." + path.steps[0].name;
        if (!index_into(at, path.steps[0].index, where, error)) return std::nullopt;
        // The first step is used up. A next of 0 after this means no class-wide member was found,
        // so a live instance is needed.
        next = 1;
      }
    if (next == 0) {
      Component* c = find_instance(engine, path.root, path.instance);
      if (!c) {
        error = "no live " + where + " in scene '" + engine.scenes().active_name() + "'";
        if (engine.session().has_class(path.root)) {
          std::vector<std::string> shared;
          for (const std::string& m : engine.session().member_names())
            if (m.rfind(path.root + ".", 0) == 0) shared.push_back(m);
          error += " (class-wide: " + joined_names(shared) + ")";
        }
        return std::nullopt;
      }
      at.v = c;
    }
  }
  for (; next < path.steps.size(); ++next) {
    // A missing value ends the walk as the result, with the remaining steps left unread and no
    // error set.
    if (std::holds_alternative<MissingValue>(at.v)) return at;
    const PathStep& step = path.steps[next];
    const std::string here = where + "." + step.name;
    if (auto** object = std::get_if<GameObject*>(&at.v)) {
      GameObject& g = **object;
      int seen = 0;
      Component* c = nth_component(g, step.name, step.index < 0 ? 0 : step.index, seen);
      if (!c) {
        error = seen ? where + " has " + std::to_string(seen) + " " + step.name + ", not " + std::to_string(step.index + 1)
                     : where + " (object '" + g.path() + "') has no component '" + step.name + "' (components: " + component_names(g) + ")";
        return std::nullopt;
      }
      at.v = c;
    } else if (auto** component = std::get_if<Component*>(&at.v)) {
      Component& c = **component;
      const TypeInfo* info = c.type_info();
      // The order decides which one a shared name means: a field hides a reading, and either hides
      // a component of the same object.
      if (const FieldInfo* f = info ? info->field(step.name) : nullptr) {
        at = f->get(c);
        if (!index_into(at, step.index, here, error)) return std::nullopt;
      } else if (const Reading* r = find_reading(c.readings(), step.name)) {
        at = r->get(c);
        if (!index_into(at, step.index, here, error)) return std::nullopt;
      } else {
        // A script's own object's components, when the class has no such field.
        int seen = 0;
        Component* k = nth_component(c.object(), step.name, step.index < 0 ? 0 : step.index, seen);
        if (!k) {
          // The class is added in brackets only when `where` does not already consist of it, which
          // avoids texts such as `Car (Car)`.
          error = seen ? where + " has " + std::to_string(seen) + " " + step.name + ", not " + std::to_string(step.index + 1)
                       : where + (where == c.kind() ? std::string() : " (" + std::string(c.kind()) + ")") + " has no field, reading or component '" +
                             step.name + "' (" + known_of(c) + ")";
          return std::nullopt;
        }
        at.v = k;
      }
    } else {
      error = where + " is " + what_kind(at) + ", which has no '" + step.name + "'";
      return std::nullopt;
    }
    where = here;
    if (step.index >= 0) where += index_text(step.index);
  }
  return at;
}

}  // namespace

// An unset reference met on the way counts as a missing value and leaves error alone. Other
// standard exceptions become an error that starts with the whole path.
std::optional<FieldValue> resolve_path(Engine& engine, const ValuePath& path, std::string& error) {
  try {
    return walk(engine, path, error);
  } catch (const MissingReference&) {
    return FieldValue{MissingValue{}};  // a getter that dereferenced an unset reference
  } catch (const std::exception& e) {
    error = path.text + ": " + e.what();
    return std::nullopt;
  }
}

// Nothing is returned only when the path fails to resolve; a missing value still comes back as the
// text describe gives it.
std::optional<std::string> read_path(Engine& engine, const ValuePath& path, std::string& error) {
  auto v = resolve_path(engine, path, error);
  if (!v) return std::nullopt;
  return describe(*v);
}

namespace {
bool names_script_class(Engine& engine, const std::string& place) {
  // `Car[1].wheel` and `Car.wheel` both reduce to `Car`; a place with neither sign is taken whole.
  const std::string root = place.substr(0, place.find_first_of(".["));
  return find_instance(engine, root, 0) || engine.session().has_class(root);
}
}  // namespace

// Needs no engine, so it can test only the form of an @ path. Other places are accepted here,
// because whether they name a class, tag or object shows only in find_place.
std::optional<std::string> check_place(const std::string& place) {
  if (place.empty()) return std::string("expected a place, got ''");
  if (place[0] != '@') return std::nullopt;
  std::string error;
  if (!parse_value_path(place, error)) return error;
  return std::nullopt;
}

GameObject* find_place(Engine& engine, const std::string& place, std::string& error) {
  // Once a place starts with @ or a script class it is resolved as a path only; a failure there
  // does not fall back to the tag and name lookups below.
  if (!place.empty() && (place[0] == '@' || names_script_class(engine, place))) {
    auto path = parse_value_path(place, error);
    if (!path) return nullptr;
    auto v = resolve_path(engine, *path, error);
    if (!v) return nullptr;
    if (auto** g = std::get_if<GameObject*>(&v->v)) return *g;
    // A component stands for the object it sits on, so a bare class name gives the object of its
    // first live instance.
    if (auto** c = std::get_if<Component*>(&v->v)) return &(*c)->object();
    error = std::holds_alternative<MissingValue>(v->v) ? place + " is none" : place + " is " + what_kind(*v) + ", not an object";
    return nullptr;
  }
  if (place.find('/') == std::string::npos)
    if (GameObject* g = engine.find_with_tag(place)) return g;
  if (GameObject* g = engine.find(place)) return g;
  error = "no script class, active tag or active object named '" + place + "'";
  return nullptr;
}

}  // namespace rc
