#include "support/message_fill.h"

namespace qv {

std::string fill_message(std::string_view message, std::string_view name, std::string_view value) {
  const std::string mark = "{" + std::string(name) + "}";
  std::string filled(message);
  if (const std::size_t at = filled.find(mark); at != std::string::npos)
    filled.replace(at, mark.size(), value);
  return filled;
}

}  // namespace qv
