// The document commands as separate qv-invoke runs against one workspace: what each run stored
// is what the next one reads.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/json_reader.h"
#include "support/json_value.h"
#include "test_support/scoped_data_home.h"

namespace {

using qv::JsonValue;

// The command's answer parsed; fails the test when the run fails.
JsonValue invoke(const std::string& command, const std::string& arguments) {
  // The single quotes keep the shell from touching the JSON's double quotes and braces, so
  // arguments must not contain a single quote themselves.
  const std::string line = std::string(QV_QV_INVOKE) + " " + command + " '" + arguments + "'";
  std::string output;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return JsonValue();
  std::array<char, 4096> buffer;
  while (std::size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
    output.append(buffer.data(), read);
  }
  // pclose waits for the child and gives its exit status. It comes after the read loop has reached
  // end of file, so a long answer cannot block the child on a full pipe.
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << line;
  auto parsed = qv::parse_json_text(output);
  EXPECT_TRUE(parsed.has_value()) << output;
  return parsed ? *parsed : JsonValue();
}

TEST(DocumentsThroughQvInvoke, CreateSaveDuplicateListAndDelete) {
  qv::test::ScopedDataHome home;
  const JsonValue created = invoke("create_document", R"({"input":{}})");
  ASSERT_EQ(created["sections"].size(), 6u);
  EXPECT_EQ(created["sections"][5]["title"], "技能特长");
  const std::string id = created["id"];

  const JsonValue saved =
      invoke("save_document", R"({"input":{"id":")" + id + R"(","title":"Mine","template":"classic",
        "language":"zh","themeJson":"{}","sections":[{"id":"","documentId":"",
        "sectionType":"summary","title":"S","sortOrder":0,"visible":true,
        "content":{"b":1,"a":1e2}}]}})");
  // Content goes in as an object and comes back as text with its keys sorted and numbers
  // rewritten: b before a becomes a before b, and 1e2 becomes 100.0.
  EXPECT_EQ(saved["sections"][0]["contentJson"], R"({"a":100.0,"b":1})");

  invoke("duplicate_document", R"({"documentId":")" + id + R"("})");
  // The spaces around manual do not stop the match: both the saved document and its copy are
  // listed, the copy first.
  const JsonValue listed = invoke("list_documents", R"({"origin":" manual "})");
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0]["title"], "Mine (Copy)");

  EXPECT_EQ(invoke("delete_document", R"({"documentId":")" + id + R"("})"), true);
  // Reading a deleted id is no failure: invoke still expects exit status 0, and the answer is JSON
  // null.
  EXPECT_TRUE(invoke("get_document", R"({"documentId":")" + id + R"("})").is_null());
}

}  // namespace
