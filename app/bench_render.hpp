#pragma once
// `--bench render`: frame times in a real window for the menu, a parking level, a city of
// 2,000 textured objects with a HUD and a minimap, and the mission city ("SampleScene 1",
// level 1 after its cutscene), at every quality level with percentiles, each beside the
// floor (clear, present and HUD) measured in the same run; and the renderer's CPU time per
// frame. Needs a display (run it under xvfb-run when there is none).
#include <ostream>

namespace rc {

class Engine;

// The benchmark city: roads, buildings, trees, lamps, parked cars and people, `objects` mesh
// renderers in all, under a camera circling it, with a HUD canvas and a minimap camera.
void build_render_city(Engine& engine, int objects);

int run_render_bench(std::ostream& out);
// `--bench ui`: the menu and the mission HUD, what their panels cost beside their 3D.
int run_ui_bench(std::ostream& out);

}  // namespace rc
