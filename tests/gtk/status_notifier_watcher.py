#!/usr/bin/python3
# A StatusNotifierWatcher for the tests, and the calls a tray host makes.
#
#   status_notifier_watcher.py serve DIRECTORY
#       Owns org.kde.StatusNotifierWatcher on the session bus and appends each
#       registered item's bus name to DIRECTORY/items; writes DIRECTORY/ready
#       once it owns the name.
#   status_notifier_watcher.py properties NAME   prints the item's properties as JSON
#   status_notifier_watcher.py activate NAME N   calls Activate N times at once
#   status_notifier_watcher.py menu NAME         prints the exported menu as JSON
#   status_notifier_watcher.py click NAME LABEL  clicks the menu item labelled LABEL
import json
import os
import sys

from gi.repository import Gio, GLib

WATCHER = """<node><interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
  <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
  <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
</interface></node>"""
ITEM = "org.kde.StatusNotifierItem"
ITEM_PATH = "/StatusNotifierItem"


def serve(directory):
    items = []
    info = Gio.DBusNodeInfo.new_for_xml(WATCHER).interfaces[0]

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            name = parameters.unpack()[0]
            items.append(name)
            with open(os.path.join(directory, "items"), "a") as out:
                out.write(name + "\n")
            connection.emit_signal(None, path, interface, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (name,)))
        invocation.return_value(None)

    def get(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def acquired(connection, name):
        open(os.path.join(directory, "ready"), "w").close()

    def bus(connection, name):
        connection.register_object("/StatusNotifierWatcher", info, call, get, None)

    Gio.bus_own_name(Gio.BusType.SESSION, "org.kde.StatusNotifierWatcher",
                     Gio.BusNameOwnerFlags.NONE, bus, acquired, None)
    GLib.MainLoop().run()


def connection():
    return Gio.bus_get_sync(Gio.BusType.SESSION, None)


def item_property(bus, name, prop):
    reply = bus.call_sync(name, ITEM_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM, prop)), None, Gio.DBusCallFlags.NONE, 5000,
                          None)
    return reply.unpack()[0]


def layout(bus, name):
    path = item_property(bus, name, "Menu")
    reply = bus.call_sync(name, path, "com.canonical.dbusmenu", "GetLayout",
                          GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 5000,
                          None)
    _, (_, _, children) = reply.unpack()
    entries = []
    for child_id, props, _ in children:
        entries.append({"id": child_id, "label": props.get("label", ""),
                        "type": props.get("type", "standard"),
                        "enabled": props.get("enabled", True)})
    return path, entries


def main():
    command = sys.argv[1]
    if command == "serve":
        serve(sys.argv[2])
        return
    bus = connection()
    name = sys.argv[2]
    if command == "properties":
        pixmaps = item_property(bus, name, "IconPixmap")
        tooltip = item_property(bus, name, "ToolTip")
        print(json.dumps({
            "ItemIsMenu": item_property(bus, name, "ItemIsMenu"),
            "Status": item_property(bus, name, "Status"),
            "ToolTip": tooltip[2],
            "IconPixmap": [[w, h, len(data)] for w, h, data in pixmaps],
        }))
    elif command == "activate":
        # Sent back to back, well within any double-click time.
        for _ in range(int(sys.argv[3])):
            bus.call(name, ITEM_PATH, ITEM, "Activate", GLib.Variant("(ii)", (10, 10)), None,
                     Gio.DBusCallFlags.NONE, 5000, None, None, None)
        bus.flush_sync(None)
    elif command == "menu":
        print(json.dumps(layout(bus, name)[1]))
    elif command == "click":
        path, entries = layout(bus, name)
        chosen = [e["id"] for e in entries if e["label"] == sys.argv[3]]
        if not chosen:
            sys.exit("no item labelled " + sys.argv[3])
        bus.call_sync(name, path, "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (chosen[0], "clicked", GLib.Variant("s", ""), 0)),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


main()
