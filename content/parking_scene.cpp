// "SampleScene 2", the parking mode: the lot, the forty level roots (all inactive; the manager
// wakes the chosen one), the three cars, the chase, crash and fly-through cameras, fireworks,
// sounds, and the play, skip, pause, completion and failure panels.
#include <algorithm>

#include "content/menu_ui.hpp"
#include "content/parking_levels.hpp"
#include "content/parking_parts.hpp"
#include "content/scenes.hpp"
#include "engine/engine.hpp"
#include "engine/particles.hpp"
#include "content/car_paint.hpp"
#include "engine/prefs.hpp"
#include "game/core/saved_keys.hpp"
#include "game/parking/Gamemanager.hpp"
#include "game/parking/ParkingControls.hpp"
#include "game/parking/breaklights.hpp"
#include "game/parking/playerScript.hpp"
#include "packages/vehicle/car_builder.hpp"
#include "packages/vehicle/chase_camera.hpp"
#include "packages/vehicle/drive_controls.hpp"
#include "packages/vehicle/speed_readout.hpp"
#include "packages/vehicle/vehicle_controller.hpp"

namespace rc {

namespace {

// Each car in the colour a new player first sees it in.
constexpr glm::vec4 car_colors[car_count] = {
    {0.13f, 0.33f, 0.85f, 1.0f}, {0.12f, 0.62f, 0.24f, 1.0f}, {0.82f, 0.10f, 0.09f, 1.0f}};

// Both lists are filled in the same pass of the loop in build_cars, so entry i of each belongs to
// the same car. Keep them in step: the scene picks cars and lamps by that index.
struct Cars {
  std::vector<GameObject*> objects;
  std::vector<GameObject*> brake_lights;
};

// Makes every car up front and returns them all inactive; which one drives is settled later.
// bay_sound must already exist, since each car's contact script keeps a pointer to it.
Cars build_cars(Engine& engine, AudioSource& bay_sound) {
  Cars cars;
  for (int i = 0; i < car_count; ++i) {
    // The parking set-up is applied on top of the car's preset, and the lamps below take their
    // places from the result, so a change of body size moves them along with it.
    const CarTuning t = parking_setup(car_preset(i));
    GameObject& car = build_car(engine, t, "Car " + std::to_string(i + 1), nullptr, CarLook{car_colors[i], i});
    // In the garage's paint, which the level cars share for the whole run.
    wear_garage_paint(engine, car, i);
    car.tag = "Player";
    AudioSource& crash = car.add<AudioSource>();
    crash.clip = {"crash", 1.0f};
    playerScript& contacts = car.add<playerScript>();
    // All the cars share this one source. It sits on the manager's object and not on a car, so it
    // does not depend on which car is active.
    contacts.s1 = &bay_sound;
    // Two lamps at the tail, lit while the brake is applied.
    GameObject& lights = engine.create("BrakeLights", &car);
    // Measured from the car's own origin, with the tail at minus half the length. For a body 4 m
    // long and 1 m high whose bottom is at 0.3, this gives y = 0.3 + 0.62 = 0.92 and z = -2.01.
    // The extra centimetre sets the lamps just behind the tail and not level with it.
    lights.local_position = {0.0f, t.body_bottom + t.body_height * 0.62f, -t.length * 0.5f - 0.01f};
    // The step of 2 makes side take just -1 and 1. On a car 1.8 m wide the lamps land at x = -0.65
    // and 0.65, a quarter metre in from each flank.
    for (int side = -1; side <= 1; side += 2) {
      GameObject& lamp = engine.create(side < 0 ? "Left" : "Right", &lights);
      lamp.local_position = {static_cast<float>(side) * (t.width * 0.5f - 0.25f), 0.0f, 0.0f};
      lamp.add<MeshRenderer>(MeshDesc{MeshKind::box, {0.34f, 0.12f, 0.05f}},
                             Material{{1.0f, 0.05f, 0.03f, 1.0f}, TextureKind::none, {1.0f, 1.0f}, 1.0f});
    }
    // The parent is switched, not the lamps, so one call turns both on or off together.
    lights.set_active(false);
    car.set_active(false);
    cars.objects.push_back(&car);
    cars.brake_lights.push_back(&lights);
  }
  return cars;
}

// The two bursts differ in name and colour alone. The object is handed back inactive, so despite
// play_on_awake nothing is launched while the scene is being built; activating the object sets it
// off.
GameObject& fireworks(Engine& engine, const std::string& name, glm::vec4 color) {
  GameObject& o = engine.create(name);
  ParticleSystem& p = o.add<ParticleSystem>();
  p.effect = ParticleKind::fireworks;
  p.play_on_awake = true;
  p.rate = 30.0f;
  p.size = 0.35f;
  p.speed = 9.0f;
  p.color = color;
  o.set_active(false);
  return o;
}

// Each call adds a further source, even to a holder that has some already, so every clip keeps its
// own loop flag and volume. The manager's object ends up with five, which is why the callers store
// the returned reference instead of looking a source up by type.
AudioSource& sound(GameObject& holder, const std::string& clip, float length, bool loop = false) {
  AudioSource& s = holder.add<AudioSource>();
  s.clip = {clip, length};
  s.loop = loop;
  return s;
}

// A panel of the end screens: a backdrop that swallows taps and a card in the middle.
GameObject& end_card(Engine& engine, GameObject& canvas, const std::string& name, const std::string& title,
                     glm::vec4 title_color) {
  // The backdrop is what the caller gets back, and it reaches the card with child("Card"). That
  // name is therefore a contract with the completion and failure panels below.
  Image& backdrop = ui_modal(engine, canvas, name);
  // Right of the large banner, which takes the bottom left 480 units even on a 4:3 window.
  Image& card = ui_image(engine, backdrop.object(), "Card", centered({230.0f, 0.0f}, {460.0f, 430.0f}), palette::panel);
  ui_text(engine, card.object(), "Title", title, at({0.5f, 0.0f}, {0.0f, 26.0f}, {430.0f, 64.0f}), 46.0f, title_color,
          TextAlign::center, true);
  backdrop.object().set_active(false);
  return backdrop.object();
}

}  // namespace

// The order follows what each part needs: the manager and its sounds first, then the cars, which
// take the bay sound, then the camera rig and the levels, which take the cars. The panels bind
// their buttons to the manager, and ParkingControls comes last because it gathers pointers to
// buttons and cars made before it.
void build_parking_scene(Engine& engine) {
  Environment env;
  env.ambient = {0.42f, 0.44f, 0.50f};
  // The lot is 76 m across (twice lot_half_size), so a straight view from fence to fence ends
  // before the fog starts. Just the longest diagonals, about 107 m, reach into it.
  env.fog_start = 90.0f;
  env.fog_end = 260.0f;
  engine.environment() = env;
  GameObject& sun = engine.create("Sun");
  sun.set_euler({52.0f, -35.0f, 0.0f});
  sun.add<Light>();

  build_parking_lot(engine);

  GameObject& holder = engine.create("GameManager");
  Gamemanager& gm = holder.add<Gamemanager>();
  gm.height = 3.0f;
  gm.collectionSound = {"coin", 0.4f};
  gm.audioS = &sound(holder, "coin", 0.4f);
  AudioSource& music = sound(holder, "music", 30.0f, true);
  music.play_on_awake = true;
  music.volume = 0.6f;
  gm.music = &music;
  gm.s2 = &sound(holder, "win", 2.0f);
  // Looped because the horn lasts as long as it is held, which may be longer than the clip's 1.2
  // seconds.
  gm.hornn = &sound(holder, "horn", 1.2f, true);
  AudioSource& bay_sound = sound(holder, "fireworks", 2.5f);

  const Cars cars = build_cars(engine, bay_sound);
  // Added in car order, so an index into gm.player means the same car as an index into
  // cars.objects.
  for (GameObject* car : cars.objects) gm.player.emplace_back(car);
  // The cameras and controls follow the car the garage chose; an unknown number gets no car.
  const int chosen = std::clamp(engine.prefs().get_int(key::Cars), 0, car_count - 1);
  // The clamp keeps this index in range whatever was saved: 7 becomes 2 with three cars, and -1
  // becomes 0.
  GameObject& chosen_car = *cars.objects[static_cast<std::size_t>(chosen)];
  VehicleController& vehicle = chosen_car.need<VehicleController>();

  GameObject& brakes = engine.create("BrakeLights");
  breaklights& lights = brakes.add<breaklights>();
  // The three entries are written out by hand, so a change of car_count needs an edit here as well
  // as in car_colors.
  lights.lights = cars.brake_lights[0];
  lights.lights_3 = cars.brake_lights[1];
  lights.lights_2 = cars.brake_lights[2];

  // The chase rig carries the chase camera; the crash camera rides on it until a crash, when
  // the rig stops and the manager glides the crash camera to the obstacle.
  GameObject& rig = engine.create("DriveCam");
  // The car to follow is passed once, at construction, and the rig keeps to it; the choice made in
  // the garage is read when the scene is built.
  ChaseCamera& chase = rig.add<ChaseCamera>(chosen_car);
  chase.distance = 7.0f;
  chase.height = 3.2f;
  GameObject& crash_cam = engine.create("RACam", &rig);
  Camera& view = crash_cam.add<Camera>();
  view.field_of_view = 58.0f;
  gm.DriveCam = &rig;
  gm.RACam = &crash_cam;

  gm.fireWork = &fireworks(engine, "Fireworks", {1.0f, 0.8f, 0.2f, 1.0f});
  gm.fireWork2 = &fireworks(engine, "Fireworks2", {0.4f, 0.8f, 1.0f, 1.0f});

  const auto& levels = parking_levels();
  // Every level is built now, not on demand. Level numbers start at 1 while the list starts at 0,
  // so levelGameobj[4] is level 5. Each level gets the full list of cars, as its start marker has
  // to be able to place whichever one is driven.
  for (std::size_t i = 0; i < levels.size(); ++i)
    gm.levelGameobj.emplace_back(&build_parking_level(engine, static_cast<int>(i + 1), levels[i], cars.objects));

  // ---- the panels ----
  GameObject& canvas = ui_canvas(engine, "Canvas", 10);

  GameObject& play = ui_group(engine, canvas, "PlayPanel");
  gm.panelGamePlay = &play;
  // The pedals, wheel and speed readout are tied to the chosen car's controller alone, unlike
  // ParkingControls, which is given all the cars.
  GameObject& drive = build_drive_controls(engine, vehicle, &play);
  build_speed_readout(play, vehicle, at({0.5f, 1.0f}, {0.0f, -22.0f}, {230.0f, 72.0f}));
  // The start button is made inside build_drive_controls, so it has to be found by its name; a new
  // name there must be followed here.
  GameObject* start_button = drive.child("StartButton");
  gm.StartButton = start_button;
  // The operation is named as text, here and in the other buttons, so renaming one in the manager
  // is not caught by the compiler.
  Button& pause = ui_button(engine, play, "Pause", "", at({0.0f, 0.0f}, {22.0f, 22.0f}, {86.0f, 86.0f}), gm, "ClickPause", {},
                            palette::back);
  ui_image(engine, pause.object(), "Icon", fill(16.0f), palette::text, ImageStyle::sprite, "pause");
  Image& level_badge = ui_image(engine, play, "LevelBadge", at({0.5f, 0.0f}, {0.0f, 18.0f}, {220.0f, 80.0f}), palette::bar);
  ui_text(engine, level_badge.object(), "Caption", "LEVEL", at({0.5f, 0.0f}, {0.0f, 4.0f}, {200.0f, 28.0f}), 20.0f,
          palette::text_dim, TextAlign::center, true);
  gm.leverNum = &ui_text(engine, level_badge.object(), "leverNum", "", at({0.5f, 1.0f}, {0.0f, -4.0f}, {200.0f, 46.0f}), 40.0f,
                         palette::gold, TextAlign::center, true);
  Image& coin_badge = ui_image(engine, play, "CoinBadge", at({1.0f, 0.0f}, {-22.0f, 22.0f}, {200.0f, 70.0f}), palette::bar);
  ui_image(engine, coin_badge.object(), "Star", at({0.0f, 0.5f}, {12.0f, 0.0f}, {50.0f, 50.0f}), palette::gold,
           ImageStyle::sprite, "star");
  gm.cointext = &ui_text(engine, coin_badge.object(), "cointext", "0", at({1.0f, 0.5f}, {-16.0f, 0.0f}, {120.0f, 50.0f}),
                         38.0f, palette::text, TextAlign::right, true);
  // The builder binds a click to "horn" like any other button. That binding is removed below, or a
  // click would sound the horn on top of the press and release handling.
  Button& horn = ui_button(engine, play, "Horn", "HORN", at({1.0f, 0.5f}, {-40.0f, 40.0f}, {110.0f, 80.0f}), gm, "horn", {},
                           palette::neutral);
  horn.on_click.clear();  // the horn sounds while held: ParkingControls turns press and release into horn/horn2
  play.set_active(false);

  // Of the panels built here this is the one not switched off again, so it is up when the scene
  // opens, during the fly-through.
  GameObject& skip_panel = ui_group(engine, canvas, "SkipPanel");
  gm.SkipPanel = &skip_panel;
  Button& skip_fly = ui_button(engine, skip_panel, "Skip", "SKIP", at({1.0f, 1.0f}, {-30.0f, -30.0f}, {190.0f, 76.0f}), gm,
                               "SkipCameraAnim", {}, palette::go);
  ui_image(engine, skip_fly.object(), "Icon", at({1.0f, 0.5f}, {-12.0f, 0.0f}, {40.0f, 40.0f}), palette::text,
           ImageStyle::sprite, "next");
  Image& intro = ui_image(engine, skip_panel, "Intro", at({0.5f, 0.0f}, {0.0f, 26.0f}, {640.0f, 96.0f}), palette::bar);
  Text& intro_level = ui_text(engine, intro.object(), "Level", "", at({0.5f, 0.0f}, {0.0f, 6.0f}, {600.0f, 44.0f}), 36.0f,
                              palette::gold, TextAlign::center, true);
  Text& intro_name = ui_text(engine, intro.object(), "Name", "", at({0.5f, 1.0f}, {0.0f, -6.0f}, {600.0f, 38.0f}), 26.0f,
                             palette::text, TextAlign::center);
  // The chosen level's name, for the opening flight; the manager sets up the level itself.
  {
    const int n = engine.prefs().get_int(key::Parking);
    // A saved 0 shows level 1, and 45 shows level 40 with forty rows. The table must not be empty,
    // since std::clamp needs its lower bound to be no greater than its upper one.
    const int shown = std::clamp(n, 1, static_cast<int>(levels.size()));
    intro_level.text = "LEVEL " + std::to_string(shown);
    intro_name.text = levels[static_cast<std::size_t>(shown - 1)].name;
  }

  GameObject& pause_panel = ui_modal(engine, canvas, "PausePanel").object();
  {
    // Centred 230 units right of the middle and 460 wide, the card has its left edge on the
    // screen's centre line, like the end cards. The buttons start 86 units apart and are 72 high,
    // leaving gaps of 14; the last ends at 368 + 64 = 432 of 470.
    Image& card = ui_image(engine, pause_panel, "Card", centered({230.0f, 0.0f}, {460.0f, 470.0f}), palette::panel);
    ui_text(engine, card.object(), "Title", "PAUSED", at({0.5f, 0.0f}, {0.0f, 24.0f}, {400.0f, 60.0f}), 46.0f, palette::text,
            TextAlign::center, true);
    ui_button(engine, card.object(), "Resume", "RESUME", at({0.5f, 0.0f}, {0.0f, 110.0f}, {320.0f, 72.0f}), gm, "clickResume",
              {}, palette::go);
    ui_button(engine, card.object(), "Restart", "RESTART", at({0.5f, 0.0f}, {0.0f, 196.0f}, {320.0f, 72.0f}), gm,
              "clickRestare", {}, palette::neutral);
    ui_button(engine, card.object(), "Home", "HOME", at({0.5f, 0.0f}, {0.0f, 282.0f}, {320.0f, 72.0f}), gm, "clickHome", {},
              palette::back);
    ui_button(engine, card.object(), "MoreGames", "MORE GAMES", at({0.5f, 0.0f}, {0.0f, 368.0f}, {320.0f, 64.0f}), gm, "showAD",
              {}, palette::action);
  }
  pause_panel.set_active(false);
  gm.panelGamePaus = &pause_panel;

  GameObject& done = end_card(engine, canvas, "CompletePanel", "LEVEL COMPLETE!", palette::gold);
  {
    GameObject& card = *done.child("Card");
    ui_image(engine, card, "Star", at({0.5f, 0.0f}, {-70.0f, 112.0f}, {84.0f, 84.0f}), palette::gold, ImageStyle::sprite, "star");
    gm.coincmpletetext = &ui_text(engine, card, "coincmpletetext", "0", at({0.5f, 0.0f}, {40.0f, 112.0f}, {140.0f, 84.0f}),
                                  56.0f, palette::text, TextAlign::left, true);
    ui_text(engine, card, "Reward", "COINS EARNED", at({0.5f, 0.0f}, {0.0f, 200.0f}, {400.0f, 32.0f}), 22.0f,
            palette::text_dim, TextAlign::center, true);
    Button& next = ui_button(engine, card, "Next", "NEXT", at({0.5f, 1.0f}, {0.0f, -110.0f}, {300.0f, 76.0f}), gm, "clickNext",
                             {}, palette::go);
    gm.nextbtn50 = &next.object();
    // Retry after a finished level runs clickReset, while Retry after a crash and Restart in the
    // pause panel run clickRestare. Check which one applies before changing either.
    ui_button(engine, card, "Retry", "RETRY", at({0.5f, 1.0f}, {-110.0f, -24.0f}, {200.0f, 66.0f}), gm, "clickReset", {},
              palette::neutral);
    ui_button(engine, card, "Home", "HOME", at({0.5f, 1.0f}, {110.0f, -24.0f}, {200.0f, 66.0f}), gm, "clickHome", {},
              palette::back);
  }
  gm.panelGameCompleat = &done;

  GameObject& failed = end_card(engine, canvas, "FailPanel", "YOU CRASHED!", palette::danger);
  {
    GameObject& card = *failed.child("Card");
    ui_text(engine, card, "Hint", "Park without touching anything", at({0.5f, 0.0f}, {0.0f, 104.0f}, {430.0f, 36.0f}), 26.0f,
            palette::text_dim, TextAlign::center);
    // The spaces at the front of the caption push the words right to make room for the icon placed
    // at the button's left edge.
    Button& skip = ui_button(engine, card, "SkipLevel", "    SKIP LEVEL", at({0.5f, 0.0f}, {0.0f, 176.0f}, {360.0f, 76.0f}), gm,
                             "skipLevel", {}, palette::action);
    ui_button(engine, card, "Retry", "RETRY", at({0.5f, 1.0f}, {-110.0f, -28.0f}, {200.0f, 76.0f}), gm, "clickRestare", {},
              palette::go);
    ui_button(engine, card, "Home", "HOME", at({0.5f, 1.0f}, {110.0f, -28.0f}, {200.0f, 76.0f}), gm, "clickHome", {},
              palette::back);
    ui_image(engine, skip.object(), "Icon", at({0.0f, 0.5f}, {14.0f, 0.0f}, {46.0f, 46.0f}), palette::text, ImageStyle::sprite,
             "video");
    // Hidden on its own account, apart from its panel, so showing the failure panel does not bring
    // it up. It appears once it is activated through gm.skipbtn.
    skip.object().set_active(false);
    gm.skipbtn = &skip.object();
  }
  gm.panelGamefail = &failed;

  ParkingControls& controls = holder.add<ParkingControls>();
  controls.manager = &gm;
  controls.brake_lights = &lights;
  controls.pause_button = &pause;
  // These paths must match the names given to the cards and buttons above.
  controls.resume_button = pause_panel.child("Card/Resume")->get<Button>();
  controls.horn_button = &horn;
  for (GameObject* car : cars.objects) controls.cars.emplace_back(car->get<VehicleController>());
  // One button for each panel that waits for an answer: Resume, Skip, Next and Retry. They sit on
  // four different panels, and SKIP LEVEL is left out of the list.
  controls.confirm_buttons.emplace_back(controls.resume_button);
  controls.confirm_buttons.emplace_back(&skip_fly);
  controls.confirm_buttons.emplace_back(done.child("Card/Next")->get<Button>());
  controls.confirm_buttons.emplace_back(failed.child("Card/Retry")->get<Button>());
}

}  // namespace rc
