// The gate every request goes through, against a workspace with stored resumes and a profile:
// what it learns from them whatever the request names, what it leaves alone when the stored
// values are too short to single anyone out, and a resume context cut at its length limit.
#include "pii/pii_request_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/command_workspace.h"

namespace qv::test {
namespace {

struct PiiRequestGate : CommandWorkspace {
  void store_resume(const JsonValue& personal) {
    call_ok("import_document",
            {{"input",
              {{"title", "简历"},
               {"sections",
                {{{"sectionType", "personal_info"}, {"title", "个人信息"}, {"content", personal}},
                 {{"sectionType", "summary"},
                  {"title", "Summary"},
                  {"content", {{"text", "Backend engineer."}}}}}}}}});
  }
  void store_profile(const JsonValue& basics) {
    call_ok("save_career_profile",
            {{"profile", {{"version", 1}, {"basics", basics}, {"modules", JsonValue::array()}}}});
  }

  struct Sent {
    std::string text;
    pii::PiiMasker masker;
  };
  // The text as the gate lets it go, in a request that names no resume.
  static Sent through_gate(const std::string& text) {
    Sent sent{.text = {}, .masker = pii::load_pii_masker()};
    std::vector<JsonValue> messages = {JsonValue{{"content", text}, {"role", "user"}}};
    pii::mask_request_messages(sent.masker, messages, {});
    sent.text = messages.back()["content"].get<std::string>();
    return sent;
  }
};

TEST_F(PiiRequestGate, EveryRequestLearnsEveryStoredResumeAndTheProfile) {
  store_resume({{"location", "Friedrichstraße 123, 10117 Berlin"}, {"wechat", "zw_berlin_2026"}});
  store_resume({{"location", "台北市大安区和平东路二段106号"}, {"wechat", "dawen_tw88"}});
  store_profile({{"location", "Rue de Rivoli 99, 75001 Paris"}, {"wechat", "rivoli_wx77"}});
  const std::string texts[] = {
      "微信：dawen_tw88；住在台北市大安区和平东路二段106号附近",
      "Ich wohne in der Friedrichstraße 123, 10117 Berlin.",
      // In another case, wrapped over two lines, inside Chinese text.
      "WeChat ZW_BERLIN_2026 / Friedrichstraße 123,\n  10117 Berlin",
      "地址：台北市大安区\n和平东路二段106号",
      "Paris: rue de rivoli 99, 75001 PARIS (rivoli_wx77)",
  };
  for (const std::string& text : texts) {
    const Sent sent = through_gate(text);
    for (const std::string value : {"dawen_tw88", "zw_berlin", "ZW_BERLIN", "Friedrichstraße",
                                    "10117", "大安区", "和平东路", "ivoli", "75001"}) {
      EXPECT_EQ(sent.text.find(value), std::string::npos) << value << " in " << sent.text;
    }
    EXPECT_EQ(pii::restore_pii_placeholders(sent.masker, sent.text, pii::PiiRestore::strict), text);
  }
}

// Values a form holds when its owner did not want to fill it in, and the ordinary text of a
// resume that holds the same bytes.
TEST_F(PiiRequestGate, OrdinaryTextGoesUnchangedWithShortValuesStored) {
  store_resume({{"wechat", "-"},
                {"qq", "无"},
                {"location", "N/A"},
                {"phone", "0"},
                {"email", "none"},
                {"website", "x"},
                {"github", "暂无"},
                {"linkedin", "--"},
                {"avatar", "/"}});
  store_profile({{"wechat", "NA"}, {"location", "无"}, {"phone", "000000"}, {"email", "null"}});
  const std::string texts[] = {
      "2019-03",
      "2019.09 - 2023.06",
      "2023-10-12 14:30",
      "03/2019 – 至今",
      "C++ - Python - Go",
      "N/A",
      "无人机飞控，无锡",
      "None of the above; null pointer",
      "v2.3.1, Node.js 18.17.0, Python 3.11",
      "x86, 0.5, 100%, 3.14159265, 0.123456789",
      "月薪 15k-20k，年薪 60000-80000，8000-9000 元",
      "¥25,000/月, $120,000 - $150,000",
      "2019-2023, Q3 2024, 1000-2000",
      "IPv4 192.168.1.100",
      "ISBN 978-7-111-21382-6",
      "section 3f2b8c1e-9a4d-4e7b-8c2a-1d5e6f7a8b9c",
      "ISO 9001, GB/T 19001-2016",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(through_gate(text).text, text);
  }
}

// The interface cuts a long resume context at 60,000 characters and says so after it: the text
// is no longer JSON, and the personal information before the cut is masked by its member names
// as in a whole one, though no resume is stored.
TEST_F(PiiRequestGate, AResumeContextCutAtItsLimitIsMaskedByItsMemberNames) {
  const JsonValue personal = {{"fullName", "Zhou Wen"},
                              {"location", "Friedrichstraße 123, 10117 Berlin"},
                              {"wechat", "zw_berlin_2026"}};
  std::string summary;
  while (summary.size() < 200'000) summary += "负责后端服务的设计与维护。";
  const JsonValue context = {
      {"title", "简历"},
      {"sections",
       {{{"id", "s1"}, {"type", "personal_info"}, {"content", personal}},
        {{"id", "s2"}, {"type", "summary"}, {"content", {{"text", summary}}}}}}};
  std::string whole = context.dump(2);
  // 60,000 characters, as the interface counts them: the summary is three bytes a character.
  std::size_t cut = 0;
  for (std::size_t characters = 0; characters < 60'000; ++characters) {
    cut += (static_cast<unsigned char>(whole[cut]) < 0x80) ? 1 : 3;
  }
  const std::string text =
      "Translate.\n\nResume context:\n" + whole.substr(0, cut) + "\n[简历上下文过长，已截断]";
  const Sent sent = through_gate(text);
  EXPECT_EQ(sent.text.find("Friedrichstraße"), std::string::npos);
  EXPECT_EQ(sent.text.find("zw_berlin_2026"), std::string::npos);
  EXPECT_NE(sent.text.find("Zhou Wen"), std::string::npos);
  EXPECT_EQ(pii::restore_pii_placeholders(sent.masker, sent.text, pii::PiiRestore::strict), text);
}

}  // namespace
}  // namespace qv::test
