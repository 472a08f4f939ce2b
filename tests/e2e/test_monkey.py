"""A minute of random but valid user actions on the real program; the seed
is printed first so that a failure can be replayed with scripts/monkey.sh."""
import os
import random
import unittest

import harness
import monkey


class Monkey(unittest.TestCase):
    def test_a_minute_of_random_actions_leaves_the_program_well(self):
        seed = int(os.environ.get("ZOLLETA_MONKEY_SEED", random.SystemRandom().randrange(1 << 32)))
        seconds = float(os.environ.get("ZOLLETA_MONKEY_SECONDS", "60"))
        steps = monkey.run(seconds, seed, lambda text: print(text, flush=True))
        self.assertGreater(steps, 0)


if __name__ == "__main__":
    harness.main()
