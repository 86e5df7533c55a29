#!/usr/bin/python3
# A StatusNotifierWatcher for the tests, and the calls a tray host makes.
#
#   status_notifier_watcher.py serve DIRECTORY
#       Owns org.kde.StatusNotifierWatcher on the session bus and appends each
#       registered item to DIRECTORY/items: its bus name, or for an item that
#       registers by its object path the sender's name and that path
#       (":1.7/StatusNotifierItem/1"); writes DIRECTORY/ready once it owns the
#       name. The calls below take an item in either form.
#   status_notifier_watcher.py properties NAME   prints the item's properties as JSON
#   status_notifier_watcher.py activate NAME N   calls Activate N times at once
#   status_notifier_watcher.py menu NAME         prints the exported menu as JSON
#   status_notifier_watcher.py click NAME LABEL  clicks the menu item labelled LABEL,
#                                                in a submenu too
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
            if name.startswith("/"):
                name = sender + name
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


def address(item):
    """The bus name and object path of an item as the watcher records it."""
    slash = item.find("/")
    return (item, ITEM_PATH) if slash < 0 else (item[:slash], item[slash:])


def item_property(bus, item, prop):
    name, path = address(item)
    reply = bus.call_sync(name, path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM, prop)), None, Gio.DBusCallFlags.NONE, 5000,
                          None)
    return reply.unpack()[0]


def entries_of(children):
    entries = []
    for child_id, props, grandchildren in children:
        entry = {"id": child_id, "label": props.get("label", ""),
                 "type": props.get("type", "standard"), "enabled": props.get("enabled", True)}
        if "toggle-type" in props:
            entry["toggle"] = [props["toggle-type"], props.get("toggle-state", -1)]
        if grandchildren:
            entry["children"] = entries_of(grandchildren)
        entries.append(entry)
    return entries


def layout(bus, item):
    path = item_property(bus, item, "Menu")
    reply = bus.call_sync(address(item)[0], path, "com.canonical.dbusmenu", "GetLayout",
                          GLib.Variant("(iias)", (0, -1, [])), None, Gio.DBusCallFlags.NONE, 5000,
                          None)
    _, (_, _, children) = reply.unpack()
    return path, entries_of(children)


def labelled(entries, label):
    for entry in entries:
        if entry["label"] == label:
            return entry["id"]
        found = labelled(entry.get("children", []), label)
        if found is not None:
            return found
    return None


def main():
    command = sys.argv[1]
    if command == "serve":
        serve(sys.argv[2])
        return
    bus = connection()
    item = sys.argv[2]
    name, item_path = address(item)
    if command == "properties":
        pixmaps = item_property(bus, item, "IconPixmap")
        tooltip = item_property(bus, item, "ToolTip")
        print(json.dumps({
            "Id": item_property(bus, item, "Id"),
            "Title": item_property(bus, item, "Title"),
            "ItemIsMenu": item_property(bus, item, "ItemIsMenu"),
            "Status": item_property(bus, item, "Status"),
            "ToolTip": tooltip[2],
            "IconPixmap": [[w, h, len(data)] for w, h, data in pixmaps],
        }))
    elif command == "activate":
        # Sent back to back, well within any double-click time.
        for _ in range(int(sys.argv[3])):
            bus.call(name, item_path, ITEM, "Activate", GLib.Variant("(ii)", (10, 10)), None,
                     Gio.DBusCallFlags.NONE, 5000, None, None, None)
        bus.flush_sync(None)
    elif command == "menu":
        print(json.dumps(layout(bus, item)[1]))
    elif command == "click":
        path, entries = layout(bus, item)
        chosen = labelled(entries, sys.argv[3])
        if chosen is None:
            sys.exit("no item labelled " + sys.argv[3])
        bus.call_sync(name, path, "com.canonical.dbusmenu", "Event",
                      GLib.Variant("(isvu)", (chosen, "clicked", GLib.Variant("s", ""), 0)),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


main()
