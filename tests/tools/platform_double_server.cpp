// The platform double as a process of its own, for tests outside GoogleTest (the browser tests):
//
//   platform-double-server --script replies.json [--requests log.jsonl]
//
// replies.json holds the chat script, one reply per chat request in order: a JSON array whose
// elements are arrays of SSE data payloads (a string is sent as written, any other JSON value
// in its compact form), each reply ended by a normal {"done":true,…} block. The server prints
// its base URL on one line and serves until its standard input closes or it gets SIGTERM or
// SIGINT; it then writes every request it received to the --requests file, one JSON object a
// line, through a temporary file so that a reader never sees half a log.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "doubles/platform_double.h"

namespace {

using qv::test::PlatformDouble;

struct Options {
  std::filesystem::path script;
  std::optional<std::filesystem::path> requests;
};

std::optional<Options> read_options(int argc, char** argv) {
  Options options;
  for (int at = 1; at + 1 < argc; at += 2) {
    const std::string name = argv[at];
    if (name == "--script") {
      options.script = argv[at + 1];
    } else if (name == "--requests") {
      options.requests = argv[at + 1];
    } else {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || options.script.empty()) return std::nullopt;
  return options;
}

// The replies, or a message saying what is wrong with the file.
std::variant<std::vector<PlatformDouble::ChatReply>, std::string> read_script(
    const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot read the script " + path.string();
  std::stringstream text;
  text << file.rdbuf();
  const nlohmann::json script = nlohmann::json::parse(text.str(), nullptr, false);
  if (!script.is_array()) return "the script must be a JSON array of replies";
  std::vector<PlatformDouble::ChatReply> replies;
  for (const nlohmann::json& reply : script) {
    if (!reply.is_array()) return "each reply must be an array of SSE data payloads";
    std::vector<std::string> events;
    for (const nlohmann::json& payload : reply) {
      events.push_back(payload.is_string() ? payload.get<std::string>() : payload.dump());
    }
    replies.push_back(PlatformDouble::chat_answer(events));
  }
  return replies;
}

bool write_requests(const std::filesystem::path& path,
                    const std::vector<PlatformDouble::LoggedRequest>& requests) {
  const std::filesystem::path partial = path.string() + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    for (const auto& request : requests) {
      const nlohmann::json line{{"method", request.method},
                                {"path", request.path},
                                {"query", request.raw_query},
                                {"body", request.body}};
      // Bodies are the client's bytes: a broken one is logged with replacement characters.
      out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return !error;
}

// Blocks until standard input reaches its end or a stop signal arrives.
void serve_until_stopped(int signals) {
  pollfd watched[2] = {{.fd = STDIN_FILENO, .events = POLLIN, .revents = 0},
                       {.fd = signals, .events = POLLIN, .revents = 0}};
  char buffer[256];
  while (true) {
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    if (watched[0].revents != 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = read_options(argc, argv);
  if (!options) {
    std::cerr << "usage: platform-double-server --script FILE [--requests FILE]\n";
    return 2;
  }
  auto script = read_script(options->script);
  if (auto* message = std::get_if<std::string>(&script)) {
    std::cerr << *message << '\n';
    return 2;
  }
  // Blocked before the server's threads start, so they inherit the mask and only the
  // signalfd sees the stop signals.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  const int signals = signalfd(-1, &stop, SFD_CLOEXEC);
  if (signals < 0) {
    std::perror("signalfd");
    return 1;
  }

  int status = 0;
  {
    PlatformDouble platform;
    platform.set_chat_script(std::get<std::vector<PlatformDouble::ChatReply>>(std::move(script)));
    std::cout << platform.base_url() << std::endl;
    serve_until_stopped(signals);
    if (options->requests && !write_requests(*options->requests, platform.requests())) {
      std::cerr << "cannot write the requests to " << options->requests->string() << '\n';
      status = 1;
    }
  }
  close(signals);
  return status;
}
