// SPDX-License-Identifier: MIT
#include "VerdictExport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <cstdio>
#include <memory>
#include <optional>

#include "UserInteraction.h"
#include "VerdictWriter.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

void Export(UserInteraction& interaction, const std::vector<velmoro::Verdict>& verdicts,
            const std::vector<std::optional<double>>* scores) {
  const auto chosen = interaction.ChooseFileToSave(
      {QStringLiteral("CSV (*.csv);;JSON Lines (*.jsonl)"), QStringLiteral("csv"), {}});
  if (!chosen) return;
  const auto format = chosen->endsWith(QLatin1String(".jsonl"), Qt::CaseInsensitive)
                          ? velmoro::VerdictFormat::Jsonl
                          : velmoro::VerdictFormat::Csv;
  std::unique_ptr<std::FILE, FileCloser> file(
      std::fopen(QFile::encodeName(*chosen).constData(), "wb"));
  bool written = file != nullptr;
  if (written) {
    velmoro::VerdictWriter writer(
        format, file.get(),
        scores != nullptr ? velmoro::VerdictFields::WithScore : velmoro::VerdictFields::Plain);
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
      writer.Write(verdicts[i], scores != nullptr ? scores->at(i) : std::nullopt);
    }
    written = writer.Good() && std::fclose(file.release()) == 0;
  }
  if (!written) interaction.ShowMessage("Error write file!");
}

}  // namespace

void ExportVerdicts(UserInteraction& interaction, const std::vector<velmoro::Verdict>& verdicts) {
  Export(interaction, verdicts, nullptr);
}

void ExportVerdicts(UserInteraction& interaction, const std::vector<velmoro::Verdict>& verdicts,
                    const std::vector<std::optional<double>>& scores) {
  Export(interaction, verdicts, &scores);
}

void CopyDomains(const std::vector<velmoro::Verdict>& verdicts) {
  QString text;
  for (const velmoro::Verdict& verdict : verdicts) {
    text += QString::fromStdString(verdict.Domain) + QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text);
}
