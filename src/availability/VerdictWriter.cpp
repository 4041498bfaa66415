// SPDX-License-Identifier: MIT
#include "VerdictWriter.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "NameScore.h"

namespace velmoro {
namespace {

// A CSV field, quoted when it holds a comma, a quote or a line break (RFC 4180). A field that a
// spreadsheet would run as a formula gets a leading ' that makes it plain text there.
std::string CsvField(std::string_view text) {
  std::string field;
  if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) {
    field = '\'';
  }
  field += text;
  if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

VerdictWriter::VerdictWriter(VerdictFormat format, std::FILE* stream, VerdictFields fields)
    : format_(format), stream_(stream), withScore_(fields == VerdictFields::WithScore) {
  if (format_ == VerdictFormat::Csv) {
    std::fputs(
        withScore_ ? "domain,verdict,source,detail,score\r\n" : "domain,verdict,source,detail\r\n",
        stream_);
    std::fflush(stream_);
  }
}

void VerdictWriter::Write(const Verdict& verdict, const std::optional<double>& score) {
  const std::string_view kind = AvailabilityText(verdict.Kind);
  const std::string_view source = SourceText(verdict.Source);
  std::string line;
  switch (format_) {
    case VerdictFormat::Text:
      line = verdict.Domain + '\t' + std::string(kind) + '\t' + std::string(source) + '\t' +
             verdict.Detail + '\n';
      break;
    case VerdictFormat::Jsonl: {
      nlohmann::ordered_json object{{"domain", verdict.Domain},
                                    {"verdict", kind},
                                    {"source", source},
                                    {"detail", verdict.Detail}};
      if (withScore_) {
        // The three decimals that every other output of a score shows.
        object["score"] = score ? nlohmann::ordered_json(std::stod(ScoreText(score)))
                                : nlohmann::ordered_json(nullptr);
      }
      line = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
      break;
    }
    case VerdictFormat::Csv:
      line = CsvField(verdict.Domain) + ',' + CsvField(kind) + ',' + CsvField(source) + ',' +
             CsvField(verdict.Detail);
      if (withScore_) line += ',' + (score ? ScoreText(score) : std::string());
      line += "\r\n";
      break;
  }
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
}

}  // namespace velmoro
