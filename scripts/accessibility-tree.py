#!/usr/bin/env python3
"""Reads the running window's accessibility tree as a screen reader does (AT-SPI through pyatspi)
and reports every control a user can reach that has no name or a role a reader would misread.
Walks every page the navigation opens. Exit status 1 when something is wrong.
Usage: accessibility-tree.py [--dump]"""
import subprocess
import sys
import threading
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TABLE,
    pyatspi.ROLE_LINK, pyatspi.ROLE_TOGGLE_BUTTON,
}


def find_app():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name and "varnel" in app.name.lower():
                return app
        time.sleep(0.2)
    sys.exit("the application did not appear on the accessibility bus")


def find_node(node, wanted, depth=0):
    """The first node under `node` (rows of lists left out) for which wanted(node) holds."""
    if node is None or depth > 40:
        return None
    try:
        if wanted(node):
            return node
        if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST):
            return None
        children = list(node)
    except Exception:  # a node that went away while looking
        return None
    for child in children:
        hit = find_node(child, wanted, depth + 1)
        if hit is not None:
            return hit
    return None


def wait_until_loaded(app):
    """The window is ready once its first page shows the count of a loaded directory."""
    def count(node):
        return node.getRole() == pyatspi.ROLE_LABEL and node.name.startswith("Найдено") \
            and node.getState().contains(pyatspi.STATE_SHOWING)
    for _ in range(150):
        if find_node(app, count) is not None:
            return
        time.sleep(0.2)
    sys.exit("the window showed no count of a loaded directory within 30 s")


def key_bindings(node):
    """The shortcuts a reader announces with a control: the key bindings of its actions."""
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return []
    return [actions.getKeyBinding(i) for i in range(actions.nActions) if actions.getKeyBinding(i)]


def walk(node, depth, faults, dump, seen):
    if node is None or depth > 40:
        return
    try:
        role, name, states = node.getRole(), node.name, node.getState()
    except Exception:  # a node that went away while walking
        return
    showing = states.contains(pyatspi.STATE_SHOWING)
    focusable = states.contains(pyatspi.STATE_FOCUSABLE)
    keys = key_bindings(node) if showing and role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) else []
    if dump and showing:
        print("  " * depth + f"{node.getRoleName()} «{name}» {'focusable' if focusable else ''}"
              + (f" keys {', '.join(keys)}" if keys else ""))
    if showing and (focusable or role in CONTROLS):
        key = (node.getRoleName(), name, depth)
        if not name.strip():
            faults.add(f"{node.getRoleName()} without a name (parent «{node.parent.name}»)")
        # Every search field is reached with Alt and its caption's letter, and says so.
        if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and focusable and not keys:
            faults.add(f"the field «{name}» announces no shortcut")
        if role == pyatspi.ROLE_CHECK_BOX and "Различать" not in name and "раскладку" not in name:
            faults.add(f"«{name}» is announced as a check box")
        seen.add(key)
    # The rows of a list are the list's content, not controls; a reader walks them itself.
    if role in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST):
        return
    for child in node:
        walk(child, depth + 1, faults, dump, seen)


def press(app, name):
    def find(node):
        if node is None:
            return None
        if node.name == name and node.getRole() in (pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_PUSH_BUTTON):
            return node
        if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST):
            return None
        for child in node:
            hit = find(child)
            if hit is not None:
                return hit
        return None
    item = find(app)
    if item is None:
        return False
    actions = item.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("Press", "press", "click"):
            actions.doAction(i)
            time.sleep(0.6)
            return True
    return False


def count_is_heard(app):
    """Types into the first field as a user would and listens for what a reader would speak: the
    count's new name, or the field's new description."""
    press(app, "Квартирные телефоны")
    heard = []

    def listen(event):
        if "Найдено" in str(event.any_data) or "Ничего не найдено" in str(event.any_data):
            heard.append(f"{event.type}: {event.any_data}")

    events = ["object:property-change:accessible-name",
              "object:property-change:accessible-description"]
    for event in events:
        pyatspi.Registry.registerEventListener(listen, event)

    def typing():
        time.sleep(0.5)
        # The Russian keyboard option is on at the first start: these keys type ИВАН, then ЯЯЯ.
        subprocess.run(["xdotool", "type", "--delay", "150", "bdfyzzz"], check=False)
        time.sleep(1.0)
        pyatspi.Registry.stop()

    threading.Thread(target=typing, daemon=True).start()
    pyatspi.Registry.start()
    for event in events:
        pyatspi.Registry.deregisterEventListener(listen, event)
    for line in heard:
        print("heard:", line)
    return bool(heard)


def main():
    dump = "--dump" in sys.argv
    app = find_app()
    wait_until_loaded(app)
    faults, seen = set(), set()
    for page in ["Квартирные телефоны", "Телефоны организаций", "Поиск по номеру",
                 "Коды городов РБ", "Настройки", "О программе"]:
        if not press(app, page):
            faults.add(f"the navigation item «{page}» cannot be pressed from the reader")
        if dump:
            print(f"== {page}")
        walk(app, 0, faults, dump, seen)
    if not count_is_heard(app):
        faults.add("typing into a field announces no new count")
    for fault in sorted(faults):
        print("FAULT:", fault)
    print(f"{len(seen)} reachable controls, {len(faults)} faults")
    return 1 if faults else 0


sys.exit(main())
