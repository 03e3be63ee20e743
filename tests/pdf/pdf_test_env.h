// Test helpers of the PDF tests: a scratch folder removed afterwards, environment variables
// set for one test, small file helpers, and fake browsers written as shell scripts.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "test_support/scoped_env.h"
#include "test_support/text_pdf.h"

namespace qv::pdf::testing {

class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("qv-pdf-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using ::qv::test::ScopedEnv;

inline void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> entries_of(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// An executable /bin/sh script at `path` whose body runs with $out set to the value of its
// --print-to-pdf= argument.
inline std::filesystem::path write_fake_browser(const std::filesystem::path& path,
                                                const std::string& body) {
  write_text_file(path,
                  "#!/bin/sh\n"
                  "for argument in \"$@\"; do\n"
                  "  case \"$argument\" in --print-to-pdf=*) out=\"${argument#--print-to-pdf=}\";; "
                  "esac\n"
                  "done\n" +
                      body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// A one-page PDF whose page shows `text` in Helvetica, with a correct cross-reference table.
inline std::string pdf_with_text(const std::string& text) { return test::text_pdf({{text}}); }

// A fake browser's body that prints `pdf` to $out in one go, then runs `then`.
inline std::string script_printing(const std::string& pdf, const std::string& then) {
  return "cat > \"$out\" <<'PDF'\n" + pdf + "PDF\n" + then;
}

}  // namespace qv::pdf::testing
