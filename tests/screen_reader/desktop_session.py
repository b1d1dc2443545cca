#!/usr/bin/python3
"""Runs a command in a desktop session of its own, as a screen reader's
tests need one: an Xvfb display, a D-Bus session bus, the AT-SPI bus and
registry that the bus starts on request, and a home, runtime, config, data
and cache folder of its own, so that nothing of the machine's session or
settings is seen and nothing is left behind.

    desktop_session.py [--needs WHAT=PACKAGE]... -- COMMAND [ARGUMENT]...

Each --needs names what the command needs besides the session: a program
on PATH, an absolute path, or python:MODULE for a module of this Python.
With one of them missing the command is not run, and the session says
which Debian package brings it and exits with 77 (CTest's skip). Otherwise
it exits with the command's status.

The session is a child subreaper: a daemon started in it (the AT-SPI
registry, a browser's crash handler) stays its descendant, and when the
command ends every process still running under it is ended, and only
those. The command finds the session's folder in VEXLAR_DESKTOP_SESSION,
for files of its own. VEXLAR_XVFB names Xvfb.
"""

import ctypes
import importlib.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# How long anything the session starts may take to be ready, and its
# processes to end once told to: far more than they need.
DEADLINE_SECONDS = 30
PR_SET_CHILD_SUBREAPER = 36
SKIP_STATUS = 77

# What the session itself runs, by the package that brings it.
SESSION_NEEDS = [
    (os.environ.get('VEXLAR_XVFB', 'Xvfb'), 'xvfb'),
    ('dbus-daemon', 'dbus-daemon'),
    ('/usr/libexec/at-spi-bus-launcher', 'at-spi2-core'),
    ('python:gi', 'python3-gi'),
]


def present(what):
    if what.startswith('python:'):
        return importlib.util.find_spec(what[len('python:'):]) is not None
    if os.path.isabs(what):
        return os.path.exists(what)
    return shutil.which(what) is not None


def parse_arguments(arguments):
    needs = []
    while arguments and arguments[0] == '--needs':
        what, _, package = arguments[1].partition('=')
        needs.append((what, package))
        arguments = arguments[2:]
    if not arguments or arguments[0] != '--' or len(arguments) < 2:
        sys.exit('usage: desktop_session.py [--needs WHAT=PACKAGE]... -- COMMAND [ARGUMENT]...')
    return needs, arguments[1:]


def read_line(descriptor, what):
    """The first line written to the pipe `descriptor`; fails after the deadline."""
    end = time.monotonic() + DEADLINE_SECONDS
    seen = b''
    while b'\n' not in seen:
        left = end - time.monotonic()
        ready, _, _ = select.select([descriptor], [], [], max(left, 0))
        if not ready:
            raise RuntimeError(f'{what} was not ready within {DEADLINE_SECONDS} s')
        chunk = os.read(descriptor, 4096)
        if not chunk:
            raise RuntimeError(f'{what} ended before it was ready')
        seen += chunk
    return seen.split(b'\n', 1)[0].decode()


def start_announcing(command, what, log):
    """Starts `command`, which writes one line once it is ready to the
    descriptor whose number stands for {fd} in it; returns the process and
    that line."""
    reading, writing = os.pipe()
    try:
        process = subprocess.Popen([part.replace('{fd}', str(writing)) for part in command],
                                   pass_fds=(writing,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    finally:
        os.close(writing)
    try:
        return process, read_line(reading, what)
    finally:
        os.close(reading)


def start_accessibility_bus(session_bus_address):
    """Has the session bus start the AT-SPI bus (at-spi-bus-launcher, by its
    service file), and turns accessibility on, as a desktop does when a
    screen reader is in use; returns once the bus answers."""
    from gi.repository import Gio, GLib
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    bus = Gio.DBusConnection.new_for_address_sync(session_bus_address, flags, None, None)
    timeout = DEADLINE_SECONDS * 1000
    bus.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                  GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, timeout, None)
    bus.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties', 'Set',
                  GLib.Variant('(ssv)', ('org.a11y.Status', 'IsEnabled', GLib.Variant('b', True))),
                  None, Gio.DBusCallFlags.NONE, timeout, None)
    bus.close_sync(None)


def descendants():
    """The processes under this one, found through /proc by their parents."""
    children = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat') as stat:
                # The parent follows the state, after the name in parentheses.
                parent = int(stat.read().rsplit(')', 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], [os.getpid()]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def signal_descendants(signal_number):
    """Sends the signal to every process still under this one. Each is held
    by a pidfd first and found under this one again after that, so a number
    that another process took meanwhile is never signalled."""
    held = {}
    for pid in descendants():
        try:
            held[pid] = os.pidfd_open(pid)
        except ProcessLookupError:
            pass
    still_under = set(descendants())
    for pid, pidfd in held.items():
        try:
            if pid in still_under:
                signal.pidfd_send_signal(pidfd, signal_number)
        except ProcessLookupError:
            pass
        finally:
            os.close(pidfd)


def reap_all(seconds):
    """Reaps every child (orphans of the session's processes become its
    children) until none is left; False if some are left after `seconds`.
    SIGCHLD is blocked, so one sent between the two calls stays pending."""
    end = time.monotonic() + seconds
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return True
        if pid != 0:
            continue
        left = end - time.monotonic()
        if left <= 0:
            return False
        signal.sigtimedwait([signal.SIGCHLD], left)


def end_session():
    signal_descendants(signal.SIGTERM)
    if not reap_all(DEADLINE_SECONDS):
        signal_descendants(signal.SIGKILL)
        if not reap_all(DEADLINE_SECONDS):
            print(f'desktop session: processes left running: {descendants()}', file=sys.stderr)


def session_environment(root):
    folders = {name: os.path.join(root, name) for name in ('home', 'runtime', 'config', 'data', 'cache')}
    for folder in folders.values():
        os.mkdir(folder, 0o700)
    environment = {name: value for name, value in os.environ.items() if name not in (
        'DISPLAY', 'WAYLAND_DISPLAY', 'XAUTHORITY', 'DBUS_SESSION_BUS_ADDRESS', 'AT_SPI_BUS_ADDRESS',
        'SESSION_MANAGER', 'SPEECHD_ADDRESS', 'GTK_MODULES', 'NO_AT_BRIDGE', 'LANGUAGE', 'LC_ALL')}
    environment.update({
        'HOME': folders['home'],
        'XDG_RUNTIME_DIR': folders['runtime'],
        'XDG_CONFIG_HOME': folders['config'],
        'XDG_DATA_HOME': folders['data'],
        'XDG_CACHE_HOME': folders['cache'],
        'XDG_SESSION_TYPE': 'x11',
        # Where the command may keep files of its own, removed with the session.
        'VEXLAR_DESKTOP_SESSION': root,
        'LANG': 'C.UTF-8',
        # Settings in memory, not in a dconf database shared with the machine.
        'GSETTINGS_BACKEND': 'memory',
    })
    return environment


def main(arguments):
    needs, command = parse_arguments(arguments)
    missing = [f'{what} (Debian package {package})' for what, package in SESSION_NEEDS + needs
               if not present(what)]
    if missing:
        print(f'skipped: missing {", ".join(missing)}')
        return SKIP_STATUS

    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), 'prctl(PR_SET_CHILD_SUBREAPER)')
    # SIGCHLD is waited for in reap_all, not handled.
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGCHLD])
    root = tempfile.mkdtemp(prefix='vexlar-desktop-')
    status = 1
    try:
        environment = session_environment(root)
        os.environ.clear()
        os.environ.update(environment)
        with open(os.path.join(root, 'session.log'), 'wb') as log:
            try:
                _, display = start_announcing(
                    [os.environ.get('VEXLAR_XVFB', 'Xvfb'), '-displayfd', '{fd}', '-screen', '0', '1280x1024x24',
                     '-nolisten', 'tcp'], 'Xvfb', log)
                os.environ['DISPLAY'] = f':{display}'
                bus_path = os.path.join(environment['XDG_RUNTIME_DIR'], 'bus')
                _, bus_address = start_announcing(
                    ['dbus-daemon', '--session', '--nofork', f'--address=unix:path={bus_path}',
                     '--print-address={fd}'], 'the D-Bus session bus', log)
                os.environ['DBUS_SESSION_BUS_ADDRESS'] = bus_address
                start_accessibility_bus(bus_address)
            except Exception:
                log.flush()
                with open(os.path.join(root, 'session.log'), errors='replace') as written:
                    sys.stderr.write(written.read())
                raise
            command_process = subprocess.Popen(command)
            for forwarded in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                signal.signal(forwarded, lambda number, _: command_process.send_signal(number))
            returncode = command_process.wait()
            status = returncode if returncode >= 0 else 128 - returncode
    finally:
        end_session()
        shutil.rmtree(root, ignore_errors=True)
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
