/*
 * Points the two environment variables at a fresh folder and puts them back at the end, with
 * helpers to read and write files whole. The environment belongs to the whole process, so objects
 * whose lifetimes overlap must end in reverse order of creation for the first values to return.
 */
#include "test_support/scoped_data_home.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace qv::test {
namespace {

// Keeps an unset variable apart from one set to an empty string, so that restore_env can unset the
// former again.
std::optional<std::string> read_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void restore_env(const char* name, const std::optional<std::string>& value) {
  if (value) {
    ::setenv(name, value->c_str(), 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace

ScopedDataHome::ScopedDataHome()
    : saved_data_home_(read_env("XDG_DATA_HOME")), saved_home_(read_env("HOME")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "qv-home-XXXXXX").string();
  // Thrown before either variable is changed, so there is nothing to restore, although the
  // destructor will not run.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
  ::setenv("HOME", folder_.c_str(), 1);
}

ScopedDataHome::~ScopedDataHome() {
  restore_env("XDG_DATA_HOME", saved_data_home_);
  restore_env("HOME", saved_home_);
  std::error_code ignored;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(folder_, ignored);
}

std::filesystem::path ScopedDataHome::app_data() const {
  return folder_ / "data" / "com.quorvane.desktop";
}

std::filesystem::path ScopedDataHome::workspace_root() const { return app_data() / "workspace"; }

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  // Lets a test write straight into a workspace whose folders do not exist yet.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace qv::test
