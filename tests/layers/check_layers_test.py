#!/usr/bin/env python3
"""The layer check over a small tree: every wrong include is reported, nothing else is."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check_layers.py")


def run(root):
    return subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_each_forbidden_include_is_reported_with_its_place(self):
        result = run(os.path.join(HERE, "fixture"))
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "engine/log.cpp:1: engine may not include json (<nlohmann/json.hpp>)",
                "engine/window.cpp:2: engine may not include sdl (<SDL2/SDL.h>)",
                'engine/window.cpp:3: engine may not include physics ("engine/physics/world.hpp")',
                "packages/vehicle/car.cpp:2: packages may not include bullet (<btBulletDynamicsCommon.h>)",
                "packages/vehicle/car.cpp:3: <fancy/widget.h> is no library the layer table knows",
                'adnet/network.cpp:2: adnet may not include packages ("packages/vehicle/car.hpp")',
                'game/menu/panel.cpp:3: game may not include content ("content/scenes.hpp")',
                'game/menu/panel.cpp:4: game may not include frontend ("frontend/window.hpp")',
                'frontend/window.hpp:6: frontend may not include game ("game/menu/panel.hpp")',
            ],
        )


if __name__ == "__main__":
    unittest.main()
