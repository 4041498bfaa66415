// SPDX-License-Identifier: MIT
#include "FindWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CheckRunner.h"
#include "MainWindow.h"
#include "Messages.h"
#include "SettingsStore.h"
#include "ShortlistStore.h"
#include "Unit1.h"
#include "VerdictExport.h"
#include "VerdictMarkers.h"
#include "ui_Unit1.h"

namespace {

enum Column { kDomain, kVerdict, kSource, kDetail, kScore, kStar, kColumns };
const QString kGeometryKey = QStringLiteral("Windows/FindGeometry");
// Like `find`, a search keeps out words, near words and offensive names and checks the best names
// first, until the person says otherwise; what they said is kept here, apart from "Generate!"'s
// options.
const QString kNovelKey = QStringLiteral("Find/Novel");
const QString kCleanKey = QStringLiteral("Find/Clean");
const QString kBestFirstKey = QStringLiteral("Find/BestFirst");
const QString kDistinctKey = QStringLiteral("Find/Distinct");

}  // namespace

FindWindow::FindWindow(MainWindow& main)
    : QDialog(&main, Qt::Window), main_(main), runner_(new CheckRunner(this)) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(tr("Find free names"));
  TForm1& form = main.Form();
  const NameOptions& names = main.Names();

  count = new QSpinBox;
  count->setRange(1, 1000000);
  count->setValue(10);
  tlds = new QLineEdit(main.Check().Tlds);
  length = new QSpinBox;
  length->setRange(1, 63);
  length->setValue(std::clamp(form.Controls().CSpinEdit2->Value(), 1, 63));
  minLength = new QSpinBox;
  minLength->setRange(0, 63);
  minLength->setValue(std::min(names.Filter.MinLength, 63));
  const auto settings = SettingsFile();
  startLikeWords = new QCheckBox(tr("Names start like &words"));
  startLikeWords->setChecked(names.StartLikeWords);
  bestFirst = new QCheckBox(tr("&Best first"));
  bestFirst->setChecked(settings->value(kBestFirstKey, true).toBool());
  filters = new QCheckBox(tr("Apply the Names &filters"));
  filters->setChecked(!names.Filter.IsEmpty());
  novel = new QCheckBox(tr("&Novel: no word of the texts"));
  novel->setChecked(settings->value(kNovelKey, true).toBool());
  clean = new QCheckBox(tr("Cle&an: nothing offensive"));
  clean->setChecked(settings->value(kCleanKey, true).toBool());
  distinct = new QCheckBox(tr("&Distinct: no word or near word"));
  distinct->setChecked(settings->value(kDistinctKey, true).toBool());
  currentDictionary = new QRadioButton(tr("C&urrent Dictionary"));
  builtInDictionary = new QRadioButton(tr("Bu&ilt-in dictionary"));
  (form.Dictionary().Count() > 0 ? currentDictionary : builtInDictionary)->setChecked(true);

  auto* options = new QFormLayout;
  options->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  options->addRow(tr("&Count of free names:"), count);
  options->addRow(tr("&TLDs:"), tlds);
  options->addRow(tr("Maximal &length:"), length);
  options->addRow(tr("&Minimum length:"), minLength);
  auto* drawing = new QHBoxLayout;
  drawing->addWidget(startLikeWords);
  drawing->addWidget(bestFirst);
  drawing->addWidget(filters);
  drawing->addStretch();
  options->addRow(drawing);
  auto* screening = new QHBoxLayout;
  screening->addWidget(novel);
  screening->addWidget(clean);
  screening->addWidget(distinct);
  screening->addStretch();
  options->addRow(screening);
  auto* source = new QHBoxLayout;
  source->addWidget(currentDictionary);
  source->addWidget(builtInDictionary);
  source->addStretch();
  options->addRow(tr("Words from:"), source);

  start = new QPushButton(tr("&Start"));
  start->setDefault(true);
  stop = new QPushButton(tr("Sto&p"));
  stop->setEnabled(false);
  auto* runButtons = new QHBoxLayout;
  runButtons->addWidget(start);
  runButtons->addWidget(stop);
  runButtons->addStretch();

  table = new QTableWidget(0, kColumns);
  table->setHorizontalHeaderLabels(
      {tr("Domain"), tr("Verdict"), tr("Source"), tr("Detail"), tr("Score"), tr("Star")});
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Fixed widths: fitting columns to their contents would measure every row at each verdict.
  for (const auto& [column, characters] :
       {std::pair{kDomain, 18}, {kVerdict, 11}, {kSource, 7}, {kScore, 8}, {kStar, 5}}) {
    table->setColumnWidth(column, fontMetrics().averageCharWidth() * characters + 24);
  }
  table->horizontalHeader()->setSectionResizeMode(kDetail, QHeaderView::Stretch);
  table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->setTabKeyNavigation(false);
  table->setAccessibleName(tr("Verdicts"));
  progress = new QProgressBar;
  progress->setFormat(tr("%v of %m free"));
  progress->setAccessibleName(tr("Progress"));
  status = new QLabel;
  status->setAccessibleName(tr("Status"));

  onlyFree = new QCheckBox(tr("Only f&ree names in Export and Copy"));
  onlyFree->setChecked(true);
  exportButton = new QPushButton(tr("&Export..."));
  copy = new QPushButton(tr("Cop&y"));
  auto* close = new QPushButton(tr("Cl&ose"));
  auto* outputButtons = new QHBoxLayout;
  outputButtons->addWidget(onlyFree);
  outputButtons->addStretch();
  outputButtons->addWidget(exportButton);
  outputButtons->addWidget(copy);
  outputButtons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(options);
  layout->addLayout(runButtons);
  layout->addWidget(table, 1);
  layout->addWidget(progress);
  layout->addWidget(status);
  layout->addLayout(outputButtons);

  connect(start, &QPushButton::clicked, this, &FindWindow::Start);
  connect(stop, &QPushButton::clicked, this, &FindWindow::Stop);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(exportButton, &QPushButton::clicked, this,
          [this] { ExportVerdicts(main_.Interaction(), Chosen(), ChosenScores()); });
  connect(copy, &QPushButton::clicked, this, [this] { CopyDomains(Chosen()); });
  connect(runner_, &CheckRunner::VerdictReady, this, &FindWindow::AddRow);
  connect(runner_, &CheckRunner::Notice, this,
          [this](const QString& text) { main_.Interaction().ShowMessage(text.toStdString()); });
  connect(runner_, &CheckRunner::Finished, this, [this] {
    SetRunning(false);
    ShowProgress();
  });
  connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
    main_.Form().PutInWhoIsBox(table->item(row, kDomain)->text());
    main_.raise();
    main_.activateWindow();
  });
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != kStar) return;
    const velmoro::Verdict& verdict = verdicts_[static_cast<std::size_t>(item->row())];
    if (item->checkState() == Qt::Checked) {
      main_.Star(verdict);
    } else if (ShortlistStore* store = main_.Shortlist()) {
      store->Remove(verdict.Domain);
    }
  });

  count->setAccessibleName(tr("Count of free names"));
  tlds->setAccessibleName(tr("TLDs"));
  length->setAccessibleName(tr("Maximal length"));
  minLength->setAccessibleName(tr("Minimum length"));
  // Top to bottom, left to right, as the window reads; the table is one stop, its rows are
  // walked with the arrow keys.
  const QList<QWidget*> order{
      count,   tlds,  length, minLength, startLikeWords,    bestFirst,
      filters, novel, clean,  distinct,  currentDictionary, builtInDictionary,
      start,   stop,  table,  onlyFree,  exportButton,      copy,
      close};
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  resize(720, 520);
  restoreGeometry(settings->value(kGeometryKey).toByteArray());
  ShowProgress();
}

FindWindow::~FindWindow() = default;

bool FindWindow::Running() const { return runner_->Running(); }

void FindWindow::SetRunning(bool running) {
  const bool stopFocused = stop->hasFocus();
  start->setEnabled(!running);
  stop->setEnabled(running);
  start->setDefault(!running);
  if (running) {
    stop->setFocus();
  } else if (stopFocused || focusWidget() == table) {
    start->setFocus();  // where Return starts the next search
  }
}

void FindWindow::Start() {
  if (Running()) return;
  CheckConfig config = main_.Check();
  config.Tlds = tlds->text();
  auto prepared = PrepareCheck(config, main_.Form().IdWhois1().SocksInfo);
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    main_.Interaction().ShowMessage(*error);
    return;
  }
  PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
  if (!check.Notice.empty()) main_.Interaction().ShowMessage(check.Notice);
  NameOptions names = main_.Names();
  names.StartLikeWords = startLikeWords->isChecked();
  names.BestFirst = bestFirst->isChecked();
  if (!filters->isChecked()) names.Filter = {};
  names.Filter.MinLength = minLength->value();
  names.Novel = novel->isChecked();
  names.Clean = clean->isChecked();
  names.Distinct = distinct->isChecked();
  {
    const auto settings = SettingsFile();
    settings->setValue(kBestFirstKey, names.BestFirst);
    settings->setValue(kNovelKey, names.Novel);
    settings->setValue(kCleanKey, names.Clean);
    settings->setValue(kDistinctKey, names.Distinct);
  }
  if (const std::string missing = MissingLanguageMessage(names); !missing.empty()) {
    main_.Interaction().ShowMessage(missing);
    return;
  }
  scorer_.reset();
  dictionary_ = currentDictionary->isChecked() ? velmoro::CopyOf(main_.Form().Dictionary())
                                               : BuiltInDictionary();
  wanted_ = count->value();
  auto source =
      CandidateDomainsFor(dictionary_, names, length->value(), check.Tlds, wanted_, check.Run.Jobs);
  if (!source) {
    main_.Interaction().ShowMessage(std::string(velmoro::kDictionaryEmpty));
    return;
  }
  scorer_.emplace(*dictionary_, kScoreMode);
  verdicts_.clear();
  scores_.clear();
  table->setRowCount(0);
  free_ = 0;
  clock_.start();
  SetRunning(true);
  ShowProgress();
  runner_->Start(std::move(check), std::move(source), wanted_);
}

void FindWindow::Stop() {
  runner_->Stop();
  SetRunning(false);
  ShowProgress();
}

void FindWindow::hideEvent(QHideEvent* event) {
  Stop();
  SettingsFile()->setValue(kGeometryKey, saveGeometry());
  QDialog::hideEvent(event);
}

std::vector<velmoro::Verdict> FindWindow::Chosen() const {
  std::vector<velmoro::Verdict> chosen;
  for (const velmoro::Verdict& verdict : verdicts_) {
    if (!onlyFree->isChecked() || verdict.Kind == velmoro::Availability::Free) {
      chosen.push_back(verdict);
    }
  }
  return chosen;
}

void FindWindow::AddRow(const velmoro::Verdict& verdict) {
  verdicts_.push_back(verdict);
  const std::string_view domain = verdict.Domain;
  scores_.push_back(scorer_->Score(domain.substr(0, domain.find('.'))));
  if (verdict.Kind == velmoro::Availability::Free) ++free_;
  const int row = table->rowCount();
  const QSignalBlocker quiet(table);
  table->insertRow(row);
  const QString line = VerdictLine(verdict);
  const auto cell = [&](Column column, const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(line);
    item->setData(Qt::AccessibleDescriptionRole, line);
    table->setItem(row, column, item);
    return item;
  };
  cell(kDomain, QString::fromStdString(verdict.Domain));
  cell(kVerdict, MarkerText(verdict.Kind))->setIcon(MarkerFor(verdict.Kind));
  cell(kSource, QString::fromLatin1(velmoro::SourceText(verdict.Source)));
  cell(kDetail, QString::fromStdString(verdict.Detail));
  cell(kScore, QString::fromStdString(velmoro::ScoreText(scores_.back())))
      ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The column's title says what the box is; a screen reader hears it from the cell.
  QTableWidgetItem* star = cell(kStar, QString());
  star->setData(Qt::AccessibleTextRole, tr("Star %1").arg(QString::fromStdString(verdict.Domain)));
  star->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  const ShortlistStore* store = main_.Shortlist();
  star->setCheckState(store != nullptr && store->Contains(verdict.Domain) ? Qt::Checked
                                                                          : Qt::Unchecked);
  ShowProgress();
}

std::vector<std::optional<double>> FindWindow::ChosenScores() const {
  std::vector<std::optional<double>> chosen;
  for (std::size_t i = 0; i < verdicts_.size(); ++i) {
    if (!onlyFree->isChecked() || verdicts_[i].Kind == velmoro::Availability::Free) {
      chosen.push_back(scores_[i]);
    }
  }
  return chosen;
}

QString FindWindow::StatusLine() const {
  const double seconds = clock_.isValid() ? clock_.elapsed() / 1000.0 : 0;
  const double rate = seconds > 0 ? static_cast<double>(verdicts_.size()) / seconds : 0;
  return tr("%1 of %2 free, %3 checked, %4 per second")
      .arg(free_)
      .arg(wanted_)
      .arg(verdicts_.size())
      .arg(rate, 0, 'f', 1);
}

void FindWindow::ShowProgress() {
  progress->setRange(0, static_cast<int>(std::max<std::int64_t>(wanted_, 1)));
  progress->setValue(static_cast<int>(free_));
  status->setText(StatusLine());
}
