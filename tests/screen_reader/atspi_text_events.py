#!/usr/bin/python3
"""Writes every text change that the applications of the session's AT-SPI
bus report, as a screen reader receives it, one JSON line each:

    {"ready": true}                       once it listens
    {"change": "insert" | "delete", "offset": N, "length": N, "text": "...",
     "role": "...", "inLog": true | false, "isLog": true | false, "logText": "..."}

`text` is the text inserted or deleted, where each embedded object (an
element added as a whole, which AT-SPI shows as U+FFFC in its parent's
text) is replaced by that object's own text. `role` is the changed
object's role; `inLog` says whether the
object changed is a role="log" element or lies inside one, `isLog` whether
it is the log itself, and `logText` is then the whole text of that log just
after the change, its embedded objects replaced likewise. It runs until its standard input ends.
"""

import json
import os
import sys

import pyatspi
from gi.repository import GLib

EMBEDDED_OBJECT = '\ufffc'


def own_text(accessible):
    try:
        return accessible.queryText().getText(0, -1)
    except NotImplementedError:
        return ''


def embedded_at(accessible, offset):
    """The object that the embedded-object character at `offset` stands for."""
    hypertext = accessible.queryHypertext()
    return hypertext.getLink(hypertext.getLinkIndex(offset)).getObject(0)


def expanded(accessible, text, offset):
    """`text`, found at `offset` in the text of `accessible`, with each
    embedded object replaced by its own text, as far as it can be found."""
    if EMBEDDED_OBJECT not in text:
        return text
    parts = []
    for index, character in enumerate(text):
        if character != EMBEDDED_OBJECT:
            parts.append(character)
            continue
        try:
            child = embedded_at(accessible, offset + index)
            parts.append(expanded(child, own_text(child), 0))
        except (NotImplementedError, LookupError, GLib.Error):
            parts.append(character)
    return ''.join(parts)


def is_log(accessible):
    # Firefox gives a <pre role="log"> the role of a <pre> (static), and
    # the role the page asked for in its attributes.
    if accessible.getRole() == pyatspi.ROLE_LOG:
        return True
    attributes = dict(attribute.split(':', 1) for attribute in accessible.getAttributes() if ':' in attribute)
    return 'log' in attributes.get('xml-roles', '').split()


def enclosing_log(accessible):
    """The role="log" object that `accessible` is or lies in, and how many
    levels up it is; None where there is none."""
    depth = 0
    while accessible is not None:
        if is_log(accessible):
            return accessible, depth
        role = accessible.getRole()
        if role in (pyatspi.ROLE_DOCUMENT_WEB, pyatspi.ROLE_FRAME, pyatspi.ROLE_APPLICATION):
            break
        accessible = accessible.parent
        depth += 1
    return None, None


def write(record):
    sys.stdout.write(json.dumps(record) + '\n')
    sys.stdout.flush()


def on_text_changed(event):
    # object:text-changed:insert, or :delete, and maybe a detail after it.
    change = str(event.type).split(':')[2]
    record = {'change': change, 'offset': event.detail1, 'length': event.detail2, 'text': event.any_data,
              'inLog': False}
    try:
        record['role'] = event.source.getRoleName()
        if change == 'insert':
            record['text'] = expanded(event.source, event.any_data, event.detail1)
        log, depth = enclosing_log(event.source)
        if log is not None:
            record['inLog'] = True
            record['isLog'] = depth == 0
            record['logText'] = expanded(log, own_text(log), 0)
    except GLib.Error as error:
        # The object went away before it could be asked: the change is
        # written as it came.
        record['error'] = str(error)
    write(record)


def main():
    pyatspi.Registry.registerEventListener(on_text_changed, 'object:text-changed:insert',
                                           'object:text-changed:delete')
    GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, stop_at_end)
    write({'ready': True})
    pyatspi.Registry.start()


def stop_at_end(descriptor, condition):
    if os.read(descriptor, 4096) == b'':
        pyatspi.Registry.stop()
        return False
    return True


if __name__ == '__main__':
    main()
