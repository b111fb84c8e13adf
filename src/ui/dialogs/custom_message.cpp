// TCustomMessage, the program's question dialog, and Ask.
#include "ui/dialogs/custom_message.h"

#include "base/message_dialog_layout.h"
#include "base/text_utils.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/window_scaling.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace merleg {

// The dialog of one showing: Esc answers with the escape result when the key is released.
class MessageDialogWindow : public QDialog {
public:
    // The owner must outlive the window; Show creates the window and deletes it before returning.
    MessageDialogWindow(TCustomMessage* owner, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), owner_(owner) {}

protected:
    // Swallowing the press keeps QDialog's default Esc handling from rejecting the dialog without
    // recording an answer.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept(); // answered on release, as the operator lets the key go
            return;
        }
        QDialog::keyPressEvent(e);
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        // Only the real release answers; auto-repeat releases from a held key are ignored.
        if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
            owner_->finish(owner_->EscapeResult);
            return;
        }
        QDialog::keyReleaseEvent(e);
    }

private:
    TCustomMessage* owner_;
};

namespace {

// Walks the parent chain to the first widget and takes its top-level window; with no widget
// ancestor it falls back to the active window, which may be null.
QWidget* ownerWindow(QObject* parent) {
    for (QObject* o = parent; o; o = o->parent())
        if (auto* w = qobject_cast<QWidget*>(o))
            return w->window();
    return QApplication::activeWindow();
}

// Empty keys are skipped so "%%" is never replaced; a key without a value becomes empty text.
// Example: keys "box|n", values "A1|3" turn "%BOX% holds %n%" into "A1 holds 3".
QString replaceValues(QString text, const QStringList& keys, const QStringList& values) {
    for (int i = 0; i < keys.size(); ++i)
        if (!keys.at(i).isEmpty())
            text.replace(QLatin1Char('%') + keys.at(i) + QLatin1Char('%'), values.value(i), Qt::CaseInsensitive);
    return text;
}

} // namespace

TCustomMessage::TCustomMessage(QObject* parent)
    : QObject(parent), TextFont(QApplication::font()), ButtonsFont(QApplication::font()),
      Color(QApplication::palette().color(QPalette::Button)) {}

TCustomMessage::~TCustomMessage() = default;

QDialog* TCustomMessage::Window() const {
    return window_.data();
}

// The shared end of a button click and of Esc: it records the answer before closing, so Answered
// is true afterwards.
void TCustomMessage::finish(int result) {
    result_ = result;
    answered_ = true;
    if (window_)
        window_->done(result);
}

// Unlike finish, this leaves answered false, so Ask returns its default button.
void TCustomMessage::Close() {
    if (window_)
        window_->done(result_);
}

void TCustomMessage::SetValues(const QString& keys, const QString& values) {
    keys_ = keys.split(QLatin1Char('|'));
    values_ = values.split(QLatin1Char('|'));
    refreshText();
}

// Outside a showing there is no label, and SetValues only stores the keys and values for Show to
// use.
void TCustomMessage::refreshText() {
    if (!label_)
        return;
    // Substitution always starts from the text captured when Show began, so each new set of values
    // replaces the old ones instead of stacking on them.
    label_->setText(BarsToLines(replaceValues(shownText_, keys_, values_)));
    label_->adjustSize();
    // A longer value must not be cut off: the dialog grows with its text, never shrinks while shown.
    if (window_ && label_->geometry().right() + 16 > window_->width())
        window_->resize(label_->geometry().right() + 16, window_->height());
}

// Result and answered state are reset for each showing, so values from an earlier showing never
// leak through.
int TCustomMessage::Show(int defaultButton) {
    result_ = 0;
    answered_ = false;
    shownText_ = Text;
    const QStringList captions = buttons.isEmpty() ? QStringList() : buttons.split(QLatin1Char('|'));

    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // A dialog without buttons gets a close box, since Esc would otherwise be its only way out.
    if (captions.isEmpty())
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!BorderLine) // a title bar would bring the frame back
        flags = (flags & ~(Qt::CustomizeWindowHint | Qt::WindowTitleHint)) | Qt::FramelessWindowHint;
    QWidget* owner = ownerWindow(parent());
    auto* dialog = new MessageDialogWindow(this, owner, flags);
    window_ = dialog;
    dialog->setObjectName(QStringLiteral("CustomMessage"));
    dialog->setWindowTitle(Caption);
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, Color);
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);

    // The parts are placed by hand: a scaled dialog is laid out with scaled fonts, since growing the finished
    // window would only leave empty space below and beside its text and buttons.
    const double scale = !Styled ? 1.0 : Scale > 0 ? Scale : WindowScaleFactor();
    // Example: at scale 1.25 a 10 pt font becomes 12.5 pt and a 12 px font becomes 15 px; fonts
    // with neither size set stay as they are.
    const auto scaled = [scale](QFont font) {
        if (scale != 1.0 && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * scale);
        else if (scale != 1.0 && font.pixelSize() > 0)
            font.setPixelSize(qRound(font.pixelSize() * scale));
        return font;
    };
    const QFont textFont = scaled(TextFont);
    const QFont buttonsFont = scaled(ButtonsFont);

    auto* label = new QLabel(dialog);
    label_ = label;
    label->setObjectName(QStringLiteral("lText"));
    label->setFont(textFont);
    label->setTextFormat(Qt::PlainText);
    label->setText(BarsToLines(replaceValues(shownText_, keys_, values_)));
    label->adjustSize();

    const QFontMetrics fm(buttonsFont);
    std::vector<QSize> textSizes;
    for (const QString& c : captions)
        textSizes.push_back(fm.size(Qt::TextShowMnemonic, c));
    const MessageDialogLayout layout = LayoutMessageDialog(label->size(), textSizes);
    label->move(layout.label);
    QPushButton* focus = nullptr;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions.at(i), dialog);
        b->setObjectName(QStringLiteral("btn%1").arg(i + 1));
        // Buttons are numbered from 1, so a result of 0 means no button was pressed.
        b->setProperty("tag", i + 1);
        b->setFont(buttonsFont);
        b->setGeometry(layout.buttons.at(static_cast<size_t>(i)));
        connect(b, &QPushButton::clicked, this, [this, n = i + 1] { finish(n); });
        if (i + 1 == defaultButton)
            focus = b;
    }
    dialog->resize(layout.window);

    // Without an owner window, the dialog is centred on the primary screen's free area.
    const QRect area = owner ? owner->frameGeometry() : QApplication::primaryScreen()->availableGeometry();
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    // Centred on the main window, but never beyond the screen's free area.
    FitToScreen(dialog, false);
    if (focus) {
        focus->setDefault(true);
        focus->setFocus();
    }

    if (BeforeShow)
        BeforeShow(captions, this, dialog);
    dialog->exec();
    if (AfterShow)
        AfterShow(captions, this, dialog);
    // Cleared before deleting, so Window returns nullptr and refreshText does nothing once the
    // showing is over.
    label_ = nullptr;
    window_ = nullptr;
    delete dialog;
    return result_;
}

int Ask(QWidget* owner, const QString& caption, const QString& text, bool styled, int escapeResult, int defaultButton,
        const QString& buttons) {
    TCustomMessage message(owner);
    message.Caption = caption;
    message.Text = text;
    message.Styled = styled;
    message.EscapeResult = escapeResult;
    message.buttons = buttons;
    const int result = message.Show(defaultButton);
    // Closing the window without a button or Esc gives defaultButton, not 0.
    return message.Answered() ? result : defaultButton;
}

} // namespace merleg
