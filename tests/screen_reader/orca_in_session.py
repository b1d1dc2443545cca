#!/usr/bin/python3
"""Starts Orca as /usr/bin/orca does with no options, less its refusal to
start while any process named orca runs under the same user anywhere on the
machine (another test's, another desktop's): the session's bus has this Orca
alone. Its process keeps the name python3, so that another desktop's
`orca --replace`, which kills every process of the user named orca, leaves
it running."""

import sys

from orca import orca

manager = orca.getSettingsManager()
# Orca's defaults, kept in the session's XDG_DATA_HOME.
manager.activate(None, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
