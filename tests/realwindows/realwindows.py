#!/usr/bin/env python3
"""The program's windows as a window manager handles them.

What the offscreen platform cannot show (window frames, stacking, a window
manager's idea of which window belongs to which): the real program runs on
an X server of its own (Xvfb) under openbox, on a data folder of its own,
and is looked at with the X tools (xprop, xwininfo, xdotool).

    realwindows.py PROGRAM CASE

CASE is one of: place, stacking, hidden-main, modal-owner, modal-minimised,
empty-titles, maximised, prefs-place, details-inside, alternate-key.
Exit status 0: passed, 1: failed, 77: skipped (a tool is missing).
"""
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")
PREFS = os.path.join("fr.Samvik.Quillamorant Datas", "Quillamorant Prefs.txt")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


# How long a wait lasts at most. The X server, the window manager and the
# program each take their turn, slowly on a busy machine (CI runs the tests
# side by side): a wait ends as soon as what it waits for holds, so a
# generous bound costs nothing when all goes well.
PATIENCE = 60.0


def wait_until(what, probe, timeout=PATIENCE, step=0.1):
    """Calls probe until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


def steady(what, probe, hold=1.0, timeout=PATIENCE, step=0.1):
    """Returns probe()'s value once it has stayed the same for hold seconds;
    fails when it keeps changing for timeout seconds."""
    end = time.monotonic() + timeout
    value, since = probe(), time.monotonic()
    while time.monotonic() - since < hold:
        if time.monotonic() > end:
            raise Failure("timed out waiting for %s to settle" % what)
        time.sleep(step)
        now = probe()
        if now != value:
            value, since = now, time.monotonic()
    return value


def eventually(attempt, timeout=PATIENCE, step=0.2):
    """Calls attempt until its checks pass and returns its value; after
    timeout, its last failure stands. The window manager places, sizes and
    stacks a window in steps, later on a busy machine: what a case checks of
    them is judged once they are there."""
    end = time.monotonic() + timeout
    while True:
        try:
            return attempt()
        except Failure:
            if time.monotonic() > end:
                raise
        time.sleep(step)


class Display:
    """Xvfb on a free display number, with openbox managing it. margins:
    (top, bottom) pixels that openbox keeps free, as a desktop's panels do."""

    # Display numbers are handed out again as soon as a server has gone,
    # and tests run side by side: a new server can be given the number of
    # one still ending, whose socket in the abstract namespace a client
    # asking for that number then reaches first. openbox, finding that
    # server managed by the other test's openbox, ends. Such a start is not
    # ours to use: it is made again.
    STARTS = 3

    def __init__(self, home, margins=None, double_click_ms=None):
        self.server = self.wm = None
        for _ in range(self.STARTS):
            try:
                if self.start(home, margins, double_click_ms):
                    break
            except BaseException:
                self.close()
                raise
            self.close()
        else:
            raise Failure("no X server of our own with openbox on it after %d starts" % self.STARTS)
        # Windows mapped before openbox has set its work area up may be
        # placed by rules it has not read yet.
        try:
            self.workarea()
        except BaseException:
            self.close()
            raise

    def start(self, home, margins, double_click_ms):
        """Starts Xvfb and openbox; true once openbox manages our server."""
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        check(number.isdigit(), "Xvfb gave no display number")
        self.env = dict(os.environ, DISPLAY=":" + number.decode(), HOME=home)
        self.env.pop("QT_QPA_PLATFORM", None)
        command = ["openbox"]
        if margins or double_click_ms:
            command += ["--config-file", self.config(home, margins, double_click_ms)]
        self.wm = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managed():
            if self.wm.poll() is not None or self.server.poll() is not None:
                return "lost"
            return "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK") and "managed"

        return wait_until("openbox", managed) == "managed"

    @staticmethod
    def config(home, margins, double_click_ms):
        """openbox's own configuration with the screen's edges kept free
        (margins: top, bottom), or with a longer time for a double click."""
        with open("/etc/xdg/openbox/rc.xml", encoding="utf-8") as f:
            text = f.read()
        if margins:
            top, bottom = margins
            block = "<margins><top>%d</top><bottom>%d</bottom><left>0</left><right>0</right></margins>" % (top, bottom)
            text, count = re.subn(r"<margins>.*?</margins>", block, text, flags=re.S)
            check(count == 1, "no margins in openbox's configuration")
        if double_click_ms:
            block = "<doubleClickTime>%d</doubleClickTime>" % double_click_ms
            text, count = re.subn(r"<doubleClickTime>.*?</doubleClickTime>", block, text, flags=re.S)
            check(count == 1, "no double click time in openbox's configuration")
        path = os.path.join(home, "openbox-rc.xml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def workarea(self):
        """The screen's area that the panels leave free: x, y, width, height.
        openbox names itself on the root window before it has worked the
        area out, so this waits for the area to be there and stay put."""

        def probe():
            line = self.x("xprop", "-root", "_NET_WORKAREA")
            return tuple(int(n) for n in re.findall(r"\d+", line.split("=", 1)[-1])[:4])

        wait_until("openbox's work area", lambda: len(probe()) == 4)
        return steady("openbox's work area", probe, hold=0.3)

    def x(self, *command):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=PATIENCE)
        return done.stdout

    def close(self):
        for process in (self.wm, self.server):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    # ---- windows ---------------------------------------------------------------

    def window(self, wid):
        """What the X server and the window manager know of a client window."""
        info = self.x("xwininfo", "-id", str(wid))
        props = self.x("xprop", "-id", str(wid), "WM_NAME", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR",
                       "_NET_FRAME_EXTENTS")

        def number(label):
            m = re.search(label + r":\s+(-?\d+)", info)
            return int(m.group(1)) if m else None

        transient = re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)", props)
        name = re.search(r'WM_NAME\([A-Z_]+\) = "(.*)"', props)
        extents = re.search(r"_NET_FRAME_EXTENTS\(CARDINAL\) = (\d+), (\d+), (\d+), (\d+)", props)
        return {
            "id": int(wid),
            "viewable": "IsViewable" in info,
            "x": number("Absolute upper-left X"),
            "y": number("Absolute upper-left Y"),
            "width": number("Width"),
            "height": number("Height"),
            "utility": "_NET_WM_WINDOW_TYPE_UTILITY" in props,
            "transient_for": int(transient.group(1), 16) if transient else None,
            "name": name.group(1) if name else "",
            # left, right, top, bottom
            "frame": tuple(int(n) for n in extents.groups()) if extents else (0, 0, 0, 0),
        }

    def windows(self, pid):
        ids = self.x("xdotool", "search", "--pid", str(pid)).split()
        return [self.window(w) for w in ids]

    def stacking(self):
        """The managed windows, bottom first."""
        line = self.x("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", line)]


class Program:
    """The program on its own data folder."""

    def __init__(self, path, display, folder):
        self.path = path
        self.display = display
        self.data = os.path.join(folder, "data")
        self.runtime = os.path.join(folder, "run")
        os.makedirs(self.data, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.process = None

    @property
    def prefs(self):
        return os.path.join(self.data, PREFS)

    def start(self, **environment):
        env = dict(self.display.env, XDG_DATA_HOME=self.data, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.display.env["HOME"], ".config"), QT_QPA_PLATFORM="xcb",
                   **environment)
        self.process = subprocess.Popen([self.path], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def main_window(self):
        for w in self.display.windows(self.process.pid):
            if w["viewable"] and not w["utility"] and w["transient_for"] is None and w["width"] >= 400:
                return w
        return None

    def settled(self, want):
        """Waits until want(windows) holds twice in a row, 0.3 s apart (the
        window manager has placed them), and returns the windows."""
        last = [None]

        def probe():
            ws = [w for w in self.display.windows(self.process.pid) if w["viewable"]]
            ok = want(ws)
            key = sorted((w["id"], w["x"], w["y"]) for w in ws) if ok else None
            same = key is not None and key == last[0]
            last[0] = key
            return ws if same else None

        return wait_until("the program's windows", probe, step=0.3)

    def stop(self):
        """SIGTERM: the program saves and ends by itself."""
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end within %d s of SIGTERM" % PATIENCE)
        check(status == 0, "the program ended with status %d" % status)

    def drop(self, *keys):
        """Takes keys out of the preferences: as if never stored."""
        with open(self.prefs, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        lines = [line for line in lines if not any(line.startswith(key + " :@: ") for key in keys)]
        with open(self.prefs, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines))

    def read(self, key):
        with open(self.prefs, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith(key + " :@: "):
                    return line.rstrip("\n")[len(key) + 5:]
        return None

    def write(self, values):
        with open(self.prefs, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        for key, value in values.items():
            hits = [i for i, line in enumerate(lines) if line.startswith(key + " :@: ")]
            check(hits, "no key " + key + " in the preferences")
            lines[hits[0]] = key + " :@: " + value
        with open(self.prefs, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines))

    def main_settled(self):
        """Waits until the main window is shown and placed."""
        return self.settled(lambda ws: any(w["width"] >= 400 and not w["utility"] for w in ws))

    def first_use(self):
        """A first run makes the data folder (with its default account)."""
        self.start()
        self.main_settled()
        self.stop()
        check(os.path.exists(self.prefs), "the first run wrote no preferences")


# ---- cases --------------------------------------------------------------------------


def case_place(program):
    """The main window, the details window and the counter window open where
    they were at the last quit, run after run."""
    program.first_use()
    places = {"Fenetre WinMain": "30,40,700,600", "Fenetre Details": "60,700,292,134",
              "Fenetre CpteMess": "800,120,210,160"}
    program.write(dict(places, **{"Aff Details": "True", "Aff CpteMess": "True", "Fenetre CpteMess Globale": "False"}))
    for run in range(1, 4):
        program.start()
        program.settled(lambda ws: len(ws) >= 3)

        def in_place():
            main = program.main_window()
            check(main is not None, "run %d: no main window" % run)
            check((main["x"], main["y"]) == (30, 40),
                  "run %d: the main window's area is at %d,%d, not 30,40" % (run, main["x"], main["y"]))

        eventually(in_place)
        program.stop()
        for key, place in places.items():
            stored = program.read(key)
            check(stored == place, "run %d: %s stored as %s, not %s" % (run, key, stored, place))


def satellites_over_main(program, values):
    program.first_use()
    program.write(dict({
        "Fenetre CpteMess Globale": "False",
        "Aff CpteMess": "True",
        "Fenetre CpteMess": "100,120,210,160",
        "Aff Details": "True",
        "Fenetre Details": "60,300,292,134",
        "Fenetre WinMain": "30,40,700,600",
    }, **values))
    program.start()
    return program.settled(lambda ws: len(ws) >= 3)


def check_above(program, where):
    """The counter and details windows: tool windows of the main window,
    above it in the window manager's stacking."""
    main = program.main_window()
    check(main is not None, where + ": no main window")
    others = [w for w in program.display.windows(program.process.pid) if w["viewable"] and w["id"] != main["id"]]
    check(len(others) == 2, where + ": %d other windows, not the counter and the details" % len(others))
    stacking = program.display.stacking()
    check(main["id"] in stacking, where + ": the main window is not managed")
    for w in others:
        label = "%s: window %r" % (where, w["name"])
        check(w["utility"], label + " is not a tool window")
        check(w["transient_for"] == main["id"], label + " is not owned by the main window")
        check(w["id"] in stacking and stacking.index(w["id"]) > stacking.index(main["id"]),
              label + " is below the main window")
    return main, others


def case_stacking(program):
    """Shown at start-up before the main window, the counter and details
    windows still float above it, also once the user has brought the main
    window to the front."""
    satellites_over_main(program, {})
    _, others = check_above(program, "after start-up")
    # Shown again once the main window was there, where it stood.
    counter = next(w for w in others if w["width"] == 210)
    check((counter["x"], counter["y"]) == (100, 120),
          "the counter window moved to %d,%d from 100,120" % (counter["x"], counter["y"]))
    main = program.main_window()
    program.display.x("xdotool", "windowactivate", "--sync", str(main["id"]))
    program.display.x("xdotool", "mousemove", str(main["x"] + 350), str(main["y"] + 400), "click", "1")
    # Whatever the click makes of the stacking, once it has stayed so a while.
    steady("the stacking after the click", program.display.stacking)
    check_above(program, "after a click in the main window")
    program.stop()


def case_hidden_main(program):
    """With "hide instead of quit", the close box hides the main window; the
    counter window's "Afficher" brings it back, below the counter window."""
    satellites_over_main(program, {"Pas Quit quand Close": "True"})
    main, others = check_above(program, "after start-up")
    counter = next(w for w in others if w["width"] == 210)
    program.display.x("xdotool", "windowactivate", "--sync", str(main["id"]))
    program.display.x("xdotool", "key", "--clearmodifiers", "alt+F4")
    wait_until("the main window to hide", lambda: program.main_window() is None)
    # The "Afficher" button: 143,141 in the window, 56 x 16.
    program.display.x("xdotool", "mousemove", str(counter["x"] + 171), str(counter["y"] + 149), "click", "1")
    wait_until("the main window to come back", program.main_window)
    program.settled(lambda ws: len(ws) >= 3)
    check_above(program, "after Afficher")
    program.stop()


# ---- modal windows -------------------------------------------------------------------

# _MOTIF_WM_HINTS: what a window asks of the window manager.
MWM_HINTS_FUNCTIONS = 0x1
MWM_FUNC_ALL = 0x1
MWM_FUNC_MINIMIZE = 0x8
MWM_FUNC_MAXIMIZE = 0x10
MWM_FUNC_CLOSE = 0x20


def motif_functions(display, wid):
    """The functions the window allows (minimise, maximise, close...), or
    None when it leaves them all to the window manager."""
    line = display.x("xprop", "-id", str(wid), "_MOTIF_WM_HINTS")
    m = re.search(r"= (0x[0-9a-f]+), (0x[0-9a-f]+)", line)
    if not m:
        return None
    flags, functions = int(m.group(1), 16), int(m.group(2), 16)
    if not flags & MWM_HINTS_FUNCTIONS or functions & MWM_FUNC_ALL:
        return None
    return functions


def titles(display, wid):
    """WM_NAME and _NET_WM_NAME as the window manager reads them (None:
    not set)."""
    out = display.x("xprop", "-id", str(wid), "WM_NAME", "_NET_WM_NAME")
    names = {}
    for key in ("WM_NAME", "_NET_WM_NAME"):
        m = re.search("^" + key + r"\([A-Z0-9_]+\) = (.*)$", out, re.M)
        value = m.group(1) if m else None
        names[key] = value[1:-1] if value and value.startswith('"') else value
    return names


def active_window(display):
    m = re.search(r"window id # (0x[0-9a-f]+)", display.x("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return int(m.group(1), 16) if m else None


def click(display, w, x, y):
    """A click at x, y in the window's content."""
    display.x("xdotool", "mousemove", str(w["x"] + x), str(w["y"] + y), "click", "1")


def key(display, w, keys):
    display.x("xdotool", "windowactivate", "--sync", str(w["id"]))
    display.x("xdotool", "key", "--clearmodifiers", keys)


def viewable(program, wid):
    return any(w["id"] == wid and w["viewable"] for w in program.display.windows(program.process.pid))


def opened(program, what, known, size=None):
    """Waits for a window of the program that was not on screen before (not
    in known) and returns it, once its place is settled."""
    def probe():
        for w in program.display.windows(program.process.pid):
            if w["viewable"] and w["id"] not in known and (size is None or (w["width"], w["height"]) == size):
                return w
        return None

    w = wait_until(what, probe)
    # Its place once the window manager has settled it.
    steady(what + "'s place", lambda: (lambda now: now and (now["id"], content(now)))(probe()), hold=0.5)
    return probe() or w


def gone(program, what, w):
    wait_until(what + " to close", lambda: not viewable(program, w["id"]))


def prefs_at_first_use(program):
    """A first start: the About window, then (after its Ok) the preferences
    window over the main window. Returns the preferences and main windows."""
    program.start()
    about = opened(program, "the About window", set(), (430, 480))
    key(program.display, about, "Return")
    prefs = opened(program, "the preferences window", {about["id"]}, (560, 632))
    main = program.main_window()
    check(main is not None, "no main window")
    return prefs, main


def check_modal(display, w, owner, what, allowed=0):
    """w belongs to owner and asks for no minimise, maximise or close button
    but the allowed ones."""
    check(w["transient_for"] == owner["id"],
          "%s belongs to %s, not to window %#x" % (what, hex(w["transient_for"] or 0), owner["id"]))
    functions = motif_functions(display, w["id"])
    check(functions is not None, what + " leaves every button to the window manager")
    for bit, name in ((MWM_FUNC_MINIMIZE, "minimise"), (MWM_FUNC_MAXIMIZE, "maximise"), (MWM_FUNC_CLOSE, "close")):
        check(bool(functions & bit) == bool(allowed & bit),
              "%s %s a %s button" % (what, "asks for" if functions & bit else "has no", name))


def case_modal_owner(program):
    """The modal windows belong to the window they block: the preferences
    window and the composer to the main window, the sheets and boxes opened
    from the preferences window to it. None asks for a button it does not
    have: the composer asks for its minimise and maximise buttons only."""
    display = program.display
    prefs, main = prefs_at_first_use(program)
    check_modal(display, prefs, main, "the preferences window")
    # The account-name sheet ("+" at 20,40), left with Esc.
    click(display, prefs, 33, 50)
    sheet = opened(program, "the account-name sheet", {prefs["id"], main["id"]}, (300, 123))
    check_modal(display, sheet, prefs, "the account-name sheet")
    key(display, sheet, "Escape")
    gone(program, "the account-name sheet", sheet)
    # Ok (460,592) ends the first use with the warning box.
    click(display, prefs, 500, 602)
    gone(program, "the preferences window", prefs)
    box = opened(program, "the first-use warning", {main["id"]})
    check_modal(display, box, main, "the first-use warning", allowed=MWM_FUNC_CLOSE)
    key(display, box, "Return")
    gone(program, "the first-use warning", box)
    # The composer: its button at the main window's bottom right.
    click(display, main, main["width"] - 36, main["height"] - 54)
    composer = opened(program, "the composer", {main["id"]}, (590, 500))
    check_modal(display, composer, main, "the composer", allowed=MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE)
    program.stop()


def case_modal_minimised(program):
    """The preferences window at first use, minimised all the same (openbox
    gives every window a minimise button): once the user clicks the main
    window, it is back and in front."""
    display = program.display
    prefs, main = prefs_at_first_use(program)
    display.x("xdotool", "windowminimize", "--sync", str(prefs["id"]))
    gone(program, "the minimised preferences window", prefs)
    # Whether the window manager minimises the main window with it can take
    # a moment on a busy machine: wait until that has stayed the same a while.
    main_shown = steady("the main window's state", lambda: viewable(program, main["id"]))
    if main_shown:
        # Where the preferences window stood: the main window is all
        # there is to click.
        click(display, main, main["width"] // 2, main["height"] // 2)
    else:
        # The window manager minimised the main window with it (openbox
        # minimises a window with those it belongs to): the user brings it
        # back from the task bar. No --sync: the window that ends up active
        # is the preferences window, so xdotool would wait for ever for the
        # main one.
        display.x("xdotool", "windowactivate", str(main["id"]))
    wait_until("the preferences window to come back", lambda: viewable(program, prefs["id"]))
    wait_until("the preferences window to be active", lambda: active_window(display) == prefs["id"])
    stacking = display.stacking()
    check(stacking.index(prefs["id"]) > stacking.index(main["id"]), "the preferences window is behind the main window")
    program.stop()


def case_empty_titles(program):
    """A window whose title is empty shows an empty title, not the program's
    name: the preferences window's three sheets, its question box and the
    first-use warning. The windows with a title show their own."""
    display = program.display
    prefs, main = prefs_at_first_use(program)
    for w, title in ((main, "Quillamorant"), (prefs, "Préférences")):
        check(titles(display, w["id"])["_NET_WM_NAME"] == title, "window %r is not titled %r" % (w["name"], title))
    known = {prefs["id"], main["id"]}

    def check_empty(w, what):
        names = titles(display, w["id"])
        check(names == {"WM_NAME": "", "_NET_WM_NAME": ""}, "%s is titled %r" % (what, names))

    # Where to click in the preferences window, what opens, how to leave it.
    steps = (
        ("the account-name sheet", (33, 50), (300, 123), lambda w: key(display, w, "Escape")),
        ("the SMTP sheet", (481, 252), (507, 309), lambda w: click(display, w, 437, 279)),
        ("the reorder sheet", (527, 50), (300, 283), lambda w: key(display, w, "Escape")),
        ("the question of the remove button", (62, 50), None, lambda w: key(display, w, "Escape")),
    )
    for what, (x, y), size, leave in steps:
        click(display, prefs, x, y)
        w = opened(program, what, known, size)
        check_empty(w, what)
        leave(w)
        gone(program, what, w)
    click(display, prefs, 500, 602)
    gone(program, "the preferences window", prefs)
    box = opened(program, "the first-use warning", known)
    check_empty(box, "the first-use warning")
    key(display, box, "Return")
    program.stop()


def content(w):
    return (w["x"], w["y"], w["width"], w["height"])


def frame_inside(w, area):
    """Whether the window with its frame lies inside area (x, y, width, height)."""
    left, right, top, bottom = w["frame"]
    ax, ay, aw, ah = area
    return (w["x"] - left >= ax and w["y"] - top >= ay and w["x"] + w["width"] + right <= ax + aw
            and w["y"] + w["height"] + bottom <= ay + ah)


def case_maximised(program):
    """A maximised main window (its content right under the title bar at the
    screen's top) keeps its place and size from one run to the next."""
    program.first_use()
    program.start()
    program.main_settled()
    main = program.main_window()
    title = main["y"] - main["frame"][2] // 2
    # openbox maximises a window on a double click in its title bar.
    program.display.x("xdotool", "mousemove", str(main["x"] + 300), str(title), "click", "--repeat", "2",
                      "--delay", "80", "1")
    screen_width = program.display.workarea()[2]
    wait_until("the main window to be maximised",
               lambda: (lambda m: m and m["width"] == screen_width)(program.main_window()))
    # Its place and size once the window manager and the program are done.
    maximised = steady("the maximised window", lambda: (lambda m: m and content(m))(program.main_window()))
    check(maximised and maximised[2] == screen_width, "the maximised window is %s" % (maximised,))
    program.stop()
    stored = program.read("Fenetre WinMain")
    check(stored is not None and stored.startswith("%d,%d," % maximised[:2]),
          "the maximised window was stored as %s, at %d,%d" % (stored, maximised[0], maximised[1]))
    for run in (1, 2):
        program.start()
        program.main_settled()

        def in_place():
            main = program.main_window()
            check(main is not None, "run %d: no main window" % run)
            check(content(main) == maximised,
                  "run %d: the main window is at %s, not at its place %s" % (run, content(main), maximised))

        eventually(in_place)
        program.stop()
        check(program.read("Fenetre WinMain") == stored, "run %d: the place stored changed" % run)


def case_prefs_place(program):
    """The preferences window's content opens 30 below the main window's top,
    centred on it; the SMTP sheet's content centred on the preferences
    window's (their title bars above that, not counted)."""
    program.first_use()
    program.write({"Fenetre WinMain": "100,100,700,600"})
    program.start()
    program.main_settled()
    main = program.main_window()
    display = program.display
    key(display, main, "ctrl+comma")
    ws = program.settled(lambda ws: any(w["width"] == 560 for w in ws))
    prefs = next(w for w in ws if w["width"] == 560)
    check((prefs["x"], prefs["y"]) == (100 + (700 - 560) // 2, 100 + 30),
          "the preferences window's content is at %d,%d, not 170,130" % (prefs["x"], prefs["y"]))
    # The "Serveur d'envoi" button: 422,242 in the window, 118 x 20.
    click(display, prefs, 481, 252)
    ws = program.settled(lambda ws: any(w["width"] == 507 for w in ws))
    sheet = next(w for w in ws if w["width"] == 507)
    centre = (sheet["x"] + sheet["width"] // 2, sheet["y"] + sheet["height"] // 2)
    wanted = (prefs["x"] + prefs["width"] // 2, prefs["y"] + prefs["height"] // 2)
    check(abs(centre[0] - wanted[0]) <= 1 and abs(centre[1] - wanted[1]) <= 1,
          "the SMTP sheet's content is centred at %s, not at the preferences window's centre %s" % (centre, wanted))
    # Modal windows are open: the program is ended by the harness.


def case_details_inside(program):
    """Under panels (the screen's top 30 and bottom 40 pixels), the details
    window opened below a main window near the bottom stays whole, frame
    included, in what the panels leave free."""
    area = program.display.workarea()
    check(area == (0, 30, 1280, 830), "openbox keeps %s free, not the area below the panels" % (area,))
    program.first_use()
    program.write({"Fenetre WinMain": "100,180,700,600", "Aff Details": "True"})
    program.drop("Fenetre Details")
    program.start()
    program.settled(lambda ws: len(ws) >= 2)
    main = program.main_window()
    check(content(main)[:2] == (100, 180), "the main window is at %s, not at 100,180" % (content(main),))

    def details_window():
        return next((w for w in program.display.windows(program.process.pid) if w["viewable"] and w["utility"]),
                    None)

    def in_place():
        w = details_window()
        return w if w and w["x"] == main["x"] and frame_inside(w, area) else None

    # On a busy machine the window may still be on its way a while after
    # the windows looked settled: give it that while, then judge it.
    try:
        details = wait_until("the details window in its place", in_place)
    except Failure:
        details = details_window()
    check(details is not None, "the details window is not shown")
    check(details["x"] == main["x"], "the details window's left is %d, not the main window's" % details["x"])
    check(frame_inside(details, area), "the details window %s (frame %s) is not inside %s"
          % (content(details), details["frame"], area))
    program.stop()


MESSAGE = (b"From: Bob <bob@example.org>\r\nTo: Ann <ann@example.org>\r\nCc: carl@example.org\r\n"
           b"Subject: Hello\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\nMessage-ID: <1@example.org>\r\n"
           b"\r\nA first line.\r\n")


class Pop3Server:
    """A POP3 server on loopback holding one message; it records whether a
    session ended with QUIT."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(4)
        self.port = self.listener.getsockname()[1]
        self.quits = 0
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.listener.accept()
            except OSError:
                return
            with connection, connection.makefile("rb") as lines:
                connection.sendall(b"+OK ready\r\n")
                for line in lines:
                    command = line.strip().split(b" ")
                    verb = command[0].upper()
                    if verb in (b"USER", b"PASS", b"NOOP"):
                        answer = b"+OK\r\n"
                    elif verb == b"STAT":
                        answer = b"+OK 1 %d\r\n" % len(MESSAGE)
                    elif verb == b"UIDL" and len(command) > 1:
                        answer = b"+OK 1 uid-1\r\n"
                    elif verb == b"UIDL":
                        answer = b"+OK\r\n1 uid-1\r\n.\r\n"
                    elif verb in (b"TOP", b"RETR"):
                        answer = b"+OK\r\n" + MESSAGE + b".\r\n"
                    elif verb == b"QUIT":
                        connection.sendall(b"+OK bye\r\n")
                        self.quits += 1
                        break
                    else:
                        answer = b"-ERR unknown\r\n"
                    connection.sendall(answer)

    def close(self):
        self.listener.close()


def case_alternate_key(program):
    """Alt with a click is the window manager's (openbox moves the window):
    the "@" button's reply to all, an Alt gesture, works with Super held in
    Alt's place."""
    server = Pop3Server()
    try:
        program.first_use()
        program.write({"Fenetre WinMain": "30,40,800,660", "Nom Serveur": "127.0.0.1", "Port Email": str(server.port),
                       "Secure SL": "False", "Nom Util": "ann"})
        # The mail application the link is handed to writes it down.
        tools = os.path.join(program.data, "bin")
        os.makedirs(tools)
        opened = os.path.join(program.data, "opened")
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write("#!/bin/sh\nprintf '%%s\\n' \"$*\" >> '%s'\n" % opened)
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        program.start(PATH=tools + os.pathsep + os.environ.get("PATH", ""))
        program.main_settled()
        main = program.main_window()
        display = program.display
        key(display, main, "ctrl+n")
        wait_until("the fetch to end", lambda: server.quits >= 1)
        time.sleep(1.0)
        # The message's row, then the "@" button (740,597 on the messages
        # page, 26 x 20; the page lies 12,19 into the window below its menu
        # bar).
        click(display, main, 300, 91)
        time.sleep(0.5)
        display.x("xdotool", "mousemove", str(main["x"] + 735), str(main["y"] + 625))
        display.x("xdotool", "keydown", "super", "click", "1", "keyup", "super")
        links = wait_until("the reply's link", lambda: os.path.exists(opened) and open(opened).read().split())
        check(len(links) == 1 and links[0].startswith("mailto:"), "links handed on: %s" % links)
        check("&cc=" in links[0] and "carl%40example.org" in links[0],
              "the reply with Super held is not to all: %s" % links[0])
    finally:
        server.close()


CASES = {"place": case_place, "stacking": case_stacking, "hidden-main": case_hidden_main,
         "modal-owner": case_modal_owner, "modal-minimised": case_modal_minimised, "empty-titles": case_empty_titles,
         "maximised": case_maximised, "prefs-place": case_prefs_place, "details-inside": case_details_inside,
         "alternate-key": case_alternate_key}
# Cases that need a desktop with panels.
PANELS = {"details-inside": (30, 40)}
# Cases that double-click: the two clicks, parted on a busy machine by more
# than openbox's half a second, would be two single clicks.
DOUBLE_CLICK_MS = {"maximised": 5000}


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in CASES:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    with tempfile.TemporaryDirectory(prefix="quill-realwindows-") as folder:
        home = os.path.join(folder, "home")
        os.makedirs(home)
        display = Display(home, PANELS.get(sys.argv[2]), DOUBLE_CLICK_MS.get(sys.argv[2]))
        program = None
        try:
            program = Program(os.path.abspath(sys.argv[1]), display, folder)
            CASES[sys.argv[2]](program)
        except Failure as failure:
            print("FAILED: " + str(failure))
            return 1
        finally:
            if program and program.process and program.process.poll() is None:
                program.process.kill()
                program.process.wait()
            display.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
