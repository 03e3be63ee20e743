#include "commands/command_list.h"

#include "commands/app_permission_set.h"
#include "commands/command_table.h"
#include "platform/permission_set.h"
#include "support/json_value.h"
#include "support/json_writer.h"

namespace qv::commands {
namespace {

// Members as the table and the set hold them; the writer's own ordering of free values would
// sort the keys, so each entry is written member by member.
void write_command_row(JsonWriter& out, const CommandRow& row) {
  JsonObjectWriter object(out);
  object.member("name", row.name);
  object.member("way", std::string_view(row.way == CommandWay::kSync ? "sync" : "async"));
  object.member("page", row.page == PageAccess::kAllowed);
  object.member("interfaceCalls", row.interface_calls);
}

}  // namespace

std::string command_list_text() {
  JsonWriter out(JsonForm::indented);
  {
    JsonObjectWriter document(out);
    document.member_with("commands", [](JsonWriter& list) {
      list.begin_array();
      for (const CommandRow& row : command_table()) write_command_row(list, row);
      list.end_array();
    });
  }
  return std::move(out).take() + "\n";
}

std::string permission_set_text() {
  const JsonValue set = platform::permission_set_to_json(commands::app_permission_set());
  return write_indented_json(set) + "\n";
}

}  // namespace qv::commands
