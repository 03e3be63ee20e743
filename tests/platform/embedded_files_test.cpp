/*
 * Checks how a request path is resolved to an embedded file, how that file is unpacked and which
 * content type it gets. Most tests run on a small table compressed on the spot, so they don't
 * depend on the real interface files. The last test uses the built-in table and follows the full
 * path from lookup to decompressed bytes.
 */
#include "platform/embedded_files.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using qv::platform::EmbeddedFile;
using qv::platform::EmbeddedFileTable;

// A small sorted table whose entries are really Brotli-compressed, like the generated one.
struct TestTable {
  std::vector<std::string> paths;
  std::vector<std::string> packed;
  std::vector<std::string> plain;
  // These entries hold raw pointers into the strings of packed, so packed must not change once
  // they are built.
  std::vector<EmbeddedFile> files;

  using Entries = std::vector<std::pair<std::string, std::string>>;
  // A copied table's entries would still point into the buffers of the table it was copied from.
  TestTable(const TestTable&) = delete;
  explicit TestTable(Entries entries) {
    for (auto& [path, content] : entries) {
      std::string out(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
      // Holds the buffer's capacity going in and the compressed length coming out, which is why
      // out is cut to it afterwards.
      std::size_t size = out.size();
      BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                            reinterpret_cast<const uint8_t*>(content.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data()));
      out.resize(size);
      paths.push_back(path);
      packed.push_back(out);
      plain.push_back(content);
    }
    // The entries are built only after every string is in place. A growing vector moves its
    // strings, and a short string keeps its bytes inside itself, so a pointer taken earlier could
    // dangle.
    for (std::size_t i = 0; i < paths.size(); ++i) {
      files.push_back(EmbeddedFile{paths[i], reinterpret_cast<const unsigned char*>(packed[i].data()),
                                   packed[i].size(), plain[i].size()});
    }
  }
  EmbeddedFileTable table() const { return EmbeddedFileTable{files}; }
};

TEST(EmbeddedFiles, LookupFallsBackThroughHtmlIndexAndTheSinglePage) {
  // The constructor keeps the order it is given, so the paths must be listed here in byte order.
  const TestTable fixture(TestTable::Entries{
      {"/assets/app.js", "console.log(1)"},
      {"/docs/index.html", "docs"},
      {"/icon.png", "png"},
      {"/index.html", "<html>"},
      {"/my file.txt", "spaced"},
      {"/privacy.html", "privacy"},
  });
  struct Case {
    const char* request;
    const char* served;
  };
  // An exact match wins, then the path with .html added, then its index.html. For example, /docs
  // has no entry and there is no /docs.html, so /docs/index.html is served. Whatever is left gets
  // /index.html, including a path with a malformed percent escape.
  const Case cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/icon.png", "/icon.png"},
      {"/assets/app.js", "/assets/app.js"},
      {"/my%20file.txt", "/my file.txt"},
      {"/privacy", "/privacy.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/editor/abc/", "/index.html"},
      {"/editor/abc", "/index.html"},
      {"/missing.js", "/index.html"},
      {"/bad%zzescape", "/index.html"},
  };
  for (const Case& c : cases) {
    const EmbeddedFile* file = qv::platform::lookup_embedded_file(fixture.table(), c.request);
    ASSERT_NE(file, nullptr) << c.request;
    EXPECT_EQ(file->path, c.served) << c.request;
  }
}

TEST(EmbeddedFiles, MissIsNullWithoutTheSinglePage) {
  const TestTable fixture(TestTable::Entries{{"/icon.png", "png"}});
  EXPECT_EQ(qv::platform::lookup_embedded_file(fixture.table(), "/editor/abc"), nullptr);
}

TEST(EmbeddedFiles, DecompressesAndRefusesCorruptEntries) {
  const TestTable fixture(TestTable::Entries{{"/index.html", "<!doctype html><div id=root></div>"}});
  auto served = qv::platform::decompress_embedded_file(fixture.files[0]);
  ASSERT_TRUE(served) << served.error();
  EXPECT_EQ(*served, "<!doctype html><div id=root></div>");

  EmbeddedFile truncated = fixture.files[0];
  // Only the size in the copied entry changes; its data pointer still refers to the fixture's
  // bytes. The decoder runs out of input before the stream ends and must report that instead of
  // returning partial text.
  truncated.compressed_size /= 2;
  auto broken = qv::platform::decompress_embedded_file(truncated);
  ASSERT_FALSE(broken);
  EXPECT_EQ(broken.error(), "failed to decompress embedded file /index.html");
}

TEST(EmbeddedFiles, ContentTypes) {
  EXPECT_EQ(qv::platform::content_type_for_path("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(qv::platform::content_type_for_path("/pdfjs/pdf.worker.min.mjs"),
            "text/javascript; charset=utf-8");
  EXPECT_EQ(qv::platform::content_type_for_path("/pdfjs/wasm/openjpeg.wasm"), "application/wasm");
  // An extension without a known type falls back to plain bytes.
  EXPECT_EQ(qv::platform::content_type_for_path("/unknown.bin"), "application/octet-stream");
}

// The files the page names by their own path must be served as themselves, never as the
// single page that every unknown path falls back to.
TEST(EmbeddedInterfaceFiles, ServeTheEntryPageAndTheIconsUnderTheirOwnPaths) {
  struct Case {
    std::string_view path;
    std::string_view begins_with;
  };
  const Case cases[] = {
      {"/index.html", "<!doctype html>"},
      {"/icon.png", "\x89PNG"},
      {"/logo-icon.svg", "<svg "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const EmbeddedFile* file =
        qv::platform::lookup_embedded_file(qv::platform::embedded_interface_files(), c.path);
    ASSERT_NE(file, nullptr);
    // A non-null result proves little, because a missing icon would be answered with /index.html.
    // The path has to be compared too.
    EXPECT_EQ(file->path, c.path);
    auto bytes = qv::platform::decompress_embedded_file(*file);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_TRUE(bytes->starts_with(c.begins_with)) << bytes->substr(0, 20);
  }
}

}  // namespace
