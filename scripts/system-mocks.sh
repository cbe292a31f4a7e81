# shellcheck shell=bash
# A system bus of its own with UPower and logind (with the program's session) played by
# python-dbusmock, for the benchmarks that arm the laptop switches and the screen lock's arming
# on a machine whose own services must not be touched. Source it
# from the checkout's root; start_system_mocks exports DBUS_SYSTEM_BUS_ADDRESS for what starts
# after it, stop_system_mocks ends all three.

MOCKS_DIR=
MOCKS_PIDS=()

# Succeeds once the service answers for a property of its main object.
_mock_answers() {
  dbus-send --system --print-reply --dest="$1" "$2" org.freedesktop.DBus.Properties.Get \
    string:"$3" string:"$4"
}

start_system_mocks() {
  MOCKS_DIR=$(mktemp -d /tmp/ostrel-system-bus.XXXXXX) || return 1
  cat >"$MOCKS_DIR/system.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><auth>EXTERNAL</auth><listen>unix:path=$MOCKS_DIR/bus</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
EOF
  dbus-daemon --config-file "$MOCKS_DIR/system.conf" --nofork --nopidfile &
  MOCKS_PIDS+=($!)
  export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$MOCKS_DIR/bus
  # logind with the program's session in it, unlocked, as the screen lock's tests have it.
  export XDG_SESSION_ID=c1
  local template
  for template in upower tests/support/logind_session.py; do
    /usr/bin/python3 -m dbusmock --system --template "$template" >/dev/null 2>&1 &
    MOCKS_PIDS+=($!)
  done
  _rig_wait_for 15 _mock_answers org.freedesktop.UPower /org/freedesktop/UPower \
    org.freedesktop.UPower OnBattery &&
    _rig_wait_for 15 _mock_answers org.freedesktop.login1 /org/freedesktop/login1 \
      org.freedesktop.login1.Manager PreparingForSleep ||
    { echo "the mocked system services do not answer" >&2; return 1; }
}

stop_system_mocks() {
  local pid
  for pid in "${MOCKS_PIDS[@]}"; do
    _rig_kill "$pid"
  done
  MOCKS_PIDS=()
  [ -z "$MOCKS_DIR" ] || rm -rf "$MOCKS_DIR"
  MOCKS_DIR=
}
