/*
 * Turns a zipped skill package into a skill record in two steps: a preview for the user, then a
 * save once it is confirmed. The preview step checks the path, opens the archive, vets every entry
 * name, reads SKILL.md, builds the skill from its fields and body, adds the references and looks
 * up whether the id is already stored. The first failure ends it with a message, and it hands
 * nothing to save_skill. One byte budget is passed by reference through all the reads, so SKILL.md
 * and the references draw on the same total. The confirming step works from the skill it is given
 * and does not open the package again.
 */
#include "skills/skill_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <expected>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "skills/skill_frontmatter.h"
#include "skills/skill_messages.h"
#include "skills/skill_store.h"
#include "support/body_decoding.h"
#include "support/clock.h"
#include "support/unicode_trim.h"
#include "support/utf8.h"

namespace qv::skills {
namespace {

using support::trim_unicode_whitespace;

// Discarding closes the archive without writing anything back, which suits a package that is only
// read.
struct ZipArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveCloser>;

// For a failed open there is no archive to ask for its error, only the code. The text belongs to
// the error object, so it is copied before that is released.
std::string zip_error_text(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

bool has_package_extension(std::string_view path) {
  const std::filesystem::path file(path);
  std::string extension = file.filename().extension().string();
  // Refuses a name without an extension and one that ends in a bare dot, which leaves just "."
  // here.
  if (extension.size() < 2) return false;
  extension.erase(0, 1);
  // Only ASCII letters are folded, whatever the locale, so "Demo.ZIP" passes as "zip".
  std::ranges::transform(extension, extension.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return extension == "zip" || extension == "skill";
}

// Entries may not leave the package when its files are read as paths: no root, network or
// device prefix, no drive letter, and no "..", wherever it stands.
bool is_unsafe_entry_name(std::string_view name) {
  if (name.starts_with('/') || name.starts_with('\\')) return true;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return true;
  }
  return name.find("..") != std::string_view::npos;
}

// Gives the name as UTF-8, with libzip guessing the stored encoding. The pointer it returns
// belongs to the archive, hence the copy.
Result<std::string> entry_name(zip_t* archive, zip_uint64_t index) {
  const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
  if (name == nullptr) {
    return failure(fill_message(kReadEntryNameFailed, {{"index", std::to_string(index)},
                                                       {"cause", zip_strerror(archive)}}));
  }
  return std::string(name);
}

// Which limit or step stopped the reading. The cause text is filled only for open and read; the
// two size failures leave it empty.
enum class EntryFailure { open, read, too_large, together_too_large };
struct EntryReadError {
  EntryFailure kind;
  std::string cause;
};

// Inflates one entry into text, counting what it gives against the per-file limit and the
// budget left for all texts of the package; stops as soon as either is passed.
std::expected<std::string, EntryReadError> read_entry_text(zip_t* archive, zip_uint64_t index,
                                                           std::size_t& budget) {
  std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive, index, 0));
  // A failed open is recorded on the archive, a failed read on the entry's own handle, so each
  // message is taken from a different place.
  if (!file) return std::unexpected(EntryReadError{EntryFailure::open, zip_strerror(archive)});
  std::string text;
  std::vector<char> chunk(64 * 1024);
  while (true) {
    const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
    if (read < 0) {
      return std::unexpected(EntryReadError{EntryFailure::read, zip_file_strerror(file.get())});
    }
    if (read == 0) break;
    const auto size = static_cast<std::size_t>(read);
    // Tested before appending, so the text never grows past the limit and at most one chunk is
    // inflated beyond it. The count is of bytes really produced; the size the archive declares is
    // not consulted. A text of exactly the limit passes.
    if (text.size() + size > kMaxPackageTextBytes) {
      return std::unexpected(EntryReadError{EntryFailure::too_large, {}});
    }
    // Comes after the per-file test, so an entry that breaks both limits is reported as too large
    // itself. The caller's budget shrinks only by bytes that were kept.
    if (size > budget) return std::unexpected(EntryReadError{EntryFailure::together_too_large, {}});
    budget -= size;
    text.append(chunk.data(), size);
  }
  // Packages are written on machines of every locale: their texts are read in whatever
  // encoding they were saved in.
  auto decoded = support::decode_text_file(text);
  if (!decoded)
    return std::unexpected(EntryReadError{EntryFailure::read, std::string(kNoTextEncoding)});
  return std::move(*decoded);
}

// The messages of one kind of entry: SKILL.md, or a reference, whose messages name it ("{name}").
struct EntryMessages {
  std::string_view open_failed;
  std::string_view read_failed;
  // Filled with the entry's name. The SKILL.md wording has no such part, so its caller passes an
  // empty name.
  std::string_view too_large;
};
constexpr EntryMessages kSkillMdMessages{kOpenSkillMdFailed, kReadSkillMdFailed, kSkillMdTooLarge};
constexpr EntryMessages kReferenceMessages{kOpenReferenceFailed, kReadReferenceFailed,
                                           kReferenceTooLarge};

std::string entry_read_message(const EntryReadError& error, const EntryMessages& messages,
                               std::string_view name) {
  switch (error.kind) {
    case EntryFailure::open:
      return fill_message(messages.open_failed, "cause", error.cause);
    case EntryFailure::read:
      return fill_message(messages.read_failed, "cause", error.cause);
    case EntryFailure::too_large:
      return fill_message(messages.too_large, "name", name);
    // Leaves the switch because this message is the same for both kinds of entry and has nothing
    // to fill in.
    case EntryFailure::together_too_large:
      break;
  }
  return std::string(kTextsTooLarge);
}

// Opening a FIFO waits for a writer that may never come, so anything but a regular file is
// refused before it is opened; the open itself does not wait either, in case the path was
// swapped for one in between, and the descriptor's own type is checked again.
Result<ZipArchive> open_package(const std::string& path) {
  struct stat named {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &named) != 0) {
    return failure(
        fill_message(kOpenPackageFailed, {{"path", path}, {"cause", std::strerror(errno)}}));
  }
  if (!S_ISREG(named.st_mode)) return failure(fill_message(kPackageNotRegularFile, "path", path));
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    return failure(
        fill_message(kOpenPackageFailed, {{"path", path}, {"cause", std::strerror(errno)}}));
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    // Taken before the close, which may overwrite errno.
    const std::string cause = std::strerror(errno);
    ::close(descriptor);
    return failure(fill_message(kOpenPackageFailed, {{"path", path}, {"cause", cause}}));
  }
  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return failure(fill_message(kPackageNotRegularFile, "path", path));
  }
  if (static_cast<std::uint64_t>(status.st_size) > kMaxPackageFileBytes) {
    ::close(descriptor);
    return failure(fill_message(kPackageTooLarge, "path", path));
  }
  int code = 0;
  // On success the archive owns the descriptor and closes it when discarded; on failure it still
  // belongs to this function. That is why only the failure branch below closes it, and why the
  // later returns must not.
  ZipArchive archive(zip_fdopen(descriptor, 0, &code));
  if (!archive) {
    ::close(descriptor);
    return failure(fill_message(kPackageNotZip, "cause", zip_error_text(code)));
  }
  const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
  // Ruling out a negative count here lets the callers cast it to unsigned without a check of their
  // own.
  if (entries < 0) {
    return failure(fill_message(kPackageNotZip, "cause", zip_strerror(archive.get())));
  }
  if (static_cast<std::uint64_t>(entries) > kMaxPackageEntries) {
    return failure(std::string(kPackageTooManyEntries));
  }
  return archive;
}

struct ReferenceFile {
  zip_uint64_t index;
  std::string name;
};

// Accepts only files directly in the folder: "references/guide.md" passes,
// "references/old/guide.md" has a second slash and does not. The comparison is case-sensitive.
// Prefix and suffix cannot overlap, so an accepted name has at least 14 characters.
bool is_reference_name(std::string_view name) {
  return name.size() > 10 && name.starts_with("references/") && name.ends_with(".md") &&
         std::ranges::count(name, '/') == 1;
}

// Picks the matching entries first, then inflates them in archive order. The root is either empty
// or a folder name with its trailing slash, and names are matched with it cut off. A package
// without references gives an empty array; one unreadable reference fails the whole import.
Result<JsonValue> read_skill_package_references(zip_t* archive, const std::string& root,
                                                std::size_t& budget) {
  std::vector<ReferenceFile> files;
  const auto entries = static_cast<zip_uint64_t>(zip_get_num_entries(archive, 0));
  for (zip_uint64_t index = 0; index < entries; ++index) {
    std::string name = QV_TRY(entry_name(archive, index));
    // Some archives use backslashes as separators; the root was worked out from names converted in
    // the same way.
    std::ranges::replace(name, '\\', '/');
    if (!name.starts_with(root)) continue;
    name.erase(0, root.size());
    if (is_reference_name(name)) files.push_back({index, std::move(name)});
  }
  JsonValue references = JsonValue::array();
  for (const ReferenceFile& file : files) {
    auto content = read_entry_text(archive, file.index, budget);
    if (!content) {
      return failure(entry_read_message(content.error(), kReferenceMessages, file.name));
    }
    // Cuts the 11 characters of "references/" and the 3 of ".md": "references/guide.md" has 19
    // characters, so 5 are kept from position 11, "guide". The minimum length of 14 keeps the
    // subtraction from wrapping.
    const std::string label = file.name.substr(11, file.name.size() - 14);
    const std::string key = QV_TRY(slugify_key(label));
    references.push_back({{"content", std::move(*content)},
                          {"filename", file.name},
                          {"key", key},
                          {"label", label}});
  }
  return references;
}

// The folder the package's files sit in: none, or the one top folder every entry shares, as
// zipping a folder makes. Empty when there is no single top folder.
std::string single_top_folder(const std::vector<std::string>& names) {
  std::string top;
  for (std::string name : names) {
    std::ranges::replace(name, '\\', '/');
    const std::size_t slash = name.find('/');
    // Keeps the slash, so the result can be put straight in front of a file name: "demo/SKILL.md"
    // gives "demo/".
    const std::string folder = name.substr(0, slash + 1);
    // A file at the top level, a leading slash or a "./" prefix rules out a shared folder for the
    // whole package.
    if (slash == std::string::npos || slash == 0 || folder == "./") return "";
    if (top.empty()) top = folder;
    // A second folder ends the search: "demo/SKILL.md" beside "other/a.md" gives no root.
    if (folder != top) return "";
  }
  return top;
}

// A field that is present but empty counts as missing, so "version:" with nothing after it still
// gets the fallback.
std::string field_or(const SkillFrontmatter& frontmatter, const std::string& key,
                     std::string_view fallback) {
  const auto found = frontmatter.fields.find(key);
  if (found == frontmatter.fields.end() || found->second.empty()) return std::string(fallback);
  return found->second;
}

Result<std::string> package_skill_id(const SkillFrontmatter& frontmatter, const std::string& name,
                                     const std::string& path) {
  if (const auto given = frontmatter.fields.find("id"); given != frontmatter.fields.end()) {
    const std::string_view id = trim_unicode_whitespace(given->second);
    // A selection names a capability as skill id, ":" and capability id, split at the first
    // colon, so a skill whose id holds one could never be chosen.
    if (id.find(':') != std::string_view::npos) {
      return failure(std::string(kFrontmatterIdWithColon));
    }
    // A given id is used as written, apart from trimming, and is not turned into a slug. A blank
    // one falls through to the id derived from the name or the file.
    if (!id.empty()) return std::string(id);
  }
  return derive_imported_skill_id(name, path);
}

}  // namespace

void write_json(JsonWriter& out, const SkillPackagePreview& preview) {
  JsonObjectWriter object(out);
  object.member("skill", preview.skill);
  object.member("referencesCount", preview.references_count);
  object.member_with("conflict", [&](JsonWriter& conflict_out) {
    JsonObjectWriter conflict(conflict_out);
    conflict.member("hasConflict", preview.has_conflict);
    conflict.member("existingVersion", preview.existing_version);
  });
}

Result<SkillPackagePreview> import_skill_package(const std::string& file_path,
                                                 platform::AppHandle& app) {
  const std::string path(trim_unicode_whitespace(file_path));
  if (path.empty()) return failure(std::string(kPackagePathRequired));
  if (!has_package_extension(path)) {
    return failure(fill_message(kPackageExtensionInvalid, "path", path));
  }
  const ZipArchive archive = QV_TRY(open_package(path));
  const auto entries = static_cast<zip_uint64_t>(zip_get_num_entries(archive.get(), 0));

  // Each entry adds exactly one name or ends the import, so a name's position here is its index in
  // the archive. The index of SKILL.md below relies on that.
  std::vector<std::string> names;
  for (zip_uint64_t index = 0; index < entries; ++index) {
    // Read through the result rather than QV_TRY's moved copy: g++ 12 at -O2 takes the moved
    // string for uninitialised in the inlined checks below.
    const Result<std::string> entry = entry_name(archive.get(), index);
    if (!entry) return failure(entry.error());
    const std::string& name = *entry;
    // All names are vetted before any content is inflated, and a single bad one refuses the whole
    // package.
    if (is_unsafe_entry_name(name)) return failure(fill_message(kUnsafeEntryPath, "name", name));
    names.push_back(name);
  }
  const bool at_top = std::ranges::find(names, "SKILL.md") != names.end();
  // When there is neither a SKILL.md at the top nor a shared folder, the root is empty and the
  // search below fails as the first one did. A SKILL.md deeper than one folder is therefore not
  // found.
  const std::string root = at_top ? "" : single_top_folder(names);
  const auto found = std::ranges::find(names, root + "SKILL.md");
  if (found == names.end()) return failure(std::string(kSkillMdMissing));
  const auto skill_md = static_cast<zip_uint64_t>(found - names.begin());

  // SKILL.md draws on this first; the references get what it leaves.
  std::size_t budget = kMaxPackageTotalTextBytes;
  auto text = read_entry_text(archive.get(), skill_md, budget);
  if (!text) {
    return failure(entry_read_message(text.error(), kSkillMdMessages, {}));
  }
  const SkillFrontmatter frontmatter = QV_TRY(parse_skill_frontmatter(*text));

  // The parser trims before it removes quotes, so a quoted value can still have spaces at its
  // ends. Trimming again makes a name of quoted blanks count as missing.
  const std::string name(trim_unicode_whitespace(field_or(frontmatter, "name", "")));
  if (name.empty()) return failure(std::string(kFrontmatterNameMissing));
  Skill skill;
  skill.name = name;
  skill.description = field_or(frontmatter, "description", "");
  skill.version = field_or(frontmatter, "version", "1.0.0");
  // Without an author the member stays unset instead of holding an empty string.
  if (std::string author = field_or(frontmatter, "author", ""); !author.empty()) {
    skill.author = std::move(author);
  }
  skill.id = QV_TRY(package_skill_id(frontmatter, name, path));

  // A package always yields one capability, whose prompt is the Markdown body. With the fixed id
  // "default", a skill with id "demo" is selected as "demo:default". Its match lists are empty.
  JsonValue capability = {{"id", "default"},
                          {"name", skill.name},
                          {"description", skill.description},
                          {"matchOn",
                           {{"scenarios", JsonValue::array()},
                            {"categories", JsonValue::array()},
                            {"keywords", JsonValue::array()}}},
                          {"prompt", frontmatter.body},
                          {"outputFormat", "stream"},
                          {"requiresTools", JsonValue::array()}};
  skill.references = QV_TRY(read_skill_package_references(archive.get(), root, budget));
  // Read once, so the creation and update times of a fresh import are equal.
  const std::int64_t now = QV_TRY(now_epoch_ms());
  skill.source = "imported";
  skill.tags = JsonValue::array();
  skill.capabilities = JsonValue::array({std::move(capability)});
  skill.required_context = JsonValue::array();
  skill.variables = JsonValue::array();
  skill.enabled = true;
  skill.created_at_epoch_ms = now;
  skill.updated_at_epoch_ms = now;

  SkillPackagePreview preview;
  // There are at most as many references as archive entries, which open_package has capped, so the
  // narrowing loses nothing.
  preview.references_count = static_cast<std::uint32_t>(skill.references.size());
  const auto stored = QV_TRY(get_skill(skill.id, app));
  // A taken id is reported, not treated as a failure; the caller can then confirm under another
  // id.
  preview.has_conflict = stored.has_value();
  if (stored) preview.existing_version = stored->version;
  // Moved last, because the reference count and the lookup above still read the skill.
  preview.skill = std::move(skill);
  return preview;
}

// Saves the skill as the caller passes it, under the new id if one is given. A blank new id counts
// as none and keeps the skill's own.
Result<Skill> confirm_import_skill_package(const Skill& skill,
                                           const std::optional<std::string>& use_new_id,
                                           platform::AppHandle& app) {
  Skill imported = skill;
  if (use_new_id) {
    const std::string_view new_id = trim_unicode_whitespace(*use_new_id);
    if (!new_id.empty()) imported.id = std::string(new_id);
  }
  // Set again here because the skill comes from the caller and may carry any source.
  imported.source = "imported";
  // No conflict is looked for at this point; an id that is already stored goes to save_skill like
  // any other.
  return save_skill(imported, app);
}

}  // namespace qv::skills
