// SPDX-License-Identifier: MIT
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "AvailabilityChecker.h"
#include "SocksInfo.h"
#include "VerdictCache.h"

// The window's [Check] settings: how listed names, found names and the shortlist are checked.
struct CheckConfig {
  QString Tlds = QStringLiteral("com");     // comma-separated
  QString Source = QStringLiteral("auto");  // auto, rdap or whois
  int Jobs = 4;
  double Rate = 4;  // queries to one server a second; 0: no limit
  bool Cache = true;
  QString RdapBase;       // empty: the registries' own
  QString RdapBootstrap;  // a dns.json file or an http(s) URL of one
  QString WhoisServer;    // HOST:PORT; empty: the registry's own

  static CheckConfig Read(const QSettings& settings);
  void Write(QSettings& settings) const;
};

// The TLDs of a comma-separated list, lower case, each once; nothing when one is not a label.
std::optional<std::vector<std::string>> TldsOf(const QString& list);

// A run ready to start, with the cache it uses.
struct PreparedCheck {
  velmoro::CheckRun Run;
  std::unique_ptr<velmoro::VerdictCache> Cache;
  std::vector<std::string> Tlds;
  // Said once to the person: the cache could not be opened and the run goes without it.
  std::string Notice;
};

// The run the settings describe, through the Who Is box's connection (direct or a SOCKS proxy,
// with its password from the keyring); or the person's text saying which setting is wrong.
std::variant<PreparedCheck, std::string> PrepareCheck(const CheckConfig& config,
                                                      const velmoro::SocksInfo& connection);
