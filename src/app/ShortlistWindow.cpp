// SPDX-License-Identifier: MIT
#include "ShortlistWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "CheckRunner.h"
#include "MainWindow.h"
#include "SettingsStore.h"
#include "Unit1.h"
#include "VerdictExport.h"
#include "VerdictMarkers.h"

namespace {

enum Column { kDomain, kVerdict, kChecked, kNote, kColumns };
const QString kGeometryKey = QStringLiteral("Windows/ShortlistGeometry");

std::optional<velmoro::Availability> KindOf(const std::string& text) {
  for (const auto kind : {velmoro::Availability::Free, velmoro::Availability::Taken,
                          velmoro::Availability::Unknown, velmoro::Availability::Invalid}) {
    if (velmoro::AvailabilityText(kind) == text) return kind;
  }
  return std::nullopt;
}

}  // namespace

ShortlistWindow::ShortlistWindow(MainWindow& main)
    : QDialog(&main, Qt::Window), main_(main), runner_(new CheckRunner(this)) {
  setObjectName(QStringLiteral("shortlistWindow"));
  setWindowTitle(tr("Shortlist"));
  table = new QTableWidget(0, kColumns);
  table->setHorizontalHeaderLabels({tr("Domain"), tr("Verdict"), tr("Last checked"), tr("Note")});
  table->horizontalHeader()->setSectionResizeMode(kNote, QHeaderView::Stretch);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  table->verticalHeader()->hide();
  table->setTabKeyNavigation(false);
  table->setAccessibleName(tr("Shortlisted names"));
  recheckSelected = new QPushButton(tr("Re-check &selected"));
  recheckAll = new QPushButton(tr("Re-check &all"));
  remove = new QPushButton(tr("&Remove"));
  exportButton = new QPushButton(tr("&Export..."));
  copy = new QPushButton(tr("&Copy"));
  auto* close = new QPushButton(tr("Cl&ose"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {recheckSelected, recheckAll, remove, exportButton, copy}) {
    buttons->addWidget(button);
    button->setAutoDefault(false);
  }
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table, 1);
  layout->addLayout(buttons);

  connect(recheckSelected, &QPushButton::clicked, this, [this] { Recheck(true); });
  connect(recheckAll, &QPushButton::clicked, this, [this] { Recheck(false); });
  connect(remove, &QPushButton::clicked, this, &ShortlistWindow::RemoveSelected);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(exportButton, &QPushButton::clicked, this,
          [this] { ExportVerdicts(main_.Interaction(), AsVerdicts(false)); });
  connect(copy, &QPushButton::clicked, this, [this] {
    const bool anySelected = !table->selectionModel()->selectedRows().isEmpty();
    CopyDomains(AsVerdicts(anySelected));
  });
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != kNote) return;
    ShortlistStore* store = main_.Shortlist();
    if (store == nullptr) return;
    try {
      store->SetNote(table->item(item->row(), kDomain)->text().toStdString(),
                     item->text().toStdString());
    } catch (const std::exception& error) {
      main_.Interaction().ShowMessage(error.what());
    }
  });
  connect(runner_, &CheckRunner::VerdictReady, this, [this](const velmoro::Verdict& verdict) {
    if (ShortlistStore* store = main_.Shortlist()) {
      try {
        store->Record(verdict);
      } catch (const std::exception& error) {
        main_.Interaction().ShowMessage(error.what());
      }
    }
    Reload();
  });
  connect(runner_, &CheckRunner::Finished, this, [this] { recheckAll->setEnabled(true); });

  resize(620, 380);
  restoreGeometry(SettingsFile()->value(kGeometryKey).toByteArray());
  Reload();
}

ShortlistWindow::~ShortlistWindow() = default;

bool ShortlistWindow::Running() const { return runner_->Running(); }

void ShortlistWindow::Reload() {
  ShortlistStore* store = main_.Shortlist();
  try {
    entries_ = store != nullptr ? store->Entries() : std::vector<ShortlistEntry>{};
  } catch (const std::exception& error) {
    main_.Interaction().ShowMessage(error.what());
    return;
  }
  std::set<QString> selected;
  for (const QModelIndex& index : table->selectionModel()->selectedRows()) {
    selected.insert(table->item(index.row(), kDomain)->text());
  }
  const QSignalBlocker quiet(table);
  table->setRowCount(static_cast<int>(entries_.size()));
  for (int row = 0; row < table->rowCount(); ++row) {
    const ShortlistEntry& entry = entries_[static_cast<std::size_t>(row)];
    const auto kind = KindOf(entry.Verdict);
    const auto cell = [&](Column column, const std::string& text, bool editable) {
      auto* item = new QTableWidgetItem(QString::fromStdString(text));
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (editable) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      table->setItem(row, column, item);
      return item;
    };
    cell(kDomain, entry.Domain, false);
    QTableWidgetItem* verdict =
        cell(kVerdict, entry.Verdict.empty() ? "not checked" : entry.Verdict, false);
    if (kind) verdict->setIcon(MarkerFor(kind));
    cell(kChecked, entry.Checked, false);
    cell(kNote, entry.Note, true)->setData(Qt::AccessibleDescriptionRole, tr("Note, editable"));
    if (selected.count(QString::fromStdString(entry.Domain)) > 0) table->selectRow(row);
  }
}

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
  auto domains = std::make_shared<std::vector<std::string>>(Domains(selected));
  if (domains->empty()) return;
  auto prepared = main_.PrepareCheckRun();
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    main_.Interaction().ShowMessage(*error);
    return;
  }
  PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
  auto next = std::make_shared<std::size_t>(0);
  runner_->Start(std::move(check), [domains, next]() -> std::optional<std::string> {
    if (*next == domains->size()) return std::nullopt;
    return (*domains)[(*next)++];
  });
}

void ShortlistWindow::RemoveSelected() {
  ShortlistStore* store = main_.Shortlist();
  if (store == nullptr) return;
  try {
    for (const std::string& domain : Domains(true)) store->Remove(domain);
  } catch (const std::exception& error) {
    main_.Interaction().ShowMessage(error.what());
  }
  table->clearSelection();
  Reload();
}

void ShortlistWindow::hideEvent(QHideEvent* event) {
  runner_->Stop();
  SettingsFile()->setValue(kGeometryKey, saveGeometry());
  QDialog::hideEvent(event);
}
