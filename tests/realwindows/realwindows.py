#!/usr/bin/env python3
"""The program's windows as a window manager handles them.

What the offscreen platform cannot show (window frames, stacking, a window
manager's idea of which window belongs to which): the real program runs on
an X server of its own (Xvfb) under openbox, on a data folder of its own,
and is looked at with the X tools (xprop, xwininfo, xdotool).

    realwindows.py PROGRAM CASE

CASE is one of: place, stacking, hidden-main, modal-owner, modal-minimised,
empty-titles.
Exit status 0: passed, 1: failed, 77: skipped (a tool is missing).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo")
PREFS = os.path.join("fr.Samvik.Quillamorant Datas", "Quillamorant Prefs.txt")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, probe, timeout=20.0, step=0.1):
    """Calls probe until it returns something true; fails after timeout."""
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(step)


class Display:
    """Xvfb on a free display number, with openbox managing it."""

    def __init__(self, home):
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
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until("openbox", lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def x(self, *command):
        done = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=10)
        return done.stdout

    def close(self):
        for process in (self.wm, self.server):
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
        props = self.x("xprop", "-id", str(wid), "WM_NAME", "_NET_WM_WINDOW_TYPE", "WM_TRANSIENT_FOR")

        def number(label):
            m = re.search(label + r":\s+(-?\d+)", info)
            return int(m.group(1)) if m else None

        transient = re.search(r"WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)", props)
        name = re.search(r'WM_NAME\([A-Z_]+\) = "(.*)"', props)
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

    def start(self):
        env = dict(self.display.env, XDG_DATA_HOME=self.data, XDG_RUNTIME_DIR=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.display.env["HOME"], ".config"), QT_QPA_PLATFORM="xcb")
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
            status = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the program did not end within 15 s of SIGTERM")
        check(status == 0, "the program ended with status %d" % status)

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

    def first_use(self):
        """A first run makes the data folder (with its default account)."""
        self.start()
        self.settled(lambda ws: any(w["width"] >= 400 and not w["utility"] for w in ws))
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
        main = program.main_window()
        check(main is not None, "run %d: no main window" % run)
        check((main["x"], main["y"]) == (30, 40),
              "run %d: the main window's area is at %d,%d, not 30,40" % (run, main["x"], main["y"]))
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
    time.sleep(0.3)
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
    wait_until("the main window to hide", lambda: program.main_window() is None, timeout=10)
    # The "Afficher" button: 143,141 in the window, 56 x 16.
    program.display.x("xdotool", "mousemove", str(counter["x"] + 171), str(counter["y"] + 149), "click", "1")
    wait_until("the main window to come back", program.main_window, timeout=10)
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

    wait_until(what, probe)
    time.sleep(0.3)
    return probe()


def gone(program, what, w):
    wait_until(what + " to close", lambda: not viewable(program, w["id"]), timeout=10)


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
    time.sleep(0.5)
    if viewable(program, main["id"]):
        # Where the preferences window stood: the main window is all
        # there is to click.
        click(display, main, main["width"] // 2, main["height"] // 2)
    else:
        # The window manager minimised the main window with it (openbox
        # minimises a window with those it belongs to): the user brings it
        # back from the task bar.
        display.x("xdotool", "windowactivate", "--sync", str(main["id"]))
    wait_until("the preferences window to come back", lambda: viewable(program, prefs["id"]), timeout=10)
    wait_until("the preferences window to be active", lambda: active_window(display) == prefs["id"], timeout=10)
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


CASES = {"place": case_place, "stacking": case_stacking, "hidden-main": case_hidden_main,
         "modal-owner": case_modal_owner, "modal-minimised": case_modal_minimised, "empty-titles": case_empty_titles}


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
        display = Display(home)
        program = Program(os.path.abspath(sys.argv[1]), display, folder)
        try:
            CASES[sys.argv[2]](program)
        except Failure as failure:
            print("FAILED: " + str(failure))
            return 1
        finally:
            if program.process and program.process.poll() is None:
                program.process.kill()
                program.process.wait()
            display.close()
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
