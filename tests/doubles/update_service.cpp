#include "doubles/update_service.h"

#include <memory>

namespace qv::test {

UpdateServiceDouble::UpdateServiceDouble() {
  server_.routes().Get(
      "(.*)", [this](const httplib::Request& request, httplib::Response& response) {
        Answer answer{.status = 404, .body = "no such path"};
        {
          std::unique_lock lock(mutex_);
          requests_.push_back(SeenRequest{request.path, request.get_header_value("Accept"),
                                          request.get_header_value("User-Agent")});
          if (const auto found = answers_.find(request.path); found != answers_.end()) {
            answer = found->second;
          }
          stopping_changed_.wait_for(lock, answer.stall, [this] { return stopping_; });
        }
        response.status = answer.status;
        if (answer.status == 204) return;
        if (answer.announce_length) {
          response.set_content(answer.body, "application/octet-stream");
          return;
        }
        auto body = std::make_shared<std::string>(std::move(answer.body));
        response.set_chunked_content_provider(
            "application/octet-stream", [body](std::size_t, httplib::DataSink& sink) {
              constexpr std::size_t kPiece = 16384;
              for (std::size_t at = 0; at < body->size(); at += kPiece) {
                sink.write(body->data() + at, std::min(kPiece, body->size() - at));
              }
              sink.done();
              return true;
            });
      });
  server_.start();
}

UpdateServiceDouble::~UpdateServiceDouble() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopping_changed_.notify_all();
}

void UpdateServiceDouble::answer(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

std::vector<UpdateServiceDouble::SeenRequest> UpdateServiceDouble::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

}  // namespace qv::test
