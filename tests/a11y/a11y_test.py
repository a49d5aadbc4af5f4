"""quorle as a screen reader sees it: the real program on a private X server, read and
pressed through AT-SPI, its picture checked by the end-to-end harness.

Run as `quorle-e2e xvfb dbus-run-session -- python3 a11y_test.py [unittest arguments]`,
with QUORLE_PROGRAM naming the program and QUORLE_E2E the harness tool.
"""

import ctypes
import os
import signal
import subprocess
import sys
import tempfile
import unittest

import quorle_atspi as atspi

MAIN_TITLE = "quorle"
ABOUT_TITLE = "quorleのﾊﾞｰｼﾞｮﾝ情報"
BUTTONS = ["OK", "ｷｬﾝｾﾙ", "Render"]  # mnemonic marks stripped
# The buttons' rectangles in the client area (x, y, width, height) at 96 DPI.
BUTTON_RECTS = {"OK": (12, 11, 88, 23), "ｷｬﾝｾﾙ": (12, 46, 88, 23), "Render": (12, 80, 89, 46)}
# What the picture shows, in the interface's language, Japanese; and the locale they are in.
PICTURE_GRADIENT = "起動時のグラデーション"
PICTURE_SPHERE = "レンダリングした球"
INTERFACE_LOCALE = "ja_JP"
# The picture at 96 DPI in the 571 x 444 client: from (120, 10), as tall as the client less
# its two 10-pixel margins.
PICTURE_RECT = (120, 10, 424, 424)
# What Orca 43 listens for, among others, to follow the focus and present what changes:
# it speaks a change of the focused object's name or description.
ORCA_EVENTS = [
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
]
ABOUT_ITEM = "quorle のﾊﾞｰｼﾞｮﾝ情報(A)..."
CLOSE_ITEM = "閉じる(C)"
# The main dialog's window menu on a server without a window manager, as (name, enabled): a
# normal window cannot be restored, the dialog has no minimise or maximise box, and with no
# window manager there is nothing to start a keyboard move or resize.
SYSTEM_MENU = [
    ("元のサイズに戻す(R)", False),
    ("移動(M)", False),
    ("サイズ変更(S)", False),
    ("最小化(N)", False),
    ("最大化(X)", False),
    (CLOSE_ITEM, True),
    (ABOUT_ITEM, True),
]
EXIT_TIMEOUT = 10.0  # seconds; the program ends at once, the machine may be busy
# Above the harness tool's own waits (15 s for a window, 10 s for a picture), which say what
# they awaited.
TOOL_TIMEOUT = 60.0

PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _die_with_test():
    # Nothing of the program may outlive a test that crashed.
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class QuorleA11yTest(unittest.TestCase):
    """One run of quorle per test, from the start, on the server the test was given."""

    def setUp(self):
        # unittest's runner has put its own warning filters first.
        atspi.quiet_pyatspi()
        environment = dict(os.environ)
        environment.pop("WAYLAND_DISPLAY", None)
        # The accessibility bridge would stay out of a program started with this set.
        environment.pop("NO_AT_BRIDGE", None)
        # A file, not a pipe: nobody reads the output until a check fails.
        self.output = tempfile.TemporaryFile()
        self.addCleanup(self.output.close)
        self.program = subprocess.Popen(
            [os.environ["QUORLE_PROGRAM"]],
            env=environment,
            stdin=subprocess.DEVNULL,
            stdout=self.output,
            stderr=subprocess.STDOUT,
            preexec_fn=_die_with_test,
        )
        self.addCleanup(self.stop_program)
        self.app = atspi.application(self.program.pid)
        self.frame = atspi.wait_window(self.app, MAIN_TITLE)

    def stop_program(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()

    def tree(self):
        try:
            return "\n".join(atspi.tree(self.app))
        except Exception as e:  # the program has gone
            return f"(no tree: {e})"

    def print_tree(self, when):
        """Prints what AT-SPI lists, so that a run's output shows the program as a screen
        reader finds it."""
        print(f"\n-- what AT-SPI lists {when}:\n{self.tree()}", file=sys.stderr, flush=True)

    def fail_with_tree(self, message):
        self.output.seek(0)
        output = self.output.read().decode(errors="replace").strip()
        self.fail(f"{message}\nwhat AT-SPI lists:\n{self.tree()}\n"
                  f"quorle's output: {output or 'none'}")

    def e2e(self, *args):
        """Runs the harness tool against our server; fails the test with its output."""
        run = subprocess.run(
            [os.environ["QUORLE_E2E"], *args],
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
            timeout=TOOL_TIMEOUT,
        )
        if run.returncode != 0:
            status = self.program.poll()
            state = "running" if status is None else f"ended with status {status}"
            self.fail_with_tree(f"quorle-e2e {' '.join(args)} (quorle {state}): "
                                f"{run.stdout.strip()}")

    def wait_exit(self):
        try:
            return self.program.wait(EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail_with_tree(f"quorle did not end within {EXIT_TIMEOUT:.0f} s")

    def picture(self):
        pictures = atspi.find_all(self.frame, atspi.pyatspi.ROLE_IMAGE)
        if len(pictures) != 1:
            self.fail_with_tree(f"{len(pictures)} images in the dialog, expected the picture")
        return pictures[0]

    def focused(self):
        """The names of the objects that AT-SPI reports focused, anywhere in the program."""
        return [
            o.name
            for o in atspi.descendants(self.app)
            if o.getState().contains(atspi.pyatspi.STATE_FOCUSED)
        ]

    def wait_focused(self, name, why):
        try:
            atspi.wait_for(f"{name} focused {why}", lambda: self.focused() == [name])
        except atspi.WaitTimeout as e:
            self.fail_with_tree(f"{e}; focused: {self.focused()}")

    def open_system_menu(self):
        self.e2e("focus", MAIN_TITLE)
        self.e2e("key", "F10", "Shift_L")
        try:
            return atspi.wait_menu(self.app)
        except atspi.WaitTimeout as e:
            self.fail_with_tree(str(e))

    def test_dialog_is_dialog_named_quorle_with_three_push_buttons(self):
        self.print_tree("at start")
        frames = [w for w in atspi.children(self.app) if atspi.showing(w)]
        self.assertEqual([(w.getRole(), w.name) for w in frames],
                         [(atspi.pyatspi.ROLE_DIALOG, MAIN_TITLE)], self.tree())
        buttons = atspi.find_all(self.frame, atspi.pyatspi.ROLE_PUSH_BUTTON)
        self.assertEqual(sorted(b.name for b in buttons), sorted(BUTTONS), self.tree())
        for b in buttons:
            with self.subTest(button=b.name):
                self.assertIn("click", atspi.actions(b))
                self.assertEqual("is default" in atspi.states(b), b.name == "OK",
                                 "only OK is the default button\n" + self.tree())
                # The toolkit's widget is where the dialog's layout put the button.
                box = b.queryComponent().getExtents(atspi.pyatspi.WINDOW_COORDS)
                self.assertEqual((box.x, box.y, box.width, box.height), BUTTON_RECTS[b.name])

    def check_picture(self, picture, words):
        """The picture says `words`, in the interface's locale, and has its real extent both
        as a component and as an image."""
        self.assertEqual(picture.name, words, self.tree())
        image = picture.queryImage()
        self.assertEqual(image.imageDescription, words)
        self.assertEqual((image.imageLocale, picture.get_object_locale()),
                         (INTERFACE_LOCALE, INTERFACE_LOCALE))
        box = picture.queryComponent().getExtents(atspi.pyatspi.WINDOW_COORDS)
        self.assertEqual((box.x, box.y, box.width, box.height), PICTURE_RECT)
        self.assertEqual(image.getImageSize(), PICTURE_RECT[2:])
        position = image.getImagePosition(atspi.pyatspi.WINDOW_COORDS)
        self.assertEqual(position, PICTURE_RECT[:2])

    def test_render_click_renders_and_picture_says_so(self):
        self.e2e("expect", "gradient")
        self.check_picture(self.picture(), PICTURE_GRADIENT)
        atspi.click(atspi.button(self.frame, "Render"))
        self.e2e("expect", "sphere")
        try:
            atspi.wait_for("the picture's name saying it shows the sphere",
                           lambda: self.picture().name == PICTURE_SPHERE)
        except atspi.WaitTimeout as e:
            self.fail_with_tree(str(e))
        self.check_picture(self.picture(), PICTURE_SPHERE)
        self.print_tree("after Render")
        self.assertIsNone(self.program.poll(), "Render ended the program")

    def test_render_from_keyboard_is_announced_where_a_screen_reader_listens(self):
        events = atspi.Events(self.program.pid, ORCA_EVENTS)
        self.addCleanup(events.close)
        self.e2e("focus", MAIN_TITLE)
        self.e2e("key", "Tab")
        self.e2e("key", "Tab")
        self.wait_focused("Render", "after two Tabs")
        self.e2e("key", "space")
        self.e2e("expect", "sphere")

        def announced():
            # The screen reader's locus of focus is the source of the last focus event.
            focus = None
            for e in events.seen:
                if e.type == "object:state-changed:focused" and e.detail1 == 1:
                    focus = e.source
                elif (e.type == "object:property-change:accessible-description" and
                      e.any_data == PICTURE_SPHERE and focus is not None and e.source == focus):
                    return e
            return None

        try:
            announcement = atspi.wait_for("the focused object's description saying the "
                                          "sphere is shown", announced)
        except atspi.WaitTimeout as e:
            self.fail_with_tree(f"{e}; events: " + "".join(f"\n  {e}" for e in events.seen))
        print("\n-- the events a screen reader gets while tabbing and pressing Render:\n" +
              "\n".join(str(e) for e in events.seen), file=sys.stderr, flush=True)
        self.assertEqual((announcement.role, announcement.name),
                         (atspi.pyatspi.ROLE_PUSH_BUTTON, "Render"))
        # The picture itself says so too, and is what describes the button.
        self.assertTrue(any(e.type == "object:property-change:accessible-name" and
                            e.role == atspi.pyatspi.ROLE_IMAGE and e.any_data == PICTURE_SPHERE
                            for e in events.seen), "the picture's new name was not announced")
        relations = {r.getRelationType(): [r.getTarget(i) for i in range(r.getNTargets())]
                     for r in announcement.source.getRelationSet()}
        self.assertEqual(relations.get(atspi.pyatspi.RELATION_DESCRIBED_BY), [self.picture()])

    def check_click_ends_with_status_zero(self, name):
        atspi.click(atspi.button(self.frame, name))
        self.assertEqual(self.wait_exit(), 0)

    def test_ok_click_ends_with_status_zero(self):
        self.check_click_ends_with_status_zero("OK")

    def test_cancel_click_ends_with_status_zero(self):
        self.check_click_ends_with_status_zero("ｷｬﾝｾﾙ")

    def test_system_menu_lists_its_items_with_their_states(self):
        menu = self.open_system_menu()
        self.print_tree("with the window menu open")
        items = atspi.menu_items(menu)
        self.assertEqual([(i.name, "enabled" in atspi.states(i)) for i in items], SYSTEM_MENU,
                         self.tree())
        for item in items:
            with self.subTest(item=item.name):
                self.assertEqual(item.getRole(), atspi.pyatspi.ROLE_MENU_ITEM)
                # A greyed item offers nothing to do.
                if "enabled" in atspi.states(item):
                    self.assertIn("click", atspi.actions(item))

    def test_system_menu_close_item_ends_with_status_zero(self):
        menu = self.open_system_menu()
        close = [i for i in atspi.menu_items(menu) if i.name == CLOSE_ITEM]
        self.assertEqual(len(close), 1, self.tree())
        atspi.click(close[0])
        self.assertEqual(self.wait_exit(), 0)

    def test_about_box_from_system_menu_is_readable_dialog_closed_by_its_ok(self):
        menu = self.open_system_menu()
        about_item = [i for i in atspi.menu_items(menu) if i.name == ABOUT_ITEM]
        self.assertEqual(len(about_item), 1, self.tree())
        atspi.click(about_item[0])
        try:
            about = atspi.wait_window(self.app, ABOUT_TITLE)
        except atspi.WaitTimeout as e:
            self.fail_with_tree(str(e))
        self.print_tree("with the About box open")
        self.assertEqual(about.getRole(), atspi.pyatspi.ROLE_DIALOG, self.tree())
        self.assertIn("modal", atspi.states(about), self.tree())
        # One graphic, showing, named for the program whose icon it is; nothing hidden.
        graphics = [(g.getRole(), g.name, atspi.showing(g))
                    for g in atspi.descendants(about)
                    if g.getRole() in (atspi.pyatspi.ROLE_ICON, atspi.pyatspi.ROLE_IMAGE)]
        self.assertEqual(graphics, [(atspi.pyatspi.ROLE_ICON, MAIN_TITLE, True)], self.tree())
        texts = [t.name for t in atspi.find_all(about, atspi.pyatspi.ROLE_LABEL)]
        self.assertEqual(len(texts), 2, self.tree())
        self.assertEqual(texts[0], "quorle Version 1.0")
        self.assertTrue(texts[1], "the second text is empty")
        ok = atspi.button(about, "OK")
        self.assertIn("is default", atspi.states(ok))
        # Focused as a window manager would focus a new window.
        self.e2e("focus", ABOUT_TITLE)
        self.wait_focused("OK", "in the About box")
        atspi.click(ok)
        try:
            atspi.wait_for("the About box to close", lambda: atspi.window(self.app, ABOUT_TITLE)
                           is None)
        except atspi.WaitTimeout as e:
            self.fail_with_tree(str(e))
        # The dialog works again once its modal child has gone.
        atspi.click(atspi.button(self.frame, "Render"))
        self.e2e("expect", "sphere")

    def test_focused_object_is_button_the_dialog_has_focused(self):
        self.e2e("focus", MAIN_TITLE)
        self.wait_focused("OK", "at start, the default button")
        self.e2e("key", "Tab")
        self.wait_focused("ｷｬﾝｾﾙ", "after Tab")
        self.e2e("key", "Tab")
        self.wait_focused("Render", "after a second Tab")
        self.e2e("key", "Tab", "Shift_L")
        self.wait_focused("ｷｬﾝｾﾙ", "after Shift+Tab")
        # Focus given through AT-SPI moves the dialog's own: Enter then presses Render, a
        # focused push button, instead of the default OK.
        self.assertTrue(atspi.button(self.frame, "Render").queryComponent().grabFocus())
        self.wait_focused("Render", "after AT-SPI gave it the focus")
        self.e2e("key", "Return")
        self.e2e("expect", "sphere")
        self.assertIsNone(self.program.poll(), "Enter ended the dialog instead of rendering")


if __name__ == "__main__":
    # Nor the test its runner (dbus-run-session, killed with the harness).
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    if atspi.pyatspi is None:
        print("pyatspi is missing (scripts/setup installs python3-pyatspi)", file=sys.stderr)
        sys.exit(atspi.SKIPPED)
    unittest.main()
