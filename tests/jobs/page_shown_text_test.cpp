// A fetched page is judged on the text a reader sees: stray bytes in a script or a comment say
// nothing about whether the page was decoded right.
#include "jobs/page_shown_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/body_decoding.h"

namespace {

using qv::jobs::page_shown_text;
using qv::support::decode_body;
using qv::support::mostly_unreadable;

std::string posting_page(const std::string& extra_head, const std::string& footer) {
  std::string duties;
  for (int i = 0; i < 30; ++i)
    duties += "<li>Own the payments ledger and its reconciliation jobs.</li>";
  return "<html><head><title>Staff Backend Engineer</title>" + extra_head + "</head><body><ul>" +
         duties + "</ul><footer>" + footer + "</footer></body></html>";
}

TEST(PageShownText, JudgesOnlyWhatTheReaderSees) {
  const std::string strays = "\xE9\xE8\xFF\xFE\xA0\xC3";
  const struct {
    const char* name;
    std::string page;
    const char* content_type;
    bool garbled;
  } cases[] = {
      {"strays in a script comment",
       posting_page("<script>/* " + strays + " */ var a = 1 < 2;</script>", ""),
       "text/html; charset=utf-8", false},
      {"strays in a style sheet and a comment",
       posting_page("<style>b{}" + strays + "</style><!-- " + strays + " -->", ""), "text/html",
       false},
      {"a few strays in the footer", posting_page("", "© 2026 Acme " + strays.substr(0, 3)),
       "text/html; charset=utf-8", false},
      {"a shown body of strays",
       posting_page("", strays + strays + strays + strays + strays + strays + strays + strays +
                            strays + strays + strays + strays + strays + strays + strays + strays +
                            strays + strays + strays + strays + strays + strays + strays + strays +
                            strays + strays + strays + strays),
       "text/html; charset=utf-8", true},
      {"plain text is judged whole", "note " + strays, "text/plain; charset=utf-8", true},
  };
  for (const auto& c : cases) {
    const std::string body = decode_body(c.page, c.content_type);
    EXPECT_EQ(mostly_unreadable(page_shown_text(body, c.content_type)), c.garbled) << c.name;
  }
}

TEST(PageShownText, KeepsTextBesideALessThanSignAndDropsUnshownElements) {
  EXPECT_EQ(
      page_shown_text("<p>pay < 5000</p><script>x()</script><template><b>t</b></template>end<",
                      "text/html"),
      " pay < 5000   end<");
}

}  // namespace
