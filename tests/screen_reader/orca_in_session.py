#!/usr/bin/python3
"""Starts Orca as /usr/bin/orca does with no options, less its refusal to
start while any process named orca runs under the same user anywhere on the
machine (another test's, another desktop's): the session's bus has this Orca
alone. Its process keeps the name python3, so that another desktop's
`orca --replace`, which kills every process of the user named orca, leaves
it running. VEXLAR_ORCA_DEBUG_FILE, where set, names a file for Orca's
debugging output (what it was told and what it said), as its --debug-file
does.

VEXLAR_ORCA_INSERTIONS_FILE, where set, names a file to which Orca adds a
line, the text as JSON, once it has handled each text insertion that an
application reported: a test waits on it before the next key, since Orca
takes an insertion handled after a later key for one the program made and
speaks it (a typed "1" heard once more after Enter's "return")."""

import json
import os
import sys

from orca import debug, event_manager, orca

if os.environ.get('VEXLAR_ORCA_INSERTIONS_FILE'):
    insertions = open(os.environ['VEXLAR_ORCA_INSERTIONS_FILE'], 'a', buffering=1)
    handle_object_event = event_manager.EventManager._processObjectEvent

    def handle_and_note_insertion(self, event):
        try:
            handle_object_event(self, event)
        finally:
            if event.type.startswith('object:text-changed:insert'):
                insertions.write(json.dumps(event.any_data) + '\n')

    event_manager.EventManager._processObjectEvent = handle_and_note_insertion

if os.environ.get('VEXLAR_ORCA_DEBUG_FILE'):
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(os.environ['VEXLAR_ORCA_DEBUG_FILE'], 'w')

manager = orca.getSettingsManager()
# Orca's defaults, kept in the session's XDG_DATA_HOME.
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
