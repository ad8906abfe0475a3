// The commands that need nothing but the engine: time, waiting, buttons, operations,
// expectations, the clock, reachability, focus, screenshots.
#include <filesystem>

#include "app/commands.hpp"
#include "app/script_access.hpp"
#include "app/value_path.hpp"
#include "engine/engine.hpp"
#include "engine/prefs.hpp"
#include "engine/ui.hpp"

namespace rc {

namespace {

using Args = std::vector<std::string>;

// Only the form of the name is checked here. Whether the class or the operation exists shows when
// the step runs, since there is no engine at read time.
std::optional<std::string> check_member(const std::string& text) {
  if (!parse_member_path(text)) return "expected Class.member, got '" + text + "'";
  return std::nullopt;
}

// Splits a trailing "within S" off; returns the seconds (default 60).
double take_within(Args& args) {
  // `PATH VALUE within 5` shrinks to `PATH VALUE` and gives 5. The number is not tested again,
  // because the check of wait-until has already put it through expect_number.
  if (args.size() >= 2 && args[args.size() - 2] == "within") {
    const double s = number_arg(args.back());
    args.resize(args.size() - 2);
    return s;
  }
  return 60.0;
}

// Looks the key up among the stored entries. A key that has no entry reads as "0", so a preference
// that was not yet written is compared as zero rather than reported as an error.
std::string pref_text(Prefs& prefs, const std::string& key) {
  for (const auto& e : prefs.entries())
    if (e.key == key) return e.text;
  return "0";
}

// Each item begins with a line break, so the list can follow a colon directly in a failure
// message.
std::string joined(const std::vector<std::string>& items) {
  std::string s;
  for (const auto& i : items) s += "\n  " + i;
  return s.empty() ? " (none)" : s;
}

// A trailing "within D" of `expect PATH VALUE`: the tolerance for numbers.
std::optional<double> take_tolerance(Args& args) {
  // Needs exactly four words, as in `PATH 5 within 0.5`. For pref the third word is where VALUE
  // belongs, so it is not read as the start of a tolerance. check_expect_subject makes the same
  // test, and the two must stay in step, or a line would be checked in one form and run in
  // another.
  if (args.size() == 4 && args[2] == "within" && args[0] != "pref") {
    const double d = number_arg(args[3]);
    args.resize(2);
    return d;
  }
  return std::nullopt;
}

// The condition behind `wait-until` and `expect` for one subject.
std::function<bool(RunContext&, std::string&)> condition_for(const Args& a, std::string& what,
                                                             std::optional<double> within = std::nullopt) {
  // Relies on check_subject having counted the words, since a[1] and a[2] are read without a test.
  // Each branch copies what it needs into the returned function, which runs later, when the
  // argument list may be gone. The subject words are tried before the value path, so a path
  // spelled just like one of them cannot be reached.
  if (a[0] == "scene") {
    const std::string name = a[1];
    what = "scene " + name;
    // A scene counts as entered once its scripts have started, i.e. after its first frame.
    return [name](RunContext& ctx, std::string& got) {
      got = ctx.engine.scenes().active_name();
      return got == name && ctx.engine.frames_in_scene() >= 1;
    };
  }
  if (a[0] == "log") {
    const std::string text = a[1];
    what = "log \"" + text + "\"";
    return [text](RunContext& ctx, std::string& got) {
      got = "no such line";
      return ctx.engine.log().contains(text);
    };
  }
  if (a[0] == "pref") {
    const std::string key = a[1], value = a[2];
    what = "pref " + key + " " + value;
    // The preference is read again on every call, so a wait sees a value written after the step
    // began.
    return [key, value](RunContext& ctx, std::string& got) {
      got = pref_text(ctx.prefs, key);
      return values_equal(value, got);
    };
  }
  if (a[0] == "timescale") {
    const std::string value = a[1];
    what = "timescale " + value;
    return [value](RunContext& ctx, std::string& got) {
      // The scale goes through describe as a field value, which gives values_equal a text to set
      // against the word from the script.
      got = describe(FieldValue{ctx.engine.time().scale()});
      return values_equal(value, got);
    };
  }
  // The path was parsed once at read time, so it is dereferenced straight away and the error text
  // goes unused.
  std::string unused;
  const ValuePath path = *parse_value_path(a[0], unused);
  const std::string value = a[1];
  what = path.text + " " + value;
  // Puts the tolerance into the failure text, for example `PATH 5 within 0.5`. Only `expect`
  // passes one; the `within` of wait-until is a time and is added by wait_until_step.
  if (within) what += " within " + seconds_text(*within);
  return [path, value, within](RunContext& ctx, std::string& got) {
    std::string error;
    auto v = read_path(ctx.engine, path, error);
    // A path that cannot be read just now is no hard error: the reason becomes what was seen and
    // the condition is false. wait-until therefore keeps polling until the object turns up, while
    // `expect` fails with that reason.
    got = v ? *v : error;
    return v && values_equal(value, *v, within);
  };
}

// The word counts demanded here are what make the indexing in condition_for valid, so a new
// subject needs a branch in both.
std::optional<std::string> check_subject(const Args& a, bool allow_pref) {
  // Reached by `wait-until within 5`: once the time is split off, no word is left.
  if (a.empty()) return std::string("missing what to check");
  if (a[0] == "scene" || a[0] == "log") {
    if (a.size() != 2) return "'" + a[0] + "' takes one value";
    return std::nullopt;
  }
  if (a[0] == "timescale") {
    if (a.size() != 2) return std::string("'timescale' takes one value");
    return expect_number(a[1], "timescale");
  }
  if (a[0] == "pref") {
    if (!allow_pref) return std::string("pref is not a wait-until subject");
    if (a.size() != 3) return std::string("'pref' takes KEY VALUE");
    return std::nullopt;
  }
  // Only the path's form is checked. The value may be any text, because the type of the field is
  // not known until it is read from a running scene.
  std::string error;
  if (!parse_value_path(a[0], error)) return error;
  if (a.size() != 2) return "'" + a[0] + "' takes one value";
  return std::nullopt;
}

// `expect PATH VALUE [within D]`; the other subjects take no tolerance.
std::optional<std::string> check_expect_subject(const Args& args) {
  // Works on a copy, so that the tolerance can be cut off and the remaining two words go through
  // the same check_subject as a plain subject.
  Args a = args;
  if (a.size() == 4 && a[2] == "within" && a[0] != "pref") {
    if (auto bad = expect_number(a[3], numbers::tolerance)) return bad;
    // Without this test the tolerance on a scene, log or timescale line would be cut off below and
    // the line accepted.
    if (a[0] == "scene" || a[0] == "log" || a[0] == "timescale") return "'" + a[0] + "' takes no tolerance";
    a.resize(2);
  }
  return check_subject(a, true);
}

// Searches the pressable buttons for one whose click is bound to the operation and returns the
// first that can be reached. When the matches are all covered it returns null and leaves in
// `covered` a phrase naming the button and what lies over it, which `press` puts in its message;
// with no match at all `covered` stays empty.
Button* find_bound_button(Engine& engine, const MemberPath& op, const std::optional<Arg>& arg, std::string& covered) {
  Button* covered_button = nullptr;
  for (Button* b : engine.components<Button>()) {
    if (!b->pressable()) continue;
    for (const Binding& bind : b->on_click) {
      Component* t = bind.target.get_if();
      // The binding's target may no longer exist, so it is tested before its class is compared.
      if (!t || t->kind() != op.cls || bind.operation != op.member) continue;
      // With no ARG in the script, a binding of the operation matches whatever argument it
      // carries.
      if (arg && !same_arg(*arg, bind.arg)) continue;
      if (button_reachable(engine, *b, &covered)) return b;
      // The search goes on after a covered match, because another button bound to the same
      // operation may be within reach.
      covered_button = b;
    }
  }
  if (covered_button) covered = covered_button->object().path() + " is covered by " + covered;
  return nullptr;
}

}  // namespace

// In each entry the check runs at read time and refuses bad words, which lets `make` index and
// parse them without testing again. `make` builds a new step for each use, and a step that spans
// frames keeps its progress in its own mutable captures, so two uses of a command do not share
// state.
void register_core_commands(CommandRegistry& r) {
  r.add("frames", {1, 1, "frames N",
                   [](const Args& a) -> std::optional<std::string> {
                     return expect_number(a[0], numbers::frames);
                   },
                   [](const Args& a) -> Step {
                     // The check has parsed the same text as a whole number of at most 5184000, so
                     // stoll neither throws nor overflows.
                     long long left = std::stoll(a[0]);
                     return [left](RunContext&) mutable {
                       // A step is called before each frame, so `frames 2` answers wait twice and
                       // is done on the third call, after two frames. `frames 0` is done at once.
                       if (left <= 0) return StepResult::ok();
                       --left;
                       return StepResult::wait();
                     };
                   }});

  r.add("wait", {1, 1, "wait S", [](const Args& a) { return expect_number(a[0], numbers::seconds); },
                 [](const Args& a) -> Step {
                   const double seconds = number_arg(a[0]);
                   double until = -1.0;
                   return [seconds, until](RunContext& ctx) mutable {
                     const double now = ctx.engine.time().unscaled_time();
                     // The end is fixed at the first call, when the step really starts. The
                     // negative start value marks it as not yet set.
                     if (until < 0.0) until = now + seconds;
                     // The small margin keeps rounding in the summed frame times from costing an
                     // extra frame.
                     return now + 1e-9 >= until ? StepResult::ok() : StepResult::wait();
                   };
                 }});

  r.add("wait-until", {2, 4, "wait-until scene NAME | log \"TEXT\" | PATH VALUE [within S]",
                       [](const Args& args) -> std::optional<std::string> {
                         Args a = args;
                         // The time must come off before check_subject counts the words:
                         // `wait-until PATH 3 within 10` is checked as `PATH 3`.
                         if (a.size() >= 2 && a[a.size() - 2] == "within") {
                           if (auto bad = expect_number(a.back(), numbers::seconds)) return bad;
                           a.resize(a.size() - 2);
                         }
                         return check_subject(a, true);
                       },
                       [](const Args& args) -> Step {
                         Args a = args;
                         const double within = take_within(a);
                         std::string what;
                         auto cond = condition_for(a, what);
                         return wait_until_step(cond, within, what);
                       }});

  // `expect` needs the registry for the kinds other subsystems add (`expect ad ...`).
  const CommandRegistry* self = &r;
  r.add("expect",
        {1, 8, "expect scene NAME | pref KEY VALUE | PATH VALUE [within D] | log \"TEXT\" | timescale X | volume X | position PLACE X Y Z | yaw PLACE DEG",
         [self](const Args& a) -> std::optional<std::string> {
           // The kind is looked up when a line is checked, not at registration, because other
           // subsystems add theirs after this function has run. A kind found here takes precedence
           // over a value path of the same name.
           if (const CommandSpec* extra = self->find_expect(a[0])) {
             // The added command sees its arguments without the kind, and its limits count them
             // that way: `expect ad none` has one argument.
             const Args rest(a.begin() + 1, a.end());
             const int n = static_cast<int>(rest.size());
             if (n < extra->min_args || n > extra->max_args) return "usage: " + extra->usage;
             return extra->check ? extra->check(rest) : std::nullopt;
           }
           return check_expect_subject(a);
         },
         [self](const Args& args) -> Step {
           // Makes the same choice as the check, so the words reach the `make` that belongs to the
           // check they passed.
           if (const CommandSpec* extra = self->find_expect(args[0])) return extra->make(Args(args.begin() + 1, args.end()));
           Args a = args;
           const std::optional<double> within = take_tolerance(a);
           std::string what;
           auto cond = condition_for(a, what, within);
           // Judges once, on the first call, and never waits. Use wait-until for something that
           // takes frames to come true.
           return [cond, what](RunContext& ctx) {
             std::string got;
             if (cond(ctx, got)) return StepResult::ok();
             return StepResult::fail("expected " + what + ", got " + got);
           };
         }});

  r.add("press", {1, 2, "press Class.operation [ARG]", [](const Args& a) { return check_member(a[0]); },
                  [](const Args& a) -> Step {
                    const MemberPath op = *parse_member_path(a[0]);
                    std::optional<Arg> arg;
                    // The argument stays unset when none is given, which find_bound_button takes
                    // as a match for any, unlike an empty Arg.
                    if (a.size() > 1) arg = parse_arg(a[1]);
                    const std::string shown = a.size() > 1 ? a[0] + " " + a[1] : a[0];
                    return [op, arg, shown](RunContext& ctx) {
                      std::string covered;
                      Button* b = find_bound_button(ctx.engine, op, arg, covered);
                      if (!b) {
                        // The failure names what covers the button, if a match was found but
                        // covered, and lists the visible buttons, so a wrong name can be told from
                        // a wrong screen.
                        return StepResult::fail("expected a visible, interactable button bound to " + shown +
                                                ", got " + (covered.empty() ? "none" : covered) +
                                                "; visible buttons:" + joined(describe_visible_buttons(ctx.engine)));
                      }
                      b->click();
                      return StepResult::ok();
                    };
                  }});

  r.add("tap", {1, 1, "tap OBJECT/PATH", nullptr, [](const Args& a) -> Step {
                  const std::string path = a[0];
                  return [path](RunContext& ctx) {
                    GameObject* g = ctx.engine.find(path, true);
                    if (!g) return StepResult::fail("expected an object at " + path + ", got none");
                    Widget* w = g->get<Widget>();
                    // One lookup serves both kinds. If the object has no widget, w is null and
                    // both casts give null, so the test below catches that case too.
                    auto* b = dynamic_cast<Button*>(w);
                    auto* t = dynamic_cast<Toggle*>(w);
                    if (!b && !t) return StepResult::fail("expected a button or toggle at " + path + ", got an object without one");
                    std::string covered;
                    const bool can = b ? button_reachable(ctx.engine, *b, &covered) : t->interactable && t->visible();
                    // With nothing recorded as the cover, the message shows the widget's own
                    // script value instead, or "?" if it has none.
                    if (!can)
                      return StepResult::fail("expected a pressable " + std::string(b ? "button" : "toggle") + " at " + path + ", got " +
                                              (covered.empty() ? std::string(w->script_value().value_or("?")) : "covered by " + covered));
                    if (b) {
                      b->click();
                    } else {
                      t->set_on(t->group.empty() ? !t->is_on() : true);  // a grouped toggle turns on, as a tap does
                    }
                    return StepResult::ok();
                  };
                }});

  // The check allows the general range of -1e9 to 1e9, as the slider's own limits cannot be known
  // before the scene is running.
  r.add("slide", {2, 2, "slide OBJECT/PATH VALUE", [](const Args& a) { return expect_number(a[1], "slider value"); },
                  [](const Args& a) -> Step {
                    const std::string path = a[0];
                    const double v = number_arg(a[1]);
                    return [path, v](RunContext& ctx) {
                      GameObject* g = ctx.engine.find(path, true);
                      // A missing object and an object without a slider end in the same message.
                      Slider* s = g ? g->get<Slider>() : nullptr;
                      if (!s) return StepResult::fail("expected a slider at " + path + ", got none");
                      if (!s->interactable || !s->visible()) return StepResult::fail("expected a visible, interactable slider at " + path + ", got a hidden or disabled one");
                      s->set_value(static_cast<float>(v));  // as a drag to that value would
                      return StepResult::ok();
                    };
                  }});

  r.add("call", {1, 2, "call Class.operation [ARG]", [](const Args& a) { return check_member(a[0]); },
                 [](const Args& a) -> Step {
                   const MemberPath op = *parse_member_path(a[0]);
                   // A missing ARG becomes an empty Arg that is passed on to the operation,
                   // whereas for `press` it means any argument.
                   const Arg arg = a.size() > 1 ? parse_arg(a[1]) : Arg{};
                   return [op, arg](RunContext& ctx) {
                     // Goes straight to the component, with no button involved, so it works where
                     // nothing on screen leads to the operation. `press` is the one that proves a
                     // player could get there.
                     Component* c = find_instance(ctx.engine, op.cls, op.instance);
                     if (!c) return StepResult::fail("expected a live " + op.cls + ", got none in scene '" + ctx.engine.scenes().active_name() + "'");
                     // A false result means the class has no operation of that name, which the
                     // read-time check could not tell.
                     if (!ctx.engine.call_operation(*c, op.member, arg))
                       return StepResult::fail("expected an operation " + op.cls + "." + op.member + ", got none");
                     return StepResult::ok();
                   };
                 }});

  // Days and hours may be fractions but not negative, so the command can only move the clock
  // forward.
  r.add("clock", {2, 3, "clock advance DAYS [HOURS]",
                  [](const Args& a) -> std::optional<std::string> {
                    if (a[0] != "advance") return "unknown clock action '" + a[0] + "'";
                    if (auto bad = expect_number(a[1], numbers::days)) return bad;
                    if (a.size() > 2) return expect_number(a[2], numbers::hours);
                    return std::nullopt;
                  },
                  [](const Args& a) -> Step {
                    const double days = number_arg(a[1]);
                    const double hours = a.size() > 2 ? number_arg(a[2]) : 0.0;
                    return [days, hours](RunContext& ctx) {
                      // The two parts add up: `clock advance 1 6` moves it by 86400 + 21600 =
                      // 108000 seconds in one step.
                      ctx.engine.clock().advance_seconds(days * 86400.0 + hours * 3600.0);
                      return StepResult::ok();
                    };
                  }});

  r.add("net", {1, 1, "net online|offline",
                [](const Args& a) -> std::optional<std::string> {
                  if (a[0] != "online" && a[0] != "offline") return "expected online or offline, got '" + a[0] + "'";
                  return std::nullopt;
                },
                [](const Args& a) -> Step {
                  // One comparison is enough, since the check lets only the two words through.
                  const bool online = a[0] == "online";
                  return [online](RunContext& ctx) {
                    // Online is always given as a local-area connection; the command has no word
                    // for another kind.
                    ctx.engine.app().set_reachability(online ? Reachability::via_local_area : Reachability::not_reachable);
                    return StepResult::ok();
                  };
                }});

  r.add("app", {1, 1, "app background|foreground",
                [](const Args& a) -> std::optional<std::string> {
                  if (a[0] != "background" && a[0] != "foreground")
                    return "expected background or foreground, got '" + a[0] + "'";
                  return std::nullopt;
                },
                [](const Args& a) -> Step {
                  const bool focused = a[0] == "foreground";
                  return [focused](RunContext& ctx) {
                    // Background and foreground are played as losing and regaining focus.
                    ctx.engine.set_focus(focused);
                    return StepResult::ok();
                  };
                }});

  r.add("screenshot", {1, 1, "screenshot FILE.png",
                       [](const Args& a) -> std::optional<std::string> {
                         // Five characters are the least that leave a name before the ending, as
                         // in "a.png". The length test must come first: for a shorter text the
                         // subtraction would wrap round and substr would throw. The ending is
                         // matched in lower case only.
                         if (a[0].size() < 5 || a[0].substr(a[0].size() - 4) != ".png") return "expected a .png file name, got '" + a[0] + "'";
                         return std::nullopt;
                       },
                       [](const Args& a) -> Step {
                         const std::string file = a[0];
                         return [file](RunContext& ctx) {
                           if (!ctx.screenshot) {
                             // The step must still return a failure, since a success would claim a
                             // picture that was not taken; the flag is what marks the run as
                             // skipped.
                             ctx.skipped = true;
                             return StepResult::fail("expected screenshot " + file + ", got nothing rendered in this run");
                           }
                           const std::filesystem::path path(file);  // relative to the working directory
                           std::string error;
                           if (!ctx.screenshot(path.string(), error)) return StepResult::fail("expected screenshot " + path.string() + ", got " + error);
                           ctx.engine.log().info("screenshot written: " + path.string());
                           return StepResult::ok();
                         };
                       }});

  // A test aid: the game itself starts at its first scene.
  r.add("load-scene", {1, 1, "load-scene NAME", nullptr, [](const Args& a) -> Step {
                         const std::string name = a[0];
                         bool requested = false;
                         return [name, requested](RunContext& ctx) mutable {
                           // The first call asks for the scene and later calls wait for it.
                           // Returning wait right after the request keeps the frame count from
                           // being read in the same call, when it could still be that of the scene
                           // being left.
                           if (!requested) {
                             // The name is tested here because the read-time check is given only
                             // the words, not the engine and its scenes.
                             if (ctx.engine.scenes().index_of(name) < 0) return StepResult::fail("expected a scene named " + name + ", got none");
                             ctx.engine.scenes().load(name);
                             requested = true;
                             return StepResult::wait();
                           }
                           // Done once the scene has run its first frame.
                           return ctx.engine.frames_in_scene() >= 1 ? StepResult::ok() : StepResult::wait();
                         };
                       }});

  r.add("quit", {0, 0, "quit", nullptr, [](const Args&) -> Step {
                   return [](RunContext& ctx) {
                     // Only raises the flag in the context; the step itself stops nothing and
                     // counts as done.
                     ctx.quit = true;
                     return StepResult::ok();
                   };
                 }});
}

}  // namespace rc
