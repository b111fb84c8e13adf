// The pieces the login, user and password windows share.
#include "ui/masterdata/credential_edit.h"

#include "ui/app/app_style.h"
#include "ui/dialogs/screen_fit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

namespace merleg {
namespace {

// Upper case as the operator types: the stored names and passwords are upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// A line edit takes its password character from the style on a style change; inside an owner with a style
// sheet its last style change comes before its own sheet counts, so it is told again when it is shown.
class PasswordCharacterRefresh : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QEvent change(QEvent::StyleChange);
            QCoreApplication::sendEvent(watched, &change);
        }
        return false;
    }
};

class NewPasswordWatch : public QObject {
public:
    NewPasswordWatch(QPushButton* ok, QLineEdit* password, QLineEdit* repeat, std::function<void()> check)
        : QObject(ok), ok_(ok), password_(password), repeat_(repeat), check_(std::move(check)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == password_ && event->type() == QEvent::FocusIn)
            ok_->setEnabled(false);
        if ((watched == password_ || watched == repeat_) && event->type() == QEvent::FocusOut)
            check_();
        return false;
    }

private:
    QPushButton* ok_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    std::function<void()> check_;
};

} // namespace

QLineEdit* NewCredentialEdit(QWidget* parent, const QString& name, int maxLength, bool password) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setValidator(new UpperCaseValidator(edit));
    if (password) {
        // Qt's own mask character differs by style; the program shows "*". The line edit takes the character
        // when its echo mode is set, so the style comes first.
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
        edit->setEchoMode(QLineEdit::Password);
        edit->installEventFilter(new PasswordCharacterRefresh(edit));
    }
    return edit;
}

QLabel* NewMessageLine(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #b71c1c; font-weight: bold;"));
    label->hide();
    return label;
}

void ShowMessageLine(QLabel* line, const QString& text) {
    line->setText(text);
    line->setVisible(!text.isEmpty());
}

void MarkFocus(QWidget* window) {
    // The password character is set here too: a window inside an owner with a style sheet of its own would
    // otherwise draw the style's dots.
    // The border is the same blue as the mark every window draws around the focused control.
    const QString focus = CssColour(AccentColour::Focus);
    window->setStyleSheet(window->styleSheet() +
                          QStringLiteral("QLineEdit { lineedit-password-character: 42; }"
                                         "QLineEdit:focus { border: 2px solid %1; padding: 1px; }"
                                         "QPushButton:focus, QCheckBox:focus, QTableView:focus {"
                                         " outline: 2px solid %1; border: 2px solid %1; }")
                              .arg(focus));
}

void WatchNewPasswordBoxes(QPushButton* ok, QLineEdit* password, QLineEdit* repeat, std::function<void()> check) {
    auto* watch = new NewPasswordWatch(ok, password, repeat, check);
    for (QLineEdit* box : {password, repeat}) {
        box->installEventFilter(watch);
        QObject::connect(box, &QLineEdit::textChanged, ok, [check] { check(); });
    }
}

QPushButton* AddOkButton(QDialog* dialog, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("btnok"));
    ok->setDefault(true);
    row->addStretch(1);
    row->addWidget(ok);
    layout->addLayout(row);
    return ok;
}

void PlaceWindow(QWidget* window) {
    QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen* screen = owner && owner->isVisible() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->adjustSize();
    QSize size = window->size().boundedTo(area.size());
    window->resize(size);
    const QRect around = owner && owner->isVisible() ? owner->frameGeometry() : area;
    QRect frame(QPoint(0, 0), size);
    frame.moveCenter(around.center());
    // Kept inside the available area even when the owner sits near an edge.
    frame.moveLeft(qBound(area.left(), frame.left(), area.right() - frame.width() + 1));
    frame.moveTop(qBound(area.top(), frame.top(), area.bottom() - frame.height() + 1));
    window->move(frame.topLeft());
    // A layout whose minimum is larger than the screen would otherwise hold the window beyond its edges.
    FitToScreen(window, false);
}

} // namespace merleg
