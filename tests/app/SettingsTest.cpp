// SPDX-License-Identifier: MIT
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "FakePasswordStore.h"
#include "WindowFixture.h"

namespace {

// Returns the whole settings file as UTF-8 text, and the tests search it for "Key=value" lines. It
// reflects the window's values only after CloseAndDestroy has saved them.
QString SettingsFileText() {
  QFile file(WindowTest::Settings().fileName());
  file.open(QIODevice::ReadOnly);
  return QString::fromUtf8(file.readAll());
}

// With nothing stored, the fields keep the form's defaults. Connection type 0 is still applied: it
// disables the host field and leaves the client without socks.
TEST_F(WindowTest, FirstStartKeepsTheDefaultsWithoutError) {
  Open();
  EXPECT_TRUE(log.Errors.empty());
  EXPECT_EQ(ui().Edit1->text(), "127.0.0.1");
  EXPECT_EQ(ui().CSpinEdit3->Value(), 1080);
  EXPECT_EQ(ui().Edit2->text(), "");
  EXPECT_EQ(ui().ComboBox1->currentIndex(), 0);
  EXPECT_FALSE(ui().Edit1->isEnabled()) << "the connection type is applied";
  EXPECT_EQ(form->IdWhois1().SocksInfo.Host, "127.0.0.1");
  EXPECT_EQ(form->IdWhois1().SocksInfo.Port, 1080);
  EXPECT_EQ(form->IdWhois1().SocksInfo.Version, velmoro::TSocksVersion::svNoSocks);
}

TEST_F(WindowTest, SettingsSurviveARestart) {
  Open();
  ui().ComboBox1->setCurrentIndex(3);
  ui().Edit1->setText("proxy.example");
  // "70000" is above the 16-bit port range, yet it is stored and read back as 70000, so neither
  // the field nor the stored value is clamped.
  ui().CSpinEdit3->setText("70000");
  ui().Edit2->setText("alice");
  ui().Edit3->setText("secret");
  CloseAndDestroy();

  const QString stored = SettingsFileText();
  EXPECT_TRUE(stored.contains("Host=proxy.example")) << stored.toStdString();
  EXPECT_TRUE(stored.contains("Port=70000"));
  EXPECT_TRUE(stored.contains("User=alice"));
  // Drop-down index 3 is stored as Socks=3. After the restart it maps to svSocks5 and enables the
  // host field.
  EXPECT_TRUE(stored.contains("Socks=3"));
  EXPECT_FALSE(stored.contains("secret")) << "the password never goes to the settings file";

  Open();
  EXPECT_TRUE(log.Errors.empty());
  EXPECT_EQ(ui().Edit1->text(), "proxy.example");
  EXPECT_EQ(ui().CSpinEdit3->Value(), 70000);
  EXPECT_EQ(ui().Edit2->text(), "alice");
  // The password is kept by the keyring alone: without one it is not kept at all.
  const bool keyring = std::getenv("VELMORO_TEST_KEYRING") != nullptr;
  EXPECT_EQ(ui().Edit3->text(), keyring ? "secret" : "");
  EXPECT_EQ(ui().ComboBox1->currentIndex(), 3);
  EXPECT_TRUE(ui().Edit1->isEnabled());
  const velmoro::SocksInfo& socks = form->IdWhois1().SocksInfo;
  EXPECT_EQ(socks.Version, velmoro::TSocksVersion::svSocks5);
  EXPECT_EQ(socks.Host, "proxy.example");
  EXPECT_EQ(socks.Port, 70000);
  EXPECT_EQ(socks.UserID, "alice");
}

// An emptied port field is stored as Port=0. An emptied host stays empty on the next start rather
// than falling back to the default host.
TEST_F(WindowTest, EmptiedPortIsWrittenAsZero) {
  Open();
  ui().CSpinEdit3->setText("");
  ui().Edit1->setText("");
  CloseAndDestroy();
  EXPECT_TRUE(SettingsFileText().contains("Port=0"));
  Open();
  EXPECT_EQ(ui().Edit1->text(), "") << "an empty host stays empty";
}

// A stored index outside the drop-down list leaves no row selected (-1), keeps the host field
// enabled and the client at svNoSocks. On closing, -1 is written back in place of the stored 7.
TEST_F(WindowTest, UnknownConnectionTypeLeavesNoSelectionAndIsWrittenBack) {
  {
    // Scoped so that the QSettings destructor writes the value to the file before Open() reads it.
    QSettings settings = Settings();
    settings.setValue("Socks", 7);
  }
  Open();
  EXPECT_EQ(ui().ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(ui().Edit1->isEnabled());
  EXPECT_EQ(form->IdWhois1().SocksInfo.Version, velmoro::TSocksVersion::svNoSocks);
  CloseAndDestroy();
  EXPECT_TRUE(SettingsFileText().contains("Socks=-1"));
}

// One stored value of the wrong kind, and the single error text its reading should give.
struct BadValue {
  const char* Name;
  QVariant Value;
  const char* Error;
};

TEST_F(WindowTest, ValuesOfTheWrongKindStopTheReadingWithTheirText) {
  // "many" is not a number at all. The eleven-digit text is numeric but too large for an int, so
  // it fails with a different message. The string lists are not single values.
  const BadValue cases[] = {
      {"Port", QString("many"), "Invalid data type for 'Port'"},
      {"Port", QString("99999999999"), "Failed to get data for 'Port'"},
      {"Host", QStringList{"a", "b"}, "Invalid data type for 'Host'"},
      {"Socks", QStringList{"1", "2"}, "Invalid data type for 'Socks'"},
  };
  for (const BadValue& c : cases) {
    // Each case starts from an empty file, so only its own two values are stored.
    ClearSettings();
    {
      QSettings settings = Settings();
      settings.setValue("User", "bob");
      settings.setValue(c.Name, c.Value);
    }
    log.Errors.clear();
    Open();
    // Exactly one error per case shows that the reading stops at the first bad value instead of
    // going on and reporting more.
    EXPECT_EQ(log.Errors, (std::vector<std::string>{c.Error})) << c.Name;
    form.reset();
  }
  // The window still opens; values after the failing one keep the form's defaults.
  ClearSettings();
  {
    QSettings settings = Settings();
    settings.setValue("Port", "many");
    settings.setValue("User", "bob");
  }
  Open();
  // User is stored as a name but the field stays empty, because the reading stopped at Port before
  // reaching User.
  EXPECT_EQ(ui().Edit2->text(), "");
  EXPECT_TRUE(ui().Edit1->isEnabled()) << "the connection type is not applied after a failure";
}

// A value that cannot be read ends the reading; it and every value after it, the keyring's password
// included, keep what is stored until the person changes them in the window.
TEST_F(WindowTest, UnreadableValueKeepsItAndLaterValuesStored) {
  const bool keyring = std::getenv("VELMORO_TEST_KEYRING") != nullptr;
  // With a keyring, a known password is put there first, so the test can check that a failed read
  // does not overwrite it on close.
  if (keyring) KeyringPasswordStore().Write("kept secret");
  {
    QSettings settings = Settings();
    settings.setValue("Host", "proxy.example");
    settings.setValue("Port", "abc");
    settings.setValue("User", "bob");
    settings.setValue("Socks", 2);
  }

  Open();
  EXPECT_EQ(log.Errors, (std::vector<std::string>{"Invalid data type for 'Port'"}));
  EXPECT_EQ(ui().Edit1->text(), "proxy.example");
  EXPECT_EQ(ui().Edit2->text(), "") << "not read";
  EXPECT_EQ(ui().Edit3->text(), "") << "not read";
  ui().Edit1->setText("changed.example");  // read fine: written as always
  CloseAndDestroy();
  QString stored = SettingsFileText();
  // Port, User and Socks were never read, so the file keeps their stored text although the window
  // shows defaults. Host was read before the failure and takes the window's value.
  for (const char* line : {"Host=changed.example", "Port=abc", "User=bob", "Socks=2"}) {
    EXPECT_TRUE(stored.contains(line)) << line << " in " << stored.toStdString();
  }
  if (keyring) {
    EXPECT_EQ(KeyringPasswordStore().Read(), "kept secret");
  }

  // Changed in the window, the unread values are written; the others stay as stored.
  log.Errors.clear();
  Open();
  // The stored "abc" still fails on the second start, so the unread values are again the form's
  // defaults until they are typed.
  ASSERT_EQ(log.Errors.size(), 1U);
  ui().Edit2->setText("carol");
  ui().Edit3->setText("new secret");
  CloseAndDestroy();
  stored = SettingsFileText();
  for (const char* line : {"Host=changed.example", "Port=abc", "User=carol", "Socks=2"}) {
    EXPECT_TRUE(stored.contains(line)) << line << " in " << stored.toStdString();
  }
  if (keyring) {
    EXPECT_EQ(KeyringPasswordStore().Read(), "new secret");
  }
}

// A keyring that could not be read (an error, no answer in time) never has its password replaced
// by the empty field; one that holds no password is read as holding an empty one.
TEST_F(WindowTest, PasswordIsWrittenOnlyWhenItWasReadOrChanged) {
  // Stored std::nullopt stands for a keyring read that failed. An empty QString stands for a read
  // that found no password, which the field shows as empty and which is written back as empty.
  // Written lists the writes the fake store records on close.
  const struct {
    const char* Case;
    std::optional<QString> Stored;
    std::optional<QString> Typed;
    std::vector<QString> Written;
  } cases[] = {
      {"could not be read", std::nullopt, std::nullopt, {}},
      {"could not be read, then typed", std::nullopt, "typed", {"typed"}},
      {"none stored", QString(), std::nullopt, {""}},
      {"stored", "secret", std::nullopt, {"secret"}},
      {"stored, then typed", "secret", "typed", {"typed"}},
  };
  for (const auto& c : cases) {
    ClearSettings();
    // passwords.Writes is checked after the form is gone, so the fake store records into this
    // object, which outlives each form.
    FakePasswordStore::Log passwords{c.Stored, {}};
    // Built directly instead of with Open() so the fake password store can be passed in.
    form = std::make_unique<TForm1>(std::make_unique<FakeInteraction>(log), velmoro::WhoisClient(),
                                    std::make_unique<FakePasswordStore>(passwords));
    EXPECT_EQ(ui().Edit3->text(), c.Stored.value_or("")) << c.Case;
    if (c.Typed) ui().Edit3->setText(*c.Typed);
    CloseAndDestroy();
    EXPECT_EQ(passwords.Writes, c.Written) << c.Case;
    // The settings file is written even in the cases where the password is not.
    EXPECT_TRUE(SettingsFileText().contains("Host=")) << c.Case << ": the file is written anyway";
  }
  EXPECT_TRUE(log.Errors.empty());
}

TEST_F(WindowTest, ReadOnlySettingsFileReportsTheFirstValue) {
  Open();
  CloseAndDestroy();
  // The file's own path is reused below as a folder name.
  const QString path = Settings().fileName();
  const std::string folder = QFileInfo(path).absolutePath().toStdString();
  // Replacing the file needs a writable folder; a folder in its place makes saving fail for root
  // as well.
  QFile::remove(path);
  // A folder standing where the file was makes the save fail. Host is the first value written, so
  // its error is the only one expected.
  QDir().mkpath(path);
  Open();
  // Cleared after opening, so only errors from saving are compared.
  log.Errors.clear();
  CloseAndDestroy();
  QDir(path).removeRecursively();
  EXPECT_EQ(log.Errors, (std::vector<std::string>{"Failed to set data for 'Host'"}));
  (void)folder;
}

}  // namespace
