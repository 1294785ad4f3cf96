/*
 * Makes the session's token and decides whether a request may pass. The guard is built once from
 * the token and the bound address and port, and is only read after that. A request goes through
 * three checks in turn: its Host, its token and, for a change, its origin; the first that fails
 * gives the reason for the refusal.
 */
#include "Security.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace vantor_serve {

namespace {

// Compares without stopping at the first difference, so that timing tells nothing of a token.
bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Gathers the differing bits of every byte, so it stays 0 only when all bytes are equal.
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::string newSessionToken() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  // getrandom may deliver fewer bytes than asked for or be interrupted by a signal, so the loop
  // goes on from what is already filled.
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      throw std::runtime_error(std::string("cannot make a session token: ") + std::strerror(errno));
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  // High half first: the byte 0x3f becomes "3f", so 32 bytes give 64 characters.
  for (const unsigned char byte : bytes) {
    token += kHex[byte >> 4];
    token += kHex[byte & 15];
  }
  return token;
}

std::string hostWithPort(const std::string& address, int port) {
  // Only an IPv6 address contains a colon; the brackets keep its colons apart from the one before
  // the port.
  const bool ipv6 = address.find(':') != std::string::npos;
  return (ipv6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

bool isLoopback(const std::string& address) {
  return address == "localhost" || address == "::1" || address.starts_with("127.");
}

AccessGuard::AccessGuard(std::string token, const std::string& address, int port)
    : token_(std::move(token)),
      cookieName_("vantor_session_" + std::to_string(port)),
      hosts_{hostWithPort(address, port), hostWithPort("localhost", port)} {}

std::string AccessGuard::sessionCookie() const {
  // HttpOnly hides the cookie from scripts, and SameSite=Strict keeps browsers from sending it
  // with requests that other sites start.
  return cookieName_ + "=" + token_ + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string AccessGuard::pageAddress() const {
  return "http://" + hosts_.front() + "/?token=" + token_;
}

// Walks the pairs between semicolons. In "a=1; vantor_session_8765=ab" the second pair is trimmed
// of its space, matches the name and gives "ab".
std::optional<std::string> AccessGuard::cookieToken(const std::string& cookie) const {
  std::string_view rest = cookie;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find(';'), rest.size());
    const std::string_view pair = trimmed(rest.substr(0, end));
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == cookieName_)
      return std::string(pair.substr(equals + 1));
    // The last pair has no semicolon after it, so the step is capped at what remains.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return std::nullopt;
}

// The first source present decides alone: a wrong token in the query is refused even when the
// cookie holds the right one.
bool AccessGuard::carriesToken(const RequestFacts& request) const {
  if (request.queryToken) return sameSecret(*request.queryToken, token_);
  if (!request.tokenHeader.empty()) return sameSecret(request.tokenHeader, token_);
  const std::optional<std::string> fromCookie = cookieToken(request.cookie);
  return fromCookie && sameSecret(*fromCookie, token_);
}

std::optional<std::string> AccessGuard::refusal(const RequestFacts& request) const {
  if (std::ranges::find(hosts_, request.host) == hosts_.end())
    return "the Host header '" + request.host + "' does not name this server (" + hosts_.front() +
           " or " + hosts_.back() + ")";
  if (!carriesToken(request))
    return "this request does not carry the session's token: open the address vantor serve "
           "printed";
  const bool change = request.method != "GET" && request.method != "HEAD";
  if (!change) return std::nullopt;
  // A page of another site can make a browser send the cookie; it cannot set the header, and
  // the browser names its origin.
  if (request.origin.empty() && !request.tokenHeader.empty()) return std::nullopt;
  // An origin that is present must match even when the token header is there, and a change with
  // neither is refused here.
  if (std::ranges::none_of(
          hosts_, [&](const std::string& host) { return request.origin == "http://" + host; }))
    return "a change must come from this server's page, not from origin '" + request.origin + "'";
  return std::nullopt;
}

}  // namespace vantor_serve
