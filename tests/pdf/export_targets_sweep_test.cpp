// Every command that writes an export to a path the caller names, over every shape the target
// can have: what it answers and what is on disk afterwards. The commands come from the command
// table (those reading an "outputPath" as a path); each needs only its other arguments here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "pdf/pdf_run_limits.h"
#include "pdf_test_env.h"
#include "platform/shared_state.h"
#include "support/json_reader.h"
#include "test_support/app_fixture.h"
#include "test_support/qv_invoke_run.h"
#include "test_support/scoped_data_home.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using qv::pdf::testing::read_text_file;
using qv::pdf::testing::ScopedEnv;
using qv::pdf::testing::ScratchDir;
using qv::pdf::testing::write_text_file;

// One export command and how to call it here. The sweep puts `other_arguments` between braces to
// build the JSON object and then adds "outputPath" itself, so the fragment carries no braces of
// its own. `extension` gives the target its name, as in "cv.txt".
struct ExportCommand {
  std::string name;
  std::string extension;
  std::string other_arguments;  // JSON members besides "outputPath"
  std::string written;          // what a successful export leaves in the file
};

// Joins the command table with the arguments known here, and finds gaps on both sides. A table row
// that takes an "outputPath" but has no entry here is reported by name, and an entry whose row is
// gone shows up in the final count. `pdf` is the document the fake browser prints, so it is also
// what a PDF export must leave on disk.
std::vector<ExportCommand> export_commands(const std::string& pdf) {
  // The byte list 110, 101, 119 is "new" in ASCII, which is why the first entry expects that text
  // in the file.
  const std::map<std::string_view, ExportCommand> arguments = {
      {"write_export_file",
       {"write_export_file", "txt", R"("expectedExtension":"txt","bytes":[110,101,119])", "new"}},
      {"write_pdf_export", {"write_pdf_export", "pdf", R"("html":"<p>cv</p>")", pdf}},
      {"write_template_validation_export",
       {"write_template_validation_export", "html", R"("html":"new")", "new"}},
  };
  std::vector<ExportCommand> found;
  for (const auto& row : qv::commands::command_table()) {
    for (const auto& path : row.run.path_arguments) {
      // Only a path that is itself the value of "outputPath" counts. One held in a member below
      // that key could not be filled in by the sweep, which assigns a plain string.
      if (path.key != "outputPath" || !path.member.empty()) continue;
      const auto known = arguments.find(row.name);
      if (known == arguments.end()) {
        ADD_FAILURE() << "an export command without arguments in this sweep: " << row.name;
        continue;
      }
      found.push_back(known->second);
    }
  }
  // Three entries need three rows. The check is not fatal, so the commands that were found are
  // still swept.
  EXPECT_EQ(found.size(), arguments.size());
  return found;
}

// lstat looks at the entry itself and not at what a link points to, so a link to a FIFO is no FIFO
// here. A path that does not exist has no type and gives false.
bool has_type(const fs::path& path, mode_t type) {
  struct stat metadata {};
  return ::lstat(path.c_str(), &metadata) == 0 && (metadata.st_mode & S_IFMT) == type;
}

// Where the link at `path` points; empty when there is no link.
fs::path link_target(const fs::path& path) {
  // The overload with an error code returns an empty path for a regular file or a missing one,
  // where the other overload would throw.
  std::error_code error;
  return fs::read_symlink(path, error);
}

// Sorted, so that comparing two lists does not depend on the order in which the folder yields its
// names.
std::vector<std::string> sorted_entries(const fs::path& folder) {
  auto names = qv::pdf::testing::entries_of(folder);
  std::sort(names.begin(), names.end());
  return names;
}

// One shape of target: `make` prepares the folder and gives the path to pass, `refusal` is the
// end of the failure message (empty when the export succeeds), `check` looks at the disk after.
struct TargetShape {
  // Also the name of the shape's own folder, so it has to be unique in the list and free of
  // slashes.
  std::string name;
  // Gives a string and not a C string, because two of the shapes return a path with a NUL byte
  // inside. The folder exists and is empty when this is called.
  std::function<std::string(const fs::path& folder, const std::string& file)> make;
  // Compared with what follows a ": " at the very end of the message, so the text before it may
  // differ from command to command.
  std::string refusal;
  std::function<void(const fs::path& folder, const std::string& file, const std::string& written)>
      check;
};

const std::string kNulRefusal =
    "invalid value: a path with a NUL character, expected a path without one";

// Builds the shapes as data, so that one loop can run each command over them all. The checks
// capture `only` by copy because they are called after this function has returned.
std::vector<TargetShape> target_shapes() {
  // Demands exactly these names, so a temporary file left beside the target fails the check just
  // as a missing target does. The names are sorted here as well, and callers may list them in
  // whatever order reads best.
  const auto only = [](const fs::path& folder, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sorted_entries(folder), names);
  };
  std::vector<TargetShape> shapes = {
      {"absent",
       [](const fs::path& folder, const std::string& file) { return (folder / file).string(); }, "",
       [only](const fs::path& folder, const std::string& file, const std::string& written) {
         EXPECT_EQ(read_text_file(folder / file), written);
         only(folder, {file});
       }},
      {"file",
       [](const fs::path& folder, const std::string& file) {
         write_text_file(folder / file, "old");
         return (folder / file).string();
       },
       "",
       [only](const fs::path& folder, const std::string& file, const std::string& written) {
         EXPECT_EQ(read_text_file(folder / file), written);
         only(folder, {file});
       }},
      {"read-only file",
       [](const fs::path& folder, const std::string& file) {
         // Mode 0444, set next, leaves no write bit for anyone. The refusal is expected of root
         // too, whom the mode alone would not keep from opening the file for writing.
         write_text_file(folder / file, "old");
         ::chmod((folder / file).c_str(), 0444);
         return (folder / file).string();
       },
       "Permission denied",
       [only](const fs::path& folder, const std::string& file, const std::string&) {
         EXPECT_EQ(read_text_file(folder / file), "old");
         struct stat metadata {};
         ::stat((folder / file).c_str(), &metadata);
         // The mask 07777 drops the file type and keeps the permission bits, so a file swapped for
         // a new one with other permissions is noticed, as is a mode loosened for the write.
         EXPECT_EQ(metadata.st_mode & 07777, 0444u);
         only(folder, {file});
       }},
      {"link to a file",
       [](const fs::path& folder, const std::string& file) {
         fs::create_directory(folder / "real");
         write_text_file(folder / "real" / file, "old");
         // The link holds the relative path "real/cv.txt", which resolves from the link's own
         // folder and not from the working directory of the process.
         fs::create_symlink(fs::path("real") / file, folder / file);
         return (folder / file).string();
       },
       "",
       [only](const fs::path& folder, const std::string& file, const std::string& written) {
         // A rename onto the link itself would put a regular file in its place, and link_target
         // would then be empty. The link has to stay as it was while the new content lands in the
         // file behind it.
         EXPECT_EQ(link_target(folder / file), fs::path("real") / file);
         EXPECT_EQ(read_text_file(folder / "real" / file), written);
         only(folder, {file, "real"});
         only(folder / "real", {file});
       }},
      {"dangling link",
       [](const fs::path& folder, const std::string& file) {
         // extension() includes the dot, so substr(1) turns ".txt" into "txt" and the link points
         // at "made.txt". Nothing exists under that name yet.
         fs::create_symlink("made." + fs::path(file).extension().string().substr(1), folder / file);
         return (folder / file).string();
       },
       "",
       [only](const fs::path& folder, const std::string& file, const std::string& written) {
         const std::string made = "made" + fs::path(file).extension().string();
         EXPECT_EQ(link_target(folder / file), made);
         // The export creates the file the link names and leaves the link alone, so both entries
         // are there afterwards.
         EXPECT_EQ(read_text_file(folder / made), written);
         only(folder, {file, made});
       }},
      {"FIFO",
       [](const fs::path& folder, const std::string& file) {
         // Opening a FIFO for writing in the ordinary blocking way waits until there is a reader,
         // and there is none here. A command that tried it would hang the sweep instead of
         // failing.
         EXPECT_EQ(::mkfifo((folder / file).c_str(), 0644), 0);
         return (folder / file).string();
       },
       "not a regular file",
       [only](const fs::path& folder, const std::string& file, const std::string&) {
         EXPECT_TRUE(has_type(folder / file, S_IFIFO));
         only(folder, {file});
       }},
      {"socket",
       [](const fs::path& folder, const std::string& file) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = (folder / file).string();
         // One byte less than the array is copied into a zeroed structure, so the path stays
         // terminated. The whole path has to fit: a longer one would be cut, and the socket would
         // appear under another name than the one returned.
         path.copy(address.sun_path, sizeof(address.sun_path) - 1);
         // It is bind that creates the entry on disk. Closing the descriptor afterwards does not
         // remove it, so the export meets a socket nobody listens on.
         EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
         ::close(fd);
         return path;
       },
       "not a regular file",
       [only](const fs::path& folder, const std::string& file, const std::string&) {
         EXPECT_TRUE(has_type(folder / file, S_IFSOCK));
         only(folder, {file});
       }},
      {"folder",
       [](const fs::path& folder, const std::string& file) {
         fs::create_directory(folder / file);
         return (folder / file).string();
       },
       "Is a directory",
       [only](const fs::path& folder, const std::string& file, const std::string&) {
         EXPECT_TRUE(has_type(folder / file, S_IFDIR));
         // Checks that the export did not put its file inside the folder instead.
         EXPECT_TRUE(fs::is_empty(folder / file));
         only(folder, {file});
       }},
      {"link to a FIFO",
       [](const fs::path& folder, const std::string& file) {
         EXPECT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0);
         // The type that matters is that of the link's destination: a link is accepted when it
         // leads to a regular file or to nothing, and refused when it leads to a pipe.
         fs::create_symlink("pipe", folder / file);
         return (folder / file).string();
       },
       "not a regular file",
       [only](const fs::path& folder, const std::string& file, const std::string&) {
         EXPECT_EQ(link_target(folder / file), "pipe");
         EXPECT_TRUE(has_type(folder / "pipe", S_IFIFO));
         only(folder, {file, "pipe"});
       }},
      {"NUL in the name",
       [](const fs::path& folder, const std::string& file) {
         write_text_file(folder / "victim", "mine");
         // As a C string this path ends at "victim", so a system call given it unchecked would
         // overwrite that file. The byte is added as a string of length one, because appending the
         // literal "\0" would add nothing.
         return (folder / "victim").string() + std::string(1, '\0') + file;
       },
       kNulRefusal,
       [only](const fs::path& folder, const std::string&, const std::string&) {
         EXPECT_EQ(read_text_file(folder / "victim"), "mine");
         only(folder, {"victim"});
       }},
      {"NUL in the folder",
       [](const fs::path& folder, const std::string& file) {
         write_text_file(folder / "victim", "mine");
         // Here the NUL sits in a folder component, before the slash. Cut at that byte, the path
         // again names the file "victim", which must keep its text.
         return (folder / "victim").string() + std::string(1, '\0') + "/" + file;
       },
       kNulRefusal,
       [only](const fs::path& folder, const std::string&, const std::string&) {
         EXPECT_EQ(read_text_file(folder / "victim"), "mine");
         only(folder, {"victim"});
       }},
      {"255-byte name",
       [](const fs::path& folder, const std::string& file) {
         // Builds a name of exactly 255 bytes, the usual limit for one path component on Linux,
         // which leaves no room for a temporary name made by adding to it. The character takes
         // three bytes in UTF-8. With ".txt" the loop stops at 249 bytes, since 249 + 3 + 4 is
         // 256; two x's and the extension then make 255. With ".html" one x is enough.
         const std::string extension = fs::path(file).extension().string();
         std::string name;
         while (name.size() + 3 + extension.size() <= 255) name += "简";
         name.append(255 - extension.size() - name.size(), 'x');
         // The check receives only the folder and the short file name, so the long name is handed
         // over to it in a file.
         write_text_file(folder / "long-name", name + extension);
         return (folder / (name + extension)).string();
       },
       "",
       [only](const fs::path& folder, const std::string&, const std::string& written) {
         const std::string name = read_text_file(folder / "long-name");
         // A fatal failure leaves only this lambda, and the sweep goes on with the next shape.
         ASSERT_EQ(name.size(), 255u);
         EXPECT_EQ(read_text_file(folder / name), written);
         only(folder, {"long-name", name});
       }},
  };
  // Only a process that may make a device node sees one where the user points an export.
  if (::geteuid() == 0) {
    shapes.push_back({"device node",
                      [](const fs::path& folder, const std::string& file) {
                        EXPECT_EQ(::mknod((folder / file).c_str(), S_IFCHR | 0666, ::makedev(1, 3)),
                                  0);
                        return (folder / file).string();
                      },
                      "not a regular file",
                      [only](const fs::path& folder, const std::string& file, const std::string&) {
                        // Root could rename a regular file over the node, so the type is checked
                        // after the refusal as well.
                        EXPECT_TRUE(has_type(folder / file, S_IFCHR));
                        only(folder, {file});
                      }});
  }
  return shapes;
}

// Members are built in order of declaration: `cache` needs the path of `scratch`, so it has to
// come after it, and it is also destroyed before it. The cache home lies in the scratch folder,
// which keeps work files out of the user's own cache.
class ExportTargets : public ::testing::Test {
 protected:
  qv::test::AppFixture fixture;
  ScratchDir scratch;
  ScopedEnv cache{"XDG_CACHE_HOME", (scratch.path() / "cache").string()};

  qv::Result<std::string> answer(std::string_view name, const qv::JsonValue& arguments) {
    return fixture.dispatch(name, arguments);
  }
};

// Runs each command over each shape: 3 commands and 12 shapes make 36 exports, or 39 as root with
// the device node.
TEST_F(ExportTargets, EveryExportCommandWritesOnlyOverNothingOrARegularFile) {
  const std::string pdf = qv::pdf::testing::pdf_with_text("cv");
  const ScopedEnv browser{
      "TESSMIRE_DESKTOP_BROWSER_PATH",
      qv::pdf::testing::write_fake_browser(scratch.path() / "browser",
                                           qv::pdf::testing::script_printing(pdf, "exit 0"))
          .string()};
  // A command called through the dispatcher has no parameter for limits, so they are installed in
  // the app's shared state before the first call.
  qv::platform::install_shared<qv::pdf::PdfRunLimits>(fixture.app().state) = {5000ms, 10ms, 2000ms,
                                                                              10ms};
  for (const ExportCommand& command : export_commands(pdf)) {
    for (const TargetShape& shape : target_shapes()) {
      SCOPED_TRACE(command.name + " over " + shape.name);
      // A folder for each pair of command and shape, so the exact list of entries expected
      // afterwards is not disturbed by an earlier run.
      const fs::path folder = scratch.path() / "out" / command.name / shape.name;
      fs::create_directories(folder);
      const std::string file = "cv." + command.extension;
      qv::JsonValue arguments = *qv::parse_json_text("{" + command.other_arguments + "}");
      // Assigned as a value and not pasted into the JSON text, so a NUL byte, quote or backslash
      // in the path needs no escaping.
      arguments["outputPath"] = shape.make(folder, file);
      const auto answered = answer(command.name, arguments);
      // An unexpected success prints its answer, and a refusal is judged by its end alone, as the
      // start may hold the path.
      if (shape.refusal.empty()) {
        EXPECT_TRUE(answered) << answered.error();
      } else if (answered) {
        ADD_FAILURE() << "answered " << *answered;
      } else {
        EXPECT_TRUE(answered.error().ends_with(": " + shape.refusal)) << answered.error();
      }
      // Runs whatever the answer was, so a command that refuses but has already changed the disk
      // is caught too.
      shape.check(folder, file, command.written);
    }
  }
}

// No file can be made in a folder the user may not write, so the temporary file an export
// renames into place cannot be either; a file there that the user may write is written in
// place. Root may write any folder, so as root the commands run as the unprivileged user.
TEST(ExportTargetsInAReadOnlyFolder, AWritableFileThereIsExportedOver) {
  qv::test::ScopedDataHome home;
  const std::string pdf = qv::pdf::testing::pdf_with_text("cv");
  const ScopedEnv browser{
      "TESSMIRE_DESKTOP_BROWSER_PATH",
      qv::pdf::testing::write_fake_browser(home.folder() / "browser",
                                           qv::pdf::testing::script_printing(pdf, "exit 0"))
          .string()};
  const fs::path folder = home.folder() / "read-only";
  fs::create_directories(folder);
  const std::vector<ExportCommand> commands = export_commands(pdf);
  std::vector<std::string> files;
  for (const ExportCommand& command : commands) {
    // The extensions of the three commands differ, which gives each of them a file of its own in
    // the shared folder. Two commands with the same extension would overwrite each other's result.
    files.push_back("cv." + command.extension);
    write_text_file(folder / files.back(), "old");
  }
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    constexpr uid_t kNobody = 65534;
    // Hands over what was made above, the fake browser included, so this has to come after the
    // files are written. lchown changes a link itself and not its destination. The iterator does
    // not visit the folder it starts from, hence the separate chown below.
    for (const auto& entry : fs::recursive_directory_iterator(home.folder())) {
      ASSERT_EQ(::lchown(entry.path().c_str(), kNobody, kNobody), 0) << entry.path();
    }
    ASSERT_EQ(::chown(home.folder().c_str(), kNobody, kNobody), 0);
  }
  ::chmod(folder.c_str(), 0555);
  // Without the change of user root would simply write into the folder despite mode 0555, and the
  // test would show nothing. Clearing the groups also drops the ones inherited from root.
  const std::string wrapper = as_root ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
  for (const ExportCommand& command : commands) {
    SCOPED_TRACE(command.name);
    const std::string file = "cv." + command.extension;
    qv::JsonValue arguments = *qv::parse_json_text("{" + command.other_arguments + "}");
    arguments["outputPath"] = (folder / file).string();
    // The command runs in a process of its own, so only that process gives up root and the test
    // keeps its rights for the checks that follow.
    const auto outcome = qv::test::run_qv_invoke({command.name, arguments.dump()}, wrapper);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(read_text_file(folder / file), command.written);
  }
  std::sort(files.begin(), files.end());
  // The files are the same ones as before, with nothing beside them. The folder gets its write bit
  // back after this, since its entries could not be removed without it by an ordinary user.
  EXPECT_EQ(sorted_entries(folder), files);
  ::chmod(folder.c_str(), 0755);
}

}  // namespace
