'''org.freedesktop.ScreenSaver as KDE Plasma and Xfce serve it, for python-dbusmock: GetActive,
and SetActive for the test, which tells ActiveChanged. "Active" says whether it starts active.
'''
BUS_NAME = 'org.freedesktop.ScreenSaver'
MAIN_OBJ = '/org/freedesktop/ScreenSaver'
MAIN_IFACE = 'org.freedesktop.ScreenSaver'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.is_active = bool(parameters.get('Active', False))
    mock.AddMethods(MAIN_IFACE, [
        ('GetActive', '', 'b', 'ret = self.is_active'),
        ('SetActive', 'b', '', 'self.is_active = args[0]; self.EmitSignal('
                               '"", "ActiveChanged", "b", [self.is_active])'),
    ])
