// SPDX-License-Identifier: MIT
#include "CheckConfig.h"

#include <algorithm>

#include "DomainName.h"
#include "RdapDirectory.h"
#include "ServerAddress.h"
#include "WhoisServer.h"

namespace {

// Every key these functions read or write sits under this prefix.
const QString kGroup = QStringLiteral("Check/");

}  // namespace

// Each key falls back to the value a fresh CheckConfig already holds, so missing keys keep the
// defaults; Jobs is clamped to 1..64 and Rate to 0..1000, so a stored Jobs of 100 reads as 64 and
// 0 as 1.
CheckConfig CheckConfig::Read(const QSettings& settings) {
  CheckConfig config;
  const auto text = [&](const char* key, QString& value) {
    value = settings.value(kGroup + QLatin1String(key), value).toString();
  };
  text("Tlds", config.Tlds);
  text("Source", config.Source);
  config.Jobs = std::clamp(settings.value(kGroup + "Jobs", config.Jobs).toInt(), 1, 64);
  config.Rate = std::clamp(settings.value(kGroup + "Rate", config.Rate).toDouble(), 0.0, 1000.0);
  config.Cache = settings.value(kGroup + "Cache", config.Cache).toBool();
  text("RdapBase", config.RdapBase);
  text("RdapBootstrap", config.RdapBootstrap);
  text("WhoisServer", config.WhoisServer);
  return config;
}

void CheckConfig::Write(QSettings& settings) const {
  settings.setValue(kGroup + "Tlds", Tlds);
  settings.setValue(kGroup + "Source", Source);
  settings.setValue(kGroup + "Jobs", Jobs);
  settings.setValue(kGroup + "Rate", Rate);
  settings.setValue(kGroup + "Cache", Cache);
  settings.setValue(kGroup + "RdapBase", RdapBase);
  settings.setValue(kGroup + "RdapBootstrap", RdapBootstrap);
  settings.setValue(kGroup + "WhoisServer", WhoisServer);
}

// Splits on commas and trims each part; a single part that TldToCheck rejects rejects the whole
// list, and repeats are dropped, keeping first order. A split always yields at least one part, so
// any list returned is non-empty.
std::optional<std::vector<std::string>> TldsOf(const QString& list) {
  std::vector<std::string> tlds;
  for (const QString& part : list.split(QLatin1Char(','))) {
    const auto tld = velmoro::TldToCheck(part.trimmed().toStdString());
    if (!tld) return std::nullopt;
    if (std::find(tlds.begin(), tlds.end(), *tld) == tlds.end()) tlds.push_back(*tld);
  }
  return tlds;
}

// Checks the fields in order and returns the first problem as text; otherwise returns the filled
// check.
std::variant<PreparedCheck, std::string> PrepareCheck(const CheckConfig& config,
                                                      const velmoro::SocksInfo& connection) {
  PreparedCheck check;
  auto tlds = TldsOf(config.Tlds);
  if (!tlds) return "TLDs: expected TLDs such as com or com,net";
  check.Tlds = std::move(*tlds);
  velmoro::CheckRun& run = check.Run;
  run.Jobs = config.Jobs;
  run.Rate = config.Rate;
  // Safe to take front because TldsOf never returns an empty list.
  run.Tld = check.Tlds.front();
  velmoro::CheckSettings& settings = run.Settings;
  // Matched case-insensitively; "auto" leaves Sources as it is.
  const QString source = config.Source.toLower();
  if (source == QLatin1String("rdap")) {
    settings.Sources = velmoro::CheckSources::Rdap;
  } else if (source == QLatin1String("whois")) {
    settings.Sources = velmoro::CheckSources::Whois;
  } else if (source != QLatin1String("auto")) {
    return "Source: expected auto, rdap or whois";
  }
  settings.Proxy = connection;
  if (!config.WhoisServer.isEmpty()) {
    const auto server =
        velmoro::SplitHostAndPort(config.WhoisServer.toStdString(), velmoro::kDefaultWhoisPort);
    // The port is checked against 1..65535 before it is narrowed to 16 bits, so an out-of-range
    // port becomes an error, not a wrapped value.
    if (!server || server->Port < 1 || server->Port > 65535) {
      return "WHOIS server: expected HOST:PORT";
    }
    settings.WhoisServer =
        velmoro::WhoisServerAddress{server->Host, static_cast<std::uint16_t>(server->Port)};
  }
  settings.Resolver = velmoro::ResolverSettingsFromEnvironment();
  // The rules and words of velmoro-cli check's --rdap-bootstrap and --rdap-base.
  if (!config.RdapBootstrap.isEmpty()) {
    const std::string bootstrap = config.RdapBootstrap.toStdString();
    if (const auto problem = velmoro::UseBootstrap(settings, bootstrap)) {
      // The "RDAP bootstrap: " prefix is added only when the value looks like an HTTP URL.
      return velmoro::LooksLikeHttpUrl(bootstrap) ? "RDAP bootstrap: " + *problem : *problem;
    }
  }
  if (!config.RdapBase.isEmpty()) {
    const std::string base = config.RdapBase.toStdString();
    if (const auto problem = velmoro::RdapUrlProblem(base)) return "RDAP base: " + *problem;
    settings.Bases.UseForEveryTld(base);
  }
  // A cache that cannot be opened does not stop the check: the run goes on with run.Cache unset
  // and the reason in Notice.
  if (config.Cache) {
    try {
      check.Cache = std::make_unique<velmoro::VerdictCache>(velmoro::DefaultCachePath());
      // run.Cache points at the object check.Cache owns; moving the unique_ptr keeps that address,
      // so the pointer holds as long as the PreparedCheck lives.
      run.Cache = check.Cache.get();
    } catch (const velmoro::CacheError& error) {
      check.Notice = std::string(error.what()) + "; going on without the cache";
    }
  }
  return check;
}
