// SPDX-License-Identifier: MIT
#include "ShortlistWindow.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "CheckRunner.h"
#include "KeyboardContextMenu.h"
#include "ScreenFit.h"
#include "SettingsStore.h"
#include "TypedSave.h"
#include "UserInteraction.h"
#include "VerdictExport.h"
#include "VerdictMarkers.h"
#include "WindowContext.h"

namespace {

// Column numbers in table order; kColumns is their count and sizes the table.
enum Column { kDomain, kVerdict, kChecked, kNote, kColumns };
// Key in the settings file for the window's geometry: restored in the constructor, saved on each
// hide.
const QString kGeometryKey = QStringLiteral("Windows/ShortlistGeometry");

// Turns stored verdict text back into a kind by comparing it with the text of each of the four
// kinds. Empty or unknown text gives nothing, so there is no icon, and export uses Unknown.
std::optional<velmoro::Availability> KindOf(const std::string& text) {
  for (const auto kind : {velmoro::Availability::Free, velmoro::Availability::Taken,
                          velmoro::Availability::Unknown, velmoro::Availability::Invalid}) {
    if (velmoro::AvailabilityText(kind) == text) return kind;
  }
  return std::nullopt;
}

}  // namespace

// Example: a time at 23:30 UTC, read in a zone two hours ahead, is shown as 01:30 on the following
// day. The tooltip adds the stored text in brackets after the long form.
ReadableTime ReadableCheckedTime(const std::string& iso, const QLocale& locale) {
  const QString text = QString::fromStdString(iso);
  const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
  if (!time.isValid()) return {text, text};
  const QDateTime local = time.toLocalTime();
  return {
      locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + QLatin1Char(' ') +
          locale.toString(local.time(), QLocale::ShortFormat),
      locale.toString(local, QLocale::LongFormat) + QStringLiteral(" (") + text + QLatin1Char(')')};
}

ShortlistWindow::ShortlistWindow(WindowContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window), context_(context), runner_(new CheckRunner(this)) {
  setObjectName(QStringLiteral("shortlistWindow"));
  setWindowTitle(tr("Shortlist"));
  table = new QTableWidget(0, kColumns);
  table->setHorizontalHeaderLabels({tr("Domain"), tr("Verdict"), tr("Last checked"), tr("Note")});
  table->horizontalHeader()->setSectionResizeMode(kChecked, QHeaderView::ResizeToContents);
  table->horizontalHeader()->setSectionResizeMode(kNote, QHeaderView::Stretch);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Typing starts an edit, but only note cells carry the editable flag, so only notes can be typed
  // into.
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  table->verticalHeader()->hide();
  // With this off, Tab leaves the table for the buttons instead of walking through its cells.
  table->setTabKeyNavigation(false);
  table->setAccessibleName(tr("Shortlisted names"));
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  OpenContextMenuByKeyboard(*table);
  // Delete in the table, not while a note is being written.
  auto* deleteKey = new QAction(table);
  deleteKey->setShortcut(QKeySequence::Delete);
  deleteKey->setShortcutContext(Qt::WidgetShortcut);
  table->addAction(deleteKey);
  recheckSelected = new QPushButton(tr("Re-check &selected"));
  recheckAll = new QPushButton(tr("Re-check &all"));
  remove = new QPushButton(tr("&Remove"));
  exportButton = new QPushButton(tr("&Export..."));
  copy = new QPushButton(tr("&Copy"));
  auto* close = new QPushButton(tr("Cl&ose"));
  auto* buttons = new QHBoxLayout;
  // None of these five becomes a default button that Return would press.
  for (QPushButton* button : {recheckSelected, recheckAll, remove, exportButton, copy}) {
    buttons->addWidget(button);
    button->setAutoDefault(false);
  }
  buttons->addStretch();
  buttons->addWidget(close);
  status = new QLabel;
  status->setAccessibleName(tr("Status"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table, 1);
  layout->addWidget(status);
  layout->addLayout(buttons);

  connect(recheckSelected, &QPushButton::clicked, this, [this] { Recheck(true); });
  connect(recheckAll, &QPushButton::clicked, this, [this] { Recheck(false); });
  connect(remove, &QPushButton::clicked, this, &ShortlistWindow::RemoveSelected);
  connect(deleteKey, &QAction::triggered, this, &ShortlistWindow::RemoveSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Exports every entry, not the selection. The status changes only when the export returns a
  // text.
  connect(exportButton, &QPushButton::clicked, this, [this] {
    if (const auto done = ExportVerdicts(context_.Interaction(),
                                         {tr("Export the shortlist"), QStringLiteral("shortlist")},
                                         AsVerdicts(false))) {
      status->setText(*done);
    }
  });
  connect(copy, &QPushButton::clicked, this, [this] {
    // Copies the selected rows when any are selected, otherwise all of them.
    const bool anySelected = !table->selectionModel()->selectedRows().isEmpty();
    status->setText(CopyDomains(AsVerdicts(anySelected)));
  });
  connect(table, &QWidget::customContextMenuRequested, this, &ShortlistWindow::ShowRowMenu);
  // Only note edits are stored, under the domain shown in the same row. Reload blocks these
  // signals, so rebuilding the table writes nothing back.
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != kNote) return;
    ShortlistStore* store = context_.Shortlist();
    if (store == nullptr) return;
    try {
      store->SetNote(table->item(item->row(), kDomain)->text().toStdString(),
                     item->text().toStdString());
    } catch (const std::exception& error) {
      context_.Interaction().ShowMessage(error.what());
    }
  });
  // Each verdict is stored as it arrives and the whole table rebuilt, so the row's verdict and
  // time change during the run. Reload keeps the selection.
  connect(runner_, &CheckRunner::VerdictReady, this, [this](const velmoro::Verdict& verdict) {
    if (ShortlistStore* store = context_.Shortlist()) {
      try {
        store->Record(verdict);
      } catch (const std::exception& error) {
        context_.Interaction().ShowMessage(error.what());
      }
    }
    Reload();
  });
  connect(runner_, &CheckRunner::Finished, this, [this] {
    recheckSelected->setEnabled(true);
    recheckAll->setEnabled(true);
    // rechecking_ still holds the count Recheck set at the start.
    status->setText(tr("Re-checked %1").arg(CountOf(rechecking_, "name", "names")));
  });

  // This size stays when no saved geometry exists or it cannot be restored.
  resize(620, 380);
  restoreGeometry(SettingsFile()->value(kGeometryKey).toByteArray());
  Reload();
}

ShortlistWindow::~ShortlistWindow() = default;

bool ShortlistWindow::Running() const { return runner_->Running(); }

void ShortlistWindow::Reload() {
  // No store shows an empty table. A read error keeps both the table and entries_ as they were.
  ShortlistStore* store = context_.Shortlist();
  try {
    entries_ = store != nullptr ? store->Entries() : std::vector<ShortlistEntry>{};
  } catch (const std::exception& error) {
    context_.Interaction().ShowMessage(error.what());
    return;
  }
  // The selection is remembered by domain, because rows are rebuilt and may shift when names are
  // added or removed.
  std::set<QString> selected;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
    selected.insert(table->item(index.row(), kDomain)->text());
  }
  // Keeps setItem on note cells from firing itemChanged and storing each note again.
  const QSignalBlocker quiet(table);
  table->setRowCount(static_cast<int>(entries_.size()));
  for (int row = 0; row < table->rowCount(); ++row) {
    const ShortlistEntry& entry = entries_[static_cast<std::size_t>(row)];
    const auto kind = KindOf(entry.Verdict);
    const auto cell = [&](Column column, const QString& text, bool editable) {
      auto* item = new QTableWidgetItem(text);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (editable) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      table->setItem(row, column, item);
      return item;
    };
    cell(kDomain, QString::fromStdString(entry.Domain), false);
    QTableWidgetItem* verdict =
        cell(kVerdict,
             QString::fromStdString(entry.Verdict.empty() ? "not checked" : entry.Verdict), false);
    if (kind) verdict->setIcon(MarkerFor(kind));
    const ReadableTime checked = ReadableCheckedTime(entry.Checked);
    cell(kChecked, checked.Shown, false)->setToolTip(checked.Full);
    cell(kNote, QString::fromStdString(entry.Note), true)
        ->setData(Qt::AccessibleDescriptionRole, tr("Note, editable"));
    if (selected.count(QString::fromStdString(entry.Domain)) > 0) table->selectRow(row);
  }
}

// Maps selected rows to entries_ by index, which relies on row i showing entries_[i] as Reload
// builds it.
std::vector<std::string> ShortlistWindow::Domains(bool selected) const {
  std::vector<std::string> domains;
  if (!selected) {
    for (const ShortlistEntry& entry : entries_) domains.push_back(entry.Domain);
    return domains;
  }
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
    domains.push_back(entries_[static_cast<std::size_t>(index.row())].Domain);
  }
  return domains;
}

// Duplicates cannot occur, since the domain is the table's primary key. A note "call back" on a
// name never checked gives the detail "not checked; note: call back".
std::vector<velmoro::Verdict> ShortlistWindow::AsVerdicts(bool selected) const {
  std::vector<velmoro::Verdict> verdicts;
  for (const std::string& domain : Domains(selected)) {
    for (const ShortlistEntry& entry : entries_) {
      if (entry.Domain != domain) continue;
      velmoro::Verdict verdict;
      verdict.Domain = entry.Domain;
      verdict.Kind = KindOf(entry.Verdict).value_or(velmoro::Availability::Unknown);
      // The shared formats have one free-text field: it carries when and the note.
      verdict.Detail = velmoro::PrintableDetail(
          (entry.Checked.empty() ? "not checked" : "checked " + entry.Checked) +
          (entry.Note.empty() ? "" : "; note: " + entry.Note));
      verdicts.push_back(verdict);
    }
  }
  return verdicts;
}

void ShortlistWindow::Recheck(bool selected) {
  // The name list and the position counter are shared with the lambda below, which the runner
  // calls for one name at a time until it returns nothing.
  auto domains = std::make_shared<std::vector<std::string>>(Domains(selected));
  if (domains->empty()) return;
  // The preparation gives either a ready check or an error text, which is shown instead of
  // starting.
  auto prepared = context_.PrepareCheckRun(context_.Check());
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    context_.Interaction().ShowMessage(*error);
    return;
  }
  PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
  // Both re-check buttons are disabled so that no second run starts while this one goes; Finished
  // and hideEvent enable them again.
  rechecking_ = domains->size();
  recheckSelected->setEnabled(false);
  recheckAll->setEnabled(false);
  status->setText(tr("Re-checking %1...").arg(CountOf(rechecking_, "name", "names")));
  auto next = std::make_shared<std::size_t>(0);
  runner_->Start(std::move(check), [domains, next]() -> std::optional<std::string> {
    if (*next == domains->size()) return std::nullopt;
    return (*domains)[(*next)++];
  });
}

void ShortlistWindow::RemoveSelected() {
  const std::vector<std::string> domains = Domains(true);
  ShortlistStore* store = context_.Shortlist();
  if (store == nullptr || domains.empty()) return;
  // The question names a single domain, or gives the count for several.
  const QString what = domains.size() == 1 ? QString::fromStdString(domains.front())
                                           : CountOf(domains.size(), "name", "names");
  if (!context_.Interaction().Confirm(
          tr("Remove %1 from the shortlist?").arg(what).toStdString())) {
    return;
  }
  // A failure stops the loop, and names already removed stay removed; the table is reloaded either
  // way.
  try {
    for (const std::string& domain : domains) store->Remove(domain);
  } catch (const std::exception& error) {
    context_.Interaction().ShowMessage(error.what());
  }
  // Cleared first so that Reload reselects nothing.
  table->clearSelection();
  Reload();
  status->setText(tr("Removed %1").arg(what));
}

void ShortlistWindow::ShowRowMenu(const QPoint& position) {
  const QTableWidgetItem* item = table->itemAt(position);
  if (item == nullptr) return;
  // A right-click on an unselected row selects that row, so the menu's "selected" commands act on
  // what was clicked.
  if (!table->selectionModel()->isRowSelected(item->row(), {})) table->selectRow(item->row());
  const QString domain = table->item(item->row(), kDomain)->text();
  QMenu menu(this);
  menu.addAction(tr("Re-check selected"), this, [this] { Recheck(true); })
      ->setEnabled(recheckSelected->isEnabled());
  menu.addAction(tr("Remove selected..."), this, &ShortlistWindow::RemoveSelected);
  menu.addAction(tr("Copy selected"), this,
                 [this] { status->setText(CopyDomains(AsVerdicts(true))); });
  menu.addAction(tr("Put %1 in the Who Is box").arg(domain), this,
                 [this, domain] { context_.PutInWhoIsBox(domain); });
  // Blocks until the menu closes; the menu lives on the stack.
  menu.exec(table->viewport()->mapToGlobal(position));
}

void ShortlistWindow::showEvent(QShowEvent* event) {
  // std::exchange returns the old flag, so the window is fitted only on its first show.
  if (!std::exchange(fitted_, true)) FitOnScreen(*this);
  QDialog::showEvent(event);
}

void ShortlistWindow::hideEvent(QHideEvent* event) {
  // Hiding stops a running re-check, so a hidden window never keeps checking.
  if (runner_->Running()) {
    runner_->Stop();
    status->setText(tr("Re-check stopped"));
  }
  recheckSelected->setEnabled(true);
  recheckAll->setEnabled(true);
  SettingsFile()->setValue(kGeometryKey, saveGeometry());
  QDialog::hideEvent(event);
}
