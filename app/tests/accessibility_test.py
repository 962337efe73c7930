#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The program as a screen reader and a keyboard-only user meet it, on a
desktop of the test's own (see a11y_session.py).

  accessibility_test.py tree PROGRAM      every window's tree, each hot-spot
      pressed through the accessibility bus, the reader's text and a result
      line read, find and search run by Enter, all with a key listener
      registered as a screen reader registers one
  accessibility_test.py keyboard PROGRAM  from start to exit by keys alone

Exit status 0: passed; 77: skipped (a part of the desktop is missing)."""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y_session  # noqa: E402

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import GLib  # noqa: E402
    import pyatspi  # noqa: E402
except (ImportError, ValueError):
    a11y_session.skip("python3-pyatspi and gir1.2-atspi-2.0 are not installed")

MENU = "القائمة الرئيسية"
READER = "الفهرس"
SEARCH = "البحث في الكتاب"
PAGES = ["عن المؤلف", "عن الناشر", "مؤلفات المؤلف"]
QUERY = "الله"  # typed as h g g i on the Arabic layout
POSITION = re.compile(r"^(\d+) من (\d+)$")


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def wait(condition, what, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            value = condition()
        except Exception:  # an object gone while the window changes
            value = None
        if value:
            return value
        pump(0.05)
    raise Failed("timed out waiting: " + what)


def children(node):
    try:
        return [c for c in node if c is not None]
    except Exception:
        return []


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


class Program:
    def __init__(self, desktop, path):
        self.desktop = desktop
        self.process = desktop.run(path)

    def app(self):
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.get_process_id() == self.process.pid:
                return app
        return None

    def windows(self):
        app = self.app()
        return [w for w in children(app) if showing(w)] if app else []

    def window(self, name):
        """The shown window whose name begins with name."""
        return wait(lambda: next((w for w in self.windows() if w.name.startswith(name)), None),
                    "a window named " + name)

    def gone(self, name):
        wait(lambda: all(not w.name.startswith(name) for w in self.windows()), name + " to close")

    def exits(self):
        end = time.monotonic() + 15
        while self.process.poll() is None and time.monotonic() < end:
            pump(0.1)
        check(self.process.poll() == 0, "the program ends with code 0, not %s" % self.process.poll())


def find(node, role, name=None):
    for child in children(node):
        if child.getRoleName() == role and (name is None or child.name == name):
            return child
        if child.getRoleName() not in ("list", "table"):
            found = find(child, role, name)
            if found:
                return found
    return None


def get(window, role, name=None):
    found = wait(lambda: find(window, role, name), "a %s named %r in %r" % (role, name, window.name))
    return found


def focused(node):
    for child in children(node):
        if child.getState().contains(pyatspi.STATE_FOCUSED):
            return child
        if child.getRoleName() not in ("list", "table"):
            found = focused(child)
            if found:
                return found
    return None


def rows(window, node=None, path=""):
    """The tree as a table: window, object, role, name; a list's entries
    stand for themselves by the first."""
    node = node or window
    out = [(window.name, path or "-", node.getRoleName(), node.name)]
    kids = children(node)
    if node.getRoleName() in ("list", "table") and kids:
        first = kids[0]
        out.append((window.name, path + ".0 (of %d)" % len(kids), first.getRoleName(),
                    "%s [%s]" % (first.name, first.description)))
        return out
    for i, child in enumerate(kids):
        out += rows(window, child, "%s.%d" % (path, i) if path else str(i))
    return out


def show_table(window):
    for row in rows(window):
        print("| " + " | ".join(row) + " |")


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def selection(node):
    text = node.queryText()
    if text.getNSelections() == 0:
        return None
    start, end = text.getSelection(0)
    return start, end, text.getText(start, end)


def press(button):
    """Presses a button as a screen reader does; the call must come back
    before whatever the press opens runs."""
    began = time.monotonic()
    button.queryAction().doAction(0)
    took = time.monotonic() - began
    check(took < 2, "pressing %r returns at once, not after %.1f s" % (button.name, took))


def word_in(text):
    words = [w for w in re.findall(r"[\u0621-\u064A]{5,}", text)]
    check(words, "the chapter has Arabic words")
    return words[len(words) // 2]


def close_failure_box(program, key):
    """Printing where there is no printer shows a box; keys close it."""
    pump(1)
    for window in program.windows():
        if window.getRoleName() in ("alert", "dialog") or find(window, "push button", "OK"):
            key("Return")
            pump(0.5)


# --- through the accessibility bus ---------------------------------------


def tree_scenario(desktop, program):
    # As a screen reader does: an event listener, which makes the toolkit
    # hand every key to the bus first, and a key listener that lets it pass.
    heard = []
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:focused")
    pyatspi.Registry.registerKeystrokeListener(
        lambda event: heard.append(event.id) and False, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))

    menu = program.window(MENU)
    show_table(menu)
    check(menu.getRoleName() == "frame", "the main menu is a frame")
    names = [b.name for b in children(menu) if b.getRoleName() == "push button"]
    check(names[:5] == ["الفهرس", "البحث", "عن المؤلف", "عن الناشر", "مؤلفات المؤلف"],
          "the menu's buttons by their painted words: %s" % names)
    wait(lambda: focused(menu) and focused(menu).name == "الفهرس", "the contents button to have the focus")

    # The reader, opened by a press; chapter 1 from the list's first Down.
    press(get(menu, "push button", "الفهرس"))
    reader = program.window(READER)
    check(reader.getRoleName() == "frame", "the reader is a frame")
    chapters = get(reader, "list", "الفهرس")
    view = get(reader, "text", "النص")
    tab_to(desktop, reader, "الفهرس", back=True)
    desktop.key("Down")
    first = children(chapters)[0]
    wait(lambda: first.getState().contains(pyatspi.STATE_SELECTED), "the first Down to select chapter 1")
    text = wait(lambda: text_of(view), "the chapter's text")
    check(len(text) > 200, "chapter 1 is read whole (%d characters)" % len(text))
    show_table(reader)

    # Find by Enter, with the key listener registered: found once, at the
    # first place, not at the second.
    word = word_in(text)
    box = get(reader, "text", "ابحث")
    box.queryEditableText().setTextContents(word)
    tab_to(desktop, reader, "ابحث")
    heard.clear()
    desktop.key("Return")
    found = wait(lambda: selection(view), "Enter to find %r" % word)
    check(found[2] == word, "the find selects the word, not %r" % (found[2],))
    check(found[0] == text.find(word), "Enter finds once: at %d, not %d" % (text.find(word), found[0]))
    check(heard, "the key listener heard the keys")

    press(get(reader, "push button", "طباعة"))
    close_failure_box(program, desktop.key)
    press(get(reader, "push button", "عودة"))
    program.gone(READER)

    # The search window: a run by Enter, a result line read.
    menu = program.window(MENU)
    press(get(menu, "push button", "البحث"))
    search = program.window(SEARCH)
    query = get(search, "text", SEARCH)
    query.queryEditableText().setTextContents(word)
    tab_to(desktop, search, SEARCH)
    desktop.key("Return")
    results = get(search, "list", "النتائج")
    lines = wait(lambda: children(results), "Enter to run the search")
    pump(1)
    lines = children(results)
    check(results.description.startswith("انقر مرتين"), "the hint describes the results list")
    line = lines[min(2, len(lines) - 1)]
    check(line.name.startswith(word), "a result line reads as the query and the title: %r" % line.name)
    check(POSITION.match(line.description) and POSITION.match(line.description).group(2) == str(len(lines)),
          "a result line tells its place: %r of %d lines" % (line.description, len(lines)))
    show_table(search)
    press(get(search, "push button", "إغلاق"))
    program.gone(SEARCH)

    for caption in PAGES:
        menu = program.window(MENU)
        press(get(menu, "push button", caption))
        viewer = wait(lambda: next((w for w in program.windows() if not w.name.startswith(MENU)), None),
                      "the page viewer")
        show_table(viewer)
        page = children(viewer)[0]
        check(viewer.name and page.name and viewer.name.startswith(page.name), "the viewer is named by its page")
        check(len(text_of(page)) > 100, "the page reads as text")
        press(get(viewer, "push button", "عودة"))
        wait(lambda: program.windows() and all(w.name.startswith(MENU) for w in program.windows()),
             "the viewer to close")

    press(get(program.window(MENU), "push button", "خروج"))
    program.exits()


# --- by keys alone -------------------------------------------------------


def tab_to(desktop, window, name, back=False):
    """Tabs until name has the focus: what a keyboard user does."""
    for _ in range(16):
        now = focused(window)
        if now is not None and now.name == name:
            return now
        desktop.key("shift+Tab" if back else "Tab")
        pump(0.2)
    raise Failed("Tab never reaches %r in %r" % (name, window.name))


def press_by_key(desktop, window, name, back=False):
    tab_to(desktop, window, name, back)
    desktop.key("space")


def type_query(desktop):
    desktop.key("h", "g", "g", "i")


def keyboard_scenario(desktop, program):
    key = desktop.key
    menu = program.window(MENU)
    wait(lambda: focused(menu) and focused(menu).name == "الفهرس", "the contents button to have the focus")
    key("Down")
    wait(lambda: focused(menu).name == "البحث", "Down to move to the search button")
    key("Up")
    wait(lambda: focused(menu).name == "الفهرس", "Up to move back")

    # The reader: each chapter from the list, find, copy, print, back.
    key("Return")
    reader = program.window(READER)
    chapters = get(reader, "list", "الفهرس")
    view = get(reader, "text", "النص")
    tab_to(desktop, reader, "الفهرس", back=True)
    entries = children(chapters)
    for n, entry in enumerate(entries):
        key("Down")
        wait(lambda: entry.getState().contains(pyatspi.STATE_SELECTED), "Down to select chapter %d" % (n + 1))
        wait(lambda: len(text_of(view)) > 200, "chapter %d to load" % (n + 1))
    key("Home")
    wait(lambda: entries[0].getState().contains(pyatspi.STATE_SELECTED), "Home to select chapter 1")
    key("Down")
    wait(lambda: entries[1].getState().contains(pyatspi.STATE_SELECTED), "Down to select chapter 2")
    box = get(reader, "text", "ابحث")
    tab_to(desktop, reader, "ابحث")
    type_query(desktop)
    wait(lambda: text_of(box) == QUERY, "the query typed in Arabic")
    key("Return")
    wait(lambda: selection(view) and selection(view)[2] == QUERY, "Enter to find the query")
    first = selection(view)[0]
    key("Return")
    wait(lambda: selection(view)[0] > first, "Enter to find the next one")
    # Copy from the text's menu, then paste into the box.
    key("shift+F10")
    pump(0.5)
    key("Down", "Return")
    pump(0.3)
    tab_to(desktop, reader, "ابحث")
    key("ctrl+a", "BackSpace", "ctrl+v")
    wait(lambda: text_of(box) == QUERY, "the copy to paste back the found word")
    press_by_key(desktop, reader, "طباعة")
    close_failure_box(program, key)
    press_by_key(desktop, reader, "عودة")
    program.gone(READER)

    # The search window: a run, a hit opened by Space, closed by keys.
    menu = program.window(MENU)
    tab_to(desktop, menu, "البحث")
    key("Return")
    search = program.window(SEARCH)
    tab_to(desktop, search, SEARCH)
    type_query(desktop)
    key("Return")
    results = get(search, "list", "النتائج")
    wait(lambda: children(results), "Enter to run the search")
    tab_to(desktop, search, "النتائج")
    key("Down")
    lines = children(results)
    wait(lambda: lines[0].getState().contains(pyatspi.STATE_SELECTED), "the first Down to select line 1")
    key("space")
    reader = program.window(READER)
    view = get(reader, "text", "النص")
    wait(lambda: selection(view) and selection(view)[2] == QUERY, "Space to open the hit in the reader")
    press_by_key(desktop, reader, "إغلاق")
    program.gone(READER)
    search = program.window(SEARCH)
    press_by_key(desktop, search, "إغلاق")
    program.gone(SEARCH)

    for caption in PAGES:
        menu = program.window(MENU)
        tab_to(desktop, menu, caption)
        key("Return")
        viewer = wait(lambda: next((w for w in program.windows() if not w.name.startswith(MENU)), None),
                      "the page viewer")
        check(len(text_of(children(viewer)[0])) > 100, "the page reads")
        press_by_key(desktop, viewer, "عودة", back=True)
        wait(lambda: program.windows() and all(w.name.startswith(MENU) for w in program.windows()),
             "the viewer to close")

    # Minimised with the icon, back with the window manager's own key.
    menu = program.window(MENU)
    press_by_key(desktop, menu, "تصغير")
    wait(lambda: desktop.window_states(program.process.pid) == ["Iconic"], "the menu to be minimised")
    key("alt+Tab")
    wait(lambda: desktop.window_states(program.process.pid) == ["Normal"], "Alt+Tab to bring the menu back")
    press_by_key(desktop, menu, "خروج", back=True)
    program.exits()


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("tree", "keyboard"):
        sys.exit(__doc__)
    scenario = tree_scenario if sys.argv[1] == "tree" else keyboard_scenario
    desktop = a11y_session.Desktop()
    desktop.idle = lambda: pump(0.01)
    try:
        program = Program(desktop, sys.argv[2])
        scenario(desktop, program)
    except Failed as failure:
        print("FAIL: " + str(failure))
        return 1
    finally:
        desktop.close()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
