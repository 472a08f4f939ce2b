"""The private CUPS server of cups_fixture.sh for one test: started in its
own folder, stopped and removed when the test ends."""
import os
import shutil
import subprocess
import tempfile
import unittest

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cups_fixture.sh")


def start_cups(test):
    """Starts the server for test (a unittest.TestCase) and returns what the
    fixture printed (CUPS_SERVER, PRINTER, PDF_FOLDER, PHOTO_PRINTER, ...);
    skips the test where no CUPS server can run."""
    folder = tempfile.mkdtemp(prefix="zolleta-cups-")
    test.addCleanup(shutil.rmtree, folder, ignore_errors=True)
    started = subprocess.run(["bash", FIXTURE, "start", folder], capture_output=True,
                             text=True, timeout=180)
    test.addCleanup(subprocess.run, ["bash", FIXTURE, "stop", folder], capture_output=True,
                    timeout=60)
    if started.returncode == 77:
        raise unittest.SkipTest(started.stderr.strip())
    test.assertEqual(started.returncode, 0, started.stderr)
    return dict(line.split("=", 1) for line in started.stdout.splitlines() if "=" in line)
