/*
 * Decides whether an address may be fetched, once from its text and once from the socket address
 * about to be connected to. The text check, check_public_page_url, turns away local names and
 * literals without a lookup; check_connect_address then judges the numeric address. Both rely on
 * is_public_octets for IPv4 ranges, and IPv6 addresses that carry an IPv4 address are judged by it
 * as well. Nothing is cached between calls: the machine's name and interfaces are asked for when
 * needed.
 */
#include "jobs/public_address_guard.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace qv::jobs {
namespace {

std::optional<std::array<std::uint8_t, 4>> dotted_decimal(std::string_view host) {
  std::array<std::uint8_t, 4> octets{};
  std::size_t index = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part =
        host.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // The index test comes before the write into octets and keeps a fifth part out of the array.
    // Three digits at most keep the value at 999 or below, so it cannot overflow.
    if (index >= 4 || part.empty() || part.size() > 3) return std::nullopt;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return std::nullopt;
    octets[index++] = static_cast<std::uint8_t>(value);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (index != 4) return std::nullopt;
  return octets;
}

bool is_public_octets(const std::array<std::uint8_t, 4>& a) {
  if (a[0] == 0 || a[0] == 10 || a[0] == 127) return false;     // this network, private, loopback
  if (a[0] == 100 && a[1] >= 64 && a[1] <= 127) return false;   // shared address space
  if (a[0] == 169 && a[1] == 254) return false;                 // link-local
  if (a[0] == 172 && a[1] >= 16 && a[1] <= 31) return false;    // private
  if (a[0] == 192 && a[1] == 168) return false;                 // private
  if (a[0] == 192 && a[1] == 0 && a[2] == 0) return false;      // protocol assignments
  if (a[0] == 198 && (a[1] == 18 || a[1] == 19)) return false;  // benchmarking
  if (a[0] >= 224) return false;  // multicast, reserved and the broadcast address
  return true;
}

bool is_public_ipv6(const in6_addr& address) {
  const std::uint8_t* b = address.s6_addr;
  const auto zero_prefix = [b](int count) {
    for (int i = 0; i < count; ++i) {
      if (b[i] != 0) return false;
    }
    return true;
  };
  const auto embedded = [b] { return std::array<std::uint8_t, 4>{b[12], b[13], b[14], b[15]}; };
  if (zero_prefix(15) && (b[15] == 0 || b[15] == 1)) return false;  // unspecified, loopback
  // The mask keeps the top two bits of the second byte, so the range runs from fe80 to febf.
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return false;          // link-local
  // Dropping the lowest bit covers both halves of the range, first bytes FC and FD.
  if ((b[0] & 0xFE) == 0xFC) return false;                          // unique-local
  if (b[0] == 0xFF) return false;                                   // multicast
  if (zero_prefix(10) && b[10] == 0xFF && b[11] == 0xFF) return is_public_octets(embedded());
  if (zero_prefix(12)) return is_public_octets(embedded());  // IPv4-compatible
  // NAT64, well-known and local-use prefixes, carry an IPv4 address in their last four bytes.
  const bool nat64 = b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B &&
                     (b[4] | b[5] | b[6] | b[7] | b[8] | b[9] | b[10] | b[11]) == 0;
  const bool nat64_local =
      b[0] == 0x00 && b[1] == 0x64 && b[2] == 0xFF && b[3] == 0x9B && b[4] == 0x00 && b[5] == 0x01;
  if (nat64 || nat64_local) return is_public_octets(embedded());
  return true;
}

struct InterfaceListFreer {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

bool same_ipv4(const in_addr& a, const in_addr& b) { return a.s_addr == b.s_addr; }

// The IPv4 address an IPv6 address carries when it is the mapped form of one.
std::optional<in_addr> mapped_ipv4(const in6_addr& address) {
  if (!IN6_IS_ADDR_V4MAPPED(&address)) return std::nullopt;
  in_addr v4{};
  std::memcpy(&v4.s_addr, address.s6_addr + 12, 4);
  return v4;
}

// Whether the address is one of this machine's own, read afresh at every check: interfaces come
// and go while the program runs (a tunnel, a hotspot), and a service bound to one of them is this
// machine's even where the address itself is public. A list that cannot be read counts as a
// match, so the guard never lets an address through unchecked.
bool is_own_interface_address(const sockaddr& address) {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) return true;
  const std::unique_ptr<ifaddrs, InterfaceListFreer> list(raw);
  // A mapped IPv6 address sets both values, so ::ffff:a.b.c.d is also compared with the
  // interfaces' IPv4 entries, where the system lists that address in its plain form.
  std::optional<in_addr> wanted_v4;
  const in6_addr* wanted_v6 = nullptr;
  if (address.sa_family == AF_INET) {
    wanted_v4 = reinterpret_cast<const sockaddr_in&>(address).sin_addr;
  } else if (address.sa_family == AF_INET6) {
    wanted_v6 = &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr;
    wanted_v4 = mapped_ipv4(*wanted_v6);
  }
  for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
    // getifaddrs may list an interface that has no address.
    if (entry->ifa_addr == nullptr) continue;
    if (entry->ifa_addr->sa_family == AF_INET && wanted_v4 &&
        same_ipv4(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, *wanted_v4)) {
      return true;
    }
    if (entry->ifa_addr->sa_family == AF_INET6 && wanted_v6 &&
        IN6_ARE_ADDR_EQUAL(&reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr,
                           wanted_v6)) {
      return true;
    }
  }
  return false;
}

// Makes spellings of one name compare equal: "LocalHost." becomes "localhost", so a trailing dot
// or capitals do not slip past the name checks. A host of nothing but dots becomes empty.
std::string normalised_host(std::string_view host) {
  while (host.ends_with('.')) host.remove_suffix(1);
  std::string out(host);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string own_host_name() {
  // The array starts zeroed and its last byte is held back from the call, so the name is
  // terminated even when it is cut short.
  std::array<char, 256> name{};
  if (gethostname(name.data(), name.size() - 1) != 0) return {};
  return normalised_host(name.data());
}

}  // namespace

// Tells numeric hosts from names and does not say whether they are usable. Any number of decimal
// parts counts, so "10.1" is a literal here and is then refused by is_public_ipv4, which wants
// four.
bool is_ip_literal_host(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    const std::string_view inner = host.substr(1, host.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (char c : inner) {
      const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex && c != ':' && c != '.') return false;
    }
    return true;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part =
        host.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool is_public_ipv4(std::string_view host) {
  const auto octets = dotted_decimal(host);
  return octets && is_public_octets(*octets);
}

Result<url::Url> check_public_page_url(const url::Url& address) {
  if (address.scheme != "http" && address.scheme != "https") {
    return failure(std::string(kMalformedPageUrl));
  }
  if (!address.username.empty() || !address.password.empty()) {
    return failure(std::string(kPageUrlWithLogin));
  }
  if (address.host.empty()) return failure(std::string(kMalformedPageUrl));
  // Used for the comparisons only; the address is returned with its host as it was given.
  const std::string host = normalised_host(address.host);
  const bool local_name = host == "localhost" || host.ends_with(".localhost") ||
                          host.ends_with(".local") || host.ends_with(".internal");
  if (local_name) return failure(std::string(kNotPublicPage));
  if (is_ip_literal_host(host)) {
    // Bracketed IPv6 literals are refused here whatever their range, since is_public_ipv4 reads
    // dotted decimals only. IPv6 addresses found by resolving a name are judged at connect time
    // instead.
    if (!is_public_ipv4(host)) return failure(std::string(kNotPublicPage));
    return address;
  }
  // A name without a dot is looked up in the local search domains; this machine's own name
  // reaches its own services.
  if (host.find('.') == std::string::npos || host == own_host_name()) {
    return failure(std::string(kNotPublicPage));
  }
  return address;
}

Result<url::Url> check_public_page_url(std::string_view text) {
  auto parsed = url::parse_url(text);
  if (!parsed) return failure(std::string(kMalformedPageUrl));
  return check_public_page_url(*parsed);
}

Status check_connect_address(const sockaddr& address) {
  // Stays false for an address family other than IPv4 and IPv6, so such a socket is refused.
  bool allowed = false;
  if (address.sa_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    // The address is stored in network byte order, so its bytes in memory are already the octets
    // in written order, whatever the machine's own byte order.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&v4.sin_addr.s_addr);
    allowed = is_public_octets({bytes[0], bytes[1], bytes[2], bytes[3]});
  } else if (address.sa_family == AF_INET6) {
    allowed = is_public_ipv6(reinterpret_cast<const sockaddr_in6&>(address).sin6_addr);
  }
  // The interface list is read only for an address that passed the range check. It can still
  // refuse a public address, when that address is one of this machine's own.
  if (!allowed || is_own_interface_address(address)) return failure(std::string(kNotPublicPage));
  return {};
}

}  // namespace qv::jobs
