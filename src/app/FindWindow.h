// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AvailabilityChecker.h"
#include "NameScore.h"
#include "Verdict.h"

class WindowContext;
class CheckRunner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QTimer;

// "Find free names": generates names and checks them until enough are free, showing every verdict
// in candidate order and, below them, every query under way. One at a time, beside the main
// window.
class FindWindow : public QDialog {
  Q_OBJECT

 public:
  FindWindow(WindowContext& context, QWidget* parent);
  ~FindWindow() override;

  // Asks first when verdicts of an earlier run are in the table, which the new run replaces.
  void Start();
  void Stop();
  bool Running() const;
  // Every verdict so far, in candidate order: the table's first rows.
  const std::vector<velmoro::Verdict>& Verdicts() const { return verdicts_; }
  // The score of each verdict's name, in the same order.
  const std::vector<std::optional<double>>& Scores() const { return scores_; }
  // What Export... and Copy take: the free names, or every verdict.
  std::vector<velmoro::Verdict> Chosen() const;
  // The scores of the names of Chosen(), in the same order.
  std::vector<std::optional<double>> ChosenScores() const;
  // The line under the bar.
  QString StatusLine() const;
  // The domains asked about and not yet answered, in the order of their rows below the verdicts.
  std::vector<std::string> Asking() const;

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
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Escape stops a run; with none running it closes the window.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  enum class RunState { NotYet, Running, Done, Stopped };
  // A query under way, or the last one asked for a name without a verdict yet.
  struct Asked {
    std::string Domain;
    QString Server;
    QElapsedTimer Since;
    bool Answered = false;  // and the name waits for its turn
  };

  void AddVerdict(const velmoro::Verdict& verdict);
  void FollowQuery(const velmoro::QueryEvent& query);
  void ShowAsked(std::size_t index);
  void DropAsked();
  void Ended(RunState state);
  void ShowProgress();
  void SetRunning(bool running);
  void ShowTableMenu(const QPoint& position);
  void SetStatusNote(const QString& note);

  WindowContext& context_;
  CheckRunner* runner_;
  QTimer* ticker_;
  std::vector<velmoro::Verdict> verdicts_;
  std::vector<std::optional<double>> scores_;
  // The names asked about without a verdict yet, in the order of their rows below the verdicts.
  std::vector<Asked> asked_;
  // Every query under way, confirmations included: its domain, server and start.
  std::map<std::uint64_t, Asked> queries_;
  // The run's Dictionary, which its thread reads too, and the scores of the names it makes.
  std::shared_ptr<const velmoro::TDictionary> dictionary_;
  std::optional<velmoro::NameScorer> scorer_;
  std::int64_t wanted_ = 0;
  std::int64_t free_ = 0;
  RunState state_ = RunState::NotYet;
  QElapsedTimer clock_;
  qint64 ranMs_ = 0;  // the run's length once it has ended
  QString note_;      // what Copy or Export did last, until the next run
  bool fitted_ = false;
};
