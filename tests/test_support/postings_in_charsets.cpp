/*
 * Pairs job posting texts in UTF-8 with the charset each is meant for, and converts such text to
 * that charset's bytes. Conversion tries ICU first and falls back to iconv when ICU reports an
 * error. An empty result means that neither could do it, or that the text was empty.
 */
#include "test_support/postings_in_charsets.h"

#include <iconv.h>
#include <unicode/ucnv.h>

namespace qv::test {

const std::vector<PostingInCharset>& postings_in_charsets() {
  static const std::string chinese =
      "岗位职责：负责数据分析与报表开发，参与业务指标体系建设，推动数据驱动的决策。"
      "任职要求：本科及以上学历，熟悉 SQL 与 Python，三年以上相关工作经验。工作地点：上海。";
  static const std::vector<PostingInCharset> postings = {
      {"GBK", chinese},
      // A character beyond GBK, so only the whole GB18030 table reads it.
      {"GB18030", chinese + "𠀀"},
      {"Big5",
       "職務內容：負責資料分析與報表開發，參與業務指標體系建設，推動數據驅動的決策。"
       "應徵條件：大學以上學歷，熟悉 SQL 與 Python，三年以上相關工作經驗。工作地點：台北。"},
      {"Shift_JIS",
       "仕事内容：データ分析とレポート開発を担当していただきます。業務指標の設計にも参加します。"
       "応募資格：大学卒業以上、SQL と Python の実務経験が三年以上ある方。勤務地：東京。"},
      // The comma-below letters ș and ț are in this table alone.
      {"ISO-8859-16",
       "Responsabilități: analiza datelor și dezvoltarea rapoartelor, în echipa de la București. "
       "Cerințe: studii superioare, experiență de trei ani cu SQL și Python; țintă: calitatea "
       "datelor. Oferim: program flexibil, abonament medical și cursuri de formare."},
  };
  return postings;
}

std::string encoded_in(const std::string& text, const std::string& charset) {
  // Four output bytes for each input byte plus 16 leaves ample room: a 10-byte text gets 56.
  std::string out(text.size() * 4 + 16, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      ucnv_convert(charset.c_str(), "UTF-8", out.data(), static_cast<int32_t>(out.size()),
                   text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_SUCCESS(status)) return out.substr(0, static_cast<std::size_t>(length));
  iconv_t converter = iconv_open(charset.c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  char* in = const_cast<char*>(text.data());
  // iconv moves the pointers and lowers the counts as it goes, so it works on copies of them.
  std::size_t in_left = text.size();
  char* target = out.data();
  std::size_t out_left = out.size();
  const std::size_t converted = iconv(converter, &in, &in_left, &target, &out_left);
  iconv_close(converter);
  if (converted == static_cast<std::size_t>(-1)) return {};
  // What was written is the size less what is left: with 40 of 56 bytes unused, the first 16 are
  // the result.
  return out.substr(0, out.size() - out_left);
}

}  // namespace qv::test
