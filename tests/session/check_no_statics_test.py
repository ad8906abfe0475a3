#!/usr/bin/env python3
"""The check for state that outlives an Engine, over a small tree written for the test."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

FILES = {
    "game/menu/Menu.hpp": """\
        class Menu : public Script<Menu> {
         public:
          static Ref<Menu> instance;
          static inline int visits = 0;
          static constexpr int max_visits = 3;
          static const char* const title;
          static TypeInfo reflect();
          static std::vector<int> ranks(int n);
          int own = 0;
        };
        """,
    "game/menu/Menu.cpp": """\
        namespace {
        int opened = 0;
        constexpr float speed = 2.0f;
        const std::string name = "Menu";
        using Ids = std::vector<int>;
        void bump() {
          static bool once = false;
          static const int limit = 4;
        }
        const char* shader = R"(
        uniform mat4 u_view;
        )";
        }  // namespace
        """,
    "packages/orbit/orbit.cpp": "std::function<void()> on_turn;\n",
}


class NoStaticsCheck(unittest.TestCase):
    def test_each_piece_of_lasting_state_is_reported_and_constants_are_not(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in FILES.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(textwrap.dedent(text))
            result = subprocess.run([sys.executable, os.path.join(HERE, "check_no_statics.py"), root],
                                    capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                "packages/orbit/orbit.cpp:1: mutable namespace-scope state: std::function<void()> on_turn;",
                "game/menu/Menu.cpp:2: mutable namespace-scope state: int opened = 0;",
                "game/menu/Menu.cpp:7: mutable static state: static bool once = false;",
                "game/menu/Menu.hpp:3: mutable static state: static Ref<Menu> instance;",
                "game/menu/Menu.hpp:4: mutable static state: static inline int visits = 0;",
            ],
        )


if __name__ == "__main__":
    unittest.main()
