#!/usr/bin/python3
"""Drives the program's window through the accessibility bus, which works on
Wayland as on X11 where no tool can move a pointer:

    drive_window.py PID LOG      press Start, see the window redrawn for three
                                 ticks or more, press End

LOG is the program's standard error with WAYLAND_DEBUG=client: every request
it sends the compositor, each new picture of the window a wl_surface commit.
The labels' texts are not offered on the accessibility bus, so the commits are
what shows the frames moving. Prints what it saw; exits 1 when the window or a
control never turns up or the window is not redrawn."""

import re
import sys
import time

import pyatspi


def find_application(pid, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is not None and application.get_process_id() == pid:
                    return application
            except Exception:  # an application that went away meanwhile
                continue
        time.sleep(0.1)
    return None


def find(application, role, accept):
    return pyatspi.findDescendant(
        application, lambda node: node.getRoleName() == role and accept(node.name or ""))


def press(application, name):
    button = find(application, "push button", lambda text: text == name)
    if button is None:
        sys.exit(f"drive_window: no {name} button")
    button.queryAction().doAction(0)
    print(f"pressed {name}")


# The first surface given a top-level role is the window's; a report box
# would be another.
WINDOW_SURFACE = re.compile(r"-> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@[0-9]+, (wl_surface@[0-9]+)\)")


def commits(log):
    """How often the window's own surface has been given a new picture."""
    with open(log, errors="replace") as text:
        lines = text.readlines()
    surface = next((m.group(1) for m in map(WINDOW_SURFACE.search, lines) if m), None)
    if surface is None:
        return 0
    commit = f"-> {surface}.commit()"
    return sum(1 for line in lines if commit in line)


def main():
    pid, log = int(sys.argv[1]), sys.argv[2]
    application = find_application(pid, 20)
    if application is None:
        sys.exit("drive_window: the program never showed up on the accessibility bus")
    before = commits(log)
    press(application, "Start")
    # Every tick redraws the window; focus and decoration changes alone redraw
    # it a few times at most. The frames play once it has been redrawn more
    # often than that; a report, or no such count within the bound, says they
    # do not. The bound only limits a hang, it times nothing.
    deadline = time.monotonic() + 60
    while True:
        redrawn = commits(log) - before
        report = find(application, "alert", lambda text: True) or find(
            application, "dialog", lambda text: True)
        if redrawn >= 8 or report is not None or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    print(f"window redrawn {redrawn} times after Start"
          + (f"; a report is showing: {report.name!r}" if report else ""))
    if redrawn < 8 or report is not None:
        sys.exit("drive_window: the frames did not play")
    press(application, "End")


main()
