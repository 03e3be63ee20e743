// A temporary home for one test: a fresh folder that XDG_DATA_HOME and HOME point at while the
// object lives, so the workspace lands in <folder>/data/com.quorvane.desktop/workspace.
// The previous values come back and the folder is removed on destruction.
#pragma once

#include <filesystem>
#include <optional>
#include <string>


namespace qv::test {

class ScopedDataHome {
 public:
  ScopedDataHome();
  ~ScopedDataHome();
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path app_data() const;
  std::filesystem::path workspace_root() const;

 private:
  std::filesystem::path folder_;
  std::optional<std::string> saved_data_home_;
  std::optional<std::string> saved_home_;
};

// The whole file as bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& file);
void write_file(const std::filesystem::path& file, const std::string& bytes);

}  // namespace qv::test
