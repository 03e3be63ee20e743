/*
 * Checks how personal values in free text, JSON and chat messages become placeholders such as
 * [[PII:phone:1]], and how these turn back into the values. A PiiMasker links the two directions:
 * masking adds each new value to its entries, and restoring looks the value up there. The number
 * in a placeholder is the value's position in entries counted from one, shared by the kinds.
 * Tables that make a masker per case therefore start at 1 each time, while tests that keep one
 * masker depend on the order of their calls and rows. The last tests cover the setting that turns
 * masking off and the labels that teach a masker values no detector would find.
 */
#include "pii/pii_masking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pii/pii_labelled_lines.h"
#include "support/ids.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/json_text.h"
#include "test_support/scoped_data_home.h"
#include "workspace/settings_store.h"

namespace {

using qv::JsonValue;
using qv::pii::PiiMasker;

using qv::test::json;

// The rows come in near pairs, one masked and one left alone, so that loosening or tightening a
// rule breaks a neighbour. A letter or a hyphen before a mobile number does not hide it, but a
// further digit on either side does: 913812345678 and 138-1234-56789 stay.
TEST(PiiTextMasking, DetectsEachKindWhereItStartsAndEnds) {
  struct Case {
    std::string text;
    std::string masked;
  };
  // Two rows turn on the Luhn sum: 4111111111111111 adds up to 30 and is a card, while the same
  // number ending in 2 adds up to 31 and stays. 110105199001011234 is an identity number by its
  // form and date, although its check digit would have to be 2. With the year 1899 it is no longer
  // one, and such a number is masked just when its Luhn sum fits: 50 when it ends in 1, 49 when it
  // ends in 0.
  const Case cases[] = {
      // E-mail: from the start of the local run; sentence full stops stay outside.
      {"mail a.b+c@mail.example.com now", "mail [[PII:email:1]] now"},
      {"write to a@b.com.", "write to [[PII:email:1]]."},
      {"write to a@b.com...", "write to [[PII:email:1]]..."},
      {"邮箱john@x.cn。", "邮箱[[PII:email:1]]。"},
      {"a@localhost", "a@localhost"},
      {"a@b.", "a@b."},
      {"a@bc", "a@bc"},
      {"+a@b.com", "+a@b.com"},
      {"13812345678@qq.com", "[[PII:email:1]]"},
      // Mobile numbers: run together, grouped 3-4-4, or behind +86 / 86.
      {"电话13812345678", "电话[[PII:phone:1]]"},
      {"a13812345678b", "a[[PII:phone:1]]b"},
      {"-13812345678", "-[[PII:phone:1]]"},
      {"电话-13812345678", "电话-[[PII:phone:1]]"},
      {"2019-13812345678", "2019-[[PII:phone:1]]"},
      {"913812345678", "913812345678"},
      {"12812345678", "12812345678"},
      {"tel 138-1234-5678.", "tel [[PII:phone:1]]."},
      {"tel 138 1234 5678 ok", "tel [[PII:phone:1]] ok"},
      {"tel +8613812345678", "tel [[PII:phone:1]]"},
      {"tel 8613812345678", "tel [[PII:phone:1]]"},
      {"tel +86138-1234-5678", "tel [[PII:phone:1]]"},
      {"tel +86-136-1234-5678", "tel [[PII:phone:1]]"},
      {"tel +86 136 1234 5678", "tel [[PII:phone:1]]"},
      {"tel +86 13612345678", "tel [[PII:phone:1]]"},
      // Full-width digits are the same number.
      {"手机１３８１２３４５６７８。", "手机[[PII:phone:1]]。"},
      {"０１０－１２３４５６７８", "[[PII:phone:1]]"},
      {"１２３４５", "１２３４５"},
      {"138-1234-56789", "138-1234-56789"},
      {"138 1234 5678 9", "138 1234 5678 9"},
      {"138-1234 5678", "138-1234 5678"},
      // Landlines by their area codes, with or without the hyphen.
      {"010-12345678", "[[PII:phone:1]]"},
      {"0755-1234567", "[[PII:phone:1]]"},
      {"0755-12345678", "[[PII:phone:1]]"},
      {"01012345678", "[[PII:phone:1]]"},
      {"电话 (010) 6275-1234 转", "电话 [[PII:phone:1]] 转"},
      {"（0755）1234567", "[[PII:phone:1]]"},
      {"(010) 6275-12345", "(010) 6275-12345"},
      {"(10) 2751234", "(10) 2751234"},
      // Identity numbers and bank cards.
      {"11010519491231002X", "[[PII:id:1]]"},
      {"身份证11010519491231002x号", "身份证[[PII:id:1]]号"},
      {"110105199001011234", "[[PII:id:1]]"},
      {"110105189901011231", "[[PII:bank:1]]"},
      {"110105189901011230", "110105189901011230"},
      {"4111111111111111", "[[PII:bank:1]]"},
      {"4111111111111112", "4111111111111112"},
      {"4111 1111 1111 1111", "4111 1111 1111 1111"},
      {"4111-1111-1111-1111", "4111-1111-1111-1111"},
      // Profile links: known hosts and their subdomains, any case, with a port.
      {"see https://github.com/me ok", "see [[PII:url:1]] ok"},
      {"HTTPS://GitHub.COM:443/me, ok", "[[PII:url:1]], ok"},
      {"(https://www.linkedin.com/in/me)", "([[PII:url:1]])"},
      {"主页http://x.com/me。谢谢", "主页[[PII:url:1]]。谢谢"},
      {"https://weibo.com/u，下一项", "[[PII:url:1]]，下一项"},
      {"https://notgithub.com/me", "https://notgithub.com/me"},
      {"https://example.com/13812345678", "https://example.com/[[PII:phone:1]]"},
      {"https://me@github.com/x", "https://[[PII:email:1]]/x"},
      {"http://", "http://"},
  };
  for (const Case& c : cases) {
    // A new masker for each row, otherwise the numbers would run on and values held from earlier
    // rows would be masked too.
    PiiMasker masker;
    EXPECT_EQ(qv::pii::mask_pii_in_text(masker, c.text), c.masked) << c.text;
  }
}

// Numbers, identity documents and links as people outside the mainland write them, beside
// text of the same look that is no personal data.
TEST(PiiTextMasking, DetectsTheFormsOfOtherCountries) {
  struct Case {
    std::string text;
    std::string masked;
  };
  // The rows that stay mark the limits of the rules. 415-555-0142 is a phone but 100-200-3000 is
  // not, 9123 4567 is one but 2023 2024 is not, and E12345678 is a passport until a letter stands
  // before it or more digits follow. A profile link needs no scheme, but it does need a path:
  // github.com alone stays.
  const Case cases[] = {
      {"tel +44 20 7946 0958.", "tel [[PII:phone:1]]."},
      {"tel +852 9123 4567", "tel [[PII:phone:1]]"},
      {"tel +1 (415) 555-0142", "tel [[PII:phone:1]]"},
      {"tel +44 (0)20 7946 0958", "tel [[PII:phone:1]]"},
      {"tel +49 30 12345678", "tel [[PII:phone:1]]"},
      {"tel +65 6123 4567", "tel [[PII:phone:1]]"},
      {"tel +886 912-345-678", "tel [[PII:phone:1]]"},
      {"tel +1.415.555.0142", "tel [[PII:phone:1]]"},
      {"tel (415) 555-0142", "tel [[PII:phone:1]]"},
      {"tel 415-555-0142", "tel [[PII:phone:1]]"},
      {"tel 415.555.0142", "tel [[PII:phone:1]]"},
      {"tel 020 7946 0958", "tel [[PII:phone:1]]"},
      {"tel 07700 900123", "tel [[PII:phone:1]]"},
      {"tel 0912-345-678", "tel [[PII:phone:1]]"},
      {"tel 030 12345678", "tel [[PII:phone:1]]"},
      {"tel 9123 4567", "tel [[PII:phone:1]]"},
      {"tel 6123 4567", "tel [[PII:phone:1]]"},
      {"SSN 123-45-6789", "SSN [[PII:id:1]]"},
      {"HKID A123456(7)", "HKID [[PII:id:1]]"},
      {"身份证 A123456789", "身份证 [[PII:id:1]]"},
      {"护照E12345678，", "护照[[PII:id:1]]，"},
      {"passport EA1234567", "passport [[PII:id:1]]"},
      {"see linkedin.com/in/zhangwei-88 ok", "see [[PII:url:1]] ok"},
      {"(www.github.com/zw)", "([[PII:url:1]])"},
      {"https://example.org/?to=zw%40example.com", "https://example.org/?to=[[PII:email:1]]"},
      // Look-alikes that stay.
      {"+20% in 2019-2023", "+20% in 2019-2023"},
      {"月薪 8000-9000", "月薪 8000-9000"},
      {"2019.09 - 2023.06", "2019.09 - 2023.06"},
      {"2023 2024", "2023 2024"},
      {"v1.2.3 ISO9001 C919 ABC12345678", "v1.2.3 ISO9001 C919 ABC12345678"},
      {"A1234567 and E1234567890", "A1234567 and E1234567890"},
      {"github.com and example.com/me", "github.com and example.com/me"},
      {"https://gitlab.com/a/b", "https://gitlab.com/a/b"},
      {"100-200-3000 0.5", "100-200-3000 0.5"},
  };
  for (const Case& c : cases) {
    PiiMasker masker;
    const std::string masked = qv::pii::mask_pii_in_text(masker, c.text);
    EXPECT_EQ(masked, c.masked) << c.text;
    // Strict restoring has to give back the exact input, so an entry keeps the value as it was
    // written: +1.415.555.0142 returns with its dots and not as bare digits.
    EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, masked, qv::pii::PiiRestore::strict),
              c.text);
  }
}

// The ids of sections and resumes go into prompts; their digit groups read as numbers
// ("…a5-f138-4513-8148-b7…" as a mobile, "…a0-6611-4384-88be…" as a landline) unless the id is
// taken whole.
TEST(PiiTextMasking, IdentifiersTheProgramMintsStayWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("id": "b31005a5-f138-4513-8148-b7f4aab28d91")",
       R"("id": "b31005a5-f138-4513-8148-b7f4aab28d91")"},
      {"section fce1d0a0-6611-4384-88be-087d026f54ae: 13812345678",
       "section fce1d0a0-6611-4384-88be-087d026f54ae: [[PII:phone:1]]"},
      {"FCE1D0A0-6611-4384-88BE-087D026F54AE,13812345678",
       "FCE1D0A0-6611-4384-88BE-087D026F54AE,[[PII:phone:1]]"},
      // Longer runs of the same look are not ids: their numbers are still found.
      {"x0-6611-4384-88be-087d026f54ae 0-6611-4384-88",
       "x[[PII:phone:1]]be-087d026f54ae [[PII:phone:1]]"},
  };
  // In the last row the first group is too short for an id, so 0-6611-4384-88 is read as a number.
  // It occurs twice in that text and gets the same placeholder both times.
  for (const auto& [text, expected] : cases) {
    PiiMasker masker;
    EXPECT_EQ(qv::pii::mask_pii_in_text(masker, text), expected) << text;
  }
  // One masker serves all rounds, so a piece of an id masked by mistake would also be held and
  // could show up in later ids.
  PiiMasker masker;
  // The ids are random, and many rounds are needed to meet digit groups that look like a phone
  // number by chance. Each id stands once in quotes and once bare at the end of the text.
  // ASSERT_EQ stops at the first failure and prints the text that caused it.
  for (int round = 0; round < 20000; ++round) {
    const std::string id = qv::new_uuid_v4();
    const std::string text = R"({"sections": [{"id": ")" + id + R"(", "type": "summary"}]} )" + id;
    ASSERT_EQ(qv::pii::mask_pii_in_text(masker, text), text);
  }
}

// Values such as zw88 or in/zw have no shape to detect; they are masked because of their member
// names inside a personal_info section. The type stands after the content here, so the section has
// to be recognised before its content is masked. The label of a link stays readable.
TEST(PiiJsonMasking, EveryLinkOfTheOwnersContactIsPersonal) {
  PiiMasker masker;
  const JsonValue masked = qv::pii::mask_pii_json_if_enabled(masker, json(R"({
    "content": {"customLinks": [{"label": "Blog", "url": "blog.zw.dev"}],
                "github": "zw88", "linkedin": "in/zw", "website": "zhangwei.dev"},
    "type": "personal_info"
  })"));
  EXPECT_EQ(masked["content"], json(R"({
    "customLinks": [{"label": "Blog", "url": "[[PII:url:1]]"}],
    "github": "[[PII:url:2]]", "linkedin": "[[PII:url:3]]", "website": "[[PII:url:4]]"})"));
  // Outside a contact object a link is the posting's or a project's.
  EXPECT_EQ(qv::pii::mask_pii_json_if_enabled(masker, json(R"({"website":"acme.com"})")),
            json(R"({"website":"acme.com"})"));
}

// The number belongs to the value and not to its place in a text. 13812345678 is met first and
// keeps number 1 when it comes last in the second text, where the new number 13912345678 gets 3.
TEST(PiiTextMasking, NumbersValuesInMeetingOrderAcrossTexts) {
  PiiMasker masker;
  EXPECT_EQ(qv::pii::mask_pii_in_text(masker, "13812345678 or a@b.com"),
            "[[PII:phone:1]] or [[PII:email:2]]");
  EXPECT_EQ(qv::pii::mask_pii_in_text(masker, "a@b.com, 13912345678, 13812345678"),
            "[[PII:email:2]], [[PII:phone:3]], [[PII:phone:1]]");
  // Five occurrences leave three entries, since a repeated value adds none. Number 3 is found at
  // index 2.
  ASSERT_EQ(masker.entries.size(), 3u);
  EXPECT_EQ(masker.entries[2].value, "13912345678");
}

// A resume or profile written into a prompt as JSON: its members are masked by their names, the
// rest of its bytes stay as they were, and restoring gives the text back.
TEST(PiiTextMasking, MasksJsonWrittenIntoTheTextByMemberNames) {
  // Two JSON objects with prose around them. In the summary the address "Plant 4" stays, because
  // that section is not a personal one, while zw_2024 inside its text is masked as the WeChat name
  // learnt from the first section.
  const std::string text = "Polish it.\n\nResume context:\n" + std::string(R"({
  "sections": [
    {
      "content": {
        "address": "北京市海淀区中关村大街1号",
        "email": "zhang.wei@example.com",
        "fullName": "张伟",
        "phone": "13812345678",
        "wechat": "zw_2024"
      },
      "type": "personal_info"
    },
    {
      "content": {"address": "Plant 4", "text": "Reach me on \"zw_2024\" or 021-12345678"},
      "sectionType": "summary"
    }
  ]
} and {"qq": 12345, "note": {"contact": {"tel": "8"}}})");
  // Kept to the end of the test, so the broken texts further down continue with numbers 8 and 9.
  PiiMasker masker;
  const std::string masked = qv::pii::mask_pii_in_text(masker, text);
  // Only the masked values differ from the input; indentation and escaped quotes are the same. The
  // number 12345 becomes a quoted placeholder, since a bare one would not be valid JSON.
  EXPECT_EQ(masked, "Polish it.\n\nResume context:\n" + std::string(R"({
  "sections": [
    {
      "content": {
        "address": "[[PII:address:1]]",
        "email": "[[PII:email:2]]",
        "fullName": "张伟",
        "phone": "[[PII:phone:3]]",
        "wechat": "[[PII:contact:4]]"
      },
      "type": "personal_info"
    },
    {
      "content": {"address": "Plant 4", "text": "Reach me on \"[[PII:contact:4]]\" or [[PII:phone:5]]"},
      "sectionType": "summary"
    }
  ]
} and {"qq": "[[PII:contact:6]]", "note": {"contact": {"tel": "[[PII:phone:7]]"}}})"));
  // Restoring gives the text back except for one thing: the number was replaced by a string, so
  // "qq": 12345, 11 bytes long, comes back as "qq": "12345".
  EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, masked, qv::pii::PiiRestore::lenient),
            std::string(text).replace(text.find("\"qq\": 12345"), 11, "\"qq\": \"12345\""));

  // Text that only looks like JSON is scanned as free text.
  const std::pair<std::string, std::string> broken[] = {
      {R"({"wechat": "zw_1", 13912345678)", R"({"wechat": "zw_1", [[PII:phone:8]])"},
      {R"({"wechat": "zw_1"} {{{"phone": "x)", R"({"wechat": "[[PII:contact:9]]"} {{{"phone": "x)"},
  };
  // In the first row the object is malformed, so the member name wechat does not count and zw_1
  // stays, while the phone number is found as free text. In the second row the leading object is
  // complete and zw_1 is masked by its name.
  for (const auto& [input, expected] : broken) {
    EXPECT_EQ(qv::pii::mask_pii_in_text(masker, input), expected) << input;
  }
}

// A value restored into a tool's arguments may come back in the tool's reply, where no detector
// would find it: whatever the masker holds goes out as its placeholder.
TEST(PiiTextMasking, AHeldValueGoesOutAsItsPlaceholderWherever) {
  PiiMasker masker;
  EXPECT_EQ(qv::pii::mask_pii_json_if_enabled(masker, json(R"({"wechat":"zw_2024"})")),
            json(R"({"wechat":"[[PII:contact:1]]"})"));
  EXPECT_EQ(qv::pii::mask_pii_in_text(masker, "section not found: zw_2024, zw_2024."),
            "section not found: [[PII:contact:1]], [[PII:contact:1]].");
  // The value learnt from the JSON and its two occurrences in the text share a single entry.
  EXPECT_EQ(masker.entries.size(), 1u);
}

// A learnt value is masked where it stands as a value: not inside a longer word, in any case,
// across the blanks and line breaks a text wraps it with; a value that singles no one out is
// masked in its own member and nowhere else.
TEST(PiiTextMasking, AHeldValueIsMaskedWhereItStandsAsAValue) {
  // The seven members take the numbers 1 to 7 in the order written, which makes the WeChat name
  // number 2 and the next new value number 8. Values such as "-", "N/A" or "8" are masked in their
  // own members, but looking for them elsewhere would tear up ordinary text.
  PiiMasker masker;
  (void)qv::pii::mask_pii_json_if_enabled(masker, json(R"({"content": {
      "location": "Friedrichstraße 123, 10117 Berlin", "wechat": "zw_berlin_2026",
      "qq": "无", "github": "-", "website": "N/A", "linkedin": "none", "phone": "8"},
    "type": "personal_info"})"));
  // The order of the rows matters, because 8, 9 and 10 are given out as they run. The name in
  // another case gets an entry of its own, and so does the address broken over two lines: with the
  // first entry's number, restoring would return the first spelling and not the one in the text.
  const std::pair<std::string, std::string> cases[] = {
      {"wx zw_berlin_2026.", "wx [[PII:contact:2]]."},
      {"微信zw_berlin_2026，谢谢", "微信[[PII:contact:2]]，谢谢"},
      {"ZW_BERLIN_2026 and Zw_Berlin_2026", "[[PII:contact:8]] and [[PII:contact:9]]"},
      {"zw_berlin_2026_new", "[[PII:contact:2]]_new"},
      {"xzw_berlin_2026 zw_berlin_20261", "xzw_berlin_2026 zw_berlin_20261"},
      {"Friedrichstraße 123,\n  10117 Berlin", "[[PII:address:10]]"},
      {"2019-03 至 2021-08，无人机，N/A，none，C++ - Python, 8 年",
       "2019-03 至 2021-08，无人机，N/A，none，C++ - Python, 8 年"},
  };
  for (const auto& [input, expected] : cases) {
    const std::string masked = qv::pii::mask_pii_in_text(masker, input);
    EXPECT_EQ(masked, expected) << input;
    // Each row must come back exactly, including its upper case and its line break.
    EXPECT_EQ(qv::pii::restore_pii_placeholders(masker, masked, qv::pii::PiiRestore::strict),
              input);
  }
  // A tool's arguments name the occurrence written otherwise by its own placeholder.
  EXPECT_EQ(qv::pii::restore_pii_in_json(
                masker, json(R"({"originalText": "[[PII:contact:8]] / [[PII:address:10]]"})")),
            json(R"({"originalText": "ZW_BERLIN_2026 / Friedrichstraße 123,\n  10117 Berlin"})"));
}

// Names are compared without case, blanks, underscores, hyphens and full stops, so phoneNumber and
// Phone_Number meet in one key. Lower-casing follows Unicode beyond ASCII: the dotted capital I,
// U+0130, becomes an i followed by the combining dot U+0307.
TEST(PiiJsonMasking, NormalisesMemberNames) {
  const std::pair<std::string, std::string> cases[] = {
      {"Phone_Number", "phonenumber"},     {"phone-number", "phonenumber"},
      {"phoneNumber", "phonenumber"},      {" e.Mail ", "email"},
      {"WeChat\u0130D", "wechati\u0307d"},
  };
  for (const auto& [name, normalised] : cases) {
    EXPECT_EQ(qv::pii::normalize_pii_key(name), normalised) << name;
  }
}

// Some names count anywhere, such as phone or candidateHomeAddress. Others need a personal object
// around them: tel is masked inside contact, but the one directly in basics stays.
// personalCurrentAddress stays as well, and so does an email made of blanks, since there is no
// value to hide.
TEST(PiiJsonMasking, MasksMembersByKindAndTheRestAsText) {
  PiiMasker masker;
  const JsonValue masked = qv::pii::mask_pii_json_if_enabled(masker, json(R"({
    "basics": {"contact": {"address": "北京市海淀区", "tel": "12"},
               "personalInfo": [{"homeTel": "34"}], "tel": "56"},
    "candidateHomeAddress": "上海",
    "email": "  ",
    "mobile": 13812345678,
    "personalCurrentAddress": "广州",
    "phone": "777",
    "qq": "777",
    "summary": "call 13912345678",
    "userEmail": "u@x.io"
  })"));
  // The value 777 stands under phone and then under qq. The first meeting fixes both number and
  // kind, so qq shows a phone placeholder. The summary has no personal name and is scanned as free
  // text.
  EXPECT_EQ(masked, json(R"({
    "basics": {"contact": {"address": "[[PII:address:1]]", "tel": "[[PII:phone:2]]"},
               "personalInfo": [{"homeTel": "[[PII:phone:3]]"}], "tel": "56"},
    "candidateHomeAddress": "[[PII:address:4]]",
    "email": "  ",
    "mobile": "[[PII:phone:5]]",
    "personalCurrentAddress": "广州",
    "phone": "[[PII:phone:6]]",
    "qq": "[[PII:phone:6]]",
    "summary": "call [[PII:phone:7]]",
    "userEmail": "[[PII:email:8]]"
  })"));
  // Nine placeholders but eight entries, because the two members with 777 share one.
  ASSERT_EQ(masker.entries.size(), 8u);
  // The mobile was a JSON number; its entry holds the digits as text.
  EXPECT_EQ(masker.entries[4].value, "13812345678");
  EXPECT_EQ(qv::pii::restore_pii_in_json(masker, masked)["basics"]["contact"]["address"],
            "北京市海淀区");
}

// The note's length is pinned, so an edit to its wording fails here and has to be made on purpose.
TEST(PiiMessages, MasksContentsAndAddsTheNote) {
  EXPECT_EQ(qv::pii::kPiiPlaceholderNote.size(), 501u);
  PiiMasker masker;
  // One message for each form of content: plain text, a list of parts, and null. Of the parts the
  // text is masked, while the image must come through byte for byte, since a replacement inside
  // its data would ruin it.
  std::vector<JsonValue> messages = {
      json(R"({"content":"Be brief","role":"system"})"),
      json(R"({"content":"call 13812345678","role":"user"})"),
      json(R"({"content":[{"text":"mail a@b.com","type":"text"},
                          {"image_url":{"url":"data:image/png;base64,MTM4MTIzNDU2Nzg="},
                           "type":"image_url"}],"role":"user"})"),
      json(R"({"content":null,"role":"assistant"})"),
  };
  // Masking comes before the note is added, so the note itself is not scanned. The numbers run on
  // from one message to the next: the phone is 1 and the email is 2.
  qv::pii::mask_message_contents(masker, messages);
  qv::pii::add_pii_placeholder_note(messages);
  // An existing system message is kept and the note follows it after a blank line.
  EXPECT_EQ(messages[0]["content"], "Be brief\n\n" + std::string(qv::pii::kPiiPlaceholderNote));
  EXPECT_EQ(messages[1]["content"], "call [[PII:phone:1]]");
  EXPECT_EQ(messages[2]["content"], json(R"([{"text":"mail [[PII:email:2]]","type":"text"},
      {"image_url":{"url":"data:image/png;base64,MTM4MTIzNDU2Nzg="},"type":"image_url"}])"));
  EXPECT_TRUE(messages[3]["content"].is_null());

  // Without a system message the note becomes a new one at the front, and the user's message moves
  // to second place.
  std::vector<JsonValue> without_system = {json(R"({"content":"hi","role":"user"})")};
  qv::pii::add_pii_placeholder_note(without_system);
  ASSERT_EQ(without_system.size(), 2u);
  EXPECT_EQ(qv::write_compact_json(without_system[0]),
            qv::write_compact_json(
                JsonValue{{"content", qv::pii::kPiiPlaceholderNote}, {"role", "system"}}));
}

// The switch works in both directions: with masking off, nothing is replaced on the way out and
// nothing is looked up on the way back.
TEST(PiiMessages, DisabledMaskerChangesNothing) {
  PiiMasker masker{.entries = {}, .enabled = false};
  std::vector<JsonValue> messages = {json(R"({"content":"call 13812345678","role":"user"})")};
  const std::vector<JsonValue> original = messages;
  qv::pii::mask_message_contents(masker, messages);
  EXPECT_EQ(messages, original);
  EXPECT_EQ(qv::pii::mask_pii_json_if_enabled(masker, json(R"({"phone":"1"})")),
            json(R"({"phone":"1"})"));
  // An entry is added by hand so that number 1 could be resolved. The placeholder staying as it is
  // therefore comes from the switch and not from an empty list.
  masker.entries.push_back({.kind = "phone", .value = "1"});
  EXPECT_EQ(
      qv::pii::restore_pii_placeholders(masker, "[[PII:phone:1]]", qv::pii::PiiRestore::lenient),
      "[[PII:phone:1]]");
  // A piece of text that ends in the middle of a placeholder passes through whole, with nothing
  // held back for the next piece.
  EXPECT_EQ(qv::pii::restore_pii_stream_prefix(masker, "[[PII:ph"), "[[PII:ph");
  EXPECT_TRUE(masker.entries.size() == 1);
}

TEST(PiiMaskerSettings, FollowsTheSettingAndStaysOnWhenItCannotBeRead) {
  // Declared first, so that loading and saving work on the test's own data directory. With nothing
  // saved there yet, masking is on.
  qv::test::ScopedDataHome home;
  EXPECT_TRUE(qv::pii::load_pii_masker().enabled);

  auto document = qv::workspace::load_workspace_settings(home.workspace_root());
  ASSERT_TRUE(document) << document.error();
  document->privacy.mask_enabled = false;
  ASSERT_TRUE(qv::workspace::save_workspace_settings(home.workspace_root(), *document));
  EXPECT_FALSE(qv::pii::load_pii_masker().enabled);

  // The file overwritten here had just turned masking off. That the masker is on again shows that
  // a file that cannot be parsed leads to masking, and that the earlier choice does not linger.
  qv::test::write_file(qv::workspace::workspace_settings_path(home.workspace_root()), "{broken");
  EXPECT_TRUE(qv::pii::load_pii_masker().enabled);
}

}  // namespace

namespace {

// Labels matter for values without a shape of their own: zhangwei after "wx:" is masked, while the
// same word in "my WeChat is zhangwei" stays.
TEST(PiiLabelledLines, TeachesTheValueBehindEachLabel) {
  // The value ends at the line break, at a separator such as " | " or " · ", or before a closing
  // full stop. Commas belong to it, so "1 Market St, San Francisco, CA 94105" is one address. A
  // label at the end of a line does not reach into the next: "GitHub projects" under the heading
  // Address stays.
  const std::pair<std::string, std::string> cases[] = {
      {"微信：zw_travel_88\n", "微信：[[PII:contact:1]]\n"},
      {"**微信号**: zw-88", "**微信号**: [[PII:contact:1]]"},
      {"WeChat ID zw_travel_88.", "WeChat ID [[PII:contact:1]]."},
      {"wx:zhangwei", "wx:[[PII:contact:1]]"},
      {"QQ 123456789", "QQ [[PII:contact:1]]"},
      {"QQ号：123456789", "QQ号：[[PII:contact:1]]"},
      {"地址：上海市浦东新区世纪大道100号\n下一行", "地址：[[PII:address:1]]\n下一行"},
      {"现住址：北京市海淀区 | 电话", "现住址：[[PII:address:1]] | 电话"},
      {"Address: 1 Market St, San Francisco, CA 94105", "Address: [[PII:address:1]]"},
      {"Website: zhangwei.dev · GitHub: github.com/zw",
       "Website: [[PII:url:1]] · GitHub: [[PII:url:2]]"},
      {"个人主页：zhangwei.dev", "个人主页：[[PII:url:1]]"},
      // A label in prose, in another word, or without a value teaches nothing.
      {"my WeChat is zhangwei", "my WeChat is zhangwei"},
      {"QQ音乐 wxWidgets Addresses: none", "QQ音乐 wxWidgets Addresses: none"},
      {"## Address\nGitHub projects", "## Address\nGitHub projects"},
  };
  for (const auto& [text, masked] : cases) {
    PiiMasker masker;
    // Learning comes first and only fills the masker; the text is changed by the masking call
    // after it, which finds the learnt values as ones it already holds.
    qv::pii::learn_labelled_pii(masker, text);
    EXPECT_EQ(qv::pii::mask_pii_in_text(masker, text), masked) << text;
  }
}

}  // namespace
