/*
 * Tests turning a resume into text and then into a structured document, at two levels. The first
 * test calls read_pdf_resume_text on files it writes to a temporary folder. The second runs both
 * parse commands as separate qv-invoke calls, which share the stored key and provider settings,
 * with a local double answering for the provider. Key, settings and reply must therefore be in
 * place before the first parse that is meant to succeed.
 */
#include "ai/resume_parse_commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "doubles/provider_double.h"
#include "support/json_reader.h"
#include "support/json_writer.h"
#include "test_support/fifo_call.h"
#include "test_support/keyring_session.h"
#include "test_support/scoped_data_home.h"
#include "test_support/text_pdf.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Both tests expect this text: from the function directly and in the output of the command.
const std::string kScannedMessage =
    "PDF contains too little text to be a valid resume. It may be a scanned document.";

// Two pages, so that the tests can see whether the second one is read and whether page order is
// kept.
const std::vector<std::vector<std::string>> kResumePages = {
    {"Wang Xiaoming", "Backend engineer, Example Ltd (2020-01 to now)"},
    {"Education: Example University, Computer Science, 2016-2020"}};

TEST(PdfResumeText, ReadsEveryPageOrSaysWhyThereIsNoText) {
  ScopedDataHome home;
  const fs::path folder = home.folder();
  write_file(folder / "resume.pdf", text_pdf(kResumePages));
  write_file(folder / "scan.pdf", text_pdf({{std::string(49, 'x')}}));
  write_file(folder / "notes.pdf", "just some notes, not a PDF at all");
  // One byte over the limit, and no PDF: read whole, it would fail as unreadable instead.
  write_file(folder / "huge.pdf", "");
  // Sets the size without writing the content, which keeps the test quick despite the 10 MiB
  // limit.
  fs::resize_file(folder / "huge.pdf", ai::kMaxResumePdfBytes + 1);

  const auto text = ai::read_pdf_resume_text((folder / "resume.pdf").string());
  ASSERT_TRUE(text) << text.error();
  EXPECT_NE(text->find("Wang Xiaoming"), std::string::npos) << *text;
  // "now" closes the first page and "Example University" is on the second, so this checks the page
  // order.
  EXPECT_LT(text->find("now"), text->find("Example University")) << *text;

  // The name ends in a space, and the message must quote the path with it, exactly as the caller
  // gave it.
  const std::string missing = (folder / "gone.pdf ").string();
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {missing, "PDF file not found: " + missing},
      {folder.string(), "Failed to read PDF file: it is not a regular file"},
      {(folder / "huge.pdf").string(), "Failed to read PDF file: the file is larger than 10 MiB"},
      {(folder / "notes.pdf").string(), "Failed to extract text from PDF: "},
      {(folder / "scan.pdf").string(), kScannedMessage},
  };
  for (const auto& c : cases) {
    const auto result = ai::read_pdf_resume_text(c.path);
    ASSERT_FALSE(result) << c.path;
    // Only the start is compared, because the extraction failure goes on with a detail after the
    // colon.
    EXPECT_TRUE(result.error().starts_with(c.message)) << c.path << ": " << result.error();
  }

  // Opening a FIFO for reading normally blocks until a writer appears, so the path has to be
  // refused for its file type and not by trying to read it.
  const fs::path fifo = folder / "pipe.pdf";
  const auto from_fifo = call_on_fifo(fifo, [&] { return ai::read_pdf_resume_text(fifo.string()); });
  ASSERT_FALSE(from_fifo);
  EXPECT_EQ(from_fifo.error(), "Failed to read PDF file: it is not a regular file");
}

// The two commands as the interface would call them: through the dispatcher in qv-invoke, with
// the provider key in a keyring of the test's own.
TEST(ResumeParseInvoke, BothCommandsAnswerTheDocumentAndRefuseThinTextWithoutARequest) {
  // The outer pass only starts this same test again inside a keyring session and returns; the body
  // below runs in that inner pass.
  if (!in_keyring_session()) {
    run_current_test_in_keyring_session();
    return;
  }
  ScopedDataHome home;
  ProviderDouble provider;
  const auto run = [](const std::string& command, const JsonValue& arguments) {
    return run_shell(qv_invoke(command, write_compact_json(arguments)));
  };
  ASSERT_EQ(run("write_secret_value",
                {{"input", {{"key", "provider.openai.api_key"}, {"value", "sk-invoke"}}}})
                .status,
            0);
  // The base URL sends requests to the double. The parse calls below name no provider, so this one
  // has to be the default.
  ASSERT_EQ(run("update_ai_provider_settings",
                {{"input",
                  {{"provider", "openai"}, {"baseUrl", provider.base_url("openai")}, {"model", "m-1"},
                   {"setAsDefault", true}}}})
                .status,
            0);
  // The model's answer is itself JSON held in a string, hence the double escaping. It has to be
  // decoded a second time to reach fullName.
  provider.set_reply(
      "/openai/chat/completions",
      {.body = R"({"choices":[{"message":{"content":"{\"personalInfo\":{\"fullName\":\"Wang\"}}"}}]})"});
  const fs::path scan = home.folder() / "scan.pdf";
  const fs::path resume = home.folder() / "resume.pdf";
  // The spaces bring the text to 55 characters, but they must not help it past the minimum: the 49
  // letters alone are too few.
  write_file(scan, text_pdf({{"   " + std::string(49, 'x') + "   "}}));
  write_file(resume, text_pdf(kResumePages));

  const auto thin_text = run("parse_markdown_resume", {{"input", {{"content", std::string(49, 'x')}}}});
  EXPECT_EQ(thin_text.status, 1);
  EXPECT_NE(thin_text.output.find("Content is too short to be a valid resume"), std::string::npos)
      << thin_text.output;
  const auto scanned = run("parse_pdf_resume", {{"input", {{"filePath", scan.string()}}}});
  EXPECT_EQ(scanned.status, 1);
  EXPECT_NE(scanned.output.find(kScannedMessage), std::string::npos) << scanned.output;
  // Has to stand before the successful calls, which do send requests. It shows that thin text is
  // refused before the provider is asked.
  EXPECT_TRUE(provider.requests().empty());

  const auto from_pdf =
      run("parse_pdf_resume", {{"input", {{"filePath", resume.string()}, {"locale", "en"}}}});
  ASSERT_EQ(from_pdf.status, 0) << from_pdf.output;
  // Compared whole, so member order and the final newline count too. The title is taken from the
  // parsed name, and the language from the locale in the request.
  EXPECT_EQ(from_pdf.output,
            R"({"title":"Wang","template":"classic","language":"en","sections":[{"sectionType":)"
            R"("personal_info","title":"Personal Info","content":{"fullName":"Wang"}}]})"
            "\n");
  // Here the input is an array instead of an object, with the text first and null for the other
  // four values. With no locale given, the language becomes zh.
  const auto from_text =
      run("parse_markdown_resume", {{"input", JsonValue::array({std::string(60, 'y'), nullptr, nullptr, nullptr, nullptr})}});
  ASSERT_EQ(from_text.status, 0) << from_text.output;
  EXPECT_NE(from_text.output.find(R"("language":"zh")"), std::string::npos) << from_text.output;

  const auto requests = provider.requests();
  // One request for each successful parse, in call order. It is an ASSERT because both entries are
  // indexed below.
  ASSERT_EQ(requests.size(), 2u);
  // The key stored by the first command is read back by a later, separate call.
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-invoke");
  EXPECT_NE(requests[0].body.find("Backend engineer, Example Ltd"), std::string::npos);
  EXPECT_NE(requests[0].body.find("Computer Science"), std::string::npos);
  EXPECT_NE(requests[1].body.find(std::string(60, 'y')), std::string::npos);
}

}  // namespace
}  // namespace qv::test
