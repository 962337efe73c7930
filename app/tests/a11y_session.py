# SPDX-License-Identifier: MIT
"""A desktop of the test's own for the program: Xvfb, openbox, a private
D-Bus session bus and the accessibility bus that at-spi2-core starts on it.
Everything started here is stopped again, in reverse order."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

SESSION_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <standard_session_servicedirs/>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def skip(reason):
    print("SKIP: " + reason)
    sys.exit(SKIP)


def need(*programs):
    for program in programs:
        if not (os.path.isabs(program) and os.access(program, os.X_OK)) and not shutil.which(program):
            skip(program + " is not installed (scripts/setup-debian.sh installs it)")


class Desktop:
    def __init__(self, with_accessibility=True):
        need("Xvfb", "openbox", "xdotool", "xprop", "dbus-daemon")
        if with_accessibility:
            need(BUS_LAUNCHER)
        self.dir = tempfile.mkdtemp(prefix="kitab-a11y-")
        self.children = []
        self.env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.env["XDG_RUNTIME_DIR"] = self.dir
        self.env["HOME"] = self.dir
        self._start_display()
        self._start(["openbox", "--sm-disable"])
        time.sleep(0.5)
        self._start_session_bus()
        if with_accessibility:
            self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
            self._start([BUS_LAUNCHER, "--launch-immediately"])
            time.sleep(1.0)
        os.environ.update(self.env)

    def _start(self, command, **options):
        child = subprocess.Popen(command, env=self.env, stdin=subprocess.DEVNULL,
                                 stdout=options.pop("stdout", subprocess.DEVNULL),
                                 stderr=options.pop("stderr", subprocess.DEVNULL), **options)
        self.children.append(child)
        return child

    def _start_display(self):
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                    pass_fds=(write,))
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                skip("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def _start_session_bus(self):
        config = os.path.join(self.dir, "session.conf")
        with open(config, "w") as out:
            out.write(SESSION_CONFIG.format(dir=self.dir))
        bus = self._start(["dbus-daemon", "--config-file=" + config, "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            skip("the private D-Bus session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def run(self, program, *arguments):
        """The program under test, its complaints in the test's output."""
        return self._start([program, *arguments], stderr=None)

    def key(self, *keys):
        """Types keys; meanwhile idle() runs, so that a listener of the
        test's own answers the toolkit while they arrive."""
        typing = subprocess.Popen(["xdotool", "key", "--delay", "60", *keys], env=self.env)
        while typing.poll() is None:
            self.idle()
        if typing.returncode != 0:
            raise RuntimeError("xdotool failed")

    def window_states(self, pid):
        """The window manager's state of each of the process's windows that
        has one: "Normal" or "Iconic"."""
        found = subprocess.run(["xdotool", "search", "--pid", str(pid)], env=self.env,
                               capture_output=True, text=True).stdout.split()
        states = []
        for window in found:
            prop = subprocess.run(["xprop", "-id", window, "WM_STATE"], env=self.env,
                                  capture_output=True, text=True).stdout
            for state in ("Normal", "Iconic"):
                if "window state: " + state in prop:
                    states.append(state)
        return states

    @staticmethod
    def idle():
        time.sleep(0.01)

    def close(self):
        for child in reversed(self.children):
            if child.poll() is None:
                child.terminate()
                try:
                    child.wait(5)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.wait()
        shutil.rmtree(self.dir, ignore_errors=True)
