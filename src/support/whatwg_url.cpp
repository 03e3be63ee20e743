/*
 * Turns an address or a reference into its parts and writes them back as one string. parse_url
 * cleans the input and looks for a scheme: a non-special one is kept with its rest unparsed, a
 * special one normally goes to parse_authority, and text without a scheme is resolved against the
 * base. Both parse_authority and reference resolution leave path, query and fragment to
 * parse_path_query_fragment. Hosts go through parse_host, which decides between IPv6, IPv4 and a
 * domain name. Credentials, path, query and fragment are stored percent-encoded, so href only has
 * to join the parts.
 */
#include "support/whatwg_url.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "support/http_messages.h"
#include "support/percent_decode.h"

namespace qv::url {
namespace {

bool is_special(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
         scheme == "ftp";
}

std::optional<int> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_slash(char c) { return c == '/' || c == '\\'; }

// Leading and trailing C0 controls and spaces go, and tabs and line breaks anywhere.
std::string clean_input(std::string_view input) {
  // Bytes are compared as unsigned: where char is signed, a UTF-8 byte of 0x80 or more would be
  // negative and be cut off as if it were a control.
  std::size_t begin = 0;
  std::size_t end = input.size();
  while (begin < end && static_cast<unsigned char>(input[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(input[end - 1]) <= 0x20) --end;
  std::string cleaned;
  for (char c : input.substr(begin, end - begin)) {
    if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
  }
  return cleaned;
}

enum class EncodeSet { fragment, query, special_query, path, userinfo };

// Controls and all non-ASCII bytes are encoded in every set, so "é" becomes %C3%A9. The percent
// sign is in none of them, so an existing "%20" stays as it is and encoding a second time changes
// nothing.
bool needs_encoding(unsigned char c, EncodeSet set) {
  if (c < 0x20 || c >= 0x7F) return true;
  const auto in = [c](std::string_view chars) {
    return chars.find(static_cast<char>(c)) != std::string_view::npos;
  };
  switch (set) {
    case EncodeSet::fragment:
      return in(" \"<>`");
    case EncodeSet::query:
      return in(" \"#<>");
    case EncodeSet::special_query:
      return in(" \"#<>'");
    case EncodeSet::path:
      return in(" \"#<>?`{}");
    case EncodeSet::userinfo:
      return in(" \"#<>?`{}/:;=@[\\]^|");
  }
  return false;
}

std::string percent_encode(std::string_view text, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c, set)) {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// One IPv4 part: "0x" hexadecimal, a leading zero octal, otherwise decimal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view part) {
  if (part.empty()) return std::nullopt;
  int radix = 10;
  if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
    part.remove_prefix(2);
    radix = 16;
  } else if (part.size() >= 2 && part[0] == '0') {
    part.remove_prefix(1);
    radix = 8;
  }
  // Only a bare "0x" can be empty here, and it counts as zero.
  if (part.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : part) {
    int digit = 0;
    if (is_digit(c)) {
      digit = c - '0';
    } else if (radix == 16 && is_hex(c)) {
      digit = lower(c) - 'a' + 10;
    } else {
      return std::nullopt;
    }
    // Refuses 8 and 9 in an octal part, so "08" is no number.
    if (digit >= radix) return std::nullopt;
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // Checking after each digit keeps the value small enough that the next multiplication cannot
    // overflow 64 bits, however long the part is.
    if (value > 0xFFFFFFFFull * 256) return std::nullopt;  // far past any valid part
  }
  return value;
}

// Returns at least one part, even for an empty host, so callers may use back() unchecked. A
// trailing dot gives an empty last part. The parts are views into `host`.
std::vector<std::string_view> split_dots(std::string_view host) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

// Whether the last label is a number, which makes the whole host an IPv4 address.
bool ends_in_number(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  // Digits alone are enough, even when they form no valid number: a host ending in ".09" fails as
  // octal but still counts as IPv4, so parse_ipv4 refuses it instead of letting it pass as a
  // domain name.
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_digit)) return true;
  return parse_ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
         (last[1] == 'x' || last[1] == 'X');
}

Result<std::string> parse_ipv4(std::string_view host) {
  auto parts = split_dots(host);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return failure(std::string(kInvalidIpv4Address));
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    auto number = parse_ipv4_number(part);
    if (!number) return failure(std::string(kInvalidIpv4Address));
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return failure(std::string(kInvalidIpv4Address));
  }
  const std::uint64_t limit = 1ull << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return failure(std::string(kInvalidIpv4Address));
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    address += numbers[i] << (8 * (3 - i));
  }
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Fills the pieces from left to right and notes in `compress` the index just after a "::". The
// pieces read after that point are moved to the end once the length is known. The text comes
// without its brackets.
Result<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view text) {
  std::array<std::uint16_t, 8> pieces{};
  int piece = 0;
  int compress = -1;
  std::size_t i = 0;
  const auto invalid = [] { return failure(std::string(kInvalidIpv6Address)); };
  if (i < text.size() && text[i] == ':') {
    if (text.size() < 2 || text[1] != ':') return invalid();
    i += 2;
    // The "::" itself takes up one piece, which stays zero, so it stands for at least one zero
    // piece.
    compress = ++piece;
  }
  while (i < text.size()) {
    if (piece == 8) return invalid();
    // The colon after a piece is consumed together with that piece, so a colon seen here is the
    // second one of "::". A second "::" is refused because its length would be ambiguous.
    if (text[i] == ':') {
      if (compress != -1) return invalid();
      ++i;
      compress = ++piece;
      continue;
    }
    std::uint32_t value = 0;
    int length = 0;
    while (length < 4 && i < text.size() && is_hex(text[i])) {
      value = value * 16 + static_cast<std::uint32_t>(
                               is_digit(text[i]) ? text[i] - '0' : lower(text[i]) - 'a' + 10);
      ++i;
      ++length;
    }
    if (i < text.size() && text[i] == '.') {
      if (length == 0) return invalid();
      // The digits just read as hexadecimal belong to a dotted IPv4 tail, so go back and read them
      // again as decimal. The tail fills two pieces, hence the refusal when more than six are
      // taken.
      i -= static_cast<std::size_t>(length);
      if (piece > 6) return invalid();
      int seen = 0;
      while (i < text.size()) {
        int ipv4_piece = -1;
        if (seen > 0) {
          if (text[i] == '.' && seen < 4) {
            ++i;
          } else {
            return invalid();
          }
        }
        if (i >= text.size() || !is_digit(text[i])) return invalid();
        while (i < text.size() && is_digit(text[i])) {
          const int number = text[i] - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return invalid();
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return invalid();
          ++i;
        }
        // Two decimal numbers share one piece: 192 and then 168 give 192 * 256 + 168, which is
        // 0xC0A8. The index therefore moves on only after the second and the fourth number.
        pieces[piece] = static_cast<std::uint16_t>(pieces[piece] * 0x100 + ipv4_piece);
        ++seen;
        if (seen == 2 || seen == 4) ++piece;
      }
      if (seen != 4) return invalid();
      break;
    }
    if (i < text.size() && text[i] == ':') {
      ++i;
      // A single colon at the end is an error, while in "1::" the second colon is still there to
      // be read by the next round.
      if (i >= text.size()) return invalid();
    } else if (i < text.size()) {
      return invalid();
    }
    pieces[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress != -1) {
    // Swaps the pieces after "::" to the end, last one first. For "::1", compress is 1 and piece
    // is 2, so one swap exchanges pieces[1] with pieces[7] and the zeros are left in between.
    int swaps = piece - compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(pieces[piece], pieces[compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return invalid();
  }
  return pieces;
}

std::string serialise_ipv6(const std::array<std::uint16_t, 8>& pieces) {
  // The first longest run of two or more zero pieces is written "::".
  int best = -1;
  // Starting at 1 means a lone zero piece is not shortened, and the strict comparison below keeps
  // the first of two equally long runs.
  int best_length = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_length) {
      best = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "[";
  bool ignore0 = false;
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && pieces[i] == 0) continue;
    ignore0 = false;
    if (best == i) {
      // Past the start, the piece before has already written its own colon, so one more makes
      // "::": 1, six zeros and 2 come out as "1:", ":" and "2".
      out += i == 0 ? "::" : ":";
      ignore0 = true;
      continue;
    }
    std::string hex;
    std::uint16_t value = pieces[i];
    // The body runs at least once so that a zero piece is written as "0" and not as nothing.
    do {
      hex.insert(hex.begin(), kHex[value & 0xF]);
      value = static_cast<std::uint16_t>(value >> 4);
    } while (value != 0);
    out += hex;
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
  return out;
}

// UTS #46 processing without the STD3 and hyphen rules, as browsers apply it to host names.
Result<std::string> domain_to_ascii(std::string_view domain) {
  const bool ascii = std::all_of(domain.begin(), domain.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii && domain.find("xn--") == std::string_view::npos &&
      domain.find("XN--") == std::string_view::npos) {
    std::string lowered(domain);
    for (char& c : lowered) c = lower(c);
    return lowered;
  }
  UErrorCode status = U_ZERO_ERROR;
  // ICU reports a result that does not fit as a failed status, which ends as an invalid host below
  // and not as a shortened name.
  std::string out(domain.size() * 4 + 64, '\0');
  UIDNA* to_ascii = uidna_openUTS46(
      UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII, &status);
  if (U_FAILURE(status)) return failure(std::string(kInvalidHost));
  UIDNAInfo ascii_info = UIDNA_INFO_INITIALIZER;
  const std::int32_t written = uidna_nameToASCII_UTF8(
      to_ascii, domain.data(), static_cast<std::int32_t>(domain.size()), out.data(),
      static_cast<std::int32_t>(out.size()), &ascii_info, &status);
  // Closed before the results are examined, so that none of the returns below leaks the handle.
  uidna_close(to_ascii);
  // Hyphen placement and DNS lengths are not checked by browsers.
  constexpr std::uint32_t kIgnored = UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN |
                                     UIDNA_ERROR_HYPHEN_3_4 | UIDNA_ERROR_EMPTY_LABEL |
                                     UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG;
  // ICU reports problems with the name itself in the info struct and leaves `status` for failures
  // of the call, so both have to be checked.
  if (U_FAILURE(status) || (ascii_info.errors & ~kIgnored) != 0 || written <= 0) {
    return failure(std::string(kInvalidHost));
  }
  out.resize(static_cast<std::size_t>(written));
  return out;
}

// A host in its serialised form, with the brackets included for IPv6. At most one of the two flags
// is set.
struct ParsedHost {
  std::string text;
  bool ipv4 = false;
  bool ipv6 = false;
};

Result<ParsedHost> parse_host(std::string_view input) {
  if (input.starts_with('[')) {
    if (!input.ends_with(']')) return failure(std::string(kInvalidIpv6Address));
    auto pieces = QV_TRY(parse_ipv6(input.substr(1, input.size() - 2)));
    return ParsedHost{serialise_ipv6(pieces), false, true};
  }
  // Escapes are decoded before the name is mapped, so "ex%61mple.com" and "example.com" become the
  // same host.
  const std::string decoded = support::percent_decode(input);
  std::string ascii = QV_TRY(domain_to_ascii(decoded));
  if (ascii.empty()) return failure(std::string(kInvalidHost));
  // This check has to follow decoding and mapping, since either can bring in a delimiter: "a%2Fb"
  // contains a slash only by now. A percent sign left over from a doubly escaped name is refused
  // too.
  for (char c : ascii) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b == 0x7F ||
        std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos) {
      return failure(std::string(kInvalidHost));
    }
  }
  // The test runs on the mapped name, so digits that UTS #46 maps to ASCII, such as full-width
  // ones, are read as IPv4 as well.
  if (ends_in_number(ascii)) return ParsedHost{QV_TRY(parse_ipv4(ascii)), true, false};
  return ParsedHost{std::move(ascii), false, false};
}

bool is_single_dot(std::string_view segment) {
  return segment == "." || segment == "%2e" || segment == "%2E";
}

bool is_double_dot(std::string_view segment) {
  // The lengths are those of "..", of one dot written as "%2e", and of both written so; other
  // segments are turned away without a copy.
  if (segment.size() != 2 && segment.size() != 4 && segment.size() != 6) return false;
  std::string lowered(segment);
  for (char& c : lowered) c = lower(c);
  return lowered == ".." || lowered == ".%2e" || lowered == "%2e." || lowered == "%2e%2e";
}

// Appends the segments of `input` to the segment list, resolving dot segments.
void parse_path(std::string_view input, std::vector<std::string>& segments) {
  std::size_t start = 0;
  while (true) {
    std::size_t end = start;
    while (end < input.size() && !is_slash(input[end])) ++end;
    const std::string_view segment = input.substr(start, end - start);
    const bool last = end >= input.size();
    if (is_double_dot(segment)) {
      // Going up from the root stays at the root, so "/../a" becomes "/a".
      if (!segments.empty()) segments.pop_back();
      // A dot segment at the end leaves an empty segment, which keeps the closing slash: "/a/b/.."
      // becomes "/a/".
      if (last) segments.emplace_back();
    } else if (is_single_dot(segment)) {
      if (last) segments.emplace_back();
    } else {
      segments.push_back(percent_encode(segment, EncodeSet::path));
    }
    if (last) break;
    start = end + 1;
  }
}

// The counterpart of join_path: "/a/" gives "a" and an empty segment, and joining them gives "/a/"
// again. An empty path and "/" both give one empty segment.
std::vector<std::string> split_path(std::string_view path) {
  std::vector<std::string> segments;
  if (path.starts_with('/')) path.remove_prefix(1);
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    segments.emplace_back(
        path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return segments;
}

std::string join_path(const std::vector<std::string>& segments) {
  std::string path;
  for (const std::string& segment : segments) path += "/" + segment;
  return path.empty() ? "/" : path;
}

// The part after the host: path, query and fragment, resolved on the given segments.
void parse_path_query_fragment(std::string_view rest, Url& url, std::vector<std::string> segments,
                               bool replace_path) {
  // A missing mark is npos, the largest value, so the minimum below is the nearer mark, or the
  // whole text when neither is there.
  const std::size_t query_at = rest.find('?');
  const std::size_t fragment_at = rest.find('#');
  const std::size_t path_end = std::min(query_at, fragment_at);
  const std::string_view path_part = rest.substr(0, path_end);
  if (replace_path || !path_part.empty()) {
    std::string_view body = path_part;
    // A leading slash discards the base segments. Otherwise only the last one goes, as it names
    // the base document: "c" against "/a/b" gives "/a/c". Base segments are already encoded and do
    // not pass through parse_path again.
    if (!body.empty() && is_slash(body.front())) {
      segments.clear();
      body.remove_prefix(1);
    } else if (!segments.empty()) {
      segments.pop_back();
    }
    parse_path(body, segments);
    url.path = join_path(segments);
  } else {
    url.path = join_path(segments);
  }
  // A question mark after the "#" is part of the fragment and starts no query.
  if (query_at != std::string_view::npos && query_at < fragment_at) {
    const std::string_view query = rest.substr(query_at + 1, fragment_at == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : fragment_at - query_at - 1);
    url.query = percent_encode(query, EncodeSet::special_query);
  }
  if (fragment_at != std::string_view::npos) {
    url.fragment = percent_encode(rest.substr(fragment_at + 1), EncodeSet::fragment);
  }
}

// Authority and everything after it, for a special scheme.
Result<Url> parse_authority(std::string scheme, std::string_view rest) {
  Url url;
  url.scheme = std::move(scheme);
  while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  std::size_t authority_end = 0;
  while (authority_end < rest.size() && !is_slash(rest[authority_end]) &&
         rest[authority_end] != '?' && rest[authority_end] != '#') {
    ++authority_end;
  }
  std::string_view authority = rest.substr(0, authority_end);
  // The last "@" ends the credentials, so in "a@b@host" the user name is "a@b", stored as "a%40b".
  // The first colon then splits off the password, and further colons in it are encoded.
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userinfo = authority.substr(0, at);
    const std::size_t colon = userinfo.find(':');
    url.username = percent_encode(userinfo.substr(0, colon), EncodeSet::userinfo);
    if (colon != std::string_view::npos) {
      url.password = percent_encode(userinfo.substr(colon + 1), EncodeSet::userinfo);
    }
    authority.remove_prefix(at + 1);
  }
  std::string_view host_text = authority;
  std::string_view port_text;
  // Colons within the brackets of an IPv6 host do not start a port: "[::1]:8080" splits only at
  // the last one.
  bool inside_brackets = false;
  for (std::size_t i = 0; i < authority.size(); ++i) {
    if (authority[i] == '[') inside_brackets = true;
    if (authority[i] == ']') inside_brackets = false;
    if (authority[i] == ':' && !inside_brackets) {
      host_text = authority.substr(0, i);
      port_text = authority.substr(i + 1);
      break;
    }
  }
  if (host_text.empty()) return failure(std::string(kInvalidHost));
  ParsedHost host = QV_TRY(parse_host(host_text));
  url.host = std::move(host.text);
  url.host_is_ipv4 = host.ipv4;
  url.host_is_ipv6 = host.ipv6;
  // A colon with nothing after it, as in "host:", is accepted and means no port.
  if (!port_text.empty()) {
    if (!std::all_of(port_text.begin(), port_text.end(), is_digit))
      return failure(std::string(kInvalidPort));
    long port = 0;
    for (char c : port_text) {
      port = port * 10 + (c - '0');
      // Tested after each digit so that a long run of digits cannot overflow, while leading zeros
      // remain allowed.
      if (port > 65535) return failure(std::string(kInvalidPort));
    }
    if (port != default_port(url.scheme)) url.port = static_cast<int>(port);
  }
  parse_path_query_fragment(rest.substr(authority_end), url, {}, true);
  return url;
}

}  // namespace

std::string Url::href() const {
  if (!special) return scheme + ":" + opaque;
  std::string out = scheme + "://";
  // A password without a user name is still written, as ":secret@" before the host.
  if (!username.empty() || !password.empty()) {
    out += username;
    if (!password.empty()) out += ":" + password;
    out += "@";
  }
  out += host;
  if (port) out += ":" + std::to_string(*port);
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

Result<Url> parse_url(std::string_view raw_input, const Url* base) {
  const std::string input = clean_input(raw_input);
  const std::string_view text = input;
  std::size_t colon = std::string_view::npos;
  if (!text.empty() && is_alpha(text[0])) {
    std::size_t i = 1;
    // The scan stops at the first character that cannot be in a scheme, so "a/b:c" has none and is
    // read as a relative path.
    while (i < text.size() && (is_alpha(text[i]) || is_digit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.')) {
      ++i;
    }
    if (i < text.size() && text[i] == ':') colon = i;
  }
  if (colon != std::string_view::npos) {
    std::string scheme(text.substr(0, colon));
    for (char& c : scheme) c = lower(c);
    const std::string_view rest = text.substr(colon + 1);
    if (!is_special(scheme)) {
      Url url;
      url.special = false;
      url.scheme = std::move(scheme);
      url.opaque = std::string(rest);
      url.path.clear();
      return url;
    }
    // "http:page" against an http base is relative to it.
    if (base != nullptr && base->special && base->scheme == scheme &&
        (rest.empty() || !is_slash(rest.front()))) {
      return parse_url(rest, base);
    }
    return parse_authority(std::move(scheme), rest);
  }
  if (base == nullptr || !base->special) return failure(std::string(kRelativeUrlWithoutBase));
  if (text.size() >= 2 && is_slash(text[0]) && is_slash(text[1])) {
    return parse_authority(base->scheme, text);
  }
  // The copy supplies scheme, credentials, host and port. Query and fragment are cleared first
  // because parse_path_query_fragment sets them only when the reference has its own.
  Url url = *base;
  url.query.reset();
  url.fragment.reset();
  if (text.empty()) {
    // An empty reference keeps the base's query but not its fragment.
    url.query = base->query;
    return url;
  }
  if (text.front() == '?' || text.front() == '#') {
    // A reference with only a fragment keeps the base's query, so that is put in front: "#x" on
    // "/a?q=1" is parsed as "?q=1#x". The stored query is already encoded and passes through
    // unchanged.
    const std::string keep_query = text.front() == '#' && base->query ? "?" + *base->query : "";
    const std::string rebuilt = keep_query + input;
    parse_path_query_fragment(rebuilt, url, split_path(base->path), false);
    return url;
  }
  parse_path_query_fragment(text, url, split_path(base->path), true);
  return url;
}

}  // namespace qv::url
