// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "NameScore.h"
#include "Verdict.h"

class MainWindow;
class CheckRunner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

// "Find free names": generates names and checks them until enough are free, showing every verdict
// in candidate order. One at a time, beside the main window.
class FindWindow : public QDialog {
  Q_OBJECT

 public:
  explicit FindWindow(MainWindow& main);
  ~FindWindow() override;

  void Start();
  void Stop();
  bool Running() const;
  // Every verdict so far, in candidate order.
  const std::vector<velmoro::Verdict>& Verdicts() const { return verdicts_; }
  // The score of each verdict's name, in the same order.
  const std::vector<std::optional<double>>& Scores() const { return scores_; }
  // What Export... and Copy take: the free names, or every verdict.
  std::vector<velmoro::Verdict> Chosen() const;
  // The scores of the names of Chosen(), in the same order.
  std::vector<std::optional<double>> ChosenScores() const;
  QString StatusLine() const;

  // The controls, for tests and tools.
  QSpinBox* count;
  QLineEdit* tlds;
  QSpinBox* length;
  QSpinBox* minLength;
  QCheckBox* startLikeWords;
  QCheckBox* bestFirst;
  QCheckBox* filters;
  QCheckBox* novel;
  QCheckBox* clean;
  QCheckBox* distinct;
  QRadioButton* currentDictionary;
  QRadioButton* builtInDictionary;
  QPushButton* start;
  QPushButton* stop;
  QTableWidget* table;
  QProgressBar* progress;
  QLabel* status;
  QCheckBox* onlyFree;
  QPushButton* exportButton;
  QPushButton* copy;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void AddRow(const velmoro::Verdict& verdict);
  void ShowProgress();
  void SetRunning(bool running);

  MainWindow& main_;
  CheckRunner* runner_;
  std::vector<velmoro::Verdict> verdicts_;
  std::vector<std::optional<double>> scores_;
  // The run's Dictionary, which its thread reads too, and the scores of the names it makes.
  std::shared_ptr<const velmoro::TDictionary> dictionary_;
  std::optional<velmoro::NameScorer> scorer_;
  std::int64_t wanted_ = 0;
  std::int64_t free_ = 0;
  QElapsedTimer clock_;
};
