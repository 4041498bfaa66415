// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QLocale>
#include <string>
#include <vector>

#include "ShortlistStore.h"

class WindowContext;
class CheckRunner;
class QLabel;
class QPushButton;
class QTableWidget;

// The shortlist: the starred names with their last verdict and a note, re-checked on demand.
class ShortlistWindow : public QDialog {
  Q_OBJECT

 public:
  ShortlistWindow(WindowContext& context, QWidget* parent);
  ~ShortlistWindow() override;

  // Shows the store's entries again.
  void Reload();
  // Re-checks the selected names, or all when selected is false.
  void Recheck(bool selected);
  // Takes the selected names off the shortlist once the person agrees.
  void RemoveSelected();
  bool Running() const;

  QTableWidget* table;
  QPushButton* recheckSelected;
  QPushButton* recheckAll;
  QPushButton* remove;
  QPushButton* exportButton;
  QPushButton* copy;
  // What the last command did.
  QLabel* status;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  std::vector<std::string> Domains(bool selected) const;
  std::vector<velmoro::Verdict> AsVerdicts(bool selected) const;
  void ShowRowMenu(const QPoint& position);

  WindowContext& context_;
  CheckRunner* runner_;
  std::vector<ShortlistEntry> entries_;
  std::size_t rechecking_ = 0;
  bool fitted_ = false;
};

// A time of the shortlist (ISO 8601, UTC) as a person reads it, in the local time zone and the
// locale's words ("13 Dec 2026 14:02"), and in full for its tooltip. A text that is no such time
// is shown as it is.
struct ReadableTime {
  QString Shown;
  QString Full;
};
ReadableTime ReadableCheckedTime(const std::string& iso, const QLocale& locale = QLocale());
