#!/usr/bin/python3
"""Starts Orca as /usr/bin/orca does with no options, less its refusal to
start while any process named orca runs under the same user anywhere on the
machine (another test's, another desktop's): the session's bus has this Orca
alone. Its process keeps the name python3, so that another desktop's
`orca --replace`, which kills every process of the user named orca, leaves
it running. VEXLAR_ORCA_DEBUG_FILE, where set, names a file for Orca's
debugging output (what it was told and what it said), as its --debug-file
does."""

import os
import sys

from orca import debug, orca

if os.environ.get('VEXLAR_ORCA_DEBUG_FILE'):
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(os.environ['VEXLAR_ORCA_DEBUG_FILE'], 'w')

manager = orca.getSettingsManager()
# Orca's defaults, kept in the session's XDG_DATA_HOME.
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
