// A small, valid PDF made in memory: one page per entry, each line set in Helvetica (ASCII
// text only), with a correct cross-reference table, so poppler reads it without repairs.
// Header-only: the benchmarks make their documents with it as well.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qv::test {

inline std::string pdf_string_literal(const std::string& text) {
  std::string literal = "(";
  for (const char c : text) {
    if (c == '(' || c == ')' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal + ")";
}

inline std::string text_pdf(const std::vector<std::vector<std::string>>& pages) {
  // Objects: 1 catalog, 2 page tree, 3 font, then a page and its contents for every page.
  std::vector<std::string> objects(3);
  std::string kids;
  for (std::size_t index = 0; index < pages.size(); ++index) {
    const std::size_t page_number = 4 + 2 * index;
    kids += std::to_string(page_number) + " 0 R ";
    std::string content = "BT /F1 11 Tf 14 TL 56 780 Td";
    for (const std::string& line : pages[index]) content += " " + pdf_string_literal(line) + " Tj T*";
    content += " ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(page_number + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                      "\nendstream");
  }
  objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t index = 0; index < objects.size(); ++index) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
  }
  const std::size_t xref_at = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref_at) + "\n%%EOF\n";
  return pdf;
}

}  // namespace qv::test
