// TFAuto, the automatic and remote-controlled weighing window: the template ticket, starting and stopping
// either mode, the live weight, and a log of what was weighed and what other programs said.
#include "ui/weighing/auto_weighing_window.h"

#include "base/clock.h"
#include "base/program_logs.h"
#include "base/question_asker.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "scale/auto_weighing_ticket.h"
#include "scale/indicator_protocol.h"
#include "scale/scale_module.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/scale/weight_label.h"
#include "ui/window_scaling.h"
#include "ui/window_translation.h"
#include "weighing/drying_calculation.h"
#include "weighing/ticket_summary.h"
#include "weighing/ticket_values.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace merleg {
namespace {

// Field separator of the template text, used both for the stored document and when reloading the
// template window.
const QString kTab = QStringLiteral("\t");
// Remote programs may talk a lot; the log keeps the newest lines only.
constexpr int kMaxLogLines = 5000;

// With autoDefault off, Enter does not press whichever of these buttons has the focus.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* plainLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // Names typed by operators are shown as they are, never as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// The article source exists only with a weighing connection. Without it, measured() refuses to
// save.
TFAuto::TFAuto(AutoWeighingContext context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
    if (ctx_.ticket.weighing)
        articles_ = std::make_unique<DatabaseArticleDrying>(*ctx_.ticket.weighing);
    build();
    TranslateWindow(this, QStringLiteral("fauto"));
    SetHelpFile(this);

    Tserial* scale = ctx_.ticket.scale;
    // The automatic mode is offered only with a scale module whose indicator type is not kNoScale
    // and whose automatic-weighing settings are enabled.
    const bool automaticOffered =
        scale && scale->IndicatorType() != kNoScale && scale->AutoWeighingState().Settings().enabled();
    btnstartstop->setVisible(automaticOffered);
    btnRemoteControll->setVisible(ctx_.remoteOffered);
    MLog->clear();
    // The position state is hidden here and shown again by the destructor.
    if (ctx_.showPositionState)
        ctx_.showPositionState(false);

    // The template lives in a ticket window of its own that never saves; it is shown by "Sablon".
    sablon_ = std::make_unique<Tfmjegy>(ctx_.ticket, this);
    sablon_->setMode(Tfmjegy::NoWeighing);
    sablon_->setDoNotSave(true);
    QString text;
    if (ctx_.ticket.mkSQL) {
        try {
            // A missing document yields an empty template text, the same as a failed read.
            text = ReadFileText(*ctx_.ticket.mkSQL, kRemoteTemplateDocument).value_or(QString());
        } catch (const fb::Error& e) {
            // Without the stored template the window starts from an empty one; the operator is told.
            ReportWriteFailure(this, e.message(), this);
        }
    }
    sablon_->SetMjegyFromText(text);
    // The template ticket and the weight per piece are both taken from the template window after
    // it has parsed the text. weightPerPiece_ is kept as the field's text and handed to
    // SaveMeasuredTicket as it stands.
    templ_ = sablon_->ticket();
    weightPerPiece_ = sablon_->emjkalo->text();
    sablon_->lblmerlegid->setText(btnSablon->text());
    showSummary();
    // running_ starts false, so this sets the start captions and shows Vissza and Sablon.
    applyRunning();

    ScaleWindow(this);
    FitToScreen(this);
}

// stopRunning may already have run through done(). It only acts on flags it then clears, so a
// second call writes nothing. The memo callback is removed so that no message reaches a destroyed
// window, and the scale is stopped only if this window started it.
TFAuto::~TFAuto() {
    stopRunning();
    if (ctx_.setMessageMemo)
        ctx_.setMessageMemo({});
    if (scaleStarted_ && ctx_.ticket.scale)
        ctx_.ticket.scale->StopScale();
    weightLabel_.reset();
    sablon_.reset();
    if (ctx_.showPositionState)
        ctx_.showPositionState(true);
}

void TFAuto::build() {
    setObjectName(QStringLiteral("TFAuto"));
    setWindowTitle(QStringLiteral("Automata mérlegelés"));
    auto* layout = new QVBoxLayout(this);

    lmerleg = new QLabel(QStringLiteral("- - -"), this);
    lmerleg->setObjectName(QStringLiteral("lmerleg"));
    lmerleg->setAlignment(Qt::AlignCenter);
    QFont big = lmerleg->font();
    big.setPointSizeF(big.pointSizeF() * 2.5);
    big.setBold(true);
    lmerleg->setFont(big);
    // The height leaves room for the two lines WeightLabel renders: the weight and the smaller
    // sign line under it.
    lmerleg->setMinimumHeight(lmerleg->fontMetrics().height() * 2 + 8);
    // It is created here but attached to the scale only on the first show.
    weightLabel_ = std::make_unique<WeightLabel>(lmerleg);
    layout->addWidget(lmerleg);

    pnlwork = new QWidget(this);
    pnlwork->setObjectName(QStringLiteral("pnlwork"));
    // Without autoFillBackground, the Window colour applyRunning sets on the panel would not be
    // painted.
    pnlwork->setAutoFillBackground(true);
    auto* work = new QVBoxLayout(pnlwork);

    auto* summary = new QGroupBox(pnlwork);
    summary->setObjectName(QStringLiteral("gbsablon"));
    auto* summaryRow = new QHBoxLayout(summary);
    lbmjnev = plainLabel(summary, "lbmjnev");
    lbmjdat = plainLabel(summary, "lbmjdat");
    lbmjnev->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbmjdat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbmjdat->setWordWrap(true);
    btnSablon = button(summary, "btnSablon", QStringLiteral("Sablon"));
    summaryRow->addWidget(lbmjnev);
    summaryRow->addWidget(lbmjdat, 1);
    summaryRow->addWidget(btnSablon, 0, Qt::AlignTop);
    work->addWidget(summary);

    // Both start buttons share a row; when only one is offered it takes the whole row.
    auto* starts = new QHBoxLayout;
    btnstartstop = button(pnlwork, "btnstartstop", QStringLiteral("Automata mérlegelés indítása"));
    btnRemoteControll = button(pnlwork, "btnRemoteControll", QStringLiteral("Távvezérelt mérlegelés indítása"));
    for (QPushButton* b : {btnstartstop, btnRemoteControll}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(b->sizeHint().height() * 3 / 2);
        starts->addWidget(b);
    }
    work->addLayout(starts);

    lMerlegelStatus = plainLabel(pnlwork, "lMerlegelStatus");
    lMerlegelStatus->setAlignment(Qt::AlignCenter);
    QFont bold = lMerlegelStatus->font();
    bold.setBold(true);
    lMerlegelStatus->setFont(bold);
    lMerlegelStatus->setWordWrap(true);
    work->addWidget(lMerlegelStatus);

    MLog = new QPlainTextEdit(pnlwork);
    MLog->setObjectName(QStringLiteral("MLog"));
    MLog->setReadOnly(true);
    // Past this count the oldest lines are dropped as new ones are appended.
    MLog->setMaximumBlockCount(kMaxLogLines);
    // Tab moves the focus on instead of typing into the read-only log.
    MLog->setTabChangesFocus(true);
    MLog->setMinimumHeight(120);
    work->addWidget(MLog, 1);
    layout->addWidget(pnlwork, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnVissza = button(this, "btnVissza", QStringLiteral("Vissza"));
    bottom->addWidget(btnVissza);
    layout->addLayout(bottom);

    setTabOrder(btnSablon, btnstartstop);
    setTabOrder(btnstartstop, btnRemoteControll);
    setTabOrder(btnRemoteControll, MLog);
    setTabOrder(MLog, btnVissza);

    connect(btnstartstop, &QPushButton::clicked, this, &TFAuto::btnstartstopClick);
    connect(btnRemoteControll, &QPushButton::clicked, this, &TFAuto::btnRemoteControllClick);
    connect(btnSablon, &QPushButton::clicked, this, &TFAuto::btnSablonClick);
    connect(btnVissza, &QPushButton::clicked, this, &TFAuto::btnVisszaClick);
    resize(760, 560);
}

// Attaching the weight label, starting the scale and hooking the message memo happen once, on the
// first show. Later shows only pass through to QDialog.
void TFAuto::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    if (Tserial* scale = ctx_.ticket.scale) {
        weightLabel_->AttachTo(*scale);
        scale->StartScale();
        scaleStarted_ = true;
    }
    if (ctx_.setMessageMemo)
        ctx_.setMessageMemo([this](const QString& text) { AppendMessage(text); });
    if (btnstartstop->isVisible())
        btnstartstop->setFocus();
    else if (btnRemoteControll->isVisible())
        btnRemoteControll->setFocus();
    else
        btnSablon->setFocus();
}

void TFAuto::keyPressEvent(QKeyEvent* event) {
    // Escape is "Vissza", which a running weighing does not offer: an unattended scale is not stopped by a
    // stray key.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape is accepted even while running, so QDialog's own Escape handling never rejects
        // the window then.
        if (!running_)
            btnVisszaClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFAuto::AppendMessage(const QString& text) {
    MLog->appendPlainText(text);
}

void TFAuto::showSummary() {
    // A copy is used, so the summary text built for display never lands in templ_.
    Tmerlegjegy t = templ_;
    BuildSummary(t);
    BuildExtraSummary(t, ctx_.ticket.fields, true);
    lbmjnev->setText(t.SummaryCaptions.trimmed());
    lbmjdat->setText(t.SummaryValues.trimmed());
}

bool TFAuto::confirmTemplate(const QString& captionKey) {
    // A template with positive MNEM and CIKK passes without a question. Otherwise only answer 1 to
    // the question lets the start go ahead, and without an asker the start is refused.
    if (templ_.MNEM > 0 && templ_.CIKK > 0)
        return true;
    if (!ctx_.ticket.asker)
        return false;
    return ctx_.ticket.asker->Ask(Message(captionKey), Message(QStringLiteral("fauto.hianyossablon")), 2, 2,
                                  Message(QStringLiteral("igennem"))) == 1;
}

void TFAuto::applyRunning() {
    // Only one mode runs at a time. While remote control runs, btnstartstop is disabled and
    // btnRemoteControll shows its stop caption, and the same holds the other way round for
    // automatic weighing.
    const bool automatic = running_ && automatic_;
    const bool remote = running_ && !automatic_;
    btnstartstop->setText(
        Message(automatic ? QStringLiteral("fauto.btnstartstopstop") : QStringLiteral("fauto.btnstartstop")));
    btnRemoteControll->setText(
        Message(remote ? QStringLiteral("fauto.btnremotecontrollstop") : QStringLiteral("fauto.btnremotecontroll")));
    btnstartstop->setEnabled(!remote);
    btnRemoteControll->setEnabled(!automatic);
    lMerlegelStatus->clear();
    QPalette p = pnlwork->palette();
    // The work panel takes the Base colour while running and the Button colour when idle.
    p.setColor(QPalette::Window, palette().color(running_ ? QPalette::Base : QPalette::Button));
    pnlwork->setPalette(p);
    // While running, the only buttons left are the two start/stop ones.
    btnVissza->setVisible(!running_);
    btnSablon->setVisible(!running_);
}

void TFAuto::btnstartstopClick() {
    // Only starting needs a complete or confirmed template; stopping never asks.
    if (!running_ && !confirmTemplate(QStringLiteral("fauto.btnstartstop")))
        return;
    Tserial* scale = ctx_.ticket.scale;
    if (!scale)
        return;
    running_ = !running_;
    // automatic_ follows running_, so stopping clears both flags.
    automatic_ = running_;
    applyRunning();
    if (running_)
        scale->SetAutoWeighing(true, [this](Tserial& s, int code, QString& answer) { OnAutoStep(s, code, answer); });
    else
        scale->SetAutoWeighing(false, {});
    btnstartstop->setFocus();
}

void TFAuto::btnRemoteControllClick() {
    if (!running_ && !confirmTemplate(QStringLiteral("fauto.btnremotecontroll")))
        return;
    // on is true to start and false to stop.
    const bool on = !running_;
    // The other program trusts the document: it is written first, and a refused write changes nothing.
    try {
        writeRemoteRunning(on);
    } catch (const fb::Error& e) {
        ReportWriteFailure(this, e.message(), this);
        return;
    }
    // This point is reached only after the document write succeeded, or was skipped for lack of a
    // database.
    running_ = on;
    automatic_ = false;
    applyRunning();
    btnRemoteControll->setFocus();
}

void TFAuto::writeRemoteRunning(bool on) {
    // Without a database connection nothing is written, but the mode still toggles.
    if (ctx_.ticket.mkSQL)
        WriteDocument(*ctx_.ticket.mkSQL, kRemoteRunningDocument, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void TFAuto::btnSablonClick() {
    // The button is hidden while running, so this only guards a direct call.
    if (running_)
        return;
    // Any edits left from an earlier cancelled session are replaced by the current template before
    // the window opens.
    loadTemplateIntoWindow();
    if (sablon_->exec() == QDialog::Accepted) {
        const Tmerlegjegy& t = sablon_->ticket();
        const int tara = templ_.TARA;
        const QDateTime taraTime = templ_.TARAIDO;
        const bool manualTara = templ_.KEZITARA;
        templ_ = t;
        // A new template without tare keeps the old tare, its time and its manual flag. For
        // example, an old tare of 12000 kg stays when the edited template has 0.
        if (t.TARA <= 0) {
            templ_.TARA = tara;
            templ_.TARAIDO = taraTime;
            templ_.KEZITARA = manualTara;
        }
        // The ticket identifiers and the gross weight with its time are cleared, so the template
        // never carries them into a saved ticket.
        templ_.MERLEGID = 0;
        templ_.EKAERID = 0;
        templ_.BTTO = 0;
        templ_.BTTOIDO = QDateTime();
        weightPerPiece_ = sablon_->emjkalo->text();
        if (ctx_.ticket.mkSQL) {
            try {
                // The template is stored for the remote-controlling program in the same
                // tab-separated text it is read from at startup.
                WriteDocument(*ctx_.ticket.mkSQL, kRemoteTemplateDocument, TicketToText(templ_, kTab));
            } catch (const fb::Error& e) {
                // The template still serves this window; only the other program does not see it yet.
                ReportWriteFailure(this, e.message(), this);
            }
        }
    }
    // The window is reloaded after both outcomes: after OK it shows the adjusted template (for
    // example the kept tare), after Cancel it drops the edits.
    loadTemplateIntoWindow();
    showSummary();
    btnSablon->setFocus();
}

void TFAuto::loadTemplateIntoWindow() {
    // What was cancelled is forgotten: the window shows the template as it stands.
    sablon_->SetMjegyFromText(TicketToText(templ_, kTab));
    sablon_->emjtara->setText(QString::number(templ_.TARA));
    sablon_->emjlevonas->setText(QString::number(templ_.LEVONAS));
    sablon_->emjkalo->setText(weightPerPiece_);
    sablon_->lblmerlegid->setText(btnSablon->text());
}

void TFAuto::btnVisszaClick() {
    // reject() leads to done(), which also ends a running remote control.
    stopAutomatic();
    reject();
}

void TFAuto::done(int result) {
    // Every way of closing the dialog, through accept, reject or done, ends a running weighing
    // first.
    stopRunning();
    QDialog::done(result);
}

void TFAuto::stopRunning() {
    stopAutomatic();
    // Only remote control has a document to reset. A failed write only goes to the error log, so
    // closing goes on.
    if (running_ && !automatic_) {
        // The other program must not go on believing that remote control runs.
        try {
            writeRemoteRunning(false);
        } catch (const std::exception& e) {
            WriteErrorLog(QString::fromUtf8(e.what()), QStringLiteral("RemoteControl"), QStringLiteral("TFAuto"));
        }
    }
    running_ = false;
    automatic_ = false;
}

void TFAuto::stopAutomatic() {
    // Remote control is left alone here. Clearing both flags means a following stopRunning sees
    // nothing left to stop.
    if (running_ && automatic_ && ctx_.ticket.scale) {
        ctx_.ticket.scale->SetAutoWeighing(false, {});
        running_ = false;
        automatic_ = false;
    }
}

void TFAuto::OnAutoStep(Tserial& scale, int code, QString& answer) {
    switch (code) {
    case kAutoQuery:
        // The answer is "Q" whenever the window is not running automatic weighing, and empty while
        // it is.
        answer = running_ && automatic_ ? QString() : QStringLiteral("Q");
        break;
    case kAutoArrived:
        lMerlegelStatus->setText(Message(QStringLiteral("automeres")));
        break;
    case kAutoMeasure:
        measured(scale, answer);
        break;
    case kAutoLeftUnmeasured:
    case kAutoMeasuredLeft:
        lMerlegelStatus->clear();
        break;
    default:
        break;
    }
}

void TFAuto::measured(Tserial& scale, QString& answer) {
    // The weight recorded is the reference weight of the automatic-weighing state.
    const int weight = scale.AutoWeighingState().Reference();
    const QDateTime now = ctx_.ticket.clock ? ctx_.ticket.clock->now() : QDateTime::currentDateTime();
    try {
        // A missing database or article source is handled like a failed save below.
        if (!ctx_.ticket.mkSQL || !articles_)
            throw std::runtime_error("no weighing database");
        const Tmerlegjegy saved = SaveMeasuredTicket(*ctx_.ticket.mkSQL, templ_, weightPerPiece_, weight, now,
                                                     *articles_, ctx_.ticket.drying.preScreeningPercent);
        // The log line carries the gross time of the saved ticket, not the local now.
        lMerlegelStatus->setText(FormatText(Message(QStringLiteral("fauto.meresstop")), {weight}));
        AppendMessage(FormatTicketTime(saved.BTTOIDO) + QStringLiteral(": ") + FormatThousands(weight) +
                      QStringLiteral(" kg."));
        // The owner learns the new ticket's MERLEGID.
        if (ctx_.ticketSaved)
            ctx_.ticketSaved(saved.MERLEGID);
    } catch (const std::exception& e) {
        // Not recorded: the driver is not sent off, and the weighing is tried again while the vehicle stands.
        const auto* db = dynamic_cast<const fb::Error*>(&e);
        // A database error gives its own message; any other exception gives what().
        const QString error = db ? db->message() : QString::fromUtf8(e.what());
        answer = QStringLiteral("E");
        lMerlegelStatus->setText(error);
        AppendMessage(FormatTicketTime(now) + QStringLiteral(": ") + FormatThousands(weight) + QStringLiteral(" kg: ") +
                      error);
        WriteErrorLog(error, QStringLiteral("AutoWeighing"), QStringLiteral("TFAuto"));
    }
}

void OpenAutoWeighingWindow(QWidget* owner, AutoWeighingContext context) {
    // The window is modal and lives on the stack, so its destructor stops the scale and the
    // running mode as soon as exec returns.
    TFAuto window(std::move(context), owner);
    window.exec();
}

} // namespace merleg
