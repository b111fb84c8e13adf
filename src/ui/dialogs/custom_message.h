// TCustomMessage, the program's question dialog with any number of buttons, and Ask, its one-call form.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QLabel;
class QWidget;

namespace merleg {

class TCustomMessage : public QObject {
    Q_OBJECT
public:
    explicit TCustomMessage(QObject* parent = nullptr);
    ~TCustomMessage() override;

    QFont TextFont;
    QFont ButtonsFont;
    QString Text; // "|" = line break
    QString Caption;
    QString buttons; // "|"-separated captions; button n (from 1) is the n-th caption
    QColor Color;    // default: button face colour
    bool BorderLine = true;
    int EscapeResult = 0; // the answer for Esc
    bool Styled = false;  // apply the program's window scaling
    double Scale = 0;     // the scaling of a styled dialog; 0: the program's
    std::function<void(const QStringList&buttons, TCustomMessage*component, QDialog*window)> BeforeShow, AfterShow;

    // Shows the dialog modally, centred on the owner's window; returns the pressed button's number, the
    // escape result for Esc, 0 when it was closed otherwise (by Close or the window's close box).
    int Show(int defaultButton);
    // Replaces every "%key%" (without regard to case) of the text as first shown by the value at the same
    // place of values; both "|"-separated. Values given before the dialog shows are used when it shows.
    void SetValues(const QString& keys, const QString& values);
    // Closes the dialog when it is shown; the result stays as it is.
    void Close();
    int Result() const { return result_; }
    // The dialog while shown, else nullptr.
    QDialog* Window() const;
    // Whether the last showing ended by a button or by Esc.
    bool Answered() const { return answered_; }

private:
    friend class MessageDialogWindow;
    void finish(int result);
    void refreshText();

    int result_ = 0;
    bool answered_ = false;
    QString shownText_;
    QStringList keys_;
    QStringList values_;
    QPointer<QDialog> window_;
    QPointer<QLabel> label_;
};

// Builds a TCustomMessage, shows it and returns the pressed button's number; Esc returns escapeResult and
// closing the window in any other way returns defaultButton.
int Ask(QWidget* owner, const QString& caption, const QString& text, bool styled, int escapeResult, int defaultButton,
        const QString& buttons);

} // namespace merleg
