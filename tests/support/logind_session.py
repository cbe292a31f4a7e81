'''logind as python-dbusmock's template plays it, with the test's own session in it from the
start: "SessionId" names it, "LockedHint" says whether it is locked. A session added after the
service took its name would come too late for a program that reads it the moment it appears.
'''
# pylint: disable=wildcard-import,unused-wildcard-import
from dbusmock.templates.logind import *  # noqa: F401,F403
from dbusmock.templates import logind as _logind
from dbusmock import mockobject as _mockobject


def load(mock, parameters):
    _logind.load(mock, parameters)
    path = mock.AddSession(parameters.get('SessionId', 'c1'), 'seat0', 1000, 'owner', True)
    _mockobject.objects[path].Set('org.freedesktop.login1.Session', 'LockedHint',
                                  bool(parameters.get('LockedHint', False)))
