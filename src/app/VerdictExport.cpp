// SPDX-License-Identifier: MIT
#include "VerdictExport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "TypedSave.h"
#include "UserInteraction.h"
#include "VerdictWriter.h"

namespace {

// The deleter lets the unique_ptr close the file on every early exit; the success path releases it
// instead, so that fclose's own result can be checked.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// In the order of the dialog's types.
constexpr velmoro::VerdictFormat kFormats[] = {velmoro::VerdictFormat::Csv,
                                               velmoro::VerdictFormat::Jsonl};

}  // namespace

std::optional<QString> ExportVerdicts(UserInteraction& interaction, const ExportDialog& dialog,
                                      const std::vector<velmoro::Verdict>& verdicts,
                                      const std::vector<std::optional<double>>* scores) {
  // The chosen type is used as an index into kFormats, so these two filters and kFormats must stay
  // in the same order: CSV first, then JSON Lines.
  const auto chosen = ChooseTypedSave(
      interaction, {dialog.Title,
                    QStringLiteral("Export"),
                    {{QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")},
                     {QStringLiteral("JSON Lines (*.jsonl)"), QStringLiteral("jsonl")}},
                    0,
                    dialog.BaseName});
  if (!chosen) return std::nullopt;
  // QFile::encodeName turns the Qt path into the local 8-bit form that fopen expects. The "wb"
  // mode truncates any existing file.
  std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(QFile::encodeName(chosen->Path).constData(), "wb"));
  bool written = file != nullptr;
  if (written) {
    velmoro::VerdictWriter writer(
        kFormats[chosen->Type], file.get(),
        scores != nullptr ? velmoro::VerdictFields::WithScore : velmoro::VerdictFields::Plain);
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      // Verdict i is paired with score i. The at() call throws std::out_of_range if scores is
      // shorter than verdicts.
      writer.Write(verdicts[i], scores != nullptr ? scores->at(i) : std::nullopt);
    }
    // The && stops early, so fclose runs only when the writer is still good. Releasing first keeps
    // the deleter from closing the file a second time. When Good() is false, the deleter closes
    // the file on return and its result is ignored.
    written = writer.Good() && std::fclose(file.release()) == 0;
  }
  if (!written) {
    interaction.ShowMessage("Error write file!");
    return std::nullopt;
  }
  // Only the file name of the path is shown. With 10 verdicts this gives "Exported 10 names to
  // free-names.csv".
  return QStringLiteral("Exported %1 to %2")
      .arg(CountOf(verdicts.size(), "name", "names"), QFileInfo(chosen->Path).fileName());
}

QString CopyDomains(const std::vector<velmoro::Verdict>& verdicts) {
  QString text;
  for (const velmoro::Verdict& verdict : verdicts) {
    // Every domain is followed by a newline, the last one included. An empty list puts an empty
    // string on the clipboard.
    text += QString::fromStdString(verdict.Domain) + QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text);
  return QStringLiteral("Copied %1").arg(CountOf(verdicts.size(), "domain", "domains"));
}
