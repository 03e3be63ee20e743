/*
 * Checks the two directions of the file dialogs' JSON: page arguments parsed into option structs,
 * and chosen paths turned back into the JSON answer. It also checks the fallback title of a
 * chooser. Parsing returns either the options or an error, so the tests assert success before they
 * look at fields.
 */
#include "platform/dialog_options.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

TEST(DialogOptions, ReadsWhatThePageSendsAndRefusesWrongTypes) {
  auto open = qv::platform::read_open_dialog_options(Json::parse(
      R"({"options":{"multiple":true,"filters":[{"name":"Resume","extensions":["pdf","md"]}]}})"));
  ASSERT_TRUE(open) << open.error();
  EXPECT_TRUE(open->multiple);
  ASSERT_EQ(open->filters.size(), 1u);
  EXPECT_EQ(open->filters[0].extensions, (std::vector<std::string>{"pdf", "md"}));

  // A null filter list is accepted like one that was left out, whereas the object given as filters
  // further down is refused.
  auto save = qv::platform::read_save_dialog_options(
      Json::parse(R"({"options":{"defaultPath":"简历.pdf","filters":null}})"));
  ASSERT_TRUE(save) << save.error();
  EXPECT_EQ(save->default_path, "简历.pdf");

  // A string is not converted to a boolean; the whole request fails.
  EXPECT_FALSE(qv::platform::read_open_dialog_options(Json::parse(R"({"options":{"multiple":"yes"}})")));
  EXPECT_FALSE(qv::platform::read_save_dialog_options(Json::parse(R"({"options":{"filters":{}}})")));
  EXPECT_FALSE(qv::platform::read_message_dialog_request(Json::parse(R"({"message":5})")));
}

TEST(DialogOptions, AnswersNullOnePathOrAList) {
  qv::platform::OpenDialogOptions single;
  qv::platform::OpenDialogOptions multiple;
  multiple.multiple = true;
  EXPECT_TRUE(qv::platform::open_dialog_answer(single, {}).is_null());
  EXPECT_EQ(qv::platform::open_dialog_answer(single, {"/a.pdf"}), Json("/a.pdf"));
  // The multiple flag decides the shape of the answer: a list here, a bare string for the single
  // chooser.
  EXPECT_EQ(qv::platform::open_dialog_answer(multiple, {"/a.pdf", "/b.md"}),
            Json::parse(R"(["/a.pdf","/b.md"])"));
  EXPECT_TRUE(qv::platform::save_dialog_answer(std::nullopt).is_null());
}

TEST(DialogOptions, AChooserWithoutATitleIsTitledInTheStoredLanguage) {
  struct Case {
    bool saving;
    const char* locale;
    const char* title;
  };
  // A region suffix does not matter, so en-US gives the English title. An empty locale gives the
  // Chinese one.
  for (const Case& given : {Case{true, "en", "Save"}, Case{false, "en-US", "Open"},
                            Case{true, "zh", "保存"}, Case{false, "", "打开"}}) {
    EXPECT_EQ(qv::platform::default_chooser_title(given.saving, given.locale), given.title)
        << given.locale;
  }
}

}  // namespace
