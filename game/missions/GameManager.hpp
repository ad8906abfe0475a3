#pragma once
// The mission level manager of "SampleScene 1": wakes the chosen level and car, fades in, shows
// the level's instructions, and owns the screen states from there (driving, paused, completed)
// with the buttons of the level's panels and the completion the objective scripts call.
#include <vector>

#include "engine/animation.hpp"
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

namespace rc {

class Prefs;

class GameManager : public Script<GameManager> {
 public:
  // Set in the scene, in this order.
  std::vector<Ref<GameObject>> Levels;  // level n at index n - 1, all inactive
  Ref<GameObject> FailPanel;
  Ref<GameObject> CompletePanel;
  Ref<GameObject> FadeinScreen;
  Ref<GameObject> Instruction_Panel;
  Ref<GameObject> hud_Canvas;
  Ref<GameObject> drive_Canvas;
  Ref<GameObject> pause_Panel;
  Ref<Text> LevelText;
  std::vector<Ref<GameObject>> start_Intructions;
  std::vector<Ref<GameObject>> Cars;  // by the car number of "Cars"
  AnimationClip Fadeinclip;
  Ref<AudioSource> source;
  std::vector<Ref<GameObject>> positions;

 private:
  float abcc = 0.0f;  // the music volume read at scene start

 public:
  Ref<GameObject> StartButton;
  Ref<GameObject> btnnext;

 private:
  bool showads = false;

 public:
  Ref<GameObject> lights;    // car 0
  Ref<GameObject> lights_2;  // car 2
  Ref<GameObject> lights_3;  // car 1
  Ref<AudioSource> hornn;

  static TypeInfo reflect();

  void on_start() override;

  void Fadein();
  void Fadeinwait();
  void Instruction_Next();
  void onPause();
  void onResume();
  void Restart();
  void home();
  void orignalNext();
  void LevelComplete();
  void horn();
  void horn2();
  void showAD();

  // The level being played: "Level" as saved, or the nearest real level when the saved number
  // is none (0 for a missing key). Known once the scene has started.
  int level() const { return level_; }
  // The car being driven: "Cars" as saved, or the nearest car for a number no car has.
  int car() const { return car_; }

  static constexpr int completion_cash = 200;
  static constexpr int last_level = 10;

 private:
  int level_ = 0;
  int car_ = 0;
};

// The level a saved "Level" plays: itself when it is one of the levels, else the nearest one.
int played_mission_level(int saved);

}  // namespace rc
