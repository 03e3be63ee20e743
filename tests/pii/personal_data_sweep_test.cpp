// A job seeker's personal data, in the forms people write it, sent through every flow that
// sends text to a model: the chat with history and tools, each scenario of the prompt streams,
// the pictures of a resume, the jobs runs of each JSON scope, the Markdown, Word and PDF
// imports through the relay and the own-key parse of each provider family. The scenarios and
// the jobs scopes come from the engine's own tables, so a new one joins the sweep by itself.
// Every body the logging relay and the logging provider receive is searched for every value;
// answers come back restored byte for byte and the stored resume keeps the real values. The
// sweep runs on a fixed fixture and on one drawn with a fixed seed, so masking tuned to the
// first one's strings fails on the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "ai/provider_fixture.h"
#include "ai/provider_resume_parse.h"
#include "ai/provider_settings.h"
#include "ai/relay_chat_stream.h"
#include "app/shared_state_setup.h"
#include "doubles/chat_script.h"
#include "entitlement/platform_fixture.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "workspace/vault_write.h"

namespace qv::test {
namespace {

// Where a fixture's values sit: the resume's personal information, the stored profile, free
// text of the resume, and what the chat's history and the user's words repeat of them.
struct Fixture {
  // Becomes the content of the document's personal_info section in store(). run_sweep() also
  // repeats its wechat, website and address in the words of the prompt.
  JsonValue personal;
  // Saved as the basics of the career profile. The sweep puts its email into no prompt, so that
  // value could reach a model only out of the stored profile.
  JsonValue profile_basics;
  // Values the detectors must find in free text, with a word around each.
  std::vector<std::string> free_values;
  // Values written after their label in an imported resume.
  std::vector<std::pair<std::string, std::string>> labelled;
  // Every personal value of the fixture.
  std::vector<std::string> values;
};

// Opens with the word "Backend" because the scripted tool call in run_sweep() replaces it in the
// stored summary and expect_stored_values_kept() looks for it in this text. Each value has a blank
// before it and a semicolon after it, as in " tel +852 9123 4567;", so neighbouring numbers cannot
// run together into one.
std::string free_text(const Fixture& fixture) {
  std::string text = "Backend engineer. Reach me:";
  for (const std::string& value : fixture.free_values) text += " tel " + value + ";";
  return text;
}

// The resume as a Markdown file holds it: a contact line under the name, labelled lines, and
// the summary's free text.
std::string markdown_resume(const Fixture& fixture) {
  // Reads four members by name, so a fixture has to fill phone, email, linkedin and github. The
  // section's wechat, qq, address and website are not written here; the labelled values cover
  // those kinds, and this text is the one place they are sent from.
  const JsonValue& personal = fixture.personal;
  std::string text = "# Lin Wei 林伟\n" + personal["phone"].get<std::string>() + " · " +
                     personal["email"].get<std::string>() + " · " +
                     personal["linkedin"].get<std::string>() + " · " +
                     personal["github"].get<std::string>() + "\n";
  // One label to a line with a full-width colon, whichever script the label is in: "Address：221
  // Baker Street, London". The value therefore ends with its line.
  for (const auto& [label, value] : fixture.labelled) text += label + "：" + value + "\n";
  return text + "\n## Summary\n" + free_text(fixture) + "\n";
}

// Builds the list of strings to search for out of the four other members, so a fixture calls it
// last. A value added after this call would be sent but not searched for.
void add_member_values(Fixture& fixture) {
  for (const JsonValue* object : {&fixture.personal, &fixture.profile_basics}) {
    for (const auto& [name, value] : object->items()) {
      // The full name goes to the model as written, so listing it here would fail the sweep in
      // flows that work as intended.
      if (name == "fullName") continue;
      // customLinks is an array and does not pass this test; the loop below takes the address of
      // each link and leaves its label out.
      if (value.is_string()) fixture.values.push_back(value.get<std::string>());
    }
    for (const JsonValue& link : object->value("customLinks", JsonValue::array())) {
      fixture.values.push_back(link["url"].get<std::string>());
    }
  }
  for (const std::string& value : fixture.free_values) fixture.values.push_back(value);
  for (const auto& [label, value] : fixture.labelled) fixture.values.push_back(value);
}

// Gives 40 values: 9 from the resume's section with its link, 4 from the profile, 22 in free text
// and 5 behind labels. Some have a shape a detector can find, such as a phone number; others, such
// as zw_travel_88 or a street address, are known by the member name or label beside them.
Fixture written_fixture() {
  Fixture fixture;
  fixture.personal = {
      {"fullName", "Lin Wei 林伟"},
      {"phone", "+44 20 7946 0958"},
      {"email", "lin.wei@example.com"},
      {"wechat", "zw_travel_88"},
      {"qq", "123456789"},
      {"address", "上海市浦东新区世纪大道100号"},
      {"website", "zhangwei.dev"},
      {"linkedin", "linkedin.com/in/zhangwei-88"},
      {"github", "github.com/zhangwei88"},
      {"customLinks", {{{"label", "Blog"}, {"url", "https://blog.zhangwei.dev/about"}}}},
  };
  // These differ from the values of the same members in the resume, so a failure that prints one
  // shows whether the resume or the profile was its source.
  fixture.profile_basics = {
      {"fullName", "Lin Wei 林伟"}, {"phone", "13812345678"},
      {"email", "zw88@qq.com"},     {"address", "1 Market St, San Francisco, CA 94105"},
      {"website", "lin-wei.me"},
  };
  fixture.free_values = {
      "+852 9123 4567",   "+1 (415) 555-0142",
      "+49 30 12345678",  "+65 6123 4567",
      "+886 912 345 678", "(415) 555-0199",
      "650-555-0123",     "020 7946 0321",
      "07700 900123",     "9876 5432",
      "0912-345-678",     "030 98765432",
      "139 1234 5678",    "+86 137-1234-5678",
      "010-62751234",     "110101199003074518",
      "4111111111111111", "A123456(7)",
      "A223456789",       "123-45-6789",
      "E12345678",        "zw.contact%40example.com",
  };
  fixture.labelled = {{"微信", "zw_home_2024"},
                      {"QQ", "987654321"},
                      {"地址", "北京市海淀区中关村大街1号"},
                      {"Address", "221 Baker Street, London"},
                      {"Website", "linwei.io"}};
  add_member_values(fixture);
  return fixture;
}

// Values of the same kinds drawn with a fixed seed.
struct Draw {
  // Seeded once, and its raw output is reduced by remainder, so repeated runs of a build draw the
  // same values. Each draw moves the engine on: adding, removing or reordering one changes the
  // values drawn after it.
  std::mt19937 random{20260917};

  // first_min is the lowest digit allowed in first place; later places start at '0'. With
  // first_min '2' the first digit is '2' + random() % 8, which gives '2' to '9'. That keeps
  // leading zeros and ones out of forms where they would make a different number.
  std::string digits(int count, char first_min = '0') {
    std::string out;
    for (int i = 0; i < count; ++i) {
      const char low = i == 0 ? first_min : '0';
      out.push_back(static_cast<char>(low + random() % static_cast<unsigned>('9' - low + 1)));
    }
    return out;
  }
  std::string letters(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(static_cast<char>('a' + random() % 26));
    return out;
  }
  char upper() { return static_cast<char>('A' + random() % 26); }
  // The size of choices is the divisor, so it must not be empty.
  char of(std::string_view choices) { return choices[random() % choices.size()]; }
  // Returns a reference into list. The callers pass a temporary list, so the result has to be used
  // within the same full expression, as the concatenations do; a reference kept beyond it would
  // dangle. An empty list would divide by zero.
  template <typename T>
  const T& pick(const std::vector<T>& list) {
    return list[random() % list.size()];
  }
  // Draws 15 digits and appends the check digit that brings the Luhn sum to a multiple of ten,
  // because a card number that fails this sum is not masked. The same steps on 411111111111111
  // give a sum of 29 and append 1, which is the card number of the written fixture.
  std::string luhn_card() {
    std::string number = "62" + digits(13);
    int sum = 0;
    for (std::size_t i = 0; i < number.size(); ++i) {
      int digit = number[number.size() - 1 - i] - '0';
      // Counts from the right. The check digit is still to come behind the last digit, so the
      // doubling starts with that last one. A double above 9 is reduced by 9: 8 gives 16, then 7.
      if (i % 2 == 0) digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
      sum += digit;
    }
    // The outer remainder matters when the sum is already a multiple of ten: 10 - 0 would be 10,
    // which is no single digit, and becomes 0.
    return number + static_cast<char>('0' + (10 - sum % 10) % 10);
  }
  std::string chinese_address() {
    return pick<std::string>({"广州市天河区", "杭州市西湖区", "成都市武侯区", "南京市鼓楼区"}) +
           pick<std::string>({"人民路", "解放大道", "文三路", "中山北路"}) + digits(3, '1') + "号";
  }
  std::string slug() { return letters(5) + "-" + digits(3); }
};

// Follows written_fixture() kind by kind and also ends at 40 values, so both tests ask the same of
// the masking with different strings.
Fixture drawn_fixture() {
  Draw draw;
  Fixture fixture;
  // A first digit from 2 to 9 gives the form of a North American area code; a group starting with
  // 0 or 1 would not be one.
  const std::string area = draw.digits(3, '2');
  fixture.personal = {
      {"fullName", "Chen Jie 陈杰"},
      {"phone", "+1 (" + area + ") " + draw.digits(3, '2') + "-" + draw.digits(4)},
      {"email", draw.letters(6) + "." + draw.letters(4) + "@" + draw.letters(7) + ".com"},
      {"wechat", draw.letters(4) + "_" + draw.digits(4)},
      {"qq", draw.digits(9, '1')},
      {"address", draw.chinese_address()},
      {"website", draw.letters(8) + ".dev"},
      {"linkedin", "linkedin.com/in/" + draw.slug()},
      {"github", "github.com/" + draw.letters(9)},
      {"customLinks", {{{"label", "Notes"}, {"url", "https://" + draw.letters(6) + ".me/cv"}}}},
  };
  // The phone is a mainland mobile of 11 digits: 1, then 3 to 9, then nine more. A second digit of
  // 2 would not be taken for a mobile, as 12812345678 in the masking tests shows.
  fixture.profile_basics = {
      {"phone", "1" + std::string(1, draw.of("3456789")) + draw.digits(9)},
      {"email", draw.letters(5) + draw.digits(2) + "@" + draw.letters(5) + ".cn"},
      {"address", draw.digits(3, '1') + " " + draw.pick<std::string>({"Oak", "Pine", "Elm"}) +
                      " Avenue, Seattle, WA " + draw.digits(5, '1')},
      {"website", draw.letters(7) + ".net"},
  };
  // The identity number has 18 characters: six digits, a year 19xx, a month 01 to 09, a day 10 to
  // 19, three digits and X. Its date exists whatever is drawn, but the X is not computed from the
  // digits before it. The bare eight-digit number starts with 5, 6, 8 or 9, so it cannot read as a
  // pair of years like "2023 2024".
  fixture.free_values = {
      "+44 20 " + draw.digits(4, '1') + " " + draw.digits(4),
      "+852 " + std::string(1, draw.of("569")) + draw.digits(3) + " " + draw.digits(4),
      "+49 " + draw.digits(2, '1') + " " + draw.digits(8),
      "+65 " + std::string(1, draw.of("689")) + draw.digits(3) + " " + draw.digits(4),
      "+886 9" + draw.digits(2) + "-" + draw.digits(3) + "-" + draw.digits(3),
      "+86 1" + std::string(1, draw.of("3589")) + draw.digits(1) + " " + draw.digits(4) + " " +
          draw.digits(4),
      "(" + draw.digits(3, '2') + ") " + draw.digits(3) + "-" + draw.digits(4),
      draw.digits(3, '2') + "-" + draw.digits(3) + "-" + draw.digits(4),
      "020 " + draw.digits(4, '1') + " " + draw.digits(4),
      "07" + draw.digits(3) + " " + draw.digits(6),
      std::string(1, draw.of("5689")) + draw.digits(3) + " " + draw.digits(4),
      "09" + draw.digits(2) + "-" + draw.digits(3) + "-" + draw.digits(3),
      "0" + draw.digits(2, '1') + " " + draw.digits(8),
      "1" + std::string(1, draw.of("3456789")) + draw.digits(1) + "-" + draw.digits(4) + "-" +
          draw.digits(4),
      "0" + draw.digits(2, '1') + "-" + draw.digits(8),
      draw.digits(6, '1') + "19" + draw.digits(2) + "0" + draw.digits(1, '1') + "1" +
          draw.digits(1) + draw.digits(3) + "X",
      draw.luhn_card(),
      std::string(1, draw.upper()) + draw.digits(6) + "(" + draw.digits(1) + ")",
      std::string(1, draw.upper()) + std::string(1, draw.of("12")) + draw.digits(8),
      draw.digits(3, '1') + "-" + draw.digits(2, '1') + "-" + draw.digits(4),
      "E" + draw.digits(8),
      draw.letters(5) + "%40" + draw.letters(6) + ".org",
  };
  // Apart from Address the labels are other spellings than in the written fixture, such as 微信号 for
  // 微信, so recognising one fixed set of labels is not enough.
  fixture.labelled = {{"微信号", draw.letters(3) + draw.digits(5)},
                      {"QQ号", draw.digits(10, '1')},
                      {"住址", draw.chinese_address()},
                      {"Address", draw.digits(2, '1') + " Rue de Rivoli, Paris"},
                      {"个人主页", draw.letters(6) + ".site"}};
  add_member_values(fixture);
  return fixture;
}

// Every string of a value, at any depth, member names included: the decoded forms of a body.
void decoded_strings(const JsonValue& value, std::vector<std::string>& out) {
  if (value.is_string()) out.push_back(value.get<std::string>());
  if (!value.is_structured()) return;
  for (const auto& [name, member] : value.items()) {
    // For an array, items() gives the index as the name. That is not text of the body, so names
    // are collected from objects alone.
    if (value.is_object()) out.push_back(name);
    decoded_strings(member, out);
  }
}

struct LoggedBody {
  std::string flow;
  std::string body;
};

// A test calls run_sweep() first, which stores the resume, runs the flows and files what each one
// sent in bodies, and then the two checks. The ids and the context set by store() are used by the
// flows and by the check of the stored values, so nothing else can run before it.
struct PersonalDataSweep : PlatformWorkspace {
  ProviderDouble providers;
  ai::ProviderClient client{std::chrono::milliseconds(5000)};
  std::vector<std::string> flows;
  std::vector<LoggedBody> bodies;
  // How many provider requests are already filed. The providers' log keeps growing, so reading
  // resumes here; the relay's log is emptied after each flow and needs no such position.
  std::size_t provider_seen = 0;
  std::string document_id;
  std::string personal_id;
  std::string summary_id;
  // The stored resume as indented JSON. It is appended to prompts, so the member names stand
  // beside the values there.
  std::string context;

  void SetUp() override {
    // The base class sets up first, because the shared state is installed on the app member
    // inherited from it.
    PlatformWorkspace::SetUp();
    app::install_shared_state(app);
  }

  void store(const Fixture& fixture) {
    // The ids below are read by position, so personal_info has to stay the first section and
    // summary the second.
    const JsonValue created =
        call_ok("import_document", {{"input",
                                     {{"title", "Lin Wei — Resume"},
                                      {"sections",
                                       {{{"sectionType", "personal_info"},
                                         {"title", "个人信息"},
                                         {"content", fixture.personal}},
                                        {{"sectionType", "summary"},
                                         {"title", "Summary"},
                                         {"content", {{"text", free_text(fixture)}}}}}}}}});
    document_id = created["id"].get<std::string>();
    personal_id = created["sections"][0]["id"].get<std::string>();
    summary_id = created["sections"][1]["id"].get<std::string>();
    // contentJson is JSON held in a string. It is parsed so that the context nests it as an
    // object; left as a string, its member names would sit behind escaped quotes.
    JsonValue sections = JsonValue::array();
    for (const JsonValue& section : created["sections"]) {
      sections.push_back(
          {{"id", section["id"]},
           {"type", section["sectionType"]},
           {"content", parse_json_text(section["contentJson"].get<std::string>()).value()}});
    }
    context = JsonValue{{"title", created["title"]}, {"sections", sections}}.dump(2);
    call_ok(
        "save_career_profile",
        {{"profile",
          {{"version", 1}, {"basics", fixture.profile_basics}, {"modules", JsonValue::array()}}}});
  }

  // What the relay and the providers logged since the last call, under the flow's name.
  void take_bodies(const std::string& flow) {
    // Call it once the flow is idle, since a request logged later would be filed under the next
    // flow. The list grows by one per call, and stream() builds its request ids from that length.
    flows.push_back(flow);
    std::size_t logged = 0;
    for (const auto& request : platform.requests()) {
      // Requests to other relay paths are passed over here and vanish when the log is cleared
      // below.
      if (request.path != "/v1/ai/chat") continue;
      bodies.push_back({flow, request.body});
      ++logged;
    }
    const auto provider_requests = providers.requests();
    for (; provider_seen < provider_requests.size(); ++provider_seen) {
      bodies.push_back({flow, provider_requests[provider_seen].body});
      ++logged;
    }
    platform.clear_log();
    // A flow that sent nothing would pass the search for values without having tested anything.
    EXPECT_GT(logged, 0u) << flow << " sent nothing";
  }

  // The text of the stream's completed event.
  std::string completed_text(const std::string& request_id) {
    // Goes through the events from the oldest on and returns the first match, so request ids must
    // not repeat within a test. The fallback text has no brace, so expect_echo() fails at its
    // first assertion and prints it.
    for (const auto& [name, payload] : shell.events()) {
      const JsonValue event = parse_json_text(payload).value();
      if (event.value("requestId", "") == request_id && event.value("kind", "") == "completed") {
        return event["accumulatedText"].get<std::string>();
      }
    }
    return "(no completed event)";
  }

  // The echo relay answers with the prompt it received: restored, it is the prompt sent.
  void expect_echo(const std::string& flow, const std::string& answer, const std::string& sent) {
    // Cuts from the first opening to the last closing brace, so text around the echoed object does
    // not disturb the parse.
    const std::size_t open = answer.find('{');
    const std::size_t close = answer.rfind('}');
    ASSERT_NE(open, std::string::npos) << flow << ": " << answer;
    const auto echoed = parse_json_text(answer.substr(open, close - open + 1));
    ASSERT_TRUE(echoed) << flow << ": " << answer;
    // A placeholder left in place, or a value restored with a single byte changed, makes the two
    // differ.
    EXPECT_EQ((*echoed)["echo"], sent) << flow;
  }

  void stream(const std::string& flow, JsonValue input, bool echoed = true) {
    // Unique because each call ends in take_bodies(), which adds a flow. The first stream gets
    // sweep-0.
    const std::string request_id = "sweep-" + std::to_string(flows.size());
    input["requestId"] = request_id;
    call_ok("start_ai_prompt_stream", {{"input", input}});
    runtime.wait_until_idle();
    // input still holds the prompt as it was before masking, which is what the restored echo has
    // to equal.
    if (echoed) expect_echo(flow, completed_text(request_id), input["prompt"].get<std::string>());
    take_bodies(flow);
  }

  void run_sweep(const Fixture& fixture) {
    store(fixture);
    // In this prose the WeChat name and the addresses have neither a telling shape nor a label, so
    // the masker has to know them from the resume or the profile.
    const std::string words = "My WeChat is " + fixture.personal["wechat"].get<std::string>() +
                              ", my site " + fixture.personal["website"].get<std::string>() +
                              ", I live at " + fixture.personal["address"].get<std::string>() +
                              " and " + fixture.profile_basics["address"].get<std::string>() +
                              "; call " + fixture.profile_basics["phone"].get<std::string>() +
                              " or see " + fixture.profile_basics["website"].get<std::string>() +
                              ". " + free_text(fixture);
    const std::string prompt = words + "\n\nResume context:\n" + context;
    // The user's turn names no value, while the assistant's repeats two of them, as an earlier
    // answer would after its placeholders were restored.
    const JsonValue history = {
        {{"role", "user"}, {"content", "Change my WeChat and my site, please."}},
        {{"role", "assistant"},
         {"content", "Done: your WeChat is now " + fixture.personal["wechat"].get<std::string>() +
                         " and your site " + fixture.personal["website"].get<std::string>()}}};
    platform.set_chat_echo(64);

    // The chat on the open resume, with a tool round whose result carries the resume.
    platform.set_chat_script(
        {chat_script::reply_of({chat_script::tool_call("call-1", "replaceResumeText",
                                                       {{"patches",
                                                         {{{"originalText", "Backend"},
                                                           {"replacementText", "Platform"},
                                                           {"sectionId", summary_id}}}}}),
                                chat_script::done("tool_calls")})});
    // The script holds a single reply, the tool call, and the stream must still end in an echo, so
    // a second round has to follow the tool's result. The tool changes "Backend" to "Platform" in
    // the stored summary, which expect_stored_values_kept() later counts on.
    stream("chat with history and tools", {{"provider", "p"},
                                           {"prompt", prompt},
                                           {"documentId", document_id},
                                           {"systemPrompt", "You edit resumes."},
                                           {"conversation", history}});
    for (const ai::AiScenarioScope& scenario : ai::kAiScenarioScopes) {
      stream(std::string(scenario.scope), {{"provider", "p"},
                                           {"prompt", prompt},
                                           {"scenario", scenario.scenario},
                                           {"conversation", history}});
    }
    // The labelled values are sent here for the first time. The answer is not compared, hence the
    // false, but the bodies are filed like those of other flows.
    stream("resume pictures",
           {{"provider", "p"},
            {"prompt", markdown_resume(fixture)},
            {"images", {"data:image/png;base64,iVBORw0KGgo="}}},
           false);
    // Each scope runs twice: with a request id the answer comes as a completed event, without one
    // as the return value of the call. The bodies are taken after each run, so a failure names the
    // right command.
    for (const std::string_view scope : ai::kJobsJsonScopes) {
      const JsonValue jobs = {{"system", "Match the resume."},
                              {"prompt", prompt},
                              {"scope", scope},
                              {"requestId", "jobs-" + std::string(scope)}};
      call_ok("jobs_run_json_stream", {{"input", jobs}});
      runtime.wait_until_idle();
      expect_echo("stream " + std::string(scope), completed_text(jobs["requestId"]), prompt);
      take_bodies("stream " + std::string(scope));
      JsonValue run = jobs;
      run.erase("requestId");
      const JsonValue answer = call_ok("jobs_run_json", {{"input", run}});
      EXPECT_EQ(answer["echo"], prompt) << scope;
      take_bodies("run " + std::string(scope));
    }
    // The same Markdown goes in under three source kinds. The parsed result is not looked at; what
    // counts is the bodies that were sent.
    for (const std::string kind : {"markdown", "docx", "pdf"}) {
      call_ok("parse_markdown_resume_stream",
              {{"input", {{"content", markdown_resume(fixture)}, {"sourceKind", kind}}}});
      runtime.wait_until_idle();
      take_bodies("import " + kind + " through the relay");
    }
    own_key_imports(fixture);
  }

  void own_key_imports(const Fixture& fixture) {
    const std::string answer = R"({"personalInfo":{"fullName":"Lin Wei"},"summary":"x"})";
    // Turns the answer into a quoted JSON string literal, so {"summary":"x"} becomes
    // "{\"summary\":\"x\"}". The replies below carry the model's answer as text, and pasting it
    // unquoted would put an object there.
    const std::string text = write_compact_json(JsonValue(answer));
    providers.set_reply("/openai/chat/completions",
                        {.body = R"({"choices":[{"message":{"content":)" + text + "}}]}"});
    providers.set_reply("/anthropic/v1/messages",
                        {.body = R"({"content":[{"type":"text","text":)" + text + "}]}"});
    providers.set_reply(
        "/gemini/models/gemini-2.0-flash:generateContent",
        {.body = R"({"candidates":[{"content":{"parts":[{"text":)" + text + "}]}}]}"});
    platform::InMemoryCredentialStore keys;
    // The key and the address of the provider double are stored before the parse, which is handed
    // the workspace root and the key store. A failed ASSERT_TRUE leaves the whole function, so the
    // remaining families do not run and the flow count of the first test falls short.
    for (const std::string family : {"openai", "anthropic", "gemini"}) {
      ASSERT_TRUE(workspace::write_secret(
          home.workspace_root(),
          {ai::provider_key_name(family), std::nullopt, std::nullopt, "sk-" + family}, keys));
      ASSERT_TRUE(ai::update_provider_config(
          home.workspace_root(), {family, providers.base_url(family), "", false, std::nullopt,
                                  std::nullopt, std::nullopt}));
      const auto parsed = ai::parse_resume_with_provider(
          home.workspace_root(),
          {markdown_resume(fixture), family, std::nullopt, std::nullopt, std::nullopt}, client,
          keys);
      EXPECT_TRUE(parsed) << family << ": " << parsed.error();
      take_bodies("import with the own " + family + " key");
    }
  }

  void expect_no_value_reached_a_model(const Fixture& fixture) {
    // Both fixtures supply 40 values. The floor catches a list that was not filled, with which the
    // loops below would pass without a search.
    ASSERT_GE(fixture.values.size(), 30u);
    for (const LoggedBody& logged : bodies) {
      // The raw body stays in the search beside its decoded strings: it covers a body that is not
      // JSON, and values sent as numbers, which decoded_strings() leaves out.
      std::vector<std::string> texts = {logged.body};
      if (auto parsed = parse_json_text(logged.body)) decoded_strings(*parsed, texts);
      for (const std::string& value : fixture.values) {
        const bool found = std::ranges::any_of(
            texts, [&](const std::string& text) { return text.find(value) != std::string::npos; });
        EXPECT_FALSE(found) << "\"" << value << "\" reached the model in: " << logged.flow;
      }
    }
  }

  void expect_stored_values_kept(const Fixture& fixture) {
    const JsonValue document = call_ok("get_document", {{"documentId", document_id}});
    for (const JsonValue& section : document["sections"]) {
      const JsonValue content = parse_json_text(section["contentJson"].get<std::string>()).value();
      if (section["id"] == personal_id) {
        // Compares the name and the links as well, so a placeholder saved in place of a value
        // fails here.
        for (const auto& [name, value] : fixture.personal.items()) EXPECT_EQ(content[name], value);
      }
      if (section["id"] == summary_id) {
        // The tool call of the chat flow replaced this seven-letter word. The rest must be
        // unchanged, which shows that the edit did not write masked numbers back into the resume.
        std::string expected = free_text(fixture);
        expected.replace(expected.find("Backend"), 7, "Platform");
        EXPECT_EQ(content["text"], expected);
      }
    }
  }
};

TEST_F(PersonalDataSweep, NoPersonalValueOfAWrittenResumeReachesAModelInAnyFlow) {
  const Fixture fixture = written_fixture();
  run_sweep(fixture);
  std::string ran;
  for (const std::string& flow : flows) ran += "\n  " + flow;
  std::cout << "flows swept:" << ran << "\n";
  // One chat, the scenarios, one run with pictures, two runs per jobs scope, three relay imports
  // and three own-key imports. An equal count shows that no loop ended early.
  EXPECT_EQ(flows.size(),
            1 + ai::kAiScenarioScopes.size() + 1 + 2 * ai::kJobsJsonScopes.size() + 3 + 3);
  expect_no_value_reached_a_model(fixture);
  expect_stored_values_kept(fixture);
}

TEST_F(PersonalDataSweep, NoPersonalValueOfADrawnResumeReachesAModelInAnyFlow) {
  const Fixture fixture = drawn_fixture();
  run_sweep(fixture);
  expect_no_value_reached_a_model(fixture);
  expect_stored_values_kept(fixture);
}

}  // namespace
}  // namespace qv::test
