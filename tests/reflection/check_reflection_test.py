#!/usr/bin/env python3
"""The reflection check over a small tree whose tables have drifted from their classes."""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


class ReflectionCheck(unittest.TestCase):
    def test_each_drift_is_reported_with_its_place(self):
        result = subprocess.run([sys.executable, os.path.join(HERE, "check_reflection.py"), os.path.join(HERE, "fixture")],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual(
            result.stdout.splitlines(),
            [
                'game/garage/Paint.cpp:7: Paint lists "Lock" for member Locked',
                "game/garage/Paint.cpp:10: Paint lists colour, which is no member of it",
                "game/garage/Paint.hpp:9: Paint.Locked is missing from its reflection table",
                "game/garage/Paint.hpp:12: Paint.price is missing from its reflection table",
                "game/garage/Paint.hpp:26: Stand.lit is missing from its reflection table",
                "game/garage/Paint.hpp:33: PaintShared.sale is missing from its reflection table",
            ],
        )


if __name__ == "__main__":
    unittest.main()
