#pragma once
// "Checks Setup": what the checks before the machine check a run for. The "Holder" group holds
// the whole tool of Tool Setup's tool (flute length, shank diameter, stick-out and the holder's
// sections) and may stay empty; "Fixtures" lists the boxes the tool must not enter, one per
// line; "Machine" the travel and the table check.

#include <QDialog>

#include "setup/checks_setup.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace kelvora {

class CChecksSetupDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CChecksSetupDialog(const ChecksSetupTexts& texts, QWidget* parent = nullptr);

  // After OK: the texts as entered and what they read as.
  const ChecksSetupTexts& texts() const { return texts_; }
  const RunChecksSetup& setup() const { return setup_; }

  QLineEdit* field(ChecksField which) const;
  QPlainTextEdit* fixturesField() const { return fixtures_; }
  QCheckBox* tableBox() const { return table_; }

 public slots:
  void accept() override;

 private:
  ChecksSetupTexts texts_;
  RunChecksSetup setup_;
  QLineEdit* flute_ = nullptr;
  QLineEdit* shank_ = nullptr;
  QLineEdit* stickOut_ = nullptr;
  QLineEdit* holder_ = nullptr;
  QPlainTextEdit* fixtures_ = nullptr;
  QLineEdit* travel_ = nullptr;
  QCheckBox* table_ = nullptr;
};

}  // namespace kelvora
