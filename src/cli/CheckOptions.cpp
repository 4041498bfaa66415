// SPDX-License-Identifier: MIT
#include "CheckOptions.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "AsciiText.h"
#include "DomainName.h"
#include "Failure.h"
#include "NameFilter.h"
#include "NumberOption.h"
#include "RdapDirectory.h"
#include "ServerAddress.h"
#include "ServerUrl.h"
#include "Utf8Path.h"
#include "WhoisServer.h"

namespace velmoro::cli {

// Each comma-separated piece goes through TldToCheck, and a single bad piece rejects the whole
// list. Repeats are dropped and first-seen order is kept, so "com,net,com" gives {com, net} and
// front() is the first TLD listed.
std::optional<std::vector<std::string>> SplitTlds(const std::string& list) {
  std::vector<std::string> tlds;
  std::size_t start = 0;
  for (;;) {
    const auto comma = list.find(',', start);
    // Without a comma the count is npos, so substr takes the rest of the string as the last piece.
    const auto tld =
        TldToCheck(list.substr(start, comma == std::string::npos ? comma : comma - start));
    if (!tld) return std::nullopt;
    if (std::find(tlds.begin(), tlds.end(), *tld) == tlds.end()) tlds.push_back(*tld);
    if (comma == std::string::npos) return tlds;
    start = comma + 1;
  }
}

// Each option writes straight into a field of options, and the text shown as a default is that
// field's value at the time of the call.
void AddCheckOptions(CLI::App& command, CheckOptions& options, TldOption tld) {
  command
      .add_option("--tld", options.Tld,
                  tld == TldOption::EveryName
                      ? "TLDs to try each name on, comma-separated"
                      : "TLD for names without a dot; a comma-separated list checks each such "
                        "name on each")
      ->option_text("TLD[,TLD...] (default: " + options.Tld + ")")
      ->check([tld](const std::string& text) {
        // The check parses the list with the same SplitTlds that PrepareCheckRun and RunCheck
        // later dereference without testing, so accepting text here is what makes those
        // dereferences hold.
        const auto tlds = SplitTlds(text);
        if (!tlds) return std::string("expected TLDs such as com or com,net");
        if (tld == TldOption::EveryName) {
          // Every name tried on an unlisted TLD would only come out invalid.
          for (const std::string& each : *tlds) {
            if (!IsKnownTld(each)) return "no such TLD: " + each;
          }
        }
        return std::string();
      });
  // With ignore_case, "RDAP" maps to Rdap, and any word outside the map is rejected during
  // parsing.
  const std::map<std::string, CheckSources> sources{
      {"auto", CheckSources::Auto}, {"rdap", CheckSources::Rdap}, {"whois", CheckSources::Whois}};
  command
      .add_option("--source", options.Sources,
                  "Where verdicts come from: auto (RDAP, then WHOIS when RDAP gives none), rdap "
                  "or whois")
      ->transform(CLI::CheckedTransformer(sources, CLI::ignore_case))
      ->option_text("auto|rdap|whois (default: auto)");
  // A login in a URL would be shown in details, kept in the cache and sent to the server.
  const auto noLogin = [](std::string_view what) {
    // Text that is not an http(s) URL, such as a bootstrap file path, passes here, and so does a
    // URL that ParseServerUrl cannot read; UseBootstrap and RdapUrlProblem judge those later.
    return [what](const std::string& url) {
      const auto server = LooksLikeHttpUrl(url) ? ParseServerUrl(url) : std::nullopt;
      return server && server->HasLogin
                 ? "an " + std::string(what) + " must not hold a user or password"
                 : std::string();
    };
  };
  command
      .add_option("--rdap-base", options.RdapBase,
                  "RDAP base URL for every TLD (default: the registries' own)")
      ->check(noLogin("RDAP base URL"));
  command
      .add_option("--rdap-bootstrap", options.RdapBootstrap,
                  "RDAP bootstrap (IANA dns.json form) as a file or an http(s) URL, for TLDs "
                  "other than com and net (default: " +
                      std::string(kIanaRdapBootstrap) + ", kept for a day)")
      ->check(noLogin("RDAP bootstrap URL"));
  command
      .add_option("--known-taken", options.KnownTaken,
                  "A registered DOMAIN that confirms a server knows its TLD, instead of "
                  "example.com, example.net, example.org or nic.TLD (repeatable)")
      ->check([](const std::string& text) {
        // Requiring a dot refuses a bare label, which would otherwise be checked against the com
        // default given here.
        return text.find('.') != std::string::npos && DomainToCheck(text, "com").Domain
                   ? std::string()
                   : std::string("expected a domain such as nic.io");
      });
  command
      .add_option("--server", options.Server,
                  "WHOIS server as HOST[:PORT] for every TLD (default: " +
                      std::string(kDefaultWhoisServer) + ":" + std::to_string(kDefaultWhoisPort) +
                      " for com and net)")
      ->check([](const std::string& text) {
        // PrepareCheckRun dereferences SplitHostAndPort on this same text, so only text that
        // parses is let through.
        return SplitHostAndPort(text, kDefaultWhoisPort) ? std::string() : "expected HOST[:PORT]";
      });
  AddProxyOptions(command, options.Proxy,
                  "SOCKS proxy for RDAP and WHOIS as socks4://HOST:PORT, socks4a://HOST:PORT or "
                  "socks5://HOST:PORT");
  // AddNumberOption enforces the bounds: 0 to 100 retries, 1 to 64 jobs, and 0 to 1000 queries a
  // second, where 0 turns the limit off.
  AddNumberOption(command, "--retries", options.Retries,
                  "How often a rate-limited RDAP query is retried", 0, 100);
  AddNumberOption(command, "--jobs", options.Jobs, "Queries at once", 1, 64);
  AddNumberOption(command, "--rate", options.Rate,
                  "Most queries to one server in any one second, evenly spaced (0: no limit)", 0.0,
                  1000.0);
  const std::map<std::string, VerdictFormat> formats{
      {"text", VerdictFormat::Text}, {"jsonl", VerdictFormat::Jsonl}, {"csv", VerdictFormat::Csv}};
  command.add_option("--format", options.Format, "Output: text, jsonl or csv")
      ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case))
      ->option_text("text|jsonl|csv (default: text)");
  command.add_option("--cache", options.CacheFile,
                     "Cache of taken verdicts (default: $XDG_CACHE_HOME/velmoro/verdicts.sqlite3)");
  // When both are given, --no-cache wins, because PrepareCheckRun skips the cache whenever NoCache
  // is set.
  command.add_flag("--no-cache", options.NoCache, "Use no cache");
}

// run.Cache points into the VerdictCache that the caller's unique_ptr owns, so the caller must
// keep cache alive for as long as the run is used.
std::optional<CheckRun> PrepareCheckRun(const CheckOptions& options,
                                        std::unique_ptr<VerdictCache>& cache, std::FILE* err) {
  CheckRun run;
  run.Jobs = options.Jobs;
  run.Rate = options.Rate;
  // This dereference relies on --tld having passed its check, or on the "com" default.
  run.Tld = SplitTlds(options.Tld)->front();
  CheckSettings& settings = run.Settings;
  settings.Sources = options.Sources;
  settings.Retries = options.Retries;
  // A proxy is set only when WithLogin yields one; otherwise settings keep their own default.
  if (auto proxy = options.Proxy.WithLogin()) settings.Proxy = *proxy;
  if (!options.Server.empty()) {
    const auto server = *SplitHostAndPort(options.Server, kDefaultWhoisPort);
    settings.WhoisServer = WhoisServerAddress{server.Host, static_cast<std::uint16_t>(server.Port)};
  }
  for (const std::string& name : options.KnownTaken) {
    // The key is the last label: "nic.io" is stored as KnownTaken["io"] = "nic.io", and a later
    // domain on the same TLD replaces it.
    const std::string domain = *DomainToCheck(name, "com").Domain;
    settings.KnownTaken[domain.substr(domain.rfind('.') + 1)] = domain;
  }
  settings.Resolver = ResolverSettingsFromEnvironment();
  if (options.RdapBootstrap.empty()) {
    settings.BootstrapUrl = kIanaRdapBootstrap;
  } else if (const auto problem = UseBootstrap(settings, options.RdapBootstrap)) {
    // The message names its subject only when the bootstrap is a URL; a file's problem is reported
    // without one.
    Fail(err, LooksLikeHttpUrl(options.RdapBootstrap) ? options.RdapBootstrap : "", *problem);
    return std::nullopt;
  }
  if (!options.RdapBase.empty()) {
    if (const auto problem = RdapUrlProblem(options.RdapBase)) {
      Fail(err, options.RdapBase, *problem);
      return std::nullopt;
    }
    settings.Bases.UseForEveryTld(options.RdapBase);
  }

  // BootstrapCopy is set before the cache is opened, so it stays set even when VerdictCache
  // throws; with --no-cache it is never set.
  if (!options.NoCache) {
    try {
      const std::string path = options.CacheFile.empty() ? DefaultCachePath() : options.CacheFile;
      // Beside the verdict cache, whose folder the cache makes.
      settings.BootstrapCopy =
          Utf8FromPath(PathFromUtf8(path).parent_path() / "rdap-bootstrap.cache");
      cache = std::make_unique<VerdictCache>(path);
      run.Cache = cache.get();
    } catch (const CacheError& error) {
      // A CacheError leaves run.Cache unset and the run goes on; any other exception passes to the
      // caller.
      Fail(err, {}, std::string(error.what()) + "; going on without the cache");
    }
  }
  return run;
}

}  // namespace velmoro::cli
