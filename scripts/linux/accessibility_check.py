#!/usr/bin/python3
"""Drives the race card through the accessibility bus only, with the AT-SPI
client that screen readers use: reads the window's accessible tree, adds 10,
50 and 100 to the amount by keys alone on the focused "Amount" caption,
ticks "Follow", presses "Get Runners" and then a runner by their actions,
and checks that the amounts appeared, that the runners' header told how
the listing stands, that the runner's details appeared and that no control
a player uses is unnamed. Then adds the bet the fields hold, sends it,
reads the line's state, presses "Send" again and answers the question No
by Return, and checks that the practice host got the bet once.

Usage: accessibility_check.py RACECARD FACTS  (inside a session bus, on a
display; FACTS is the window's facts file, window-facts.sh in the build
tree, which gives the caption the window is found by)
"""
import os
import re
import shlex
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

# The window's caption, from its facts (main() reads them).
window_title = None
RUNNER = re.compile(r"^\d+\. ")
# The roles of what a player works: their names are what a screen reader
# says when the player reaches them.
PLAYER_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_LIST,
}

# X keysyms and modifier masks, for the key presses the registry makes as
# if typed.
XK_SPACE = 0x0020
XK_TAB = 0xFF09
XK_RETURN = 0xFF0D
SHIFT_MASK = 1 << 0
CONTROL_MASK = 1 << 2

failures = []
# (name, description) of each element whose description changed, as the
# bus announced it.
described = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message)


def children(node):
    try:
        return [child for child in node if child is not None]
    except Exception:  # a node that went away while being read
        return []


def walk(node, depth=0):
    yield node, depth
    for child in children(node):
        yield from walk(child, depth + 1)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return
    raise AssertionError("%r has no press action" % node.name)


def key(keysym, modifiers=0):
    """Presses and releases a key, with the modifiers held down."""
    if modifiers:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    finally:
        if modifiers:
            pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)


def focused(node):
    return node is not None and node.getState().contains(pyatspi.STATE_FOCUSED)


def wait_for(what, find, seconds=30):
    deadline = time.monotonic() + seconds
    changed = None
    while time.monotonic() < deadline:
        # The bus's events arrive through GLib's main loop.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = find()
        except GLib.Error as error:
            # An object went while the tree was walked (a window closing):
            # the next look sees the tree as it is now.
            changed, found = error, None
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError("gave up waiting for " + what + ("" if changed is None else " (last: %s)" % changed))


def card_window():
    for app in children(pyatspi.Registry.getDesktop(0)):
        for window in children(app):
            if window.name == window_title:
                return window
    return None


def find(window, role, name=None, pattern=None):
    for node, _ in walk(window):
        if node.getRole() != role or not showing(node):
            continue
        if name is not None and node.name != name:
            continue
        if pattern is not None and not pattern.search(node.name):
            continue
        return node
    return None


def print_tree(window):
    for node, depth in walk(window):
        if showing(node):
            actions = action_names(node)
            print("%s%s %r%s" % ("  " * depth, node.getRoleName(), node.name,
                                 " [" + ", ".join(actions) + "]" if actions else ""))


def labels(node):
    """The names of the labels that the node says label it."""
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def check_names(window):
    for node, _ in walk(window):
        if node.getRole() in PLAYER_ROLES and showing(node) and not node.name.strip():
            fail("a %s with no name" % node.getRoleName())
    # A drop-down is named by its text here; its label says what it is.
    bet_type = find(window, pyatspi.ROLE_COMBO_BOX)
    if bet_type is None or "Bet Type" not in [name.strip() for name in labels(bet_type)]:
        fail('the bet type box is not labelled "Bet Type"')


def note_description(event):
    described.append((event.source.name, event.source.description))


def tick_follow(window):
    """Ticks "Follow" through its action, as a screen reader user does."""
    follow = find(window, pyatspi.ROLE_CHECK_BOX, name="Follow the listing")
    if follow is None:
        fail('no check box named "Follow the listing"')
        return
    actions = action_names(follow)
    toggle = [i for i, name in enumerate(actions) if name.lower() in ("toggle", "press")]
    if not toggle:
        fail('"Follow the listing" has no toggle action: %r' % actions)
        return
    follow.queryAction().doAction(toggle[0])
    wait_for('"Follow" ticked', lambda: follow.getState().contains(pyatspi.STATE_CHECKED))


def check_header_told(window):
    """The header's description says how many runners are listed and that
    the host is ready, and the bus announced the change."""
    header = find(window, pyatspi.ROLE_LABEL, name="Runners")
    told = [d for name, d in described if name == "Runners" and "the host is ready for bets" in d]
    if not told:
        try:
            wait_for("the header's description to change", lambda: [
                d for name, d in described if name == "Runners" and "the host is ready for bets" in d], 10)
        except AssertionError:
            fail("no description-changed event for the runners' header saying the host is ready: %r" % described)
    description = header.description if header else None
    print("runners' header: %r" % description)
    if not description or not re.match(r"^\d+ runners listed, the host is ready for bets$", description):
        fail("the runners' header does not say how the listing stands: %r" % description)


def quick_stake_by_keys(window):
    """From the amount field, Shift+Tab to "Amount" and add the stakes by
    its keys, reading the amount back after each."""
    field = find(window, pyatspi.ROLE_TEXT, name="Amount")
    caption = find(window, pyatspi.ROLE_PUSH_BUTTON, name="Amount")
    # What a window manager does for a window that opens: here there is
    # none, so the window is given the keyboard by hand.
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % re.escape(window_title),
                    "windowfocus", "--sync"], check=True, timeout=60)
    wait_for("the amount field to have the keyboard focus", lambda: focused(field))
    key(XK_TAB, SHIFT_MASK)
    wait_for('"Amount" to take the keyboard focus', lambda: focused(caption))
    print("== By keys on the focused %r button" % caption.name)

    def amount():
        return field.queryText().getText(0, -1)

    # The first press on the empty field gives 0, as a click does.
    before = None
    for name, keysym, modifiers, stake in [("Space", XK_SPACE, 0, None),
                                           ("Space", XK_SPACE, 0, 10),
                                           ("Shift+Space", XK_SPACE, SHIFT_MASK, 50),
                                           ("Ctrl+Space", XK_SPACE, CONTROL_MASK, 100)]:
        expected = "0" if stake is None else str(int(before) + stake)
        key(keysym, modifiers)
        try:
            wait_for("the amount %s" % expected, lambda: amount() == expected, seconds=10)
        except AssertionError:
            pass
        after = amount()
        if stake is None:
            print("%s on the empty amount: %r" % (name, after))
        else:
            print("%s adds %d: %r -> %r" % (name, stake, before, after))
        if after != expected:
            fail("%s left the amount %r, not %r" % (name, after, expected))
            return
        before = after
    print("described: %r" % caption.description)


def give_keyboard(exclude=()):
    """Gives the keyboard to the visible window with the card's caption
    that is not among exclude, as a window manager would to a window that
    opens, and returns the X windows with that caption."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % re.escape(window_title)],
                           check=True, timeout=60, capture_output=True, text=True).stdout.split()
    chosen = [w for w in found if w not in exclude]
    if chosen:
        subprocess.run(["xdotool", "windowfocus", "--sync", chosen[-1]], check=True, timeout=60)
    return found


def question_asked():
    """The text of a question window beside the card, or None."""
    for app in children(pyatspi.Registry.getDesktop(0)):
        for top in children(app):
            for node, _ in walk(top):
                if node.getRole() == pyatspi.ROLE_LABEL and "Send them all to" in (node.name or ""):
                    return node.name
    return None


def send_once(window, esp_log):
    """Adds the bet the fields hold and sends it: its line says it was sent.
    "Send" again asks first; Return answers No, and the host holds the bet
    once."""
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, name="Add"))
    bets = find(window, pyatspi.ROLE_LIST, name="Bets")
    line = wait_for("a bet line", lambda: bets and children(bets) and children(bets)[0])
    print("== The bet line %r: %r" % (line.name, line.description))
    if not line.description.startswith("waiting"):
        fail("a new line does not say it waits: %r" % line.description)
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, name="Send"))
    try:
        wait_for("the line to say it was sent", lambda: children(bets)[0].description.startswith("sent to "), 20)
    except AssertionError:
        pass
    line = children(bets)[0]
    print("after Send: %r" % line.description)
    if not line.description.startswith("sent to "):
        fail("the sent line does not say so: %r" % line.description)
    main_windows = give_keyboard()
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, name="Send"))
    asked = wait_for("the question before sending again", question_asked, 20)
    print("asked: %r" % asked)
    give_keyboard(exclude=main_windows)
    key(XK_RETURN)
    wait_for("the question to close", lambda: not question_asked(), 20)
    time.sleep(1)  # room for a message that should not go
    with open(esp_log, encoding="latin-1") as log:
        went = [entry for entry in log.read().splitlines() if entry.endswith("\t" + line.name)]
    print("the host's log for %r: %r" % (line.name, went))
    if len(went) != 1:
        fail("the host got %r %d times" % (line.name, len(went)))


def read_facts(path):
    """The NAME='value' lines of the window's facts, as a shell reads them."""
    facts = {}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if line.strip() and not line.startswith("#"):
                name, _, value = line.rstrip("\n").partition("=")
                facts[name] = "".join(shlex.split(value))
    return facts


def main(racecard, facts):
    global window_title
    window_title = read_facts(facts)["facts_caption"]
    esp_log = os.path.abspath("esp.log")
    card = subprocess.Popen([racecard], env=dict(os.environ, WADAPI_ESP_LOG=esp_log))
    try:
        def card_window_while_running():
            # A card that ended (no display, a crash) is said at once, not
            # after the whole wait.
            if card.poll() is not None:
                raise AssertionError("the race card ended before its window came, status %d" % card.returncode)
            return card_window()

        window = wait_for("the race card's window on the accessibility bus", card_window_while_running)
        print("== The window as it opens")
        print_tree(window)
        check_names(window)

        amount = find(window, pyatspi.ROLE_PUSH_BUTTON, name="Amount")
        if amount is None or "press" not in [a.lower() for a in action_names(amount)]:
            fail('"Amount" is no button with a press action')
        elif not amount.description:
            fail('"Amount" does not say what its buttons add')
        else:
            quick_stake_by_keys(window)

        tick_follow(window)
        pyatspi.Registry.registerEventListener(note_description, "object:property-change:accessible-description")
        press(wait_for('"Get Runners"', lambda: find(window, pyatspi.ROLE_PUSH_BUTTON, name="Get Runners")))
        runner = wait_for("a runner", lambda: find(window, pyatspi.ROLE_PUSH_BUTTON, pattern=RUNNER))
        check_header_told(window)
        print("== After Get Runners")
        print_tree(window)
        check_names(window)
        runners = [node for node, _ in walk(window)
                   if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and RUNNER.search(node.name)]
        for node in runners:
            if "press" not in [a.lower() for a in action_names(node)]:
                fail("runner %r has no press action" % node.name)

        caption = runner.name
        press(runner)
        details = wait_for("the details of " + caption,
                           lambda: find(window, pyatspi.ROLE_LABEL, name="Details of " + caption))
        print("== After pressing %r" % caption)
        print("details: %r" % details.description)
        if "FormGuide" not in details.description:
            fail("the details of %r hold no form guide: %r" % (caption, details.description))
        number = caption.split(".")[0]
        field = find(window, pyatspi.ROLE_TEXT, name="Runner")
        typed = field.queryText().getText(0, -1).strip() if field else None
        if typed != number:
            fail("the runner field holds %r, not %r" % (typed, number))
        print("%d runners, each with a press action; details shown for %r" % (len(runners), caption))
        send_once(window, esp_log)
    finally:
        card.terminate()
        card.wait(timeout=30)
    if failures:
        print("%d failures" % len(failures))
        return 1
    print("Accessibility check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
