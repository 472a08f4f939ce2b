"""A screen reader's view of the program: a session bus of the test's own,
on which the accessibility bus starts as a desktop starts it, and queries
through AT-SPI run with the system's python3 (atspi_query.py)."""
import json
import os
import subprocess

from harness import wait_until

QUERY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_query.py")


def start_accessibility(session):
    """Gives the session a bus and asks Qt to serve the accessibility layer;
    call before the program starts."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=session.env, stdout=subprocess.PIPE, text=True)
    session.processes.append(bus)
    session.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    bus.stdout.close()
    session.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    session.env["QT_ACCESSIBILITY"] = "1"


def query(session, *arguments):
    result = subprocess.run(["/usr/bin/python3", QUERY, *arguments], env=session.env, text=True,
                            capture_output=True, timeout=60)
    if result.returncode != 0:
        raise AssertionError(f"AT-SPI query failed: {result.stderr}")
    return json.loads(result.stdout)


def tree(session):
    """Every object of the program's windows (role, name, showing, selected,
    path), waiting for the program to appear on the bus."""
    return wait_until(lambda: query(session, "tree"), 30, interval=0.5,
                      message="the program on the accessibility bus")


def status_line(session):
    """The text of the program's status line as a screen reader reads it."""
    lines = [entry["name"] for entry in tree(session) if entry["role"] == "status bar"]
    return lines[0] if lines else None
