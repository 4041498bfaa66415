// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "ShortlistStore.h"

class MainWindow;
class CheckRunner;
class QPushButton;
class QTableWidget;

// The shortlist: the starred names with their last verdict and a note, re-checked on demand.
class ShortlistWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ShortlistWindow(MainWindow& main);
  ~ShortlistWindow() override;

  // Shows the store's entries again.
  void Reload();
  // Re-checks the selected names, or all when selected is false.
  void Recheck(bool selected);
  void RemoveSelected();
  bool Running() const;

  QTableWidget* table;
  QPushButton* recheckSelected;
  QPushButton* recheckAll;
  QPushButton* remove;
  QPushButton* exportButton;
  QPushButton* copy;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  std::vector<std::string> Domains(bool selected) const;
  std::vector<velmoro::Verdict> AsVerdicts(bool selected) const;

  MainWindow& main_;
  CheckRunner* runner_;
  std::vector<ShortlistEntry> entries_;
};
