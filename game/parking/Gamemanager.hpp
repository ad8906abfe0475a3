#pragma once
// The parking level manager of "SampleScene 2": sets the chosen level and car up, counts the
// stars of the run, flies the crash camera onto a struck obstacle, ends the run with the
// completion or failure panel and serves the buttons of the level's panels.
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/object.hpp"
#include "engine/session.hpp"
#include "engine/ui.hpp"

namespace rc {

class Prefs;

inline FieldValue field_value(const AudioClip& clip) { return {clip.name}; }

struct GamemanagerShared;

class Gamemanager : public Script<Gamemanager> {
 public:
  // Set in the scene.
  Ref<GameObject> panelGameCompleat;
  Ref<GameObject> panelGamePaus;
  Ref<GameObject> panelGamefail;
  Ref<GameObject> panelGamePlay;
  std::vector<Ref<GameObject>> levelGameobj;  // level n at index n - 1, all inactive
  Ref<GameObject> RACam;
  Ref<GameObject> DriveCam;
  Ref<GameObject> fireWork;
  Ref<GameObject> fireWork2;
  Ref<Text> leverNum;
  std::vector<Ref<GameObject>> player;  // by the car number of "Cars", all inactive
  AudioClip collectionSound;
  Ref<AudioSource> audioS;
  Ref<AudioSource> music;
  Ref<Text> cointext;
  Ref<Text> coincmpletetext;
  Ref<AudioSource> s2;
  Ref<GameObject> SkipPanel;
  Ref<GameObject> StartButton;
  Ref<GameObject> nextbtn50;
  Ref<GameObject> skipbtn;
  Ref<AudioSource> hornn;
  float height = 3.0f;

  // Run-time state of this scene load.
  int level = 0;
  bool gameOver = false;
  Ref<GameObject> NewTarget;
  int c = 0;
  bool showads = false;

  static TypeInfo reflect();

  void on_create() override;
  void on_start() override;
  void update() override;
  void on_destroy() override;

  // Called by the player car and the ad manager.
  void collected();
  void GameCompleat();
  void Gamefail();
  void Skiped();

  // Buttons.
  void ClickPause();
  void clickResume();
  void clickRestare();
  void clickReset();
  void clickHome();
  void clickNext();
  void skipLevel();
  void showAD();
  void horn();
  void horn2();
  void SkipCameraAnim();

  static constexpr int coins_per_star = 5;
  static constexpr float crash_height = 5.0f;

 private:
  GamemanagerShared& shared() const;
  bool is_instance() const;
};

struct GamemanagerShared {
  static constexpr std::string_view class_name = "Gamemanager";
  // Live across scene loads; a manager whose scene has gone reads as none.
  Ref<Gamemanager> instance;
  // Failures since the app started, over every level and retry; never reset.
  int skip = 0;
  static void reflect(SharedTable<GamemanagerShared>& t) {
    t.member("instance", &GamemanagerShared::instance).member("skip", &GamemanagerShared::skip);
  }
};

// The unlock step of completion and skip: levels 1..level+1 become playable, never beyond the
// last level, and the count never goes down.
void unlock_parking_level(Prefs& prefs, int level);

}  // namespace rc
