// Personal data kept from the model: each request's masker replaces phone numbers, e-mail
// addresses, identity and bank-card numbers, profile links and, inside JSON, values under
// personal-data member names by numbered placeholders such as [[PII:phone:1]], and turns the
// placeholders of the answer back into the real values. The table of real values lives only in
// the masker, in memory, for one request.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/json_value.h"

namespace qv::pii {

struct PiiEntry {
  std::string kind;
  std::string value;
  // Whether the value can single a person out, and so is masked wherever it stands as a value
  // and not only in the member it came from.
  bool held = false;
};

struct PiiMasker {
  // Only ever appended to; an entry's number is its 1-based position.
  std::vector<PiiEntry> entries;
  // A disabled masker returns every input unchanged.
  bool enabled = true;
};

// What the model is told about the placeholders, added to the request's system message.
inline constexpr std::string_view kPiiPlaceholderNote =
    "文中形如 [[PII:类型:序号]] 的标记是本地已脱敏的个人信息占位符："
    "phone 是手机号或座机，email 是邮箱，id 是身份证或证件号，bank 是银行卡号，"
    "url 是个人主页链接，address 是住址，contact 是微信号或 QQ。"
    "这些标记代表的是需要保留在简历里的真实信息，请把标记原样保留在输出里，"
    "不要改写、拆分、翻译或删除，也不要猜测其真实内容；"
    "需要抄写这些信息时直接使用标记本身。";

// A new masker, enabled unless the workspace settings turn masking off; also enabled when the
// workspace or its settings cannot be read.
PiiMasker load_pii_masker();

std::string pii_placeholder_for(PiiMasker& masker, std::string_view text, std::string_view kind);
// Values the masker already holds go out as their placeholders wherever they stand; a JSON
// object written into the text (a resume or profile context) is masked by its member names;
// the rest is scanned by the detectors.
std::string mask_pii_in_text(PiiMasker& masker, std::string_view text);
std::string normalize_pii_key(std::string_view name);
JsonValue mask_pii_json_if_enabled(PiiMasker& masker, const JsonValue& value);
// Masks the "content" of every chat message in place; of a content made of parts, the text
// parts (pictures cannot be masked and go unchanged).
void mask_message_contents(PiiMasker& masker, std::vector<JsonValue>& messages);
// Tells the model what the placeholders are; for a masker that holds at least one entry.
void add_pii_placeholder_note(std::vector<JsonValue>& messages);

enum class PiiRestore { strict, lenient };
std::string restore_pii_placeholders(const PiiMasker& masker, std::string_view text,
                                     PiiRestore form);
// The part of a streamed answer that can be shown, restored: an unfinished last placeholder
// waits for the rest of it.
std::string restore_pii_stream_prefix(const PiiMasker& masker, std::string_view raw_answer);
JsonValue restore_pii_in_json(const PiiMasker& masker, const JsonValue& value);

}  // namespace qv::pii
