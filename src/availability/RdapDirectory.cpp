// SPDX-License-Identifier: MIT
#include "RdapDirectory.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "HttpSession.h"

namespace velmoro {

RdapDirectory::RdapDirectory(const CheckSettings& settings)
    : settings_(settings), bases_(settings.Bases) {}

std::optional<std::string> RdapDirectory::BaseFor(std::string_view tld, const std::stop_token& stop,
                                                  const Notice& notice) {
  if (auto base = bases_.BaseFor(tld)) return base;
  if (fetched_ || settings_.BootstrapUrl.empty()) return std::nullopt;
  fetched_ = true;
  std::string json;
  if (!ReadCopy(json)) {
    const std::string failure = Fetch(stop, json);
    if (!failure.empty()) {
      if (!stop.stop_requested()) {
        notice("Cannot fetch the RDAP bootstrap " + settings_.BootstrapUrl + ": " + failure +
               "; TLDs without a built-in RDAP server stay unknown");
      }
      return std::nullopt;
    }
    WriteCopy(json);
  }
  return bases_.BaseFor(tld);
}

std::string RdapDirectory::Fetch(const std::stop_token& stop, std::string& json) {
  // The IANA file is some tens of kilobytes; the whole limit only keeps a wrong URL from filling
  // memory.
  NetworkLimits limits = settings_.Limits;
  limits.AnswerBytes = NetworkLimits().AnswerBytes;
  HttpSession session(settings_.Proxy, limits, settings_.Resolver);
  const HttpReply reply = session.Get(settings_.BootstrapUrl, stop);
  if (reply.Failure) return FailureDetail(*reply.Failure);
  if (reply.Status != 200) return "HTTP " + std::to_string(reply.Status);
  try {
    bases_.AddBootstrap(reply.Body);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  json = reply.Body;
  return {};
}

// The copy is the URL on its first line, then the file as it came.
bool RdapDirectory::ReadCopy(std::string& json) {
  if (settings_.BootstrapCopy.empty()) return false;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(settings_.BootstrapCopy, error);
  if (error || std::filesystem::file_time_type::clock::now() - written > kKeepCopy) return false;
  std::ifstream in(settings_.BootstrapCopy, std::ios::binary);
  std::string url;
  if (!std::getline(in, url) || url != settings_.BootstrapUrl) return false;
  json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  try {
    bases_.AddBootstrap(json);  // nothing is added unless the whole file reads
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

void RdapDirectory::WriteCopy(const std::string& json) const {
  if (settings_.BootstrapCopy.empty()) return;
  // A copy that cannot be written costs only the next run a fetch; the folder is the verdict
  // cache's, which made it.
  const std::string temporary = settings_.BootstrapCopy + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << settings_.BootstrapUrl << '\n' << json;
    if (!out.flush()) return;
  }
  std::error_code error;
  std::filesystem::rename(temporary, settings_.BootstrapCopy, error);
  if (error) std::filesystem::remove(temporary, error);
}

std::optional<std::string> UseBootstrap(CheckSettings& settings, const std::string& fileOrUrl) {
  if (LooksLikeHttpUrl(fileOrUrl)) {
    if (auto problem = RdapUrlProblem(fileOrUrl, "RDAP bootstrap URL")) return problem;
    settings.BootstrapUrl = fileOrUrl;
    return std::nullopt;
  }
  try {
    AddBootstrapFile(settings.Bases, fileOrUrl);
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return std::nullopt;
}

}  // namespace velmoro
