"""A minute of random but valid user actions on the real program. The seed
is fixed, so every run of the suite walks the same actions, and printed
first; another can be given in ZOLLETA_MONKEY_SEED, and scripts/monkey.sh
runs longer with a seed of its own choosing."""
import os
import unittest

import harness
import monkey

# A seed whose first four thousand steps ran without fault.
DEFAULT_SEED = 20261216


class Monkey(unittest.TestCase):
    def test_a_minute_of_random_actions_leaves_the_program_well(self):
        seed = int(os.environ.get("ZOLLETA_MONKEY_SEED", DEFAULT_SEED))
        seconds = float(os.environ.get("ZOLLETA_MONKEY_SECONDS", "60"))
        steps = monkey.run(seconds, seed, lambda text: print(text, flush=True))
        self.assertGreater(steps, 0)


if __name__ == "__main__":
    harness.main()
