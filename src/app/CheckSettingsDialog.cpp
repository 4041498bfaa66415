// SPDX-License-Identifier: MIT
#include "CheckSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

// Builds a modal dialog on the stack from config and runs it with exec. It returns the edited copy
// only when OK got past the TLD check. Every widget is parented to the dialog through the form
// layout, so all of them are destroyed when the function returns.
std::optional<CheckConfig> EditCheckSettings(QWidget* parent, const CheckConfig& config) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QObject::tr("Check settings"));
  auto* form = new QFormLayout(&dialog);
  auto* tlds = new QLineEdit(config.Tlds);
  auto* source = new QComboBox;
  source->addItems({QStringLiteral("auto"), QStringLiteral("rdap"), QStringLiteral("whois")});
  // findText gives -1 for a Source that is not one of the three items, such as an empty or
  // misspelt value; max with 0 then selects "auto". Lowercasing first lets a stored "RDAP" select
  // "rdap".
  source->setCurrentIndex(std::max(0, source->findText(config.Source.toLower())));
  auto* jobs = new QSpinBox;
  jobs->setRange(1, 64);
  // The spin box clamps a stored Jobs outside 1..64, so pressing OK writes the clamped value back.
  jobs->setValue(config.Jobs);
  auto* rate = new QDoubleSpinBox;
  rate->setRange(0, 1000);
  // The special text replaces the minimum, 0, which CheckConfig reads as no limit on queries per
  // server.
  rate->setSpecialValueText(QObject::tr("no limit"));
  rate->setValue(config.Rate);
  auto* cache = new QCheckBox(QObject::tr("&Keep taken verdicts in the cache for a week"));
  cache->setChecked(config.Cache);
  auto* rdapBase = new QLineEdit(config.RdapBase);
  rdapBase->setPlaceholderText(QObject::tr("the registries' own"));
  auto* bootstrap = new QLineEdit(config.RdapBootstrap);
  bootstrap->setPlaceholderText(QObject::tr("a dns.json file"));
  auto* whois = new QLineEdit(config.WhoisServer);
  whois->setPlaceholderText(QObject::tr("HOST:PORT; the registry's own"));
  form->addRow(QObject::tr("&TLDs (comma-separated):"), tlds);
  form->addRow(QObject::tr("&Source:"), source);
  form->addRow(QObject::tr("&Jobs (queries at once):"), jobs);
  form->addRow(QObject::tr("&Rate (per server and second):"), rate);
  form->addRow(cache);
  form->addRow(new QLabel(QObject::tr("For private servers:")));
  form->addRow(QObject::tr("RDAP &base URL:"), rdapBase);
  form->addRow(QObject::tr("RDAP bootstrap &file:"), bootstrap);
  form->addRow(QObject::tr("&WHOIS server:"), whois);
  tlds->setAccessibleName(QObject::tr("TLDs"));
  source->setAccessibleName(QObject::tr("Source"));
  jobs->setAccessibleName(QObject::tr("Jobs"));
  rate->setAccessibleName(QObject::tr("Rate"));
  rdapBase->setAccessibleName(QObject::tr("RDAP base URL"));
  bootstrap->setAccessibleName(QObject::tr("RDAP bootstrap file"));
  whois->setAccessibleName(QObject::tr("WHOIS server"));
  auto* error = new QLabel;
  error->setAccessibleName(QObject::tr("Problem"));
  form->addRow(error);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  form->addRow(buttons);
  // The lambda below captures this copy by reference. It fills the copy only on a valid OK, and
  // exec returns before the copy goes out of scope.
  CheckConfig accepted = config;
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // OK is routed through this lambda instead of straight to accept, so bad TLDs keep the dialog
  // open with the message shown. Only the TLDs are validated here; the URLs and the server are
  // stored as typed, trimmed.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (!TldsOf(tlds->text())) {
      error->setText(QObject::tr("TLDs: expected TLDs such as com or com,net"));
      tlds->setFocus();
      return;
    }
    // The text is stored trimmed but not normalised, so "COM, net" stays as typed. TldsOf
    // lowercases and splits it each time it is read.
    accepted.Tlds = tlds->text().trimmed();
    accepted.Source = source->currentText();
    accepted.Jobs = jobs->value();
    accepted.Rate = rate->value();
    accepted.Cache = cache->isChecked();
    accepted.RdapBase = rdapBase->text().trimmed();
    accepted.RdapBootstrap = bootstrap->text().trimmed();
    accepted.WhoisServer = whois->text().trimmed();
    dialog.accept();
  });
  // Cancel, Escape or closing the window return nothing, and config stays as it was.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return accepted;
}
