// Job postings as the sites of each region write them, and their bytes in the charset each is
// served in: for the tests of reading fetched pages in any charset.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

struct PostingInCharset {
  std::string charset;  // as a page labels it
  std::string text;     // UTF-8
};

// GBK, GB18030, Big5, Shift_JIS and ISO-8859-16, each a posting of a few hundred bytes.
const std::vector<PostingInCharset>& postings_in_charsets();

// The UTF-8 text in the charset, through ICU or, for what ICU lacks, the C library; empty when
// neither can write it.
std::string encoded_in(const std::string& text, const std::string& charset);

}  // namespace qv::test
