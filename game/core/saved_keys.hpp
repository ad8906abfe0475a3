#pragma once
// Every key the game keeps in Prefs, by its stored name. Scripts read and write them at the
// moment they need the value and never cache it: the store is also how scenes hand over.
#include <string>

namespace rc {

class Prefs;

namespace key {
// Progress and selection.
inline const std::string Mode = "Mode";
inline const std::string Level = "Level";
inline const std::string LevelCompleted = "LevelCompleted";
inline const std::string Parking = "Parking";
inline const std::string LevelCompletedparking = "LevelCompletedparking";
// Cash and purchases.
inline const std::string Cash = "Cash";
inline const std::string Car2 = "Car2";
inline const std::string Car3 = "Car3";
inline const std::string Cars = "Cars";
inline const std::string coins = "coins";
// Daily gift.
inline const std::string dayscount = "dayscount";
inline const std::string lastgiftdatetime = "lastgiftdatetime";
// Settings and the one-time acceptance.
inline const std::string musicVol = "musicVol";
inline const std::string CurVol = "CurVol";
inline const std::string quality = "quality";
inline const std::string control = "control";
inline const std::string Privacy = "Privacy";
// Navigation.
inline const std::string Tolvaniske = "Tolvaniske";
}  // namespace key

// Values of "Mode".
inline constexpr int mode_missions = 1;
inline constexpr int mode_parking = 2;
// Level counts of the two modes; "LevelCompleted"/"LevelCompletedparking" never exceed them.
inline constexpr int mission_level_count = 10;
inline constexpr int parking_level_count = 40;

// Paint colours in their fixed order (the index of each car's paint textures).
enum class Paint { red, green, blue, yellow, white, purple };
inline constexpr int paint_count = 6;
inline constexpr int car_count = 3;
const char* paint_name(Paint paint);

// The ownership key of a paint colour on a car (0..2), or "" for that car's free colour (and
// for a car index outside 0..2). First car: bare name; second: "_1"; third: "_2".
std::string paint_key(int car, Paint paint);
// The car's free colour: the one it has before anything is bought.
Paint free_paint(int car);
// The colour last applied to a car, by name ("red"), so a paid-for colour is still on the car
// at the next start: "paint" for the first car, "paint_1" and "paint_2" for the others.
std::string applied_paint_key(int car);
bool parse_paint(const std::string& name, Paint& out);

// Adds to "Cash" without wrapping around: a balance near the int limit stays at the limit.
void add_cash(Prefs& prefs, int amount);

// The volume a level scene applies when it starts. A key never written (the volume controls
// have not run yet on this install) reads as full volume rather than silence; nothing is written.
float level_volume(const Prefs& prefs, const std::string& volume_key);

}  // namespace rc
