#!/usr/bin/python3
"""A umockdev testbed of USB devices that a test drives on stdin, one command a line:
  add <name> <vendor> <product>   a USB device plugged in; answers its sysfs path
  part <device path> <name>      an interface of that device; answers its sysfs path
  remove <path>                   that device pulled out; answers "removed"
First it answers "ready <testbed folder>", which the test's processes put in UMOCKDEV_DIR.
The testbed lives as long as this process."""
import sys

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import UMockdev  # noqa: E402


def answer(line):
    print(line, flush=True)


def main():
    testbed = UMockdev.Testbed.new()
    answer("ready " + testbed.get_root_dir())
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["add"] and len(words) == 4:
            name, vendor, product = words[1:]
            path = testbed.add_device(
                "usb", name, None,
                ["idVendor", vendor, "idProduct", product],
                ["DEVTYPE", "usb_device", "ID_VENDOR_ID", vendor, "ID_MODEL_ID", product])
            answer(path)
        elif words[:1] == ["part"] and len(words) == 3:
            answer(testbed.add_device("usb", words[2], words[1], [], ["DEVTYPE", "usb_interface"]))
        elif words[:1] == ["remove"] and len(words) == 2:
            # Removing the device sends nothing: the removal is told first.
            testbed.uevent(words[1], "remove")
            testbed.remove_device(words[1])
            answer("removed")
        else:
            answer("unknown command: " + line.strip())


if __name__ == "__main__":
    main()
