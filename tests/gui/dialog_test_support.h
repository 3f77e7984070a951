#pragma once
// Driving dialogs from offscreen tests: showing one so that its focus changes are real,
// typing into fields as a user does, and answering the modal windows (message boxes, nested
// dialogs) that open inside a click.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kelvora::testing {

// Shows `dialog` (not modal) and waits until it has the focus.
inline void ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Clicks into `field`, replaces its text with `typed` and tabs away.
inline void TypeInto(QLineEdit* field, const QString& typed) {
  field->setFocus(Qt::MouseFocusReason);
  field->selectAll();
  if (typed.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, typed);
  QTest::keyClick(field, Qt::Key_Tab);
}

inline QPushButton* DialogButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
    if (QPushButton* button = box->button(which)) return button;
  }
  return nullptr;
}

// Runs `action` on the next modal window to open other than `outer`, from inside its own
// event loop. Gives up (and fails) after a few seconds.
inline void OnNextModal(std::function<void(QWidget*)> action, QWidget* outer = nullptr) {
  auto* timer = new QTimer(QApplication::instance());
  auto* waited = new int(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, action = std::move(action), outer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == outer || !modal->isVisible()) {
      if (++*waited < 1000) return;
      ADD_FAILURE() << "no modal window opened";
    } else {
      action(modal);
    }
    timer->stop();
    timer->deleteLater();
    delete waited;
  });
  timer->start(5);
}

// Answers the next message box with `button` and keeps its text in `text`.
inline void AnswerNextMessage(QString* text, QMessageBox::StandardButton button = QMessageBox::Ok,
                              QWidget* outer = nullptr) {
  OnNextModal(
      [text, button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr) << "not a message box: " << modal->windowTitle().toStdString();
        if (text != nullptr) *text = box->text();
        box->button(button)->click();
      },
      outer);
}

// A label's text without its mnemonic marker.
inline QString Plain(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

}  // namespace kelvora::testing
