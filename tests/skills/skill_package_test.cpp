// Skill packages built by the test itself, previewed and confirmed through qv-invoke, and the
// reading of SKILL.md on its own.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "skills/skill_frontmatter.h"
#include "support/json_writer.h"
#include "test_support/command_workspace.h"
#include "test_support/fifo_call.h"
#include "test_support/peak_memory.h"
#include "test_support/postings_in_charsets.h"
#include "test_support/qv_invoke_run.h"

namespace {

using qv::JsonValue;
using qv::test::invoke_error;
using qv::test::invoke_ok;
using qv::test::expect_peak_memory_below;
using qv::test::kPeakMemoryWrapper;
using qv::test::run_qv_invoke;

// Writes packages from fixture descriptions (see make_skill_package.py), all in one run.
void make_packages(const std::map<std::filesystem::path, JsonValue>& packages) {
  // Each package is keyed by the path it is written to, so one call can describe many.
  JsonValue specs = JsonValue::object();
  for (const auto& [out, spec] : packages) specs[out.string()] = spec;
  const std::string line =
      std::string("python3 '") + QV_SOURCE_DIR + "/tests/skills/make_skill_package.py'";
  // The script reads its description from standard input. This avoids the length limits and
  // quoting of a command line, which matter for packages with megabytes of text.
  FILE* pipe = popen(line.c_str(), "w");
  ASSERT_NE(pipe, nullptr);
  const std::string text = JsonValue{{"packages", specs}}.dump();
  std::fwrite(text.data(), 1, text.size(), pipe);
  // Waiting for the script to end guarantees that the packages are complete on return; a non-zero
  // exit fails the test that needs them.
  ASSERT_EQ(pclose(pipe), 0) << line;
}

void make_package(const std::filesystem::path& out, const JsonValue& spec) {
  make_packages({{out, spec}});
}

// Takes a list of pairs and not a map, because the order of the entries in the archive is part of
// what is tested.
JsonValue entries(std::initializer_list<std::pair<std::string, std::string>> files) {
  JsonValue list = JsonValue::array();
  for (const auto& [name, text] : files) list.push_back({name, text});
  return {{"entries", list}};
}

// Goes through the JSON writer so that quotes, backslashes and non-ASCII characters in a path are
// escaped correctly.
std::string path_args(const std::filesystem::path& path) {
  return qv::write_compact_json(JsonValue{{"filePath", path.string()}});
}

// Packs the awkward cases into one text: CRLF line ends, both kinds of quotes, a value continued
// after a blank line, a value with a colon of its own, and blank lines around the body.
const std::string kSkillMd =
    "---\r\n"
    "name: \"面试 教练\"\r\n"
    "description: First line\r\n"
    "\r\n"
    "  second line\r\n"
    "version: '2.0'\r\n"
    "author: Ana: the coach\r\n"
    "---\r\n"
    "\r\n"
    "\r\n"
    "Be a coach.\r\n"
    "\r\n"
    "Ask questions.\r\n";

// The packages go into a folder beside the test's other data, made before each test because the
// script and the test write straight into it.
struct SkillPackages : qv::test::CommandWorkspace {
  std::filesystem::path dir() { return home.folder() / "packages"; }
  void SetUp() override { std::filesystem::create_directories(dir()); }
};

TEST_F(SkillPackages, PreviewReadsThePackageWritesNothingAndConfirmStoresItAsImported) {
  const auto package = dir() / "Interview Kit.SKILL";
  // Two of these are references: files directly under "references" that end in ".md", with case
  // counting in both. A backslash is read as a separator, so the entry with one is taken; the
  // nested file, "References" and ".MD" are passed over without an error.
  make_package(package, entries({{"notes/readme.txt", "ignored"},
                                 {"SKILL.md", kSkillMd},
                                 {"references\\Interview Tips.md", "Tip one"},
                                 {"references/deep/nested.md", "not a reference"},
                                 {"References/other.md", "not a reference"},
                                 {"references/shout.MD", "not a reference"},
                                 {"references/b.md", "B"}}));

  // The path is trimmed, the ideographic space included, and the extension is accepted in
  // capitals.
  const JsonValue preview = invoke_ok("import_skill_package",
                                      path_args("  " + package.string() + "\u3000"));
  const JsonValue& skill = preview["skill"];
  // No id is given in the text, so it is made from the name, with the space turned into a hyphen.
  EXPECT_EQ(skill["id"], "面试-教练");
  EXPECT_EQ(skill["name"], "面试 教练");
  // The continuation is joined with a single newline, without its indent and without the blank
  // line between.
  EXPECT_EQ(skill["description"], "First line\nsecond line");
  EXPECT_EQ(skill["version"], "2.0");
  // The line is split at its first colon, so the second one belongs to the value.
  EXPECT_EQ(skill["author"], "Ana: the coach");
  EXPECT_EQ(skill["source"], "imported");
  EXPECT_EQ(skill["createdAtEpochMs"], skill["updatedAtEpochMs"]);
  // An imported skill gets one capability, "default", whose prompt is the body. Line ends have
  // become plain newlines, and the blank lines before and after the body are gone while the one
  // inside stays.
  EXPECT_EQ(skill["capabilities"],
            JsonValue::parse(R"([{"description":"First line\nsecond line","id":"default",)"
                             R"("matchOn":{"categories":[],"keywords":[],"scenarios":[]},)"
                             R"("name":"面试 教练","outputFormat":"stream",)"
                             R"("prompt":"Be a coach.\n\nAsk questions.","requiresTools":[]}])"));
  // The references keep the archive's order. The label is the file name without its extension, the
  // key is the slug of that label, and the file name is given with a forward slash.
  EXPECT_EQ(skill["references"],
            JsonValue::parse(R"([{"content":"Tip one","filename":"references/Interview Tips.md",)"
                             R"("key":"interview-tips","label":"Interview Tips"},)"
                             R"({"content":"B","filename":"references/b.md","key":"b",)"
                             R"("label":"b"}])"));
  EXPECT_EQ(preview["referencesCount"], 2);
  EXPECT_EQ(preview["conflict"], JsonValue::parse(R"({"hasConflict":false,"existingVersion":null})"));
  // A preview leaves the table empty; storing is left to the confirming call.
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills"), 0);

  JsonValue sent = skill;
  // The source sent back is changed on purpose: confirming must store "imported" whatever the
  // caller says.
  sent["source"] = "custom";
  const JsonValue stored = invoke_ok(
      "confirm_import_skill_package",
      qv::write_compact_json(JsonValue{{"skill", sent}, {"useNewId", "  coach-2 "}}));
  // The new id is trimmed and replaces the one from the preview.
  EXPECT_EQ(stored["id"], "coach-2");
  EXPECT_EQ(stored["source"], "imported");
  EXPECT_EQ(stored["references"], skill["references"]);
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills WHERE id = 'coach-2' AND source = 'imported'"), 1);
}

// Zipping a folder puts every file under that one folder; the package is read from inside it.
TEST_F(SkillPackages, APackageZippedWithOneTopFolderIsReadFromInsideIt) {
  const auto package = dir() / "kit.zip";
  // The folder also has an entry of its own, as many zip tools write it, and that must not count
  // as a file beside it.
  make_package(package, entries({{"Interview Kit/", ""},
                                 {"Interview Kit/SKILL.md", kSkillMd},
                                 {"Interview Kit/references/Tips.md", "Tip one"},
                                 {"Interview Kit/notes/readme.txt", "ignored"}}));
  const JsonValue preview = invoke_ok("import_skill_package", path_args(package));
  EXPECT_EQ(preview["skill"]["name"], "面试 教练");
  // The top folder is dropped from the file name, so the reference looks the same as in a package
  // without one.
  EXPECT_EQ(preview["skill"]["references"],
            JsonValue::parse(R"([{"content":"Tip one","filename":"references/Tips.md",)"
                             R"("key":"tips","label":"Tips"}])"));
}

// A package saved on a Chinese or Japanese system, or by an editor that marks its encoding,
// reads as the text it holds.
TEST_F(SkillPackages, TextsAreReadInTheEncodingTheyWereSavedIn) {
  const std::string skill_md =
      "---\nname: 面试教练\n---\n根据岗位描述准备面试问题，并给出参考回答。";
  // The prefix is the byte order mark. The GB18030 row has none, so its encoding must be worked
  // out from the bytes themselves.
  const struct {
    const char* file;
    const char* encoding;
    std::string prefix;
  } cases[] = {{"gb.zip", "GB18030", ""},
               {"bom.zip", "UTF-8", "\xEF\xBB\xBF"},
               {"utf16.zip", "UTF-16LE", "\xFF\xFE"}};
  std::map<std::filesystem::path, JsonValue> packages;
  for (const auto& c : cases) {
    // The mark is added after the conversion, since it is already written in the bytes of the
    // target encoding.
    const std::string bytes = c.prefix + qv::test::encoded_in(skill_md, c.encoding);
    std::string hex;
    // Two hex digits and a space per byte, 0xEF giving "ef ". A JSON string must be valid text,
    // which GB18030 bytes are not, so they travel to the script in this form.
    for (unsigned char byte : bytes) hex += fmt::format("{:02x} ", byte);
    packages[dir() / c.file] = {
        {"entries", JsonValue::array({{"SKILL.md", {{"bytes_hex", hex}}}})}};
  }
  make_packages(packages);
  for (const auto& c : cases) {
    const JsonValue preview = invoke_ok("import_skill_package", path_args(dir() / c.file));
    EXPECT_EQ(preview["skill"]["name"], "面试教练") << c.file;
    EXPECT_EQ(preview["skill"]["capabilities"][0]["prompt"],
              "根据岗位描述准备面试问题，并给出参考回答。")
        << c.file;
  }
}

TEST_F(SkillPackages, AStoredIdShowsTheConflictAndConfirmingOverwritesKeepingTheCreatedTime) {
  // One start seeds the built-in skills, which provides the id the package will collide with.
  ASSERT_EQ(run_qv_invoke({"--startup"}).status, 0);
  // A creation time no real save could give, so it can be recognised after the overwrite.
  execute("UPDATE skills SET created_at_epoch_ms = 11 WHERE id = 'builtin-translate'");
  const auto package = dir() / "t.zip";
  make_package(package, entries({{"SKILL.md", "---\nname: T\nid:  builtin-translate \n---\nbody"}}));
  const JsonValue preview = invoke_ok("import_skill_package", path_args(package));
  // The version shown is that of the stored skill. The package names none and gets 1.0.0, so the
  // two cannot be confused.
  EXPECT_EQ(preview["conflict"], JsonValue::parse(R"({"hasConflict":true,"existingVersion":"1.1.0"})"));
  EXPECT_EQ(preview["skill"]["version"], "1.0.0");
  EXPECT_TRUE(preview["skill"]["author"].is_null());

  const JsonValue stored = invoke_ok(
      "confirm_import_skill_package",
      qv::write_compact_json(JsonValue{{"skill", preview["skill"]}, {"useNewId", nullptr}}));
  // With no new id the skill from the preview replaces the stored one, keeping its creation time
  // of 11.
  EXPECT_EQ(stored["id"], "builtin-translate");
  EXPECT_EQ(stored["createdAtEpochMs"], 11);
  EXPECT_EQ(stored["name"], "T");
  EXPECT_EQ(stored["source"], "imported");
}

TEST_F(SkillPackages, RefusalsGiveTheirMessagesAndWriteNothing) {
  const std::string skill_md = "---\nname: N\n---\nbody";
  struct Case {
    std::string file;
    JsonValue spec;  // null: the file is not written
    std::string message;
  };
  // The first three files are never made, so their answers show that the name is judged before
  // anything is opened; ".skill" is a name without an extension. An unsafe path refuses the whole
  // package even when the entry would have been ignored, and two dots inside a name, as in
  // "b..c.md", are enough. In "__.zip" neither the name nor the file name holds a letter or digit,
  // so no id can be made.
  const Case cases[] = {
      {"p.txt", nullptr, "invalid skill package extension: {path} (expected .skill or .zip)"},
      {".skill", nullptr, "invalid skill package extension: {path} (expected .skill or .zip)"},
      {"p.", nullptr, "invalid skill package extension: {path} (expected .skill or .zip)"},
      {"missing.skill", nullptr, "failed to open skill package {path}: No such file or directory"},
      {"two-folders.zip", entries({{"kit/SKILL.md", skill_md}, {"other/notes.md", "x"}}),
       "SKILL.md not found in package"},
      {"deep.zip", entries({{"kit/inner/SKILL.md", skill_md}}), "SKILL.md not found in package"},
      {"dot.zip", entries({{"./SKILL.md", skill_md}}), "SKILL.md not found in package"},
      {"unclosed.zip", entries({{"SKILL.md", "---\nname: N\n"}}),
       "SKILL.md frontmatter not closed: missing closing `---`"},
      {"capital.zip", entries({{"SKILL.md", "---\nName: N\n---\n"}}),
       "SKILL.md frontmatter missing required field: name"},
      {"up.zip", entries({{"SKILL.md", skill_md}, {"../evil.md", "x"}}),
       "skill package contains unsafe path: ../evil.md"},
      {"dots.zip", entries({{"SKILL.md", skill_md}, {"a/b..c.md", "x"}}),
       "skill package contains unsafe path: a/b..c.md"},
      {"root.zip", entries({{"SKILL.md", skill_md}, {"/etc/x", "x"}}),
       "skill package contains unsafe path: /etc/x"},
      {"share.zip", entries({{"SKILL.md", skill_md}, {"\\\\server\\x", "x"}}),
       "skill package contains unsafe path: \\\\server\\x"},
      {"drive.zip", entries({{"SKILL.md", skill_md}, {"C:x.md", "x"}}),
       "skill package contains unsafe path: C:x.md"},
      {"colon.zip", entries({{"SKILL.md", "---\nname: N\nid: team:coach\n---\n"}}),
       "SKILL.md frontmatter id must not contain ':'"},
      {"__.zip", entries({{"SKILL.md", "---\nname: '!!'\n---\n"}}), "skillId is required"},
      {"bad-ref.zip",
       {{"entries", JsonValue::array({{"SKILL.md", skill_md},
                                      {"references/r.md",
                                       {{"bytes_hex", "fd fc 80 81 82 83 84 85 86 fe ff"}}}})}},
       "failed to read reference content: no text encoding reads it"},
  };
  std::map<std::filesystem::path, JsonValue> packages;
  for (const Case& refused : cases) {
    if (!refused.spec.is_null()) packages[dir() / refused.file] = refused.spec;
  }
  make_packages(packages);
  for (const Case& refused : cases) {
    const auto path = dir() / refused.file;
    std::string message = refused.message;
    // The full path is known only at run time, so the table holds the mark "{path}", six
    // characters long, where it belongs.
    if (const auto at = message.find("{path}"); at != std::string::npos) {
      message.replace(at, 6, path.string());
    }
    EXPECT_EQ(invoke_error("import_skill_package", path_args(path)), message) << refused.file;
  }
  const auto not_zip = dir() / "plain.skill";
  qv::test::write_file(not_zip, "just text");
  // What follows the colon is the reason given for the failed read, so only the beginning is
  // compared.
  EXPECT_TRUE(invoke_error("import_skill_package", path_args(not_zip))
                  .starts_with("failed to read skill package as zip: "));
  EXPECT_EQ(invoke_error("import_skill_package", R"({"filePath":" "})"), "filePath is required");
  // Opening a pipe for reading normally waits for a writer; the command has to refuse it instead
  // of hanging.
  const auto fifo = dir() / "pipe.skill";
  const std::string from_fifo = qv::test::call_on_fifo(
      fifo, [&] { return invoke_error("import_skill_package", path_args(fifo)); });
  EXPECT_EQ(from_fifo, "skill package " + fifo.string() + " is not a regular file");
  // A folder may carry the right extension, so the name alone does not settle it.
  const auto folder = dir() / "folder.zip";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(invoke_error("import_skill_package", path_args(folder)),
            "skill package " + folder.string() + " is not a regular file");
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills"), 0);
}

// Limits that hold while inflating: an entry is counted as it comes out of the archive, and
// what its headers declare is never believed.
TEST_F(SkillPackages, PackageLimitsHoldWhileInflating) {
  const std::string skill_md = "---\nname: N\n---\n";
  // The explicit array keeps a single pair from being turned into a JSON object with "SKILL.md" as
  // its key.
  JsonValue many = JsonValue::array({{"SKILL.md", skill_md}});
  // Together with SKILL.md this makes 1001 entries, one more than allowed.
  for (int index = 0; index < 1000; ++index) many.push_back({"f" + std::to_string(index), ""});
  JsonValue big_references = JsonValue::array({{"SKILL.md", skill_md}});
  // Nine references of 1,000,000 bytes each stay under the 1 MiB limit of 1,048,576, but their
  // 9,000,000 bytes exceed the 8,388,608 allowed together. So the limit for the sum is the one
  // that answers.
  for (int index = 0; index < 9; ++index) {
    big_references.push_back(
        {"references/r" + std::to_string(index) + ".md", std::string(1000 * 1000, 'a')});
  }
  struct Case {
    std::string file;
    JsonValue spec;
    std::string message;
  };
  // The single reference is one byte over its limit, and SKILL.md is over by the 16 bytes of its
  // header. The last row declares a size of its own in the archive, which must not change the
  // outcome.
  const Case cases[] = {
      {"many.zip", {{"entries", many}}, "skill package has more than 1000 entries"},
      {"big-skill.zip", entries({{"SKILL.md", skill_md + std::string(1 << 20, 'a')}}),
       "SKILL.md is larger than 1 MiB when inflated"},
      {"big-ref.zip",
       entries({{"SKILL.md", skill_md}, {"references/r.md", std::string((1 << 20) + 1, 'a')}}),
       "reference references/r.md is larger than 1 MiB when inflated"},
      {"together.zip", {{"entries", big_references}},
       "SKILL.md and the references together are larger than 8 MiB when inflated"},
      {"lying.skill", {{"inflating", 4}, {"declared", 20}},
       "SKILL.md is larger than 1 MiB when inflated"},
  };
  // Filled up to exactly 1,000,000 bytes with the header, below the limit of 1,048,576.
  const std::string well_within(1000 * 1000 - skill_md.size(), 'a');
  std::map<std::filesystem::path, JsonValue> packages{
      {dir() / "fits.zip", entries({{"SKILL.md", skill_md + well_within}})}};
  for (const Case& refused : cases) packages[dir() / refused.file] = refused.spec;
  make_packages(packages);
  for (const Case& refused : cases) {
    const auto path = dir() / refused.file;
    EXPECT_EQ(invoke_error("import_skill_package", path_args(path)), refused.message)
        << refused.file;
  }
  // Only the file's length is looked at before the archive is read, so a sparse one will do.
  const auto huge = dir() / "huge.zip";
  { std::ofstream(huge).put('P'); }
  // One byte over the limit: 33,554,433. Extending the file this way writes no data.
  std::filesystem::resize_file(huge, (std::uintmax_t{32} << 20) + 1);
  EXPECT_EQ(invoke_error("import_skill_package", path_args(huge)),
            "skill package " + huge.string() + " is larger than 32 MiB");

  // The counterpart to the refusals: a large SKILL.md within the limit is still accepted.
  EXPECT_EQ(invoke_ok("import_skill_package", path_args(dir() / "fits.zip"))["referencesCount"], 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills"), 0);
}

// A package of a few hundred KiB whose SKILL.md inflates to 300 MiB is refused without the
// command ever holding it: its peak memory, read by GNU time, stays far below the inflated size.
TEST_F(SkillPackages, AnInflatingBombIsRefusedWithinBoundedMemory) {
  const auto bomb = dir() / "bomb.skill";
  make_package(bomb, {{"inflating", 300}});
  // The wrapper's measurement and the command's own message arrive on the same error stream, so
  // the message is checked as its beginning and the memory figure is read from the rest.
  const auto measured =
      run_qv_invoke({"import_skill_package", path_args(bomb)}, kPeakMemoryWrapper);
  EXPECT_EQ(measured.status, 1);
  EXPECT_TRUE(measured.err.starts_with("SKILL.md is larger than 1 MiB when inflated\n"))
      << measured.err;
  // The limit is in KiB, so this is 200 MiB: room for the program itself, but less than the 300
  // MiB a fully inflated text would take.
  expect_peak_memory_below(measured.err, 200 * 1024);
  EXPECT_EQ(count("SELECT COUNT(*) FROM skills"), 0);
}

TEST(SkillFrontmatter, ReadsKeysContinuationsQuotesAndTheBody) {
  // An indented line continues the value above it, but a comment or a line without a colon ends
  // that value, and what is indented after it is dropped. The closing line may be indented too.
  auto parsed = qv::skills::parse_skill_frontmatter(
      "---\n"
      "name: 'single'\n"
      "  continued\n"
      "# comment\n"
      "  dropped after a comment\n"
      "title: \"mixed'\n"
      "url: http://x:1\n"
      "no colon here\n"
      "  dropped after a line without a key\n"
      "name: later wins\n"
      "   ---\n"
      "\n"
      "Body\n"
      "\n"
      "end\n");
  ASSERT_TRUE(parsed.has_value()) << parsed.error();
  // The second name replaces the first together with its continuation. Quotes that do not match
  // stay part of the value, and the url keeps its later colons.
  EXPECT_EQ(parsed->fields, (std::map<std::string, std::string>{
                                {"name", "later wins"}, {"title", "\"mixed'"}, {"url", "http://x:1"}}));
  EXPECT_EQ(parsed->body, "Body\n\nend");

  // The opening line must be the very first. With a newline before it the whole text is the body,
  // returned untrimmed and without fields.
  auto plain = qv::skills::parse_skill_frontmatter("\n---\nname: x\n---\n");
  ASSERT_TRUE(plain.has_value());
  EXPECT_TRUE(plain->fields.empty());
  EXPECT_EQ(plain->body, "\n---\nname: x\n---\n");
  // An opening line that is never closed is an error, not a text without fields.
  EXPECT_FALSE(qv::skills::parse_skill_frontmatter("---").has_value());
}

TEST(SkillSlug, LowerCasesInFullAndKeepsLettersAndDigitsOfEveryScript) {
  // Each run of other characters becomes one hyphen, and none is left at either end. Letters and
  // digits of any script stay, the full-width digits included. A text with neither gives an empty
  // slug, not an error.
  const std::pair<std::string, std::string> cases[] = {
      {"Interview Kit", "interview-kit"},
      {"  --Ünïcode__Name--  ", "ünïcode-name"},
      // The one-to-two mapping of full lower-casing; the combining dot it adds is no letter.
      {"\u0130stanbul", "i-stanbul"},
      {"\u212A\u2160", "k\u2170"},          // Kelvin sign, Roman numeral one
      {"面试 教练 ２０２４", "面试-教练-２０２４"},
      {"!!!", ""},
  };
  for (const auto& [text, slug] : cases) {
    auto made = qv::skills::slugify_key(text);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, slug) << text;
  }
  // When the name yields nothing, the file name without its extension is used.
  EXPECT_EQ(*qv::skills::derive_imported_skill_id("!!", "/x/Interview Kit.skill"), "interview-kit");
  // If that yields nothing either, the result is empty, and the import then refuses the package
  // with "skillId is required".
  EXPECT_EQ(*qv::skills::derive_imported_skill_id("!!", "/x/!!.skill"), "");
}

}  // namespace
