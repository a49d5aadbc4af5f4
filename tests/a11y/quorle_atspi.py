"""What a screen reader sees of quorle through AT-SPI: found by process id, read and pressed.

Also a command line for the C++ end-to-end harness, which has no AT-SPI client of its own:
  quorle_atspi.py probe                  status 0 when pyatspi loads, 77 when it is missing
  quorle_atspi.py PID tree               the application's accessible tree, one object a line
  quorle_atspi.py PID press WINDOW NAME  clicks push button NAME of the window titled WINDOW
  quorle_atspi.py PID menu               waits for the popup menu; prints its items
  quorle_atspi.py PID menu-states        the same, each with a tab and "enabled" or "greyed"
  quorle_atspi.py PID choose ITEM        clicks item ITEM of the popup menu
"""

import sys
import time
import warnings


def quiet_pyatspi():
    """pyatspi itself still calls functions that libatspi has deprecated: no warnings of it."""
    warnings.filterwarnings("ignore", category=DeprecationWarning, module=r"pyatspi\.")


quiet_pyatspi()

try:
    import pyatspi
    from gi.repository import Atspi, GLib
except ImportError:
    pyatspi = None

SKIPPED = 77  # ctest's SKIP_RETURN_CODE

# Generous: the first start of a GTK program may build caches, the accessibility bus is
# started on demand, and every wait ends as soon as its condition holds.
TIMEOUT = 20.0
POLL = 0.02


class WaitTimeout(AssertionError):
    pass


# The applications found so far. A wait reads them afresh each time: whether a cached value
# would be brought up to date depends on the events the toolkit sends. (A cache mask of
# none would do the same, but makes libatspi 2.46 hang reading children.)
_applications = []


def _deliver_events():
    """Runs the listeners of the events that have come, which libatspi hands over only from
    the main loop."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true and returns that; raises naming `what`."""
    deadline = time.monotonic() + timeout
    error = None
    while True:
        _deliver_events()
        for app in _applications:
            Atspi.Accessible.clear_cache(app)
        try:
            result = probe()
        except Exception as e:  # an object that went away while it was read: read again
            result, error = None, e
        if result:
            return result
        if time.monotonic() >= deadline:
            last = f" (last error: {error})" if error else ""
            raise WaitTimeout(f"{what}: not within {timeout:.0f} s{last}")
        time.sleep(POLL)


def application(pid, timeout=TIMEOUT):
    """The accessible application of process `pid`, once it has registered."""

    def find():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    app = wait_for(f"an accessible application of process {pid}", find, timeout)
    _applications.append(app)
    return app


def children(obj):
    return [c for c in obj if c is not None]


def descendants(obj):
    for child in children(obj):
        yield child
        yield from descendants(child)


def states(obj):
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def showing(obj):
    return obj.getState().contains(pyatspi.STATE_SHOWING)


def actions(obj):
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def find_all(root, role, name=None):
    return [
        o for o in descendants(root) if o.getRole() == role and (name is None or o.name == name)
    ]


def window(app, title):
    """The showing top-level window (frame or dialog) titled `title`, or None."""
    for w in children(app):
        if w.name == title and showing(w):
            return w
    return None


def wait_window(app, title, timeout=TIMEOUT):
    return wait_for(f"a showing window titled {title!r}", lambda: window(app, title), timeout)


def popup_menu(app):
    """The showing popup menu, or None."""
    menus = [m for m in find_all(app, pyatspi.ROLE_MENU) if showing(m)]
    return menus[0] if menus else None


def wait_menu(app, timeout=TIMEOUT):
    return wait_for("a showing popup menu", lambda: popup_menu(app), timeout)


def menu_items(menu):
    """The menu's items, separators left out, in order."""
    return [c for c in children(menu) if c.getRole() != pyatspi.ROLE_SEPARATOR]


def click(obj):
    """Runs the object's "click" action, as a screen reader's activation does."""
    names = actions(obj)
    if "click" not in names:
        raise AssertionError(f"{describe(obj)} has no click action")
    if not obj.queryAction().doAction(names.index("click")):
        raise AssertionError(f"the click action of {describe(obj)} failed")


def describe(obj):
    text = f"{obj.getRoleName()} {obj.name!r}"
    if obj.description:
        text += f" description={obj.description!r}"
    if obj.getRole() == pyatspi.ROLE_IMAGE:
        image = obj.queryImage()
        width, height = image.getImageSize()
        text += f" size={width}x{height} locale={image.imageLocale!r}"
    return text + f" states={sorted(states(obj))} actions={actions(obj)}"


def tree(obj, depth=0):
    """The accessible tree below `obj`, one object a line, indented by depth."""
    lines = ["  " * depth + describe(obj)]
    for child in children(obj):
        lines += tree(child, depth + 1)
    return lines


class Event:
    """One event as a listener got it, with its source as it was then."""

    def __init__(self, event):
        self.type = event.type
        self.detail1 = event.detail1
        self.any_data = event.any_data
        source = event.source
        self.role = source.getRole()
        self.role_name = source.getRoleName()
        self.name = source.name
        self.focused = source.getState().contains(pyatspi.STATE_FOCUSED)
        self.source = source

    def __str__(self):
        value = f" {self.any_data!r}" if isinstance(self.any_data, str) else ""
        return (f"{self.type} detail1={self.detail1}{value} from "
                f"{self.role_name} {self.name!r}"
                f"{' (focused)' if self.focused else ''}")


class Events:
    """The events of `types` ("object:state-changed:focused") from process `pid`, in order,
    as a screen reader's listeners get them. Events come only while someone listens: a
    toolkit's bridge sends those that a listener has registered for."""

    def __init__(self, pid, types):
        self.pid = pid
        self.types = list(types)
        self.seen = []
        for t in self.types:
            pyatspi.Registry.registerEventListener(self._record, t)

    def _record(self, event):
        try:
            if event.source.get_process_id() == self.pid:
                self.seen.append(Event(event))
        except Exception:  # a source that has gone: nobody could present it either
            pass

    def close(self):
        for t in self.types:
            pyatspi.Registry.deregisterEventListener(self._record, t)


def button(root, name):
    buttons = find_all(root, pyatspi.ROLE_PUSH_BUTTON, name)
    if len(buttons) != 1:
        raise AssertionError(f"{len(buttons)} push buttons named {name!r}, expected one")
    return buttons[0]


def main(args):
    if pyatspi is None:
        print("pyatspi is missing (scripts/setup installs python3-pyatspi)", file=sys.stderr)
        return SKIPPED
    if args == ["probe"]:
        return 0
    if len(args) < 2 or not args[0].isdigit():
        print(__doc__, file=sys.stderr)
        return 2
    app = application(int(args[0]))
    command = args[1:]
    if command == ["tree"]:
        print("\n".join(tree(app)))
    elif command[0] == "press" and len(command) == 3:
        click(button(wait_window(app, command[1]), command[2]))
    elif command == ["menu"]:
        for item in menu_items(wait_menu(app)):
            print(item.name)
    elif command == ["menu-states"]:
        for item in menu_items(wait_menu(app)):
            print(f"{item.name}\t{'enabled' if 'enabled' in states(item) else 'greyed'}")
    elif command[0] == "choose" and len(command) == 2:
        items = [i for i in menu_items(wait_menu(app)) if i.name == command[1]]
        if len(items) != 1:
            raise AssertionError(f"{len(items)} menu items named {command[1]!r}, expected one")
        click(items[0])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except AssertionError as e:
        print(f"quorle_atspi: {e}", file=sys.stderr)
        sys.exit(1)
