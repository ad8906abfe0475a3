/*
 * Holds the mission table that both level builders work from, plus a bounds-checked title lookup
 * over it. A row's place names are resolved with city_place to set the two goals, while its kind
 * picks the scripts, rivals and countdown that are attached to them. Position in the table is the
 * level number, so inserting or reordering rows renumbers the levels after them. Time limits and
 * rival speeds are not here: they sit with the code for each kind in mission_objectives.cpp.
 */
#include "content/mission_levels.hpp"

namespace rc {

// Hands out a reference to one shared table, so callers can keep references to rows without
// copying them. build_mission_objectives walks it by index and takes root i of gm.Levels for row
// i, so the level roots must exist in the same order and be at least as many as the rows.
const std::vector<MissionLevel>& mission_levels() {
  // Built once, on the first call. The designated initializers must follow the member order of
  // MissionLevel, and a member left out keeps its default: 50 m for stop_seen_from, empty for
  // lost_before_stop. Several kinds also look up their places by literal name in
  // mission_objectives.cpp, so changing a name here moves the goal but not what stands around it:
  // with another start_point in the "Race" row, the rival would still line up at race_start.
  static const std::vector<MissionLevel> levels = {
      {.title = "Ambulance call",
       .story = "A car has crashed at the crossroads and the driver is hurt. Get the ambulance there, "
                "let the crew load the injured and rush them to the hospital before time runs out.",
       .start = "start_1", .start_point = "crash_site", .end_point = "hospital", .kind = MissionKind::pickup_scene,
       .lost = "Out of time - the patient needed the hospital sooner.",
       .lost_before_stop = "Out of time - the injured were never picked up.",
       .stop_title = "STOP HERE", .stop_hint = "Drive into the blue gate to pick up the injured",
       .stop_done = "Injured on board - rush them to the hospital!"},
      {.title = "Bus stop",
       .story = "Passengers are waiting at the stop. Pull in, let them board, then take them on to the "
                "terminal. Keep the bus out of the harbour!",
       .start = "start_2", .start_point = "bus_stop", .end_point = "bus_station", .kind = MissionKind::bus_stop,
       .lost = "The bus went into the harbour.",
       .stop_title = "BUS STOP", .stop_hint = "Stop in the blue gate and let the passengers board",
       .stop_done = "Passengers on board - now to the terminal!"},
      {.title = "Fire!",
       .story = "Smoke is rising from a block in the city centre. Race the fire engine past the fire "
                "station to the burning building and put the fire out with the hose before it spreads.",
       .start = "start_3", .start_point = "fire_station", .end_point = "fire_site", .kind = MissionKind::firefighting,
       .lost = "Out of time - the fire got away.",
       .stop_title = "FIRE STATION", .stop_hint = "Drive through the blue gate - the fire is next",
       .stop_done = "Fire station passed - the fire is ahead!"},
      {.title = "Race",
       .story = "A street racer has challenged you. Beat the opponent from the start line to the "
                "finish. Second place is not an option.",
       .start = "start_4", .start_point = "race_start", .end_point = "race_finish", .kind = MissionKind::race,
       .lost = "The opponent crossed the finish line first.",
       .stop_title = "", .stop_hint = "", .stop_done = ""},
      {.title = "The depot",
       .story = "A delivery is due at the depot. Drive to the gate, wait for it to open and park inside "
                "the yard. Mind the water on the way.",
       .start = "start_5", .start_point = "depot_gate", .end_point = "depot", .kind = MissionKind::gate,
       .lost = "The car went into the water.",
       .stop_title = "DEPOT GATE", .stop_hint = "Stop in the blue gate and wait for it to open",
       .stop_done = "Gate open - drive into the yard!"},
      {.title = "Prisoner transport",
       .story = "A prisoner waits at the court. His accomplice's car, the one under the red marker, is "
                "racing you there: collect him first, then deliver him safely to the prison.",
       .start = "start_6", .start_point = "court_from_west", .end_point = "prison", .kind = MissionKind::prisoner,
       .lost = "The accomplice's car reached the court first.",
       .stop_title = "COURT", .stop_hint = "Drive into the blue gate to collect the prisoner",
       .stop_done = "Prisoner on board - now take him to the prison!"},
      {.title = "Chase",
       .story = "A getaway car is fleeing the scene of a robbery. Catch it and ram it until it can go no "
                "further, before it reaches its escape route.",
       .start = "start_7", .start_point = "harbour", .end_point = "chase_escape", .kind = MissionKind::chase,
       .lost = "The getaway car reached its escape route.",
       .stop_title = "", .stop_hint = "", .stop_done = ""},
      {.title = "Street race",
       .story = "Three racers wait at the start line tonight. Watch the start, then beat all of them to "
                "the finish.",
       .start = "start_8", .start_point = "race_start", .end_point = "race_finish", .kind = MissionKind::street_race,
       .lost = "A racer crossed the finish line first.",
       .stop_title = "", .stop_hint = "", .stop_done = ""},
      {.title = "Follow",
       .story = "Two suspects are on the move. Follow them to their hideout, but stay close: lose sight "
                "of them by more than fifty metres and they are gone.",
       .start = "start_9", .start_point = "fuel_station", .end_point = "hideout", .kind = MissionKind::follow,
       .lost = "You fell more than 50 m behind the suspects.",
       // The banner from the start: the level's goal is not the suspects yet, it is their stop.
       .stop_title = "FUEL STATION", .stop_hint = "Drive into the blue gate - the suspects leave from there",
       .stop_done = "Suspects on the move - follow the red markers!", .stop_seen_from = 150.0f},
      {.title = "Rally and refuel",
       .story = "Drive the rally through seven checkpoint gates across the city, then fill up at the "
                "fuel station before the clock runs out.",
       .start = "start_10", .start_point = "race_finish", .end_point = "fuel_station", .kind = MissionKind::rally,
       .lost = "Out of time before the tank was full.",
       .stop_title = "", .stop_hint = "", .stop_done = ""},
  };
  return levels;
}

// Returns a copy of the title, so the caller's string does not depend on the table.
std::string mission_title(int level) {
  const auto& levels = mission_levels();
  // The size is cast to int so that both comparisons are signed. Zero and negative numbers must be
  // turned away before the cast below, where level 0 would wrap to a huge index. With ten rows, 0
  // and 11 both give an empty string.
  if (level < 1 || level > static_cast<int>(levels.size())) return {};
  // Levels count from 1 and elements from 0: level 1 reads element 0, "Ambulance call", and level
  // 10 reads element 9, "Rally and refuel".
  return levels[static_cast<std::size_t>(level - 1)].title;
}

}  // namespace rc
