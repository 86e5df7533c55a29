/*
 * Receives what a page posts, turns it into a bridge message and carries the answer back to the
 * page. on_message reads the JSON and any byte payload, then hands the receiver the result
 * together with a callback. That callback moves the reply into a heap object, which send_reply
 * uses on the event loop and GLib then deletes.
 */
#include "platform/gtk/script_messages.hpp"

#include <jsc/jsc.h>

#include <memory>
#include <optional>

#include "platform/gtk/gobject.hpp"

namespace trellis::gtk {

namespace {

// A byte body the page posted as a typed array or an array buffer.
std::optional<RawBody> raw_payload(JSCValue* message) {
  // Bytes are read from the value itself because JSON would not keep them: an array buffer becomes
  // an empty object there.
  if (!jsc_value_is_object(message) || !jsc_value_object_has_property(message, "payload")) {
    return std::nullopt;
  }
  const Ref<JSCValue> payload(jsc_value_object_get_property(message, "payload"));
  const std::uint8_t* data = nullptr;
  gsize size = 0;
  if (jsc_value_is_typed_array(payload.get())) {
    gsize elements = 0;
    data = static_cast<const std::uint8_t*>(jsc_value_typed_array_get_data(payload.get(), &elements));
    // The data call counts elements, but the body needs bytes: three 16-bit elements are 6 bytes.
    size = jsc_value_typed_array_get_size(payload.get());
  } else if (jsc_value_is_array_buffer(payload.get())) {
    data = static_cast<const std::uint8_t*>(jsc_value_array_buffer_get_data(payload.get(), &size));
  } else {
    return std::nullopt;
  }
  // A payload without data is an empty body, which stays distinct from no byte payload at all.
  if (data == nullptr) return RawBody{};
  return RawBody(data, data + size);
}

// The reply of one message, kept until it is sent.
struct PendingReply {
  Ref<JSCContext> context;
  WebKitScriptMessageReply* reply = nullptr;
  std::string envelope;
  ~PendingReply() {
    // Holds one reference to the reply; it is released here whether or not an answer was ever
    // sent.
    if (reply != nullptr) webkit_script_message_reply_unref(reply);
  }
};

gboolean send_reply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  const Ref<JSCValue> value(jsc_value_new_from_json(pending->context.get(), pending->envelope.c_str()));
  webkit_script_message_reply_return_value(pending->reply, value.get());
  return G_SOURCE_REMOVE;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
  const auto* receiver = static_cast<const BridgeReceiver*>(data);
  auto read = [&]() -> Result<BridgeMessage> {
    auto text = take_string(jsc_value_to_json(message, 0));
    auto parsed = parse_json(text);
    if (!parsed) return fail("a bridge message must be JSON");
    return read_bridge_message(*parsed, raw_payload(message));
  }();
  auto pending = std::make_shared<PendingReply>();
  pending->context = Ref<JSCContext>::share(jsc_value_get_context(message));
  // WebKit lends the reply for the length of the signal, so a reference is taken for an answer
  // that may come later.
  pending->reply = webkit_script_message_reply_ref(reply);
  (*receiver)(std::move(read), [pending](std::string envelope) mutable {
    // The exchange leaves null behind, so only the new object releases the reference.
    auto* owned = new PendingReply{std::move(pending->context), std::exchange(pending->reply, nullptr),
                                   std::move(envelope)};
    // At once on the event-loop thread, through its queue from any other.
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, send_reply, owned,
                               [](gpointer p) { delete static_cast<PendingReply*>(p); });
  });
  // TRUE tells WebKit that the message is handled here, even if the reply follows later.
  return TRUE;
}

}  // namespace

void register_bridge_handler(WebKitUserContentManager* manager, const BridgeReceiver* receiver) {
  const std::string name(kBridgeHandler);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, name.c_str(),
                                                                        nullptr);
  const std::string signal = "script-message-with-reply-received::" + name;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message),
                   const_cast<BridgeReceiver*>(receiver));
}

}  // namespace trellis::gtk
