// SPDX-License-Identifier: MIT
// ReadRdapReply on any body, RetryAfterDelay on any header value and RdapBases::AddBootstrap on
// any file. The first byte picks the HTTP status (mostly 200, where the body is read); the rest is
// the body, the Retry-After value and the bootstrap file alike. Beyond not crashing, the verdict
// must keep its promises: printable detail, taken only for a 200, and free only for a 404 whose
// body is empty or a JSON object.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "RdapBases.h"
#include "RdapVerdict.h"

namespace {

void Check(bool promise) {
  if (!promise) std::abort();
}

void ReadReply(std::uint8_t choice, const std::string& body) {
  constexpr long kStatuses[] = {200, 200, 200, 200, 404, 429, 301, 503};
  velmoro::HttpReply reply;
  reply.Status = kStatuses[choice % 8];
  reply.Body = body;
  reply.RetryAfter = body;
  const velmoro::RdapReading reading = velmoro::ReadRdapReply("example.com", reply);
  const velmoro::Verdict& verdict = reading.Result;
  Check(verdict.Domain == "example.com" && verdict.Source == velmoro::VerdictSource::Rdap);
  for (const char c : verdict.Detail) Check(c >= 0x20 && c < 0x7F);
  Check(verdict.Kind != velmoro::Availability::Taken || reply.Status == 200);
  if (verdict.Kind == velmoro::Availability::Free) {
    Check(reply.Status == 404);
    Check(body.empty() ||
          (body.find('{') != std::string::npos && body.find('}') != std::string::npos));
  }
  // An empty 404 is the plainest "not found" there is.
  if (reply.Status == 404 && body.empty()) Check(verdict.Kind == velmoro::Availability::Free);
  Check(reading.RetryIn.has_value() == (reply.Status == 429));

  const std::chrono::milliseconds delay =
      velmoro::RetryAfterDelay(body, std::chrono::system_clock::from_time_t(1700000000));
  Check(delay >= std::chrono::seconds(0) && delay <= std::chrono::seconds(30));
}

void ReadBootstrap(const std::string& json) {
  velmoro::RdapBases bases = velmoro::RdapBases::BuiltIn();
  try {
    bases.AddBootstrap(json);
  } catch (const std::runtime_error&) {
  }
  // Known bases stay; anything added is an https base ending in "/".
  Check(bases.BaseFor("com") == "https://rdap.verisign.com/com/v1/");
  for (const char* tld : {"org", "example", "test", ""}) {
    if (const auto base = bases.BaseFor(tld)) {
      Check(base->size() > 8 && base->back() == '/');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  ReadReply(data[0], rest);
  ReadBootstrap(rest);
  return 0;
}
