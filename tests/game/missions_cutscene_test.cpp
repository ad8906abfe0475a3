// The mission cutscenes and typed story text on small hand-built scenes: what a cutscene takes
// from the player and gives back, when, and how pausing and skipping change that.
#include "engine/ui_build.hpp"
#include "game/missions/Cutscen.hpp"
#include "game/missions/UITextTypeWriter.hpp"
#include "game/missions/cutscene11.hpp"
#include "packages/waypoints/waypoint_follower.hpp"
#include "tests/game/mission_fixture.hpp"

namespace rc::testing {
namespace {

// Plays cutscenes and typed text on scenes built by hand, with no level loaded, and checks the
// state after measured stretches of game time. CutsceneStage makes the manager, the player and the
// parts a cutscene takes away; cutscene() wires an inactive one with a clip from clip(), play()
// switches it on, and held() and handed_back() read the outcome. Typed sets up one label with a
// typewriter on it in the same way.
AnimationClip clip(float seconds) {
  AnimationClip c;
  c.name = "clip";
  c.length = seconds;
  return c;
}

// A manager with the parts cutscenes touch, a frozen-able player car, its camera and control.
struct CutsceneStage {
  // Declared first, so it is destroyed last; the pointers below refer to objects its engine owns.
  MissionFixture f;
  GameManager* gm = nullptr;
  GameObject* player = nullptr;
  GameObject* cam = nullptr;
  GameObject* control = nullptr;

  CutsceneStage() {
    GameObject& holder = f.engine.create("GameManager");
    gm = &holder.add<GameManager>();
    gm->hud_Canvas = &f.engine.create("hud");
    gm->drive_Canvas = &f.engine.create("drive");
    gm->FadeinScreen = &f.engine.create("fade");
    gm->FadeinScreen->set_active(false);
    // Short enough to be over within the 1 s the skip test waits for it.
    gm->Fadeinclip = clip(0.5f);
    f.shared().Instance = gm;
    player = &f.engine.create("Player");
    player->tag = "Player";
    player->add<Rigidbody>(RigidbodyDef{.mass = 1000.0f});
    cam = &f.engine.create("PlayerCam");
    control = &f.engine.create("Controls");
    f.frames(1);
  }
  bool handed_back() const {
    return !player->need<Rigidbody>().is_kinematic() && cam->active_self() && control->active_self() &&
           gm->hud_Canvas->active_self() && gm->drive_Canvas->active_self();
  }
  // Not the opposite of handed_back(): each wants all five parts in its state, so a half-done
  // change satisfies neither.
  bool held() const {
    return player->need<Rigidbody>().is_kinematic() && !cam->active_self() && !control->active_self() &&
           !gm->hud_Canvas->active_self() && !gm->drive_Canvas->active_self();
  }
  // A cutscene root; the controller sits on it or on a separate object outside it.
  Cutscen& cutscene(float seconds, bool on_root = true) {
    GameObject& root = f.engine.create("Cutscene");
    // Inactive before the component is added, so nothing starts until play(), when the fields are
    // filled in.
    root.set_active(false);
    GameObject& holder = on_root ? root : f.engine.create("CutsceneController");
    if (!on_root) holder.set_active(false);
    Cutscen& c = holder.add<Cutscen>();
    c.Cutscens = &root;
    c.Player = player;
    c.Playercam = cam;
    c.controle = control;
    c.anim = clip(seconds);
    c.gm = gm;
    return c;
  }
  void play(Cutscen& c) {
    c.Cutscens->set_active(true);
    c.object().set_active(true);
    f.frames(1);
  }
};

TEST(Cutscene, HoldsThePlayerForItsClipThenHandsBackAndFadesIn) {
  CutsceneStage s;
  Cutscen& c = s.cutscene(2.0f);
  s.play(c);
  EXPECT_TRUE(s.held());
  // 1.9 s is still inside the 2 s clip; the 0.15 s below brings it to 2.05 s, past the end.
  s.f.seconds(1.9);
  EXPECT_TRUE(s.held());
  EXPECT_TRUE(c.Cutscens->active_self());
  s.f.seconds(0.15);
  EXPECT_TRUE(s.handed_back());
  EXPECT_FALSE(c.Cutscens->active_self());
  EXPECT_TRUE(s.gm->FadeinScreen->active_self());
}

TEST(Cutscene, AZeroLengthClipHandsBackOnTheNextFrame) {
  CutsceneStage s;
  Cutscen& c = s.cutscene(0.0f);
  c.Cutscens->set_active(true);
  s.f.frames(1);
  s.f.frames(1);
  EXPECT_TRUE(s.handed_back());
}

TEST(Cutscene, PausingHoldsTheClipWhereItStood) {
  CutsceneStage s;
  Cutscen& c = s.cutscene(2.0f);
  s.play(c);
  s.f.seconds(1.0);
  s.f.engine.time().set_scale(0.0f);
  s.f.seconds(5.0);
  EXPECT_TRUE(s.held());
  s.f.engine.time().set_scale(1.0f);
  s.f.seconds(0.9);
  EXPECT_TRUE(s.held());
  s.f.seconds(0.15);
  EXPECT_TRUE(s.handed_back());
}

// Skip hands back at once; whether the clip's end hands back a second time depends on where the
// controller sits: its routine ends with its object.
TEST(Cutscene, SkipHandsBackAtOnceAndTheClipEndRepeatsItOnlyForAControllerOutsideTheRoot) {
  for (bool on_root : {true, false}) {
    CutsceneStage s;
    Cutscen& c = s.cutscene(3.0f, on_root);
    s.play(c);
    s.f.seconds(0.5);
    s.f.call(c, "skip");
    EXPECT_TRUE(s.handed_back()) << on_root;
    EXPECT_FALSE(c.Cutscens->active_self());
    EXPECT_TRUE(s.gm->FadeinScreen->active_self());
    s.f.seconds(1.0);
    EXPECT_FALSE(s.gm->FadeinScreen->active_self()) << "the skip's fade-in is over";
    s.gm->hud_Canvas->set_active(false);  // say a panel took the HUD meanwhile
    // 0.5 + 1.0 + 1.6 = 3.1 s, just past the 3 s clip. On the root, the skip switched the
    // controller off and its routine with it, so the HUD stays hidden. Outside it the routine runs
    // on, shows the HUD again and starts a second fade-in, which at 0.5 s long is still up.
    s.f.seconds(1.6);
    EXPECT_EQ(s.gm->FadeinScreen->active_self(), !on_root) << on_root;
    EXPECT_EQ(s.gm->hud_Canvas->active_self(), !on_root) << on_root;
  }
}

TEST(Cutscene, AMissingReferenceStopsTheStepAndIsLogged) {
  CutsceneStage s;
  Cutscen& c = s.cutscene(1.0f);
  // The step freezes the body and hides the camera before it reaches the controls; what was done
  // by then is not undone.
  c.controle.reset();
  s.play(c);
  EXPECT_TRUE(s.player->need<Rigidbody>().is_kinematic());
  EXPECT_FALSE(s.cam->active_self());
  EXPECT_TRUE(s.control->active_self()) << "the step stopped before it";
  EXPECT_TRUE(s.f.logged("Cutscen.on_start"));
}

TEST(RaceCutscene, SetsTheOpponentsOffAndHandsBackWithoutAFadeIn) {
  CutsceneStage s;
  GameObject& root = s.f.engine.create("RaceCutscene");
  root.set_active(false);
  cutscene11& c = root.add<cutscene11>();
  c.Cutscens = &root;
  c.Playercam = s.cam;
  c.controle = s.control;
  c.anim = clip(1.5f);
  c.gm = s.gm;
  AudioSource& race_sound = s.f.engine.create("RaceSound").add<AudioSource>();
  race_sound.set_enabled(false);
  c.abc = &race_sound;
  std::vector<WaypointFollower*> followers;
  for (int k = 0; k < 3; ++k) {
    GameObject& opponent = s.f.engine.create("Opponent " + std::to_string(k));
    WaypointFollower& w = opponent.add<WaypointFollower>();
    // Off at the start, as is the race sound, so the checks after the clip show that its end
    // switched them on.
    w.set_enabled(false);
    followers.push_back(&w);
    c.enemy.emplace_back(&opponent);
  }
  s.player->need<Rigidbody>().set_kinematic(true);  // as the race trigger leaves it
  root.set_active(true);
  s.f.frames(1);
  EXPECT_TRUE(s.held());
  s.f.seconds(1.4);
  EXPECT_FALSE(followers[0]->enabled());
  s.f.seconds(0.15);
  EXPECT_TRUE(s.handed_back());
  EXPECT_FALSE(root.active_self());
  for (WaypointFollower* w : followers) EXPECT_TRUE(w->enabled());
  EXPECT_TRUE(race_sound.enabled());
  EXPECT_FALSE(s.gm->FadeinScreen->active_self());
}

// ---- typed story text ----

struct Typed {
  MissionFixture f;
  Text* label = nullptr;
  Typed(const std::string& story, float wait) {
    GameObject& canvas = add_canvas(f.engine, "Canvas");
    label = &add_text(canvas, "Story", {.text = story});
    // Hidden before the typewriter is added, so it cannot start typing before wait is set and the
    // test shows the label.
    label->object().set_active(false);
    label->object().add<UITextTypeWriter>().wait = wait;
  }
};

TEST(TypedStory, TypesOneCharacterPerWaitFromWhenItFirstShows) {
  Typed t("Go, é!", 0.5f);
  t.f.seconds(2.0);
  EXPECT_EQ(t.label->text, "Go, é!") << "nothing happens while hidden";
  t.label->object().set_active(true);
  EXPECT_EQ(t.label->text, "G");
  // The first character comes with the showing itself, the next at 0.5, 1.0, 1.5 s and so on. The
  // extra 0.02 s keeps each check just past a turn: 0.52 s gives 2 characters, 1.52 s gives 4,
  // 2.02 s gives 5.
  t.f.seconds(0.52);
  EXPECT_EQ(t.label->text, "Go");
  t.f.seconds(1.0);
  EXPECT_EQ(t.label->text, "Go, ");
  t.f.seconds(0.5);
  EXPECT_EQ(t.label->text, "Go, é") << "a character of two bytes comes whole";
  t.f.seconds(0.5);
  EXPECT_EQ(t.label->text, "Go, é!");
  t.f.seconds(2.0);
  EXPECT_EQ(t.label->text, "Go, é!");
}

TEST(TypedStory, HoldsWhilePausedAndStopsForGoodWithItsObject) {
  Typed t("abcdef", 0.25f);
  t.label->object().set_active(true);
  t.f.seconds(0.27);
  EXPECT_EQ(t.label->text, "ab");
  t.f.engine.time().set_scale(0.0f);
  t.f.seconds(3.0);
  EXPECT_EQ(t.label->text, "ab");
  t.f.engine.time().set_scale(1.0f);
  // Running time is now 0.27 + 0.25 = 0.52 s, past the turn at 0.5 s, so a third character is due;
  // the 3 s of pause do not count.
  t.f.seconds(0.25);
  EXPECT_EQ(t.label->text, "abc");
  t.label->object().set_active(false);
  t.f.seconds(1.0);
  t.label->object().set_active(true);
  t.f.seconds(1.0);
  EXPECT_EQ(t.label->text, "abc") << "a later showing does not start it again";
}

TEST(TypedStory, AnEmptyStoryLeavesTheLabelEmpty) {
  Typed t("", 0.1f);
  t.label->object().set_active(true);
  t.f.frames(2);
  EXPECT_EQ(t.label->text, "");
  // The count covers the whole engine: an empty story must leave no routine waiting behind it.
  EXPECT_EQ(t.f.engine.routine_count(), 0u);
}

}  // namespace
}  // namespace rc::testing
