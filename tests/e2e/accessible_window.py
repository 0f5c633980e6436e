"""Reads the running program through the desktop's accessibility tree, the
way a screen reader does, and presses its buttons through it: the window is a
frame, the picture an image described by the frame it shows, the speed bar
described by the pause it sets, and the labels read as they change.

Usage: accessible_window.py PROGRAM

PROGRAM's GCL folder must hold the four frames. Run inside a private D-Bus
session with an X display: the program is started with Qt's accessibility
bridge on, found in the tree by its process id, and ended when the checks are
done. Every wait is bounded and says what it waited for when it gives up."""

import os
import re
import subprocess
import sys
import time

import pyatspi

TIME = re.compile(r"\d{2,}\.\d{2}")


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, seconds):
    """Polls probe until it gives a true value, for at most seconds."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            fail(f"{what}: not seen within {seconds} s")
        time.sleep(0.05)


def application_of(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def descendant(root, what, test):
    found = pyatspi.utils.findDescendant(root, test)
    if found is None:
        seen = [(a.getRoleName(), a.name, a.description) for a in root]
        fail(f"no {what} in {root.name!r}; its children: {seen}")
    return found


def label_described(root, description):
    return descendant(root, f"label described as {description!r}",
                      lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.description == description)


def button(root, name):
    return descendant(root, f"{name!r} button",
                      lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name)


def press(control):
    actions = control.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == "Press":
            actions.doAction(i)
            return
    fail(f"the {control.name!r} button offers no Press action")


def name_now(accessible):
    """The name as the program gives it now, not as the reader cached it."""
    accessible.clear_cache()
    return accessible.name


def description_now(accessible):
    accessible.clear_cache()
    return accessible.description


def check_speed_reading(speed):
    """The bar's value read with what it means, following each change."""
    value = speed.queryValue()
    readings = [(20, "1000 ms between frames"), (0, "The loop stops after the next frame"),
                (1, "50 ms between frames"), (100, "5000 ms between frames"),
                (20, "1000 ms between frames")]
    if description_now(speed) != readings[0][1]:
        fail(f"at 20 the scroll bar is described as {speed.description!r}, "
             f"not {readings[0][1]!r}")
    for number, reading in readings[1:]:
        value.currentValue = number
        wait_for(f"the scroll bar at {number} described as {reading!r}",
                 lambda reading=reading: description_now(speed) == reading, 30)


def check(process, program):
    app = wait_for("the program in the accessibility tree", lambda: application_of(process.pid), 60)
    window = wait_for("a window named 'Flipbook'",
                      lambda: next((w for w in app if w.name == "Flipbook"), None), 30)
    if window.getRole() != pyatspi.ROLE_FRAME:
        fail(f"the window has the role {window.getRoleName()!r}, not 'frame'")

    frame_label = label_described(window, "Frame number")
    stopwatch = label_described(window, "Elapsed time")
    if (name_now(frame_label), name_now(stopwatch)) != ("No", "Label2"):
        fail(f"before Start the labels read {frame_label.name!r} and {stopwatch.name!r}, "
             "not 'No' and 'Label2'")

    speed = descendant(window, "scroll bar", lambda a: a.getRole() == pyatspi.ROLE_SCROLL_BAR)
    legends = [relation.getTarget(i).name for relation in speed.getRelationSet()
               if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
               for i in range(relation.getNTargets())]
    if legends != ["Fast      Slow"]:
        fail(f"the scroll bar is labelled by {legends}, not by 'Fast      Slow'")
    # Before the first Start, so the speeds tried here do not reach the loop.
    check_speed_reading(speed)

    picture = descendant(window, "control named 'Frame picture'",
                         lambda a: a.name == "Frame picture")
    if picture.getRole() != pyatspi.ROLE_IMAGE:
        fail(f"the picture box has the role {picture.getRoleName()!r}, not 'image'")
    if description_now(picture) != "No frame yet":
        fail(f"before Start the picture is described as {picture.description!r}")

    # Frame 2 is held back at first, so the loop halts on frame 1 and the
    # reader cannot miss "No  1" however slowly it reads.
    frames = os.path.join(os.path.dirname(program), "GCL")
    held_back = os.path.join(frames, "held-back.jpg")
    os.rename(os.path.join(frames, "M132.jpg"), held_back)
    press(button(window, "Start"))
    wait_for("the frame label reading 'No  1' after Start",
             lambda: name_now(frame_label) == "No  1", 30)
    elapsed = name_now(stopwatch)
    if not TIME.fullmatch(elapsed):
        fail(f"the stopwatch reads {elapsed!r}, not a time")
    print(f"after Start: {name_now(frame_label)!r}, stopwatch {elapsed!r}")

    report = wait_for("the report on the missing frame", lambda: next(
        (w for w in app if w.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT)), None), 30)
    if description_now(picture) != "Frame 1":
        fail(f"halted on frame 1, the picture is described as {picture.description!r}")
    press(button(report, "OK"))
    os.rename(held_back, os.path.join(frames, "M132.jpg"))

    press(button(window, "Start"))
    playing = wait_for("the frame label's name changing as the frames play",
                       lambda: re.fullmatch(r"No  [2-4]", name_now(frame_label)), 30)
    elapsed = name_now(stopwatch)
    if not TIME.fullmatch(elapsed):
        fail(f"the stopwatch reads {elapsed!r}, not a time")
    print(f"then: {playing.group(0)!r}, stopwatch {elapsed!r}")
    shown = wait_for("the picture's description following the frames as they play",
                     lambda: re.fullmatch(r"Frame [2-4]", description_now(picture)), 30)
    print(f"the picture described as {shown.group(0)!r}")
    # Start plays at 100 ms whatever the bar shows; the listener hears that.
    pace = "100 ms between frames (the bar is at 1000 ms, used from the next move)"
    if description_now(speed) != pace:
        fail(f"playing after Start, the scroll bar is described as {speed.description!r}, "
             f"not {pace!r}")


def main():
    program = sys.argv[1]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    process = subprocess.Popen([program], env=environment)
    try:
        check(process, program)
    finally:
        process.terminate()
        process.wait(timeout=10)
    print("the window reads as it plays")


if __name__ == "__main__":
    main()
