/*
 * Checks how a page command is answered and how its arguments are read. A reply slot passes one
 * answer to its callback: released without one it sends an error, and a second answer ends the
 * process. ReplyRecorder takes the page's place and keeps the answers as text, with "error: "
 * before a rejection. The argument test sends a table of payloads through read_command_argument
 * for three types, and shown() puts the results into that same text form. Invocations here have no
 * calling window, and their slot is shared, so a test can look at it after the invocation is gone.
 */
#include "platform/ipc/invocation.hpp"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "tests/platform/ipc/reply_recorder.hpp"

namespace trellis {
namespace {

using testing::ReplyRecorder;

TEST(ReplySlot, AnswersOnceAndASlotReleasedUnansweredAnswersAnError) {
  ReplyRecorder recorder;
  {
    ReplySlot slot("widget_fit", recorder.sink());
    EXPECT_FALSE(slot.answered());
    // An outcome without a value is a success and reaches the page as null. A rejection, as
    // further down, arrives as an error with its text.
    resolve_command(slot, std::nullopt);
    EXPECT_TRUE(slot.answered());
  }
  EXPECT_EQ(recorder.answers().size(), 1U) << "an answered slot sends nothing more when released";
  EXPECT_EQ(recorder.last(), "null");

  { ReplySlot slot("open_main", recorder.sink()); }
  EXPECT_EQ(recorder.last(), "error: Command open_main was dropped without an answer");

  ReplySlot failed("widget_menu", recorder.sink());
  resolve_command(failed, reject_command("no widget"));
  EXPECT_EQ(recorder.last(), "error: no widget");
}

TEST(ReplySlotDeathTest, ASecondAnswerAbortsLoudly) {
  EXPECT_DEATH(
      {
        ReplySlot slot("quit_app", [](CommandReply) {});
        respond_to_command(slot, Json(nullptr));
        respond_to_command(slot, std::unexpected(Json("late")));
      },
      "command quit_app was answered twice");
}

TEST(ReplySlotDeathTest, ASecondAnswerFromAnotherThreadAbortsToo) {
  EXPECT_DEATH(
      {
        ReplySlot slot("open_main", [](CommandReply) {});
        std::thread other([&] { slot.respond(Json(nullptr)); });
        other.join();
        slot.respond(Json(nullptr));
      },
      "answered twice");
}

struct ArgumentCase {
  const char* name;
  // Holds either a JSON value or a RawBody, so one table covers both kinds of payload.
  CommandPayload arguments;
  const char* text;    // What read_command_argument<std::string> answers for "hash".
  const char* number;  // ... <double> for "height".
  const char* yes_no;  // ... <std::optional<bool>> for "focus".
};

// A value as text, or "error: TEXT" for the rejection.
template <class T>
std::string shown(const std::expected<T, Json>& value) {
  if (!value) return "error: " + value.error().template get<std::string>();
  // An optional flag has three valid outcomes, and an absent one is no rejection, so it needs a
  // text of its own.
  if constexpr (std::is_same_v<T, std::optional<bool>>) {
    return !*value ? "not given" : (**value ? "true" : "false");
  } else {
    return fmt::format("{}", *value);
  }
}

// The optional argument treats a missing key and null alike, as not given, but still rejects a
// value of the wrong type. The required ones reject all three. The integer 300 is accepted where a
// double is wanted.
TEST(ReadCommandArgument, GivesTheValueOrTheChannelsRejectionForEachKind) {
  const std::vector<ArgumentCase> cases{
      {"all present", Json{{"hash", "#x"}, {"height", 300}, {"focus", true}}, "#x", "300", "true"},
      {"fraction and false", Json{{"hash", ""}, {"height", 200.5}, {"focus", false}}, "", "200.5",
       "false"},
      {"missing keys", Json::object(), "error: command c missing required key hash",
       "error: command c missing required key height", "not given"},
      {"nulls", Json{{"hash", nullptr}, {"height", nullptr}, {"focus", nullptr}},
       "error: invalid args `hash` for command `c`: invalid type: null, expected a string",
       "error: invalid args `height` for command `c`: invalid type: null, expected f64",
       "not given"},
      {"wrong types", Json{{"hash", 5}, {"height", "300"}, {"focus", "yes"}},
       "error: invalid args `hash` for command `c`: invalid type: integer `5`, expected a string",
       "error: invalid args `height` for command `c`: invalid type: string \"300\", expected f64",
       "error: invalid args `focus` for command `c`: invalid type: string \"yes\", expected a "
       "boolean"},
      {"containers", Json{{"hash", Json::object()}, {"height", Json::array()}, {"focus", 1.5}},
       "error: invalid args `hash` for command `c`: invalid type: map, expected a string",
       "error: invalid args `height` for command `c`: invalid type: sequence, expected f64",
       "error: invalid args `focus` for command `c`: invalid type: floating point `1.5`, expected "
       "a boolean"},
      {"bytes", RawBody{1, 2, 3},
       "error: command c expected a value for key hash but the IPC call used a bytes payload",
       "error: command c expected a value for key height but the IPC call used a bytes payload",
       "error: command c expected a value for key focus but the IPC call used a bytes payload"},
  };
  ReplyRecorder recorder;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const auto invocation = testing::make_invocation("c", row.arguments, std::nullopt, recorder);
    EXPECT_EQ(shown(read_command_argument<std::string>(invocation, "c", "hash")), row.text);
    EXPECT_EQ(shown(read_command_argument<double>(invocation, "c", "height")), row.number);
    EXPECT_EQ(shown(read_command_argument<std::optional<bool>>(invocation, "c", "focus")),
              row.yes_no);
    // Without this answer the slot would be released unanswered and send the recorder an error
    // about a dropped command.
    invocation.reply->respond(Json(nullptr));
  }
}

TEST(CommandInvocation, WithoutACallingWindowHasNoHandleAndNoWindow) {
  ReplyRecorder recorder;
  auto invocation = testing::make_invocation("hide_widget", Json::object(), std::nullopt, recorder);
  EXPECT_FALSE(get_command_application_handle(invocation));
  EXPECT_FALSE(get_command_window(invocation));
  // A second owner keeps the slot alive past decline_command(), which consumes the invocation. The
  // slot is still unanswered when the test ends and then sends its error to the recorder, so the
  // recorder has to be declared before it.
  auto slot = invocation.reply;
  decline_command(std::move(invocation));
  EXPECT_FALSE(slot->answered()) << "declining answers nothing; the channel does";
}

}  // namespace
}  // namespace trellis
