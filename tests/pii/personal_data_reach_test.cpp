// What a job seeker's personal data reaches: over a chat that edits the resume with tools, an
// analysis, a translation and a jobs run on a resume whose personal information holds a name,
// phone, e-mail, WeChat id and address, every request the relay logs carries placeholders only,
// while the stored resume keeps the real values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shared_state_setup.h"
#include "doubles/chat_script.h"
#include "entitlement/platform_fixture.h"
#include "pii/pii_masking.h"
#include "support/json_reader.h"
#include "support/json_writer.h"

namespace qv::test {
namespace {

const std::string kPhone = "13812345678";
const std::string kEmail = "zhang.wei@example.com";
const std::string kWechat = "zw_2024";
const std::string kAddress = "北京市海淀区中关村大街1号";

// Every string of a value, at any depth, member names included: the decoded forms of a body.
void collect_strings(const JsonValue& value, std::vector<std::string>& out) {
  if (value.is_string()) out.push_back(value.get<std::string>());
  if (value.is_array()) {
    for (const JsonValue& element : value) collect_strings(element, out);
  }
  if (value.is_object()) {
    for (const auto& [name, member] : value.items()) {
      out.push_back(name);
      collect_strings(member, out);
    }
  }
}

struct PersonalDataReach : PlatformWorkspace {
  std::string document_id;
  std::string personal_id;
  std::string context;

  void SetUp() override {
    PlatformWorkspace::SetUp();
    app::install_shared_state(app);
    const JsonValue personal = {{"address", kAddress},
                                {"email", kEmail},
                                {"fullName", "张伟"},
                                {"phone", kPhone},
                                {"wechat", kWechat}};
    const JsonValue created = call_ok(
        "import_document",
        {{"input",
          {{"title", "张伟的简历"},
           {"sections",
            {{{"sectionType", "personal_info"}, {"title", "个人信息"}, {"content", personal}},
             {{"sectionType", "summary"},
              {"title", "Summary"},
              {"content", {{"text", "联系我：" + kPhone + " 或 " + kEmail}}}}}}}}});
    document_id = created["id"].get<std::string>();
    personal_id = created["sections"][0]["id"].get<std::string>();
    // The resume as the interface writes it after "Resume context:".
    JsonValue sections = JsonValue::array();
    for (const JsonValue& section : created["sections"]) {
      sections.push_back(
          {{"id", section["id"]},
           {"type", section["sectionType"]},
           {"title", section["title"]},
           {"content", parse_json_text(section["contentJson"].get<std::string>()).value()}});
    }
    context = JsonValue{{"title", created["title"]}, {"sections", sections}}.dump(2);
  }

  std::string prompt(const std::string& request) const {
    return request + "\n\nResume context:\n" + context;
  }

  void stream(const JsonValue& input) {
    call_ok("start_ai_prompt_stream", {{"input", input}});
    runtime.wait_until_idle();
  }

  JsonValue stored_personal() {
    auto connection = open_database();
    auto text = storage::query_optional_text(
        connection.get(),
        "SELECT content_json FROM document_sections WHERE id = '" + personal_id + "'");
    return parse_json_text(text && *text ? **text : "null").value();
  }
};

TEST_F(PersonalDataReach, NoRequestCarriesAPersonalValueAndTheResumeKeepsThem) {
  // The placeholders the chat's prompt gets, numbered as the stream masks it.
  pii::PiiMasker masker;
  (void)pii::mask_pii_in_text(masker, prompt("把微信号改成新的"));
  ASSERT_EQ(masker.entries.size(), 4u);
  const auto placeholder = [&](const std::string& value) {
    return pii::pii_placeholder_for(masker, value, "unused");
  };
  const JsonValue calls_round =
      chat_script::tool_call("call-1", "replaceResumeText",
                             {{"patches",
                               {{{"originalText", placeholder(kWechat)},
                                 {"replacementText", placeholder(kWechat) + "_new"},
                                 {"sectionId", personal_id}}}}});
  const JsonValue failing_call =
      chat_script::tool_call("call-2", "updateSection",
                             {{"content", {{"text", "x"}}},
                              {"sectionId", placeholder(kEmail) + " " + placeholder(kPhone)}},
                             1);
  platform.set_chat_script({
      chat_script::reply_of({calls_round, failing_call, chat_script::done("tool_calls")}),
      chat_script::reply_of({{{"delta", "已更新"}}, chat_script::done("stop")}),
      chat_script::reply_of({{{"delta", "匹配度高"}}, chat_script::done("stop")}),
      chat_script::reply_of({{{"delta", "Translated"}}, chat_script::done("stop")}),
      chat_script::reply_of({{{"delta", R"({"match":true})"}}, chat_script::done("stop")}),
  });

  stream({{"provider", "p"},
          {"prompt", prompt("把微信号改成新的")},
          {"documentId", document_id},
          {"systemPrompt", "You edit resumes."}});
  stream({{"provider", "p"}, {"prompt", prompt("分析岗位匹配度")}, {"scenario", "jd-analysis"}});
  stream(
      {{"provider", "p"}, {"prompt", prompt("Translate to English")}, {"scenario", "translate"}});
  call_ok("jobs_run_json",
          {{"input", {{"system", "Match the resume."}, {"prompt", prompt("Posting: SRE")}}}});

  std::vector<std::string> bodies;
  for (const auto& request : platform.requests()) {
    if (request.path == "/v1/ai/chat") bodies.push_back(request.body);
  }
  ASSERT_EQ(bodies.size(), 5u);
  for (std::size_t index = 0; index < bodies.size(); ++index) {
    std::vector<std::string> texts = {bodies[index]};
    collect_strings(parse_json_text(bodies[index]).value(), texts);
    for (const std::string& text : texts) {
      for (const std::string& value : {kPhone, kEmail, kWechat, kAddress, std::string("海淀区")}) {
        EXPECT_EQ(text.find(value), std::string::npos)
            << "request " << index << " carries " << value;
      }
    }
  }
  // The tool round's answers went back masked, and the name was never personal data.
  EXPECT_NE(bodies[1].find(placeholder(kWechat) + "_new"), std::string::npos);
  EXPECT_NE(bodies[2].find("张伟"), std::string::npos);

  const JsonValue stored = stored_personal();
  EXPECT_EQ(stored["wechat"], kWechat + "_new");
  EXPECT_EQ(stored["phone"], kPhone);
  EXPECT_EQ(stored["email"], kEmail);
  EXPECT_EQ(stored["address"], kAddress);
}

// The masker learns the values of the resume before it masks the history that repeats them, and
// it knows the stored resume the chat names and the stored profile before any text is read.
TEST_F(PersonalDataReach, ValuesTheHostHoldsAreMaskedWhereverTheRequestRepeatsThem) {
  call_ok("save_career_profile",
          {{"profile",
            {{"version", 1},
             {"basics", {{"website", "zhangwei.dev"}, {"wechat", "zw_profile_1"}}},
             {"modules", JsonValue::array()}}}});
  platform.set_chat_reply(
      chat_script::reply_of({{{"delta", R"({"ok":true})"}}, chat_script::done("stop")}));
  const JsonValue history = {
      {{"role", "assistant"}, {"content", "Done: your WeChat is now " + kWechat}}};
  stream({{"provider", "p"}, {"prompt", prompt("继续")}, {"conversation", history}});
  stream({{"provider", "p"},
          {"prompt", "我住在" + kAddress + "，网站 zhangwei.dev"},
          {"documentId", document_id}});
  call_ok(
      "jobs_run_json",
      {{"input", {{"system", "Match."}, {"prompt", "WeChat zw_profile_1, site zhangwei.dev"}}}});
  // Nothing of the request is personal: no placeholder, so no note either, though the profile
  // taught the masker its values.
  stream({{"provider", "p"}, {"prompt", "写一段自我介绍"}});

  std::vector<std::string> bodies;
  for (const auto& request : platform.requests()) {
    if (request.path == "/v1/ai/chat") bodies.push_back(request.body);
  }
  ASSERT_EQ(bodies.size(), 4u);
  for (std::size_t index = 0; index < 3; ++index) {
    for (const std::string& value :
         {kWechat, kAddress, std::string("zhangwei.dev"), std::string("zw_profile_1")}) {
      EXPECT_EQ(bodies[index].find(value), std::string::npos)
          << "request " << index << " carries " << value;
    }
    EXPECT_NE(bodies[index].find("[[PII:类型:序号]]"), std::string::npos) << index;
  }
  EXPECT_EQ(bodies[3].find("[[PII:"), std::string::npos);
}

}  // namespace
}  // namespace qv::test
