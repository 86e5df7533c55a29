/*
 * Accepts one client at a time on a socket, takes each line it sends as a JSON request and writes
 * back one JSON line per request, in order. `start` prepares the socket and a wake pipe, then runs
 * `serve` on a thread of its own; `serve_connection` feeds the lines to `answer_control_request`.
 * Some requests are answered on that thread from copies of the desktop's records. Simulated user
 * actions are queued for the event loop instead, and the answer waits until the loop has run them.
 * The destructor ends the thread through the pipe before it closes any descriptor.
 */
#include "platform/headless/control_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <utility>

#include <fmt/format.h>

#include "platform/core/local_pages.hpp"
#include "platform/headless/headless_desktop.hpp"

namespace trellis::headless {

namespace {

// Bounds what one connection may have buffered, in bytes: 1 << 20 is 1,048,576.
constexpr std::size_t kMaxLine = 1 << 20;
// The longest wait for the event loop. Clients are served one after another, so a busy loop holds
// up the next client for up to this long per request.
constexpr auto kActionDeadline = std::chrono::seconds(5);

Json error_answer(std::string message) { return Json{{"ok", false}, {"error", std::move(message)}}; }

Json pair(std::int64_t a, std::int64_t b) { return Json::array({a, b}); }

// Keeps the menu's order and nests submenus by recursion. Optional members are left out rather
// than set to null, so an item without `checked` is no check item, while `checked: false` is one
// that is off.
Json describe_menu(const MenuLayout& menu) {
  Json items = Json::array();
  for (const auto& entry : menu.entries) {
    if (const auto* item = std::get_if<MenuItemOptions>(&entry)) {
      Json described{{"id", item->id}, {"text", item->text}, {"enabled", item->enabled}};
      if (item->accelerator) described["accelerator"] = item->accelerator->key;
      // What only pages' items carry.
      if (item->page_item != 0) described["page_item"] = item->page_item;
      if (item->checked) described["checked"] = *item->checked;
      if (item->submenu) described["submenu"] = describe_menu(*item->submenu);
      items.push_back(std::move(described));
    } else {
      items.push_back(Json{{"separator", true}});
    }
  }
  return items;
}

// Waits, with a deadline, for an answer that the event loop gives; `late` is
// the error when it does not come in time.
Json await_answer(std::future<Json> answer, std::string late) {
  // A late action is not withdrawn: it stays queued and may still run, but its answer goes
  // nowhere, since the future dies with this call.
  if (answer.wait_for(kActionDeadline) != std::future_status::ready) {
    return error_answer(std::move(late));
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    // Reached when the promise was destroyed without a value, which happens when `run_loop` ends
    // and clears the actions still waiting.
    return error_answer("the event loop has ended");
  }
}

// Runs `action` on the event loop and waits for its answer.
Json on_loop(HeadlessDesktop& desktop, std::function<Json(DesktopSink&)> action) {
  // The pointer is moved into the queued action, which then holds the only reference. Dropping the
  // action therefore breaks the promise and wakes the waiter at once instead of leaving it to the
  // deadline. Never call this on the loop's own thread: it would wait for itself.
  auto promise = std::make_shared<std::promise<Json>>();
  auto answer = promise->get_future();
  desktop.perform([promise = std::move(promise), action = std::move(action)](DesktopSink& sink) {
    promise->set_value(action(sink));
  });
  return await_answer(std::move(answer), "the event loop did not answer");
}

// An optional integer member that must fit `T`; `fallback` when absent.
template <class T>
std::optional<T> integer_member(const Json& object, const char* key, T fallback) {
  // Absence gives the fallback, so an empty result means the member is there but unusable. Callers
  // that require the member must test for it themselves, as `move` does.
  if (!object.contains(key)) return fallback;
  return json_integer_as<T>(object[key]);
}

// An optional string member; `fallback` when absent.
std::optional<std::string> string_member(const Json& object, const char* key, std::string fallback) {
  if (!object.contains(key)) return fallback;
  if (!object[key].is_string()) return std::nullopt;
  return object[key].get<std::string>();
}

// Members may be left out: `{}` gives a monitor named "monitor" at (0, 0), 1920 by 1080, with
// scale factor 1.0. A member that is present with the wrong type is an error, not a default.
Result<Monitor> monitor_from(const Json& m) {
  if (!m.is_object()) return fail("each monitor is an object");
  Monitor monitor;
  auto name = string_member(m, "name", "monitor");
  auto x = integer_member<std::int32_t>(m, "x", 0);
  auto y = integer_member<std::int32_t>(m, "y", 0);
  auto width = integer_member<std::uint32_t>(m, "width", 1920);
  auto height = integer_member<std::uint32_t>(m, "height", 1080);
  const bool scale_ok = !m.contains("scale_factor") || m["scale_factor"].is_number();
  if (!name || !x || !y || !width || !height || !scale_ok) {
    return fail("a monitor has a string name, 32-bit integers x, y, width and height and a number scale_factor");
  }
  monitor.name = std::move(*name);
  monitor.position = {*x, *y};
  monitor.size = {*width, *height};
  // The work area is always the whole monitor; a request cannot reserve room for a panel.
  monitor.work_area_position = monitor.position;
  monitor.work_area_size = monitor.size;
  monitor.scale_factor = m.contains("scale_factor") ? m["scale_factor"].get<double>() : 1.0;
  return monitor;
}

// With neither member given, the event is a left click. An unknown name gives no event rather than
// falling back to the default.
std::optional<TrayEvent> tray_event_from(const Json& request) {
  TrayEvent event;
  const auto kind = string_member(request, "kind", "click");
  const auto button = string_member(request, "button", "left");
  if (!kind || !button) return std::nullopt;
  if (*kind == "click") {
    event.kind = TrayEventKind::click;
  } else if (*kind == "double_click") {
    event.kind = TrayEventKind::double_click;
  } else {
    return std::nullopt;
  }
  if (*button == "left") {
    event.button = MouseButton::left;
  } else if (*button == "right") {
    event.button = MouseButton::right;
  } else if (*button == "middle") {
    event.button = MouseButton::middle;
  } else {
    return std::nullopt;
  }
  return event;
}

}  // namespace

// Works on a snapshot, so the desktop's lock is held only while the records are copied, not while
// the JSON is built. It needs no running loop and can be asked before the loop starts.
Json describe_state(const HeadlessDesktop& desktop) {
  const Snapshot snap = desktop.snapshot();
  Json windows = Json::object();
  for (const auto& window : snap.windows) {
    Json events = Json::array();
    for (const auto& event : window.events) {
      events.push_back(Json{{"name", event.name},
                            {"payload", event.payload},
                            {"handler", event.handler},
                            {"id", event.listener}});
    }
    // As the desktop answers it for the window.
    const double scale = scale_at(snap.monitors, snap.primary_monitor, window.outer_position);
    // Windows are keyed by label, so two with the same label would share one entry and the later
    // one would win. A missing menu bar or icon is null, and an icon is told by its width and
    // height, not its pixels.
    windows[window.options.label] = Json{
        {"url", window.url},
        {"title", window.options.title},
        {"outer_position", pair(window.outer_position.x, window.outer_position.y)},
        {"outer_size", pair(window.inner_size.width, window.inner_size.height)},
        {"inner_size", pair(window.inner_size.width, window.inner_size.height)},
        {"scale_factor", scale},
        {"visible", window.visible},
        {"focusable", window.focusable},
        {"focused", window.focused},
        {"decorations", window.options.decorations},
        {"transparent", window.options.transparent},
        {"always_on_top", window.options.always_on_top},
        {"skip_taskbar", window.options.skip_taskbar},
        {"injected_scripts", window.options.page.scripts},
        {"scripts", window.scripts},
        {"events", std::move(events)},
        {"menu_bar", window.menu_bar ? describe_menu(*window.menu_bar) : Json(nullptr)},
        {"icon", window.options.icon ? pair(window.options.icon->width, window.options.icon->height)
                                     : Json(nullptr)},
    };
  }
  Json trays = Json::array();
  for (const auto& tray : snap.trays) {
    // Unlike a window's missing menu bar, a tray's missing menu is an empty array.
    trays.push_back(Json{{"id", tray.id},
                         {"tooltip", tray.tooltip ? Json(*tray.tooltip) : Json(nullptr)},
                         {"title", tray.title ? Json(*tray.title) : Json(nullptr)},
                         {"visible", tray.visible},
                         {"image", tray.icon ? pair(tray.icon->width, tray.icon->height) : Json(nullptr)},
                         {"menu", tray.menu ? describe_menu(*tray.menu) : Json::array()}});
  }
  // `tray` repeats the first of `trays`, or is null. It must be copied here, before `trays` is
  // moved into the answer.
  Json tray = trays.empty() ? Json(nullptr) : trays.front();
  Json popups = Json::array();
  for (const auto& popup : snap.popups) popups.push_back(describe_menu(popup.menu));
  // The core runs setup before it enters the loop, so a running loop means
  // setup has returned.
  return Json{{"ok", true},
              {"loop_running", snap.loop_running},
              {"setup_returned", snap.loop_running},
              {"windows", std::move(windows)},
              {"tray", std::move(tray)},
              {"trays", std::move(trays)},
              {"popups", std::move(popups)},
              {"browser_launches", snap.browser_launches},
              {"scheme_registrations", snap.scheme_registrations}};
}

// Each branch checks its members before it touches the desktop, so a malformed request changes
// nothing. The branches that simulate the user queue their action first and then an empty one
// through `on_loop`. The queue runs in order, so the empty action's answer shows that the first
// has finished, its event handlers included.
Json answer_control_request(HeadlessDesktop& desktop, const Json& request) {
  if (!request.is_object() || !request.contains("op") || !request["op"].is_string()) {
    return error_answer("a request is an object with a string \"op\"");
  }
  const std::string op = request["op"];
  if (op == "state") return describe_state(desktop);
  if (op == "cursor") {
    if (!request.contains("x") || !request["x"].is_number() || !request.contains("y") ||
        !request["y"].is_number()) {
      return error_answer("cursor needs numbers x and y");
    }
    // Takes effect at once under the desktop's lock; no event is sent, so there is nothing to wait
    // for.
    desktop.set_cursor({request["x"].get<double>(), request["y"].get<double>()});
    return Json{{"ok", true}};
  }
  if (op == "monitors") {
    if (!request.contains("monitors") || !request["monitors"].is_array()) {
      return error_answer("monitors needs an array \"monitors\"");
    }
    std::vector<Monitor> monitors;
    for (const auto& m : request["monitors"]) {
      auto monitor = monitor_from(m);
      // One bad monitor refuses the whole list, and the desktop keeps the monitors it had.
      if (!monitor) return error_answer(monitor.error().message);
      monitors.push_back(std::move(*monitor));
    }
    // An empty list has no primary monitor, and `primary` is then not even read. Otherwise it
    // defaults to 0 and must be below the count: with two monitors, 0 and 1 are accepted and 2 is
    // refused.
    std::optional<std::size_t> primary;
    if (!monitors.empty()) {
      const auto index = integer_member<std::size_t>(request, "primary", 0);
      if (!index || *index >= monitors.size()) {
        return error_answer("monitors needs \"primary\" to be the index of one of them");
      }
      primary = *index;
    }
    desktop.set_monitors(std::move(monitors), primary);
    return Json{{"ok", true}};
  }
  if (op == "move" || op == "show" || op == "hide" || op == "close") {
    if (!request.contains("label") || !request["label"].is_string()) {
      return error_answer(op + " needs a string \"label\"");
    }
    // The id is looked up on this thread, but the action runs later on the loop. If the window
    // goes away in between, the action does nothing and the answer is still ok.
    const auto id = desktop.window_id(request["label"].get<std::string>());
    if (!id) return error_answer("no such window");
    if (op == "move") {
      const auto x = integer_member<std::int32_t>(request, "x", 0);
      const auto y = integer_member<std::int32_t>(request, "y", 0);
      // `integer_member` turns a missing coordinate into 0, so presence is tested separately;
      // otherwise `{"x": 5}` would move the window to (5, 0).
      if (!request.contains("x") || !request.contains("y") || !x || !y) {
        return error_answer("move needs 32-bit integers x and y");
      }
      desktop.user_move_window(*id, {*x, *y});
    } else if (op == "show") {
      desktop.user_show_window(*id);
    } else if (op == "hide") {
      desktop.user_hide_window(*id);
    } else {
      // The answer is ok even when a handler keeps the window open; `state` shows whether it is
      // still there.
      desktop.user_close_window(*id);
    }
    // Wait until the loop has carried the action out.
    return on_loop(desktop, [](DesktopSink&) { return Json{{"ok", true}}; });
  }
  if (op == "tray") {
    auto event = tray_event_from(request);
    // Without an id the event goes to the tray named "tray". An id that no tray has is not an
    // error here: the desktop drops the event and the answer is ok.
    auto tray_id = string_member(request, "id", "tray");
    if (!event || !tray_id) {
      return error_answer("tray needs kind click|double_click, button left|right|middle and a string id");
    }
    event->tray_id = std::move(*tray_id);
    desktop.user_tray_event(std::move(*event));
    return on_loop(desktop, [](DesktopSink&) { return Json{{"ok", true}}; });
  }
  if (op == "navigate") {
    if (!request.contains("label") || !request["label"].is_string() || !request.contains("url") ||
        !request["url"].is_string()) {
      return error_answer("navigate needs strings \"label\" and \"url\"");
    }
    const auto id = desktop.window_id(request["label"].get<std::string>());
    if (!id) return error_answer("no such window");
    desktop.user_navigate_page(*id, request["url"].get<std::string>());
    return on_loop(desktop, [](DesktopSink&) { return Json{{"ok", true}}; });
  }
  if (op == "page_command") {
    if (!request.contains("label") || !request["label"].is_string() || !request.contains("cmd") ||
        !request["cmd"].is_string()) {
      return error_answer("page_command needs strings \"label\" and \"cmd\"");
    }
    const auto id = desktop.window_id(request["label"].get<std::string>());
    if (!id) return error_answer("no such window");
    if (request.contains("url") && !request["url"].is_string()) {
      return error_answer("page_command takes the page's \"url\" as a string");
    }
    // Left empty when the request has no `url`; the command then comes from whatever page the
    // window shows.
    std::optional<std::string> url;
    if (request.contains("url")) url = request["url"].get<std::string>();
    // Not `on_loop`: the command's reply may come after the action that started it has returned,
    // so the promise is handed over with the reply callback.
    auto promise = std::make_shared<std::promise<Json>>();
    auto answer = promise->get_future();
    desktop.user_page_command(*id, std::move(url), request["cmd"].get<std::string>(),
                              request.value("args", Json::object()),
                              [promise = std::move(promise)](std::expected<Json, Json> reply) {
                                // `ok` tells that the page got an answer, not that the command
                                // succeeded; a refused command is ok with `rejected`. A window
                                // that vanished before the action ran is reported this way too.
                                promise->set_value(reply ? Json{{"ok", true}, {"resolved", *reply}}
                                                         : Json{{"ok", true}, {"rejected", reply.error()}});
                              });
    return await_answer(std::move(answer), "the page received no answer");
  }
  if (op == "fetch") {
    if (!request.contains("label") || !request["label"].is_string() || !request.contains("url") ||
        !request["url"].is_string()) {
      return error_answer("fetch needs strings \"label\" and \"url\"");
    }
    // What the window's web view would receive for the address.
    const auto window = desktop.window(request["label"].get<std::string>());
    if (!window) return error_answer("no such window");
    // Computed on this thread from a copy of the window's options. Nothing is loaded: the window's
    // address stays the same and no navigation is reported.
    auto page = answer_page_request(window->options.page, request["url"].get<std::string>());
    if (!page) return error_answer(page.error().message);
    return Json{{"ok", true},
                {"mime_type", page->mime_type},
                {"body", std::string(page->body.begin(), page->body.end())}};
  }
  if (op == "menu") {
    if (!request.contains("id") || !request["id"].is_string()) {
      return error_answer("menu needs a string \"id\"");
    }
    // The id is not looked up in any menu; the event is sent for whatever string is given.
    desktop.user_click_menu_item(request["id"].get<std::string>());
    return on_loop(desktop, [](DesktopSink&) { return Json{{"ok", true}}; });
  }
  return error_answer("unknown op \"" + op + "\"");
}

// Until the server object exists, each failure closes by hand what was opened before it. From then
// on the destructor does it, also when the thread cannot be started.
Result<std::unique_ptr<ControlServer>> ControlServer::start(HeadlessDesktop& desktop,
                                                           std::filesystem::path path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // One byte stays free for the terminating zero, which the copy below includes; hence `>=`, not
  // `>`.
  if (text.empty() || text.size() >= sizeof(address.sun_path)) {
    return fail("the control socket path is empty or too long");
  }
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  // Only a socket left behind is replaced; any other file stays untouched.
  struct stat info {};
  // `lstat` looks at the name itself, so a symbolic link counts as a file that is no socket, even
  // if it points to one. The old socket has to go, because `bind` fails on a name that exists.
  if (::lstat(text.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode)) return fail("the control socket path names a file that is no socket");
    ::unlink(text.c_str());
  }
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fail(fmt::format("control socket: {}", std::strerror(errno)));
  // `bind` creates the socket file with the mode the mask leaves, here nothing for group and
  // others. The mask belongs to the whole process, so it is put back right after.
  const mode_t old_mask = ::umask(0077);
  const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  ::umask(old_mask);
  if (bound != 0 || ::listen(fd, 8) != 0) {
    // Saved first, since `close` may overwrite `errno`.
    const int error = errno;
    ::close(fd);
    return fail(fmt::format("control socket: {}", std::strerror(error)));
  }
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) {
    ::close(fd);
    return fail("control socket: no pipe");
  }
  std::unique_ptr<ControlServer> server(new ControlServer(desktop, std::move(path), fd, wake));
  // The thread uses the bare pointer. Moving the `unique_ptr` to the caller does not move the
  // object, and the destructor joins the thread before the object goes.
  auto thread = spawn_named_thread("trellis-control", kDefaultThreadStack,
                                   [raw = server.get()] { raw->serve(); });
  if (!thread) return std::unexpected(thread.error());
  server->thread_.emplace(std::move(*thread));
  return server;
}

// Takes over the three descriptors; by the order of `pipe2`, the first of the pair is the read
// end.
ControlServer::ControlServer(HeadlessDesktop& desktop, std::filesystem::path path, int listen_fd,
                             int wake_fd[2])
    : desktop_(desktop),
      path_(std::move(path)),
      listen_fd_(listen_fd),
      wake_read_(wake_fd[0]),
      wake_write_(wake_fd[1]) {}

ControlServer::~ControlServer() {
  // The byte's value does not matter; its arrival makes the read end ready and ends both polls.
  const char byte = 1;
  (void)!::write(wake_write_, &byte, 1);
  // Joined before the descriptors are closed, since the thread may still be polling them. There is
  // no thread when `start` failed to spawn one.
  if (thread_) (void)join_thread(std::move(*thread_));
  ::close(listen_fd_);
  ::close(wake_read_);
  ::close(wake_write_);
  ::unlink(path_.c_str());
}

void ControlServer::serve() {
  while (true) {
    // Waits without a timeout; the wake pipe is what ends an idle server.
    pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies the peer's user id, so the client cannot state it itself. The match is
    // exact: a root client is turned away, without an answer, unless this process runs as root
    // too.
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
        peer.uid == ::getuid()) {
      serve_connection(client);
    }
    ::close(client);
  }
}

void ControlServer::serve_connection(int fd) {
  std::string buffer;
  char chunk[4096];
  while (true) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    // A client that sends nothing for 30 seconds is dropped, so that it does not keep others
    // waiting for ever.
    if (::poll(fds, 2, 30000) <= 0) return;
    // The wake byte is left unread, so `serve` finds the pipe still ready after this returns and
    // ends as well.
    if (fds[1].revents != 0) return;
    const ssize_t n = ::read(fd, chunk, sizeof(chunk));
    if (n <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(n));
    // Counts one unfinished line plus the newest chunk, since complete lines were removed in the
    // round before. Past the limit the connection closes without an answer.
    if (buffer.size() > kMaxLine) return;
    std::size_t end;
    // A chunk may bring several lines, or only part of one; what follows the last newline stays
    // for the next read.
    while ((end = buffer.find('\n')) != std::string::npos) {
      const std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      auto request = parse_json(line);
      Json answer = request ? answer_control_request(desktop_, *request)
                            : error_answer("the request is not JSON");
      std::string out = to_compact_json(answer);
      out.push_back('\n');
      std::string_view rest = out;
      while (!rest.empty()) {
        // `send` may take only part of the answer, hence the loop. MSG_NOSIGNAL makes a client
        // that has gone an error here instead of a signal that would end the process.
        const ssize_t written = ::send(fd, rest.data(), rest.size(), MSG_NOSIGNAL);
        if (written <= 0) return;
        rest.remove_prefix(static_cast<std::size_t>(written));
      }
    }
  }
}

}  // namespace trellis::headless
