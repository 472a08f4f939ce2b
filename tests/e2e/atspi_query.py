"""Looks at the program as a screen reader does, through AT-SPI, and prints
what it found as JSON. Run with the system's python3 (pyatspi is a Debian
package) on the test's own session bus:

    atspi_query.py tree             every object of the program's windows
    atspi_query.py select PREFIX    selects the picture whose name begins so
    atspi_query.py press NAME       runs the menu item of that name
"""
import json
import sys

import pyatspi


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name.lower().startswith("zolleta"):
            return application
    return None


def walk(node, path, found):
    try:
        role = node.getRoleName()
        name = node.name
        states = node.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
        selected = states.contains(pyatspi.STATE_SELECTED)
        count = node.childCount
    except Exception:  # an object that went while it was read
        return
    found.append({"role": role, "name": name, "showing": showing, "selected": selected, "path": path})
    for index in range(count):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, path + [index], found)


def main():
    application = program()
    if application is None:
        print("null")
        return
    command = sys.argv[1]
    if command == "tree":
        found = []
        walk(application, [], found)
        print(json.dumps(found))
    elif command == "select":
        found = []
        walk(application, [], found)
        for entry in found:
            if entry["role"] == "image" and entry["name"].startswith(sys.argv[2]):
                node = application
                for index in entry["path"]:
                    node = node.getChildAtIndex(index)
                action = node.queryAction()
                names = [action.getName(i) for i in range(action.nActions)]
                action.doAction(names.index("press") if "press" in names else 0)
                print(json.dumps(True))
                return
        print(json.dumps(False))
    elif command == "press":
        found = []
        walk(application, [], found)
        for entry in found:
            if entry["role"] in ("menu item", "push button") and entry["name"] == sys.argv[2]:
                node = application
                for index in entry["path"]:
                    node = node.getChildAtIndex(index)
                node.queryAction().doAction(0)
                print(json.dumps(True))
                return
        print(json.dumps(False))


main()
