// SPDX-License-Identifier: MIT
#include "FindWindow.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "CheckRunner.h"
#include "KeyboardContextMenu.h"
#include "Messages.h"
#include "ScreenFit.h"
#include "SettingsStore.h"
#include "ShortlistStore.h"
#include "TypedSave.h"
#include "UserInteraction.h"
#include "VerdictExport.h"
#include "VerdictMarkers.h"
#include "WindowContext.h"

namespace {

// Column indices of the table; kColumns is their count and gives the table its width. Verdict rows
// and the rows of names still being asked both use all six columns.
enum Column { kDomain, kVerdict, kSource, kDetail, kScore, kStar, kColumns };
// Settings key of the window's saved geometry, written when the window hides and restored when it
// is built.
const QString kGeometryKey = QStringLiteral("Windows/FindGeometry");
// Like `find`, a search keeps out words, near words and offensive names and checks the best names
// first, until the person says otherwise; what they said is kept here, apart from "Generate!"'s
// options.
const QString kNovelKey = QStringLiteral("Find/Novel");
const QString kCleanKey = QStringLiteral("Find/Clean");
const QString kBestFirstKey = QStringLiteral("Find/BestFirst");
const QString kDistinctKey = QStringLiteral("Find/Distinct");
// A query shows its seconds from this age on: a registry that does not answer shows as waiting,
// not as a frozen window.
constexpr qint64 kShowSecondsAfterMs = 2000;

// Detail text for a name whose query is pending: the server alone for the first 2000 ms, then with
// whole seconds. Integer division truncates, so 3700 ms shows "asking S (3 s)".
QString AskingText(const QString& server, const QElapsedTimer& since) {
  const qint64 ms = since.elapsed();
  if (ms < kShowSecondsAfterMs) return QStringLiteral("asking %1").arg(server);
  return QStringLiteral("asking %1 (%2 s)").arg(server).arg(ms / 1000);
}

}  // namespace

// Builds every widget from the context's name and check settings plus the four stored Find keys.
// The runner and the ticker are children of the window, so they go with it, and the runner's
// destructor stops any run still going.
FindWindow::FindWindow(WindowContext& context, QWidget* parent)
    : QDialog(parent, Qt::Window),
      context_(context),
      runner_(new CheckRunner(this)),
      ticker_(new QTimer(this)) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(tr("Find free names"));
  const NameOptions& names = context.Names();

  count = new QSpinBox;
  count->setRange(1, 1000000);
  count->setValue(10);
  // The TLDs start from the [Check] settings, but an edit here only affects this window's runs.
  // Start copies the config and overrides Tlds, and nothing writes the field back.
  tlds = new QLineEdit(context.Check().Tlds);
  length = new QSpinBox;
  length->setRange(1, 63);
  // The saved maximal length is clamped into 1..63, the length range of one domain label.
  length->setValue(std::clamp(context.MaxLength(), 1, 63));
  minLength = new QSpinBox;
  minLength->setRange(0, 63);
  minLength->setValue(std::min(names.Filter.MinLength, 63));
  const auto settings = SettingsFile();
  startLikeWords = new QCheckBox(tr("Names start like &words"));
  startLikeWords->setChecked(names.StartLikeWords);
  bestFirst = new QCheckBox(tr("&Best first"));
  bestFirst->setChecked(settings->value(kBestFirstKey, true).toBool());
  filters = new QCheckBox(tr("Apply the Names &filters"));
  // The box starts checked only when the Names filters are not empty. When it is unchecked, Start
  // drops those filters but still applies this window's minimum length.
  filters->setChecked(!names.Filter.IsEmpty());
  novel = new QCheckBox(tr("&Novel: no word of the texts"));
  novel->setChecked(settings->value(kNovelKey, true).toBool());
  clean = new QCheckBox(tr("Cle&an: nothing offensive"));
  clean->setChecked(settings->value(kCleanKey, true).toBool());
  distinct = new QCheckBox(tr("&Distinct: no word or near word"));
  distinct->setChecked(settings->value(kDistinctKey, true).toBool());
  currentDictionary = new QRadioButton(tr("C&urrent Dictionary"));
  builtInDictionary = new QRadioButton(tr("Bu&ilt-in dictionary"));
  (context.Dictionary().Count() > 0 ? currentDictionary : builtInDictionary)->setChecked(true);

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
    // Each width is a count of average characters plus 24 pixels for the padding and the verdict
    // icon. Detail is left out of the list and stretches to fill the rest.
    table->setColumnWidth(column, fontMetrics().averageCharWidth() * characters + 24);
  }
  table->horizontalHeader()->setSectionResizeMode(kDetail, QHeaderView::Stretch);
  table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  table->setWordWrap(false);
  table->verticalHeader()->hide();
  table->setTabKeyNavigation(false);
  table->setAccessibleName(tr("Verdicts"));
  table->setContextMenuPolicy(Qt::CustomContextMenu);
  OpenContextMenuByKeyboard(*table);
  progress = new QProgressBar;
  // %v and %m are the bar's value and maximum: free names found out of the count wanted.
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
  connect(exportButton, &QPushButton::clicked, this, [this] {
    // The scores are filtered by the same test as Chosen, so the two lists line up index by index
    // for the export.
    const std::vector<std::optional<double>> scores = ChosenScores();
    const ExportDialog dialog =
        onlyFree->isChecked() ? ExportDialog{tr("Export free names"), QStringLiteral("free-names")}
                              : ExportDialog{tr("Export verdicts"), QStringLiteral("verdicts")};
    // The status note changes only when ExportVerdicts returns a text.
    if (const auto done = ExportVerdicts(context_.Interaction(), dialog, Chosen(), &scores)) {
      SetStatusNote(*done);
    }
  });
  connect(copy, &QPushButton::clicked, this, [this] { SetStatusNote(CopyDomains(Chosen())); });
  // Before the first run, the progress bar and status follow the spin box. Once a run starts, they
  // use that run's wanted_ instead.
  connect(count, &QSpinBox::valueChanged, this, [this] {
    if (state_ == RunState::NotYet) ShowProgress();
  });
  connect(runner_, &CheckRunner::VerdictReady, this, &FindWindow::AddVerdict);
  connect(runner_, &CheckRunner::QueryChanged, this, &FindWindow::FollowQuery);
  connect(runner_, &CheckRunner::Notice, this,
          [this](const QString& text) { context_.Interaction().ShowMessage(text.toStdString()); });
  // Finished comes only when a run ends by itself. A stop from this window reaches Ended through
  // FindWindow::Stop instead.
  connect(runner_, &CheckRunner::Finished, this, [this] { Ended(RunState::Done); });
  // No signal arrives while a registry stays silent. Every 500 ms the ticker therefore rewrites
  // the pending rows' seconds and the status line's rate and oldest query.
  ticker_->setInterval(500);
  connect(ticker_, &QTimer::timeout, this, [this] {
    for (std::size_t index = 0; index < asked_.size(); ++index) ShowAsked(index);
    ShowProgress();
  });
  connect(table, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { context_.PutInWhoIsBox(table->item(row, kDomain)->text()); });
  connect(table, &QWidget::customContextMenuRequested, this, &FindWindow::ShowTableMenu);
  // AddVerdict sets the star under a QSignalBlocker, so this handler sees only the person's clicks
  // and the context menu's toggle. Rows at or past verdicts_.size() are pending rows without a
  // star, and they are ignored.
  connect(table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() != kStar || static_cast<std::size_t>(item->row()) >= verdicts_.size()) {
      return;
    }
    const velmoro::Verdict& verdict = verdicts_[static_cast<std::size_t>(item->row())];
    if (item->checkState() == Qt::Checked) {
      context_.Star(verdict);
    } else {
      context_.Unstar(verdict.Domain);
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
  // Chains the widgets pairwise, so each one follows the one before it in order.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  resize(720, 520);
  // With no saved geometry the restore fails, and the 720 by 520 size above stays.
  restoreGeometry(settings->value(kGeometryKey).toByteArray());
  ShowProgress();
}

FindWindow::~FindWindow() = default;

bool FindWindow::Running() const { return runner_->Running(); }

void FindWindow::SetRunning(bool running) {
  // Focus is read before the buttons change, because disabling a focused Stop moves focus away.
  // After a run, focus returns to Start only if it was on Stop or in the table.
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

// Steps in order: confirm replacing the results, prepare the check with this window's TLDs, store
// the four choices, check the languages and the dictionary, and only then clear the table and hand
// the source to the runner. A failure at any step before the clearing leaves the previous results
// on screen.
void FindWindow::Start() {
  if (Running()) return;
  if (!verdicts_.empty() &&
      !context_.Interaction().Confirm(tr("Start a new search? It replaces the %1 above.")
                                          .arg(CountOf(verdicts_.size(), "verdict", "verdicts"))
                                          .toStdString())) {
    return;
  }
  CheckConfig config = context_.Check();
  config.Tlds = tlds->text();
  auto prepared = context_.PrepareCheckRun(config);
  if (const auto* error = std::get_if<std::string>(&prepared)) {
    context_.Interaction().ShowMessage(*error);
    return;
  }
  // A notice means the cache could not be opened. It is shown once, and the run still goes ahead
  // without the cache.
  PreparedCheck check = std::move(std::get<PreparedCheck>(prepared));
  if (!check.Notice.empty()) context_.Interaction().ShowMessage(check.Notice);
  NameOptions names = context_.Names();
  names.StartLikeWords = startLikeWords->isChecked();
  names.BestFirst = bestFirst->isChecked();
  // When Filters is unchecked the filter becomes empty, but MinLength from this window's box is
  // set either way.
  if (!filters->isChecked()) names.Filter = {};
  names.Filter.MinLength = minLength->value();
  names.Novel = novel->isChecked();
  names.Clean = clean->isChecked();
  names.Distinct = distinct->isChecked();
  {
    // These are saved before the checks below, so the choices persist even if the run then fails
    // to start.
    const auto settings = SettingsFile();
    settings->setValue(kBestFirstKey, names.BestFirst);
    settings->setValue(kNovelKey, names.Novel);
    settings->setValue(kCleanKey, names.Clean);
    settings->setValue(kDistinctKey, names.Distinct);
  }
  if (const std::string missing = MissingLanguageMessage(names); !missing.empty()) {
    context_.Interaction().ShowMessage(missing);
    return;
  }
  // The scorer is emptied before dictionary_ is replaced, so it is never left beside a dictionary
  // it was not made from. It is built again only once the source exists.
  scorer_.reset();
  dictionary_ =
      currentDictionary->isChecked() ? velmoro::CopyOf(context_.Dictionary()) : BuiltInDictionary();
  // The source gets the wanted count and the run's Jobs. A null source means the dictionary yields
  // no names, and nothing is started.
  auto source = CandidateDomainsFor(dictionary_, names, length->value(), check.Tlds, count->value(),
                                    check.Run.Jobs);
  if (!source) {
    context_.Interaction().ShowMessage(std::string(velmoro::kDictionaryEmpty));
    return;
  }
  scorer_.emplace(*dictionary_, kScoreMode);
  wanted_ = count->value();
  verdicts_.clear();
  scores_.clear();
  asked_.clear();
  queries_.clear();
  // All rows are removed, verdicts and pending names alike, before the runner can deliver anything
  // new.
  table->setRowCount(0);
  free_ = 0;
  note_.clear();
  state_ = RunState::Running;
  clock_.start();
  ticker_->start();
  SetRunning(true);
  ShowProgress();
  // check and source are moved in; from here on they live on the run's thread.
  runner_->Start(std::move(check), std::move(source), wanted_);
}

void FindWindow::Stop() {
  // Only a running search is stopped, so calls from hideEvent while idle or done change nothing.
  // Once runner_->Stop returns, no further verdict arrives, and the table keeps what was already
  // delivered.
  if (state_ != RunState::Running) return;
  runner_->Stop();
  Ended(RunState::Stopped);
}

void FindWindow::Ended(RunState state) {
  // The elapsed time is frozen so that the rate shown after the run stops changing.
  ranMs_ = clock_.elapsed();
  state_ = state;
  ticker_->stop();
  // Pending rows are removed, because no verdict will come to replace them.
  DropAsked();
  SetRunning(false);
  ShowProgress();
}

void FindWindow::showEvent(QShowEvent* event) {
  // exchange returns the old value, so FitOnScreen runs only on the first show.
  if (!std::exchange(fitted_, true)) FitOnScreen(*this);
  QDialog::showEvent(event);
}

void FindWindow::hideEvent(QHideEvent* event) {
  // Hiding, which closing also does, stops a running search before saving the geometry.
  Stop();
  SettingsFile()->setValue(kGeometryKey, saveGeometry());
  QDialog::hideEvent(event);
}

void FindWindow::keyPressEvent(QKeyEvent* event) {
  // Escape during a run only stops it. Otherwise QDialog's handling of Escape rejects and closes
  // the window.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Running()) {
    Stop();
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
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

// Relies on scores_ and verdicts_ having the same length; AddVerdict pushes one of each.
std::vector<std::optional<double>> FindWindow::ChosenScores() const {
  std::vector<std::optional<double>> chosen;
  for (std::size_t i = 0; i < verdicts_.size(); ++i) {
    if (!onlyFree->isChecked() || verdicts_[i].Kind == velmoro::Availability::Free) {
      chosen.push_back(scores_[i]);
    }
  }
  return chosen;
}

std::vector<std::string> FindWindow::Asking() const {
  std::vector<std::string> domains;
  for (const Asked& asked : asked_) domains.push_back(asked.Domain);
  return domains;
}

// Verdict rows come first, in delivery order, followed by one row per asked_ entry, so asked_[i]
// sits at row verdicts_.size() + i. With 3 verdicts and asked names a, b, c, a verdict for b
// removes row 3 + 1 = 4 and inserts a row at 3, which moves a to row 4 and leaves c at row 5.
void FindWindow::AddVerdict(const velmoro::Verdict& verdict) {
  const int row = static_cast<int>(verdicts_.size());
  // Signals are blocked so that setting the star's check state does not reach itemChanged and star
  // the name again.
  const QSignalBlocker quiet(table);
  const auto asked = std::find_if(asked_.begin(), asked_.end(),
                                  [&](const Asked& a) { return a.Domain == verdict.Domain; });
  // When the verdict is for the first pending name, its row index equals verdicts_.size(). It is
  // reused in place, and the remaining pending rows keep their positions.
  if (asked == asked_.begin()) {
    asked_.erase(asked);  // its row becomes the verdict's
  } else {
    if (asked != asked_.end()) {
      table->removeRow(row + static_cast<int>(asked - asked_.begin()));
      asked_.erase(asked);
    }
    table->insertRow(row);
  }
  verdicts_.push_back(verdict);
  const std::string_view domain = verdict.Domain;
  // Scores the label before the first dot. If there is no dot, find returns npos and substr keeps
  // the whole domain.
  scores_.push_back(scorer_->Score(domain.substr(0, domain.find('.'))));
  if (verdict.Kind == velmoro::Availability::Free) ++free_;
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
  const ShortlistStore* store = context_.Shortlist();
  // With no shortlist store, every star starts unchecked.
  star->setCheckState(store != nullptr && store->Contains(verdict.Domain) ? Qt::Checked
                                                                          : Qt::Unchecked);
  ShowProgress();
}

// queries_ tracks each query by Id for the status line, confirmations included. asked_ tracks only
// non-confirmation queries, with one row per domain until its verdict arrives.
void FindWindow::FollowQuery(const velmoro::QueryEvent& query) {
  const QString server = QString::fromStdString(query.Server);
  if (query.What == velmoro::QueryEvent::Stage::Started) {
    // operator[] creates the entry when a query starts. An end for an Id that was never seen
    // erases nothing.
    Asked& started = queries_[query.Id];
    started.Domain = query.Domain;
    started.Server = server;
    started.Since.start();
  } else {
    queries_.erase(query.Id);
  }
  if (!query.Confirmation) {
    auto asked = std::find_if(asked_.begin(), asked_.end(),
                              [&](const Asked& a) { return a.Domain == query.Domain; });
    // The first query for a domain appends its row after the rows already pending.
    if (asked == asked_.end()) {
      const QSignalBlocker quiet(table);
      table->insertRow(static_cast<int>(verdicts_.size() + asked_.size()));
      asked = asked_.insert(asked_.end(), Asked{query.Domain, server, {}, false});
    }
    if (query.What == velmoro::QueryEvent::Stage::Started) {
      asked->Server = server;
      asked->Since.start();
      asked->Answered = false;
    } else {
      // The query has ended, but verdicts reach the window in the order of the names, so the row
      // waits until the names before it have their verdicts.
      asked->Answered = true;
    }
    ShowAsked(static_cast<std::size_t>(asked - asked_.begin()));
  }
  ShowProgress();
}

// Rewrites a pending row in place, creating any missing items. New items are not checkable, so a
// pending row never has a star box.
void FindWindow::ShowAsked(std::size_t index) {
  const Asked& asked = asked_[index];
  const int row = static_cast<int>(verdicts_.size() + index);
  const QString detail =
      asked.Answered ? tr("answered, waiting for its turn") : AskingText(asked.Server, asked.Since);
  const QString line = QString::fromStdString(asked.Domain) + QStringLiteral(": ") + detail;
  const QSignalBlocker quiet(table);
  const auto cell = [&](Column column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
      item = new QTableWidgetItem;
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      table->setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(line);
    item->setData(Qt::AccessibleDescriptionRole, line);
    return item;
  };
  cell(kDomain, QString::fromStdString(asked.Domain));
  cell(kVerdict, MarkerText(std::nullopt))->setIcon(MarkerFor(std::nullopt));
  cell(kSource, QString());
  cell(kDetail, detail);
  cell(kScore, QString());
  cell(kStar, QString());
}

void FindWindow::DropAsked() {
  // Cutting the table to verdicts_.size() rows removes exactly the pending rows below the
  // verdicts.
  table->setRowCount(static_cast<int>(verdicts_.size()));
  asked_.clear();
  queries_.clear();
}

QString FindWindow::StatusLine() const {
  if (state_ == RunState::NotYet) return tr("0 of %1 free, 0 checked").arg(count->value());
  // While a run is going the live clock is used; otherwise the frozen ranMs_. For example, 30
  // verdicts in 12 s shows 2.5 per second.
  const double seconds = (state_ == RunState::Running ? clock_.elapsed() : ranMs_) / 1000.0;
  const double rate = seconds > 0 ? static_cast<double>(verdicts_.size()) / seconds : 0;
  QString line = tr("%1 of %2 free, %3 checked, %4 per second")
                     .arg(free_)
                     .arg(wanted_)
                     .arg(verdicts_.size())
                     .arg(rate, 0, 'f', 1);
  QString what;
  if (state_ == RunState::Done) {
    what = tr("Done");
  } else if (state_ == RunState::Stopped) {
    what = tr("Stopped");
  } else if (queries_.empty()) {
    what = tr("checking");
  } else {
    // The query with the largest elapsed time, the one that has waited longest, names the server
    // in the status.
    const auto oldest =
        std::max_element(queries_.begin(), queries_.end(), [](const auto& a, const auto& b) {
          return a.second.Since.elapsed() < b.second.Since.elapsed();
        });
    const Asked& waited = oldest->second;
    what = waited.Since.elapsed() < kShowSecondsAfterMs
               ? tr("asking %1").arg(waited.Server)
               : tr("waiting for %1 (%2 s)").arg(waited.Server).arg(waited.Since.elapsed() / 1000);
  }
  line += QStringLiteral(" \u2014 ") + what;
  // The note from the last export or copy stays appended until the next one.
  if (!note_.isEmpty()) line += QStringLiteral(". ") + note_;
  return line;
}

void FindWindow::SetStatusNote(const QString& note) {
  note_ = note;
  ShowProgress();
}

void FindWindow::ShowProgress() {
  const std::int64_t wanted = state_ == RunState::NotYet ? count->value() : wanted_;
  // A maximum of at least 1 keeps the bar out of the 0..0 range, which QProgressBar draws as busy.
  progress->setRange(0, static_cast<int>(std::max<std::int64_t>(wanted, 1)));
  progress->setValue(static_cast<int>(free_));
  status->setText(StatusLine());
}

void FindWindow::ShowTableMenu(const QPoint& position) {
  const QTableWidgetItem* item = table->itemAt(position);
  if (item == nullptr) return;
  const int row = item->row();
  const QString domain = table->item(row, kDomain)->text();
  QMenu menu(this);
  // Shortlist toggling is offered only on verdict rows; pending rows have no star cell to toggle.
  if (static_cast<std::size_t>(row) < verdicts_.size()) {
    QTableWidgetItem* star = table->item(row, kStar);
    const bool starred = star->checkState() == Qt::Checked;
    menu.addAction(starred ? tr("Remove %1 from the shortlist").arg(domain)
                           : tr("Add %1 to the shortlist").arg(domain),
                   this,
                   [star, starred] { star->setCheckState(starred ? Qt::Unchecked : Qt::Checked); });
  }
  menu.addAction(tr("Put %1 in the Who Is box").arg(domain), this,
                 [this, domain] { context_.PutInWhoIsBox(domain); });
  menu.addAction(tr("Copy %1").arg(domain), this, [this, domain] {
    // A Verdict with only its Domain set is enough to pass the name to CopyDomains.
    velmoro::Verdict copied;
    copied.Domain = domain.toStdString();
    SetStatusNote(CopyDomains({copied}));
  });
  menu.exec(table->viewport()->mapToGlobal(position));
}
