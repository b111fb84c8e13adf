// Driving the ticket window from the keyboard in tests: typing (letters such as á included), single keys,
// and a guard that closes a dialog however its driving function ends.
#pragma once

#include <QDialog>
#include <QString>
#include <QTest>
#include <QWidget>

namespace merleg::test {

// QTest::keyClicks aborts on letters such as á: each character goes as a text event of its own.
inline void type(QWidget* w, const QString& text) {
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

inline void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(w, k, m);
}

// Rejects the dialog when the driving function is left, whatever happened in it.
struct RejectAtEnd {
    QDialog* dialog;
    ~RejectAtEnd() {
        if (dialog && dialog->isVisible())
            dialog->reject();
    }
};

} // namespace merleg::test
