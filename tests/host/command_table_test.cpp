/*
 * Tests how a command table judges a call before it is run: the command's name, then its arguments
 * against the types and presence declared in its row. One table with a row covering the argument
 * types and a row without arguments serves a list of calls, each with the error expected or an
 * empty text for acceptance.
 */
#include "lib/command_table.h"

#include <gtest/gtest.h>

#include <string>

namespace reelwise {
namespace {

// A row like the shell's services: one required argument and an optional one of every type.
CommandTable table_with_every_type() {
  // Both rows stay in one table, so each lookup also has to pick the right one.
  CommandTable table;
  // "message" gives no Presence and is thereby required, as the "missing argument" cases show.
  table.add({.name = "sample.call",
             .args = {{"message", ArgType::kText},
                      {"title", ArgType::kText, Presence::kOptional},
                      {"folder", ArgType::kBoolean, Presence::kOptional},
                      {"filters", ArgType::kList, Presence::kOptional},
                      {"paths", ArgType::kTextList, Presence::kOptional},
                      {"handle", ArgType::kCount, Presence::kOptional},
                      {"body", ArgType::kAny, Presence::kOptional}},
             .runs = RunsOn::kImmediate});
  table.add({.name = "sample.none", .args = {}, .runs = RunsOn::kImmediate});
  return table;
}

TEST(CommandTable, OptionalArgumentsMayBeLeftOutOrNullButNotMistyped) {
  const CommandTable table = table_with_every_type();
  // One character over the limit, the shortest text that must be refused.
  const std::string long_text(kMaxArgumentText + 1, 'x');
  // Null for an optional argument counts as left out, but null for the required "message" is a
  // type error and not a missing argument. Null in place of all the arguments acts as an empty
  // object: it suits sample.none and makes sample.call report "message" as missing, while an array
  // is refused outright. Names the row does not list are accepted. The length limit also holds
  // inside lists and nested objects, not just for a text given directly.
  struct Case {
    const char* name;
    Json args;
    std::string error;  // empty: accepted
  } cases[] = {
      {"sample.call", {{"message", "m"}}, ""},
      {"sample.call",
       {{"message", "m"},
        {"title", nullptr},
        {"folder", nullptr},
        {"filters", nullptr},
        {"paths", nullptr},
        {"handle", nullptr},
        {"body", nullptr}},
       ""},
      {"sample.call",
       {{"message", "m"},
        {"title", "t"},
        {"folder", true},
        {"filters", {{{"name", "Video"}}, 3}},
        {"paths", {"/a", "/b"}},
        {"handle", 0u},
        {"body", {{"any", {1, "two"}}}}},
       ""},
      {"sample.none", nullptr, ""},
      {"sample.none", {{"unlisted", 1}}, ""},
      {"sample.call", nullptr, R"(sample.call: missing argument "message")"},
      {"sample.call", {{"title", "t"}}, R"(sample.call: missing argument "message")"},
      {"sample.call",
       {{"message", nullptr}},
       R"(sample.call: argument "message" must be a string)"},
      {"sample.call",
       {{"message", "m"}, {"title", 5}},
       R"(sample.call: argument "title" must be a string)"},
      {"sample.call",
       {{"message", "m"}, {"folder", "yes"}},
       R"(sample.call: argument "folder" must be true or false)"},
      {"sample.call",
       {{"message", "m"}, {"filters", "*.mp4"}},
       R"(sample.call: argument "filters" must be a list)"},
      {"sample.call",
       {{"message", "m"}, {"paths", {"/a", 2}}},
       R"(sample.call: argument "paths" must be a list of strings)"},
      {"sample.call",
       {{"message", "m"}, {"handle", -1}},
       R"(sample.call: argument "handle" must be a whole number, 0 or more)"},
      {"sample.call",
       {{"message", "m"}, {"handle", 1.5}},
       R"(sample.call: argument "handle" must be a whole number, 0 or more)"},
      {"sample.call",
       {{"message", "m"}, {"title", long_text}},
       R"(sample.call: argument "title" is too long)"},
      {"sample.call",
       {{"message", "m"}, {"paths", {"/a", long_text}}},
       R"(sample.call: argument "paths" is too long)"},
      {"sample.call",
       {{"message", "m"}, {"filters", {{{"name", long_text}}}}},
       R"(sample.call: argument "filters" is too long)"},
      {"sample.call",
       {{"message", "m"}, {"body", {{"text", long_text}}}},
       R"(sample.call: argument "body" is too long)"},
      {"sample.none", Json::array(), "sample.none: the arguments must be a JSON object"},
      {"sample.other", Json::object(), R"(unknown command "sample.other")"},
  };
  for (const auto& [name, args, error] : cases) {
    // A successful check answers the row that was found, so the caller needs no second lookup.
    auto checked = table.check_call(name, args);
    if (error.empty()) {
      ASSERT_TRUE(checked) << name << " " << args.dump() << ": " << checked.error();
      EXPECT_EQ(checked.value()->name, name);
    } else {
      // Stops at a wrongly accepted call, because the next line reads an error that exists only on
      // refusal.
      ASSERT_FALSE(checked) << name << " " << args.dump();
      EXPECT_EQ(checked.error(), error);
    }
  }
}

}  // namespace
}  // namespace reelwise
