// SPDX-License-Identifier: MIT
#include "FiltersDialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <limits>

// Shows the filters of options in a modal dialog and returns options with the filter and the
// Novel, Clean and Distinct flags replaced. Every other field of NameOptions is passed through
// unchanged.
std::optional<NameOptions> EditNameFilters(QWidget* parent, const NameOptions& options) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Name filters"));
  auto* form = new QFormLayout(&dialog);
  auto* minLength = new QSpinBox;
  // Any non-negative int is accepted. The Find window, by contrast, limits its own minimum length
  // to 0..63.
  minLength->setRange(0, std::numeric_limits<int>::max());
  auto* prefix = new QLineEdit;
  auto* suffix = new QLineEdit;
  auto* contains = new QLineEdit;
  auto* whole = new QCheckBox(QObject::tr("&Whole words only (not cut at the maximal length)"));
  auto* unique = new QCheckBox(QObject::tr("&Unique: no word twice"));
  auto* domain = new QCheckBox(QObject::tr("&Domain-safe: valid domain labels, in lower case"));
  auto* novel = new QCheckBox(QObject::tr("&Novel: not a word of the learned texts"));
  auto* clean = new QCheckBox(QObject::tr("C&lean: nothing rude or unfortunate"));
  auto* distinct = new QCheckBox(
      QObject::tr("D&istinct: no word of the languages, no typo of one, no inflected word"));
  form->addRow(QObject::tr("&Minimum length:"), minLength);
  form->addRow(QObject::tr("&Prefix:"), prefix);
  form->addRow(QObject::tr("&Suffix:"), suffix);
  form->addRow(QObject::tr("Con&tains:"), contains);
  for (QCheckBox* box : {whole, unique, domain, novel, clean, distinct}) form->addRow(box);
  minLength->setAccessibleName(QObject::tr("Minimum length"));
  prefix->setAccessibleName(QObject::tr("Prefix"));
  suffix->setAccessibleName(QObject::tr("Suffix"));
  contains->setAccessibleName(QObject::tr("Contains"));

  // One function fills every widget from a NameOptions, reading only its Filter and the three
  // flags. It runs once for the starting values and again on Reset, so both paths set exactly the
  // same widgets.
  const auto show = [&](const NameOptions& shown) {
    const velmoro::NameFilter& filter = shown.Filter;
    minLength->setValue(filter.MinLength);
    prefix->setText(QString::fromStdString(filter.Prefix));
    suffix->setText(QString::fromStdString(filter.Suffix));
    contains->setText(QString::fromStdString(filter.Contains));
    whole->setChecked(filter.Whole);
    unique->setChecked(filter.Unique);
    domain->setChecked(filter.Domain);
    novel->setChecked(shown.Novel);
    clean->setChecked(shown.Clean);
    distinct->setChecked(shown.Distinct);
  };
  show(options);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                       QDialogButtonBox::Reset);
  buttons->button(QDialogButtonBox::Reset)->setText(QObject::tr("&Reset"));
  form->addRow(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Reset only changes what the widgets show. Nothing leaves the dialog until OK, so Cancel after
  // Reset still returns nothing and options stay as they were.
  QObject::connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, &dialog, [&] {
    NameOptions cleared = options;
    // Value-initialising the filter gives NameFilter's own defaults, which show then displays.
    cleared.Filter = {};
    cleared.Novel = cleared.Clean = cleared.Distinct = false;
    show(cleared);
  });
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Starting from options keeps fields this dialog never shows, such as StartLikeWords and
  // BestFirst, which the Find window reads.
  NameOptions accepted = options;
  velmoro::NameFilter& filter = accepted.Filter;
  filter.MinLength = minLength->value();
  // The texts are converted to UTF-8 as typed, with no trimming, so leading or trailing spaces in
  // a prefix or suffix are kept.
  filter.Prefix = prefix->text().toStdString();
  filter.Suffix = suffix->text().toStdString();
  filter.Contains = contains->text().toStdString();
  filter.Whole = whole->isChecked();
  filter.Unique = unique->isChecked();
  filter.Domain = domain->isChecked();
  accepted.Novel = novel->isChecked();
  accepted.Clean = clean->isChecked();
  accepted.Distinct = distinct->isChecked();
  return accepted;
}
