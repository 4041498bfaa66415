// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DomainName.h"
#include "WhoisVerdict.h"

namespace velmoro {
namespace {

constexpr const char* kNotADomain = "not a valid domain name";

struct NameCase {
  std::string Name;
  std::string Tld;
  std::optional<std::string> Domain;
  // Why there is no domain.
  std::string Invalid = kNotADomain;
};

std::string Label(char letter, std::size_t length) { return std::string(length, letter); }

TEST(DomainToCheck, NamesAsTypedBecomeDomainsOrTheReasonThereIsNone) {
  const std::string label63 = Label('a', 63);
  // 3 labels of 63, one of 57, "com" and the dots: 253.
  const std::string long253 =
      label63 + "." + label63 + "." + label63 + "." + Label('b', 57) + ".com";
  const NameCase cases[] = {
      {"velmoro", "com", "velmoro.com"},
      {"VelMoro", "COM", "velmoro.com"},
      {"velmoro.net", "com", "velmoro.net"},
      {"Velmoro.CO.UK", "com", "velmoro.co.uk"},
      {"velmoro.ck", "com", std::nullopt, "a public suffix, not a name under one"},  // *.ck
      {"www.ck", "com", "www.ck"},                                                   // !www.ck
      {"x-1-y", "net", "x-1-y.net"},
      {"a--b", "com", "a--b.com"},
      {"velmoro", "xn--p1ai", "velmoro.xn--p1ai"},
      {"example.com.", "net", "example.com"},
      {label63, "com", label63 + ".com"},
      {"bücher", "com", "xn--bcher-kva.com"},
      {"BÜCHER.de", "com", "xn--bcher-kva.de"},
      {"例え", "jp", "xn--r8jz45g.jp"},
      {"例え.中国", "com", "xn--r8jz45g.xn--fiqs8s"},
      {"例え\u3002jp", "com", "xn--r8jz45g.jp"},  // an ideographic full stop is a dot
      {"faß.de", "com", "xn--fa-hia.de"},         // IDNA 2008 keeps the sharp s
      {"\uFF56\uFF45\uFF4C", "com", "vel.com"},   // full-width letters
      {"shop", "рф", "shop.xn--p1ai"},
      {"xn--bcher-kva", "com", "xn--bcher-kva.com"},

      {"", "com", std::nullopt},
      {"-ab", "com", std::nullopt},
      {"ab-", "com", std::nullopt},
      {"ab.-cd", "com", std::nullopt},
      {"a_b", "com", std::nullopt},
      {"a..b", "com", std::nullopt},
      {".ab", "com", std::nullopt},
      {"ab..", "com", std::nullopt},
      {"com.", "net", std::nullopt},
      {".", "com", std::nullopt},
      {Label('a', 64), "com", std::nullopt},
      {long253, "com", std::nullopt,
       "not a registrable domain: its registrable part is " + Label('b', 57) + ".com"},
      {"b" + long253, "com", std::nullopt, "longer than any domain name"},
      {Label('a', 1025), "com", std::nullopt, "longer than any domain name"},
      {Label('a', 63) + "." + Label('a', 64), "com", std::nullopt},
      {"ab c", "com", std::nullopt},
      {" abc", "com", std::nullopt},
      {"abc ", "com", std::nullopt},
      {"ab\x01"
       "c",
       "com", std::nullopt},
      {"ab\tc", "com", std::nullopt},
      {"ab/c", "com", std::nullopt},
      {std::string("ab\0c", 4), "com", std::nullopt},
      {std::string("b\xC3\xBC"
                   "ch\0er",
                   8),
       "com", std::nullopt},
      {"\xFF\xFE", "com", std::nullopt},
      {"b\xC3", "com", std::nullopt},      // UTF-8 cut short
      {"b\xC0\xAF", "com", std::nullopt},  // an overlong slash
      {"b\xC3\xBC"
       "cher\x01",
       "com", std::nullopt},
      {"\u2603", "com", std::nullopt},  // a snowman is no letter
      {"abc", "", std::nullopt},
      {"abc", "c_m", std::nullopt},
      {"abc", "co.uk", std::nullopt},
      {"abc", "-com", std::nullopt},
      {"abc", Label('c', 64), std::nullopt},
      {"abc", "\xFF", std::nullopt},

      // Names no registry sells, each with the reason.
      {"www.google.com", "com", std::nullopt,
       "not a registrable domain: its registrable part is google.com"},
      {"a.b.c.d.e.com", "com", std::nullopt,
       "not a registrable domain: its registrable part is e.com"},
      {"shop.velmoro.co.uk", "com", std::nullopt,
       "not a registrable domain: its registrable part is velmoro.co.uk"},
      {"my.blogspot.com", "com", std::nullopt,  // a private suffix is no registry's
       "not a registrable domain: its registrable part is blogspot.com"},
      {"co.uk", "com", std::nullopt, "a public suffix, not a name under one"},
      {"foo.123", "com", std::nullopt, "no such TLD"},
      {"foo.zzzz", "com", std::nullopt, "no such TLD"},
      {"foo", "zzzz", std::nullopt, "no such TLD"},
      {"例え.テスト", "com", std::nullopt, "no such TLD"},
      {"1.2.3.4", "com", std::nullopt, "an IP address, not a name"},
      {"1.2.3.4.", "com", std::nullopt, "an IP address, not a name"},
      {"::1", "com", std::nullopt, "an IP address, not a name"},
      {"xn--zz.com", "com", std::nullopt, "not a valid A-label"},
      {"xn--ls8h.com", "com", std::nullopt, "not a valid A-label"},  // a symbol, not a letter
      {"ab--cd.com", "com", std::nullopt, "hyphens in the 3rd and 4th place are reserved"},
      {"ab--cd", "com", std::nullopt, "hyphens in the 3rd and 4th place are reserved"},
      {"velmoro.ab--cd.com", "com", std::nullopt, "hyphens in the 3rd and 4th place are reserved"},
  };
  for (const NameCase& c : cases) {
    const NameReading reading = DomainToCheck(c.Name, c.Tld);
    const std::string invalid = c.Domain ? "" : c.Invalid;
    EXPECT_EQ(reading.Domain, c.Domain) << "name \"" << c.Name << "\" tld " << c.Tld;
    EXPECT_EQ(reading.Invalid, invalid) << "name \"" << c.Name << "\" tld " << c.Tld;
  }
}

TEST(DomainToCheck, TldOfANameWithADotIsLeftAlone) {
  // A broken tld setting matters only for the names it is given to.
  EXPECT_EQ(DomainToCheck("velmoro.net", "c_m").Domain, "velmoro.net");
}

TEST(IsKnownTld, OnlyTheListsTopLevelDomains) {
  for (const char* tld : {"com", "net", "uk", "de", "ck", "xn--p1ai"}) {
    EXPECT_TRUE(IsKnownTld(tld)) << tld;
  }
  for (const char* tld : {"zzzz", "123", "localhost", "co.uk", ""})
    EXPECT_FALSE(IsKnownTld(tld)) << tld;
}

TEST(TopLevelDomainOf, IsTheLastLabel) {
  EXPECT_EQ(TopLevelDomainOf("velmoro.com"), "com");
  EXPECT_EQ(TopLevelDomainOf("shop.velmoro.co.uk"), "uk");
  EXPECT_EQ(TopLevelDomainOf("xn--r8jz45g.xn--zckzah"), "xn--zckzah");
  EXPECT_EQ(TopLevelDomainOf("localhost"), "localhost");
}

struct WhoisCase {
  const char* What;
  std::string Answer;
  Availability Kind;
  std::string Detail;
  bool RateLimited = false;
};

const std::string kVerisignFree =
    "No match for \"EXAMPLE.COM\".\r\n"
    ">>> Last update of whois database: 2024-05-01T12:00:00Z <<<\r\n"
    "\r\n"
    "NOTICE: The expiration date displayed in this record is the date the\r\n"
    "registrar's sponsorship of the domain name registration in the registry is\r\n";

const std::string kVerisignRecord =
    "   Domain Name: EXAMPLE.COM\r\n"
    "   Registry Domain ID: 2336799_DOMAIN_COM-VRSN\r\n"
    "   Registrar WHOIS Server: whois.example.net\r\n"
    ">>> Last update of whois database: 2024-05-01T12:00:00Z <<<\r\n";

TEST(WhoisVerdictFor, ReadsOnlyTheRegistrysOwnWords) {
  const WhoisCase cases[] = {
      {"free", kVerisignFree, Availability::Free, "no match"},
      {"free, LF only", "No match for \"EXAMPLE.COM\".\n>>> Last update <<<\n", Availability::Free,
       "no match"},
      {"free, lower case", "No match for \"example.com\".", Availability::Free, "no match"},
      {"free, indented", "\t  No match for \"Example.Com\".  \r\n", Availability::Free, "no match"},
      {"free after a banner", "% Verisign\r\n\r\nNo match for \"EXAMPLE.COM\".\r\n",
       Availability::Free, "no match"},
      {"record", kVerisignRecord, Availability::Taken, "domain record"},
      {"record, other case and no space", "domain name:example.com\n", Availability::Taken,
       "domain record"},
      {"record, spaces after", "Domain Name:   EXAMPLE.COM  \t\r\n", Availability::Taken,
       "domain record"},
      {"record after other lines", "Registrar: X\nDomain Name: EXAMPLE.COM", Availability::Taken,
       "domain record"},

      {"another domain is free", "No match for \"EXAMPLE.NET\".\r\n", Availability::Unknown,
       "No match for \"EXAMPLE.NET\"."},
      {"a longer domain is free", "No match for \"MYEXAMPLE.COM\".", Availability::Unknown,
       "No match for \"MYEXAMPLE.COM\"."},
      {"no final dot", "No match for \"EXAMPLE.COM\"", Availability::Unknown,
       "No match for \"EXAMPLE.COM\""},
      {"no quotes", "No match for EXAMPLE.COM.", Availability::Unknown,
       "No match for EXAMPLE.COM."},
      {"words after", "No match for \"EXAMPLE.COM\". Try later", Availability::Unknown,
       "No match for \"EXAMPLE.COM\". Try later"},
      {"record of another domain", "Domain Name: EXAMPLE.COM.BR\r\n", Availability::Unknown,
       "Domain Name: EXAMPLE.COM.BR"},
      {"record with words after", "Domain Name: EXAMPLE.COM (pending)", Availability::Unknown,
       "Domain Name: EXAMPLE.COM (pending)"},
      {"record of a subdomain", "Domain Name: WWW.EXAMPLE.COM", Availability::Unknown,
       "Domain Name: WWW.EXAMPLE.COM"},
      {"rate limit", "WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS\r\n",
       Availability::Unknown,
       "rate limited: WHOIS LIMIT EXCEEDED - SEE WWW.PIR.ORG/WHOIS FOR DETAILS", true},
      {"first line after blank ones", "\r\n \r\n  % Quota exceeded  \r\nmore\r\n",
       Availability::Unknown, "rate limited: % Quota exceeded", true},
      {"limit text, then no match", "WHOIS LIMIT EXCEEDED\r\n" + kVerisignFree,
       Availability::Unknown, "rate limited: WHOIS LIMIT EXCEEDED", true},
      {"no match, then a limit text", kVerisignFree + "% Limit Exceeded for 127.0.0.1\r\n",
       Availability::Unknown, "rate limited: % Limit Exceeded for 127.0.0.1", true},
      {"record, then a refusal", kVerisignRecord + "Access denied.\n", Availability::Unknown,
       "rate limited: Access denied.", true},
      {"too many", "% Too many queries\nNo match for \"EXAMPLE.COM\".", Availability::Unknown,
       "rate limited: % Too many queries", true},
      {"try again", "Please TRY AGAIN later\n", Availability::Unknown,
       "rate limited: Please TRY AGAIN later", true},
      {"the first of two limit texts", "try again\nquota exceeded\n", Availability::Unknown,
       "rate limited: try again", true},
      {"empty", "", Availability::Unknown, "empty answer"},
      {"blank", " \t\r\n\r\n  \n", Availability::Unknown, "empty answer"},
      {"control bytes", "\x1B[2JNo match for \"EXAMPLE.COM\".\x07\r\n", Availability::Unknown,
       "\\x1B[2JNo match for \"EXAMPLE.COM\".\\x07"},
      {"inner NUL", std::string("No match for \"EXAMPLE.COM\0\".", 28), Availability::Unknown,
       "No match for \"EXAMPLE.COM\\x00\"."},
      {"a lone CR inside", "No match for \"EXAMPLE.COM\".\r\r\n", Availability::Unknown,
       "No match for \"EXAMPLE.COM\".\\x0D"},
      {"both free and taken", "No match for \"EXAMPLE.COM\".\nDomain Name: EXAMPLE.COM\n",
       Availability::Unknown, "answer says both free and taken"},
      {"both, record first", kVerisignRecord + kVerisignFree, Availability::Unknown,
       "answer says both free and taken"},
  };
  for (const WhoisCase& c : cases) {
    const WhoisReading reading = ReadWhoisAnswer("example.com", c.Answer);
    const Verdict& verdict = reading.Result;
    EXPECT_EQ(reading.RateLimited, c.RateLimited) << c.What;
    EXPECT_EQ(WhoisVerdictFor("example.com", c.Answer).Detail, c.Detail) << c.What;
    EXPECT_EQ(verdict.Kind, c.Kind) << c.What;
    EXPECT_EQ(verdict.Detail, c.Detail) << c.What;
    EXPECT_EQ(verdict.Domain, "example.com") << c.What;
    EXPECT_EQ(verdict.Source, VerdictSource::Whois) << c.What;
  }
}

TEST(WhoisVerdictFor, LongFirstLineIsCutAndEscaped) {
  const Verdict verdict = WhoisVerdictFor("example.com", std::string(5000, '\x01') + "\n");
  EXPECT_EQ(verdict.Kind, Availability::Unknown);
  EXPECT_LE(verdict.Detail.size(), 204u);
  EXPECT_EQ(verdict.Detail.substr(0, 8), "\\x01\\x01");
}

TEST(WhoisVerdictFor, RecordAtTheEndOfTheLongestAnswer) {
  // As long as the WHOIS client lets an answer be; lines of every length before the record.
  std::string answer;
  for (std::size_t length = 0; answer.size() < (16u << 20) - 1000;
       length = (length * 7 + 3) % 4099) {
    answer += std::string(length, 'w') + "\r\n";
  }
  answer += "Domain Name: EXAMPLE.COM\r\n";
  EXPECT_EQ(WhoisVerdictFor("example.com", answer).Kind, Availability::Taken);
  EXPECT_EQ(WhoisVerdictFor("example.com", answer + "No match for \"example.com\".").Kind,
            Availability::Unknown);
}

}  // namespace
}  // namespace velmoro
