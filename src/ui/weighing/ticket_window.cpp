// Tfmjegy: the weighing ticket window's behaviour (its controls are built in ticket_window_build.cpp).
#include "ui/weighing/ticket_window.h"

#include "base/clock.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "data/firebird.h"
#include "data/sql_helpers.h"
#include "masterdata/browse_dataset.h"
#include "masterdata/browse_sources.h"
#include "scale/indicator_protocol.h"
#include "scale/scale_module.h"
#include "ui/app/app_style.h"
#include "ui/dialogs/screen_fit.h"
#include "ui/dialogs/write_failure.h"
#include "ui/masterdata/table_browser.h"
#include "ui/scale/weight_label.h"
#include "ui/weighing/remark_box.h"
#include "weighing/ticket_calculation.h"
#include "weighing/ticket_values.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace merleg {
namespace {

// Formats with three decimals in the UI locale, so 2.5 is shown as 2.500 with the locale's own
// decimal sign.
QString percentText(double v) {
    return UiLocale().toString(v, 'f', 3);
}

// The "invalid" property records the state on the widget itself. Clearing sets an empty style
// sheet, which also drops any other inline style the widget had.
void setRed(QWidget* w, bool red) {
    w->setProperty("invalid", red);
    w->setStyleSheet(red ? QStringLiteral("color: %1;").arg(CssColour(AccentColour::ErrorText)) : QString());
}

// The text is trimmed first, so blank text, "0" and " 0 " count as empty. "00" does not.
bool isEmptyWeight(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

} // namespace

// articles_ is only created when there is a weighing connection. Without it, Mjegykalkulacio
// returns at once and articleChosen falls back to default drying data. build() must run before
// anything here touches a control.
Tfmjegy::Tfmjegy(TicketWindowContext context, QWidget* parent) : QDialog(parent), ctx_(std::move(context)) {
    if (ctx_.weighing)
        articles_ = std::make_unique<DatabaseArticleDrying>(*ctx_.weighing);
    build();
    ClearTicket(t_, ctx_.prefix);
    // Each ticket sees the master data as it is now (another workstation may have added a vehicle): a look-up
    // whose table changed or that was read too long ago is read again when first entered; an unchanged one
    // is kept, so that opening the window does not wait for 10,000 vehicles.
    if (ctx_.browse) {
        // Closing is enough here. datasetOf opens a closed look-up again when it is first entered,
        // and showEvent opens the vehicles and partners in the background.
        for (BrowseDataset* d :
             {&ctx_.browse->articles(), &ctx_.browse->vehicles(), &ctx_.browse->moveTypes(), &ctx_.browse->partners()})
            if (d->isOpen() && d->OutOfDate(ctx_.lookupMaxAge))
                d->Close();
    }
}

// This mirrors done(). The scale is only stopped if this window started it. OnBarrier is cleared
// so the scale no longer calls sorompoHndl on a destroyed window. Because done() resets
// scaleStarted_, the scale is not stopped twice.
Tfmjegy::~Tfmjegy() {
    if (scaleStarted_ && ctx_.scale) {
        ctx_.scale->StopScale();
        ctx_.scale->OnBarrier = nullptr;
    }
}

void Tfmjegy::setMode(int mode) {
    mode_ = mode;
    applyMode();
}

// Only Normal allows weighing. Only ViewOnly locks the data panel and the table page and hides
// saving. Any other mode keeps editing but without weighing buttons or manual-weight boxes.
void Tfmjegy::applyMode() {
    const bool weighing = mode_ == Normal;
    btnbtto->setVisible(weighing);
    btntara->setVisible(weighing);
    chkmanbtto->setEnabled(weighing);
    chkmantara->setEnabled(weighing);
    // The weighing actions are found by their object names, so the key shortcuts follow the same
    // rule as the buttons.
    for (QAction* a : actions())
        if (a->objectName() == QLatin1String("acmjbtto") || a->objectName() == QLatin1String("acmjtara"))
            a->setEnabled(weighing);
    const bool view = mode_ == ViewOnly;
    pnldata->setEnabled(!view);
    pgtable->setEnabled(!view);
    btnmjsave->setVisible(!view);
    // The road-freight button needs both the feature in the context and an editable mode.
    btnEkaer->setVisible(ctx_.ekaer && !view);
    if (view)
        showMeasuringPage();
    // Run again because whether a weight field is editable depends on the mode as well as on its
    // box.
    applyManualState();
}

// An id of 0 or less, or no statement, leaves a cleared ticket, which opens an empty new ticket.
void Tfmjegy::SetMjegy(int merlegid) {
    ClearTicket(t_, ctx_.prefix);
    if (merlegid > 0 && ctx_.mkSQL)
        LoadTicket(*ctx_.mkSQL, t_, merlegid);
    showTicket();
}

void Tfmjegy::SetMjegyFromText(const QString& templateText) {
    ClearTicket(t_, ctx_.prefix);
    // The template's fields are tab-separated.
    FillTicketFromText(t_, templateText, QStringLiteral("\t"), ctx_.weighing);
    showTicket();
}

void Tfmjegy::showTicket() {
    calculating_ = true; // one calculation at the end, not one per field
    // Only the main look-ups are set here; those with extraIndex < 0 belong to no extra field.
    // Code look-ups of extra fields are filled by fillExtraValues. Each one is unmarked and its
    // side label emptied.
    auto setLookup = [&](Lookup::Kind kind, int id, const QString& text) {
        for (Lookup& l : lookups_)
            if (l.kind == kind && l.extraIndex < 0) {
                l.id = id;
                l.edit->setText(text);
                setRed(l.edit, false);
                l.side->clear();
            }
    };
    setLookup(Lookup::Article, t_.CIKK, t_.CIKK > 0 ? t_.CIKKNEV : QString());
    // The ticket stores only the plate, not a vehicle id, so the vehicle look-up starts with id 0.
    setLookup(Lookup::Vehicle, 0, t_.FRSZ);
    setLookup(Lookup::MoveType, t_.MNEM, t_.MNEM > 0 ? t_.MNEMNEV : QString());
    setLookup(Lookup::Partner, t_.PARTNER, t_.PARTNER > 0 ? t_.PARTNERNEV : QString());
    setLookup(Lookup::Carrier, t_.FUVAR, t_.FUVAR > 0 ? t_.FUVARNEV : QString());
    emjlevonas->setText(QString::number(t_.LEVONAS));
    emjbtto->setText(QString::number(t_.BTTO));
    emjtara->setText(QString::number(t_.TARA));
    emjdb->setText(QString::number(t_.DB));
    // The weight per piece is not stored: taken back from the deduction, so that reopening keeps it.
    emjkalo->setText(t_.LEVOK == 2 && t_.DB != 0 ? QString::number(static_cast<double>(t_.LEVONAS) / t_.DB, 'g', 10)
                                                 : QStringLiteral("0"));
    emjmegj->setText(t_.MEGJ);
    // The times are kept in members until readFieldsIntoTicket. Weighing and the manual boxes
    // change them without touching t_.
    bttoTime_ = t_.BTTOIDO;
    taraTime_ = t_.TARAIDO;
    lmjbttoido->setText(FormatTicketTime(bttoTime_));
    lmjtaraido->setText(FormatTicketTime(taraTime_));
    emjszemet->setText(percentText(t_.SZEMET));
    emjviz->setText(percentText(t_.VIZ));
    lmjtisztaertek->setText(FormatThousands(t_.TISZTA));
    chkmanbtto->setChecked(t_.KEZIBTTO);
    chkmantara->setChecked(t_.KEZITARA);
    // calculating_ is still set here, so the calculation inside articleChosen is skipped. The
    // first real one runs in applyMoveType once the flag is cleared.
    articleChosen();
    calculating_ = false;
    applyMoveType();
    applyManualState();
    fillExtraValues();
    setNumberLabel();
    Mjegykalkulacio();
}

// A non-zero MSRSZ makes the label show the display id plus the flag's message. An empty FLAG is
// looked up as "flag_C", and flag "X" as "flag_X". An unnumbered ticket shows the
// "flag_lezaratlan" message.
void Tfmjegy::setNumberLabel() {
    if (t_.MSRSZ != 0)
        lblmerlegid->setText(TicketDisplayId(t_.PRE, t_.MEV, t_.MSRSZ) + QLatin1Char(' ') +
                             Message(QStringLiteral("flag_") + (t_.FLAG.isEmpty() ? QStringLiteral("C") : t_.FLAG)));
    else
        lblmerlegid->setText(Message(QStringLiteral("flag_lezaratlan")));
}

void Tfmjegy::applyMoveType() {
    // Settings are loaded only for a chosen move type with a weighing connection. Otherwise
    // ApplyMoveType gets an empty optional.
    std::optional<MoveTypeSettings> type;
    if (t_.MNEM > 0 && ctx_.weighing)
        type = LoadMoveType(*ctx_.weighing, t_.MNEM);
    const double before = t_.SZEMET;
    view_ = ApplyMoveType(t_, type, ctx_.drying.mode, ctx_.fields);
    // ApplyMoveType may change SZEMET in the ticket. The field is rewritten under calculating_ so
    // its change does not start a calculation midway. The calculation at the end covers it.
    if (t_.SZEMET != before) {
        calculating_ = true;
        emjszemet->setText(percentText(t_.SZEMET));
        calculating_ = false;
    }
    const QString sample = SampleNumber(GetParam(QStringLiteral("prt.mintaszam")), t_.MERLEGID, t_.MNEMTIPUS);
    lmintaszam->setText(Message(QStringLiteral("mintaszam")) + QStringLiteral(": ") + sample);
    // The sample label is hidden when SampleNumber gives an empty text.
    lmintaszam->setVisible(!sample.isEmpty());
    for (QWidget* w : {static_cast<QWidget*>(lmjdb), static_cast<QWidget*>(emjdb), static_cast<QWidget*>(lmegys)})
        w->setVisible(view_.piecesVisible);
    lmjkalo->setVisible(view_.perPieceVisible);
    emjkalo->setVisible(view_.perPieceVisible);
    lmjlevonas->setVisible(view_.deductionVisible);
    emjlevonas->setVisible(view_.deductionVisible);
    emjlevonas->setReadOnly(view_.deductionReadOnly);
    for (QWidget* w :
         {static_cast<QWidget*>(lmjszemet), static_cast<QWidget*>(emjszemet), static_cast<QWidget*>(lmjviz),
          static_cast<QWidget*>(emjviz), static_cast<QWidget*>(lmjveszteseg), static_cast<QWidget*>(lmjvesztesegertek),
          static_cast<QWidget*>(lmjtiszta), static_cast<QWidget*>(lmjtisztaertek)})
        w->setVisible(view_.qualityVisible);
    // Extra field i follows view_.extraVisible[i]. Fields beyond the end of that vector are
    // hidden.
    for (size_t i = 0; i < extras_.size(); ++i) {
        ExtraControl& c = extras_[i];
        c.shown = i < view_.extraVisible.size() && view_.extraVisible[i];
        // Hidden fields keep their values but take no input; the grid closes up around them.
        c.caption->setVisible(c.shown);
        c.control->setVisible(c.shown);
        c.control->setEnabled(c.shown);
        if (c.side)
            c.side->setVisible(c.shown);
    }
    fitDataPanel();
    // Before the window is shown there is nothing to resize. Once visible, it grows or shrinks to
    // the new set of fields and is kept on the screen.
    if (isVisible()) {
        adjustSize();
        FitToScreen(this, false);
    }
    Mjegykalkulacio();
}

// A weight field is editable only when its box is checked and the mode is Normal. Otherwise its
// focus policy is ClickFocus, so Tab passes over it.
void Tfmjegy::applyManualState() {
    const bool weighing = mode_ == Normal;
    auto apply = [&](QCheckBox* box, QLineEdit* field, QLabel* timeLabel, const QDateTime& time) {
        const bool manual = box->isChecked() && weighing;
        field->setReadOnly(!manual);
        field->setFocusPolicy(manual ? Qt::StrongFocus : Qt::ClickFocus);
        // The manual-entry text replaces the time label only when there is no time, so a real
        // weighing time stays shown.
        if (box->isChecked() && !time.isValid())
            timeLabel->setText(Message(QStringLiteral("keziadatrogzites")));
    };
    apply(chkmanbtto, emjbtto, lmjbttoido, bttoTime_);
    apply(chkmantara, emjtara, lmjtaraido, taraTime_);
}

// Checking a box discards the scale time, since a typed weight has none. Unchecking empties the
// label only when no time is left, which is always the case right after a check. Focus then goes
// to the weight field so the operator can type at once.
void Tfmjegy::merlegchkman(QCheckBox* box) {
    const bool gross = box == chkmanbtto;
    QLabel* timeLabel = gross ? lmjbttoido : lmjtaraido;
    QDateTime& time = gross ? bttoTime_ : taraTime_;
    if (box->isChecked()) {
        time = QDateTime();
        timeLabel->setText(Message(QStringLiteral("keziadatrogzites")));
    } else if (!time.isValid()) {
        timeLabel->clear();
    }
    applyManualState();
    if (box->isChecked())
        (gross ? emjbtto : emjtara)->setFocus();
}

// Each extra's value is taken from the ticket's DEF by field name.
void Tfmjegy::fillExtraValues() {
    for (ExtraControl& c : extras_) {
        const QString value = ExtraFieldValue(t_.DEF, c.def.name);
        if (auto* e = qobject_cast<QLineEdit*>(c.control)) {
            e->setText(value);
        } else if (auto* cb = qobject_cast<QComboBox*>(c.control)) {
            if (!value.isEmpty() && cb->findText(value) < 0)
                cb->addItem(value); // a value from before the list changed stays readable
            // For an empty value, findText gives an empty entry if the list has one. Otherwise it
            // gives -1, which leaves the combo with no selection.
            cb->setCurrentIndex(cb->findText(value));
        }
        if (c.side)
            c.side->clear();
    }
}

// Line edits give trimmed text, combos their current text, and any other control an empty string.
QString Tfmjegy::extraValue(const ExtraControl& c) const {
    if (auto* e = qobject_cast<QLineEdit*>(c.control))
        return e->text().trimmed();
    if (auto* cb = qobject_cast<QComboBox*>(c.control))
        return cb->currentText();
    return QString();
}

void Tfmjegy::Mjegykalkulacio() {
    // calculating_ guards against the field changes below triggering this method again, and lets
    // showTicket and applyMoveType hold calculations back.
    if (calculating_ || !articles_)
        return;
    calculating_ = true;
    const TicketEntry entry{emjbtto->text(),    emjtara->text(), emjdb->text(),    emjkalo->text(),
                            emjlevonas->text(), emjviz->text(),  emjszemet->text()};
    // The calculation reads every weight and quality field as typed and writes the results, such
    // as NETTO, into t_. It returns what the window shows.
    const TicketCalcView v = merleg::Mjegykalkulacio(t_, entry, *articles_, ctx_.drying.preScreeningPercent);
    if (emjlevonas->text() != v.levonas)
        emjlevonas->setText(v.levonas);
    // The per-piece weight is compared as a number, so "2.50" typed against a result of "2.5" is
    // not rewritten under the cursor.
    if (StrToFloatLoose(emjkalo->text()) != StrToFloatLoose(v.weightPerPiece))
        emjkalo->setText(v.weightPerPiece);
    // The deduction is read-only if either the calculation or the move type says so.
    emjlevonas->setReadOnly(v.levonasReadOnly || view_.deductionReadOnly);
    lmjnettoertek->setText(FormatThousands(t_.NETTO) + QStringLiteral(" kg"));
    lmjnettoertek->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;")
            .arg(CssColour(v.netNegative ? AccentColour::ErrorText : AccentColour::MutedText)));
    // When the calculation gives no loss or clean weight, the label is emptied.
    lmjvesztesegertek->setText(v.loss ? FormatThousands(*v.loss) + QStringLiteral(" kg") : QString());
    lmjtisztaertek->setText(v.clean ? FormatThousands(*v.clean) + QStringLiteral(" kg") : QString());
    calculating_ = false;
}

// The label is marked only for a value above 0 that is below the article's baseMoisture. With a
// base of 14, 12 warns while 0 and 15 do not. When not warning, the label takes lmjcikk's style so
// it matches its neighbours.
void Tfmjegy::moistureLeft() {
    const double viz = StrToFloatLoose(emjviz->text());
    const bool warn = viz > 0 && viz < article_.baseMoisture;
    lmjviz->setStyleSheet(warn ? QStringLiteral("color: %1; font-weight: bold;").arg(CssColour(AccentColour::ErrorText))
                               : lmjcikk->styleSheet());
    lmjviz->setProperty("warning", warn);
}

void Tfmjegy::impurityLeft() {
    const double szemet = StrToFloatLoose(emjszemet->text());
    // RaisedImpurity may give a higher value for the ticket's SZARITALG. The field is rewritten
    // only when the value changed.
    const double raised = RaisedImpurity(t_.SZARITALG, szemet);
    if (raised != szemet)
        emjszemet->setText(percentText(raised));
}

// --- weighing --------------------------------------------------------------------------------------------

void Tfmjegy::btnbttoClick() {
    Merlegelesgomb(emjbtto, lmjbttoido, chkmanbtto, true);
}

void Tfmjegy::btntaraClick() {
    Merlegelesgomb(emjtara, lmjtaraido, chkmantara, false);
}

void Tfmjegy::Merlegelesgomb(QLineEdit* field, QLabel* timeLabel, QCheckBox* manual, bool gross) {
    // Weighing runs only in Normal mode with a scale module.
    if (mode_ != Normal || !ctx_.scale)
        return;
    // While snapshots are still being taken, a new measurement is refused and the operator is told
    // why.
    if (ctx_.snapshotsBusy && ctx_.snapshotsBusy()) {
        if (ctx_.status)
            ctx_.status(Message(QStringLiteral("meres.folyamatban")));
        return;
    }
    // An existing non-empty weight is only replaced if the operator confirms and Ask returns 1.
    // Without an asker, the measurement goes ahead.
    if (!isEmptyWeight(field->text()) && ctx_.asker &&
        ctx_.asker->Ask(Message(QStringLiteral("merlegeles")),
                        Message(gross ? QStringLiteral("marmertelbtto") : QStringLiteral("marmerteltara")), 2, 2,
                        Message(QStringLiteral("ujmeresvagynem"))) != 1)
        return;
    const int w =
        ctx_.scale->MeasureWeight(Message(gross ? QStringLiteral("abruttomeres") : QStringLiteral("atarameres")));
    // The snapshot names are stored even when no weight was read.
    if (ctx_.snapshotNames) {
        const QString names = ctx_.snapshotNames();
        (gross ? t_.BIMG : t_.TIMG) = names;
        if (ctx_.status)
            ctx_.status(Message(QStringLiteral("olvasottfotok")) + names);
    }
    // Only a positive weight is taken. Taking it turns manual entry off first, so the field
    // becomes read-only before it is filled. Otherwise the field and its time stay as they were.
    if (w > 0) {
        manual->setChecked(false);
        applyManualState();
        field->setText(QString::number(w));
        QDateTime& time = gross ? bttoTime_ : taraTime_;
        time = ctx_.clock ? ctx_.clock->now() : QDateTime::currentDateTime();
        // Milliseconds are dropped, so 10:15:30.742 becomes 10:15:30.000.
        time = time.addMSecs(-time.time().msec()); // stored to the second
        timeLabel->setText(FormatTicketTime(time));
    }
    Mjegykalkulacio();
}

// Called from the scale's barrier callback. When the vehicle is in position, the position label
// and the leave button are shown. When it is out, the leave button is hidden and unchecked so it
// starts unchecked next time.
void Tfmjegy::sorompoHndl() {
    if (!ctx_.scale)
        return;
    const bool in = ctx_.scale->InPosition();
    lpozicio->setVisible(in);
    lpozicioNincs->setVisible(!in);
    btnTavozhat->setVisible(in);
    if (!in)
        btnTavozhat->setChecked(false);
}

// --- saving ----------------------------------------------------------------------------------------------

bool Tfmjegy::checkWeights() {
    // Gross is checked before tare. The first failure shows its error, selects that field and
    // stops, so the tare is not checked after a bad gross.
    for (QLineEdit* field : {emjbtto, emjtara}) {
        const ManualWeight w = CheckManualWeight(field->text());
        if (w.ok)
            continue;
        if (ctx_.asker)
            ctx_.asker->Ask(Message(QStringLiteral("fmjegy.caption")), w.error, 1, 1, QStringLiteral("OK"));
        field->setFocus();
        field->selectAll();
        return false;
    }
    return true;
}

void Tfmjegy::readFieldsIntoTicket() {
    // The calculation runs first so the computed values in t_ match the fields being saved.
    Mjegykalkulacio();
    // The plate is upper-cased and cut to the column's capacity.
    t_.FRSZ = emjfrsz->text().trimmed().toUpper().left(TicketCapacity::FRSZ);
    t_.MEGJ = emjmegj->text().trimmed().left(TicketCapacity::MEGJ);
    t_.KEZIBTTO = chkmanbtto->isChecked();
    t_.KEZITARA = chkmantara->isChecked();
    t_.BTTOIDO = bttoTime_;
    t_.TARAIDO = taraTime_;
    // Extra values are collected in extras_ order and packed into the DEF text.
    std::vector<std::pair<QString, QString>> values;
    for (const ExtraControl& c : extras_)
        values.emplace_back(c.def.name, extraValue(c));
    t_.DEF = ExtraFieldsDef(values);
}

bool Tfmjegy::btnmjsaveClick() {
    if (mode_ == ViewOnly)
        return false;
    // A look-up still being typed in is finished first, as leaving it would.
    if (Lookup* l = lookupOf(QApplication::focusWidget()))
        lookupLeft(*l);
    if (!checkWeights())
        return false;
    readFieldsIntoTicket();
    // With doNotSave_ the database is skipped, but the window still closes as saved. savedId_ is
    // then left as it was.
    if (!doNotSave_) {
        try {
            SaveTicket(*ctx_.mkSQL, t_);
        } catch (const std::exception& e) {
            // The database refused: everything typed stays, the operator may correct it and save again.
            const auto* db = dynamic_cast<const fb::Error*>(&e);
            // A lost connection is reported differently from other refusals. Non-database
            // exceptions report their what() text.
            if (db && db->isConnectionLost())
                ReportConnectionLost(this, db->message(), this); // saved again once the server is back
            else
                ReportWriteFailure(this, db ? db->message() : QString::fromUtf8(e.what()), this);
            return false;
        }
        savedId_ = t_.MERLEGID;
        // The remark list is saved only when edited. Its failure is reported but does not stop the
        // window from closing.
        if (emjmegj->list().edited()) {
            try {
                emjmegj->list().Save(*ctx_.mkSQL, Params());
            } catch (const fb::Error& e) {
                ReportWriteFailure(this, e.message(), this); // the ticket itself is saved
            }
        }
    }
    // saveRequested_ is what OpenTicketWindow reads after exec returns.
    saveRequested_ = true;
    accept();
    return true;
}

// The scale is stopped however the dialog ends, whether by OK, Esc or close. Resetting the flag
// keeps the destructor from stopping it again.
void Tfmjegy::done(int result) {
    if (scaleStarted_ && ctx_.scale) {
        ctx_.scale->StopScale();
        ctx_.scale->OnBarrier = nullptr;
        scaleStarted_ = false;
    }
    QDialog::done(result);
}

void Tfmjegy::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Everything below runs on the first show only.
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    // The large look-ups are read right after the window appears, so the first typed plate or partner does
    // not wait for its table.
    if (mode_ != ViewOnly && ctx_.browse)
        QTimer::singleShot(0, this, [this] {
            try {
                for (BrowseDataset* d : {&ctx_.browse->vehicles(), &ctx_.browse->partners()})
                    if (!d->isOpen())
                        d->Open();
            } catch (const fb::Error&) {
                // Left closed: the field's first entry reads it again and tells the operator what failed.
            }
        });
    // The position widgets start hidden. sorompoHndl shows them once the scale reports a position.
    lpozicio->hide();
    lpozicioNincs->hide();
    btnTavozhat->hide();
    if (mode_ == Normal) {
        if (ctx_.scale) {
            // The barrier callback is only installed when the scale can report position, and it is
            // evaluated once right away.
            if (ctx_.scale->HasPositionFunction()) {
                ctx_.scale->OnBarrier = [this](Tserial&) { sorompoHndl(); };
                sorompoHndl();
            }
            weightLabel_->AttachTo(*ctx_.scale);
            ctx_.scale->StartScale();
            scaleStarted_ = true;
        }
        // Without a scale module, or with an indicator of kNoScale, the weighing buttons are
        // hidden even in Normal mode.
        if (!ctx_.scale || ctx_.scale->IndicatorType() == kNoScale) {
            btnbtto->hide();
            btntara->hide();
        }
    }
    if (mode_ != ViewOnly)
        emjcikk->setFocus();
}

// --- road-freight declarations ---------------------------------------------------------------------------

void Tfmjegy::btnEkaerClick() {
    if (!ctx_.weighing || mode_ == ViewOnly)
        return;
    // The declarations query is built once, on first use, and kept for the window's lifetime.
    if (!ekaerData_)
        ekaerData_ = std::make_unique<BrowseDataset>(*ctx_.weighing, QStringLiteral("qryEkaer"), ctx_.ekaerSql,
                                                     QStringLiteral("EKAERID"), QStringLiteral("EKAER"),
                                                     QStringLiteral("tekaer"));
    const int row =
        Browse(this, btnEkaer->text(), QStringLiteral("enbledit=0"), QString(), QStringLiteral("EKAERID"), *ekaerData_);
    // A negative row means nothing was chosen.
    if (row < 0)
        return;
    auto v = [&](const char* column) { return ekaerData_->value(row, QLatin1String(column)); };
    t_.EKAERID = v("EKAERID").toInt();
    // The plate is built from the declaration's FRSZ and POT columns.
    emjfrsz->setText(EkaerPlate(v("FRSZ").toString(), v("POT").toString()));
    for (Lookup& l : lookups_) {
        auto take = [&](const char* id, const char* name) {
            // The text is set before setId, which takes the ticket's name from the edit's text.
            l.edit->setText(v(name).toString());
            setId(l, v(id).toInt());
            setRed(l.edit, false);
        };
        // The vehicle look-up gets id 0 because the plate is free text taken from the declaration.
        // Code look-ups are left alone.
        if (l.kind == Lookup::Vehicle)
            setId(l, 0);
        else if (l.kind == Lookup::Article)
            take("CIKK", "CIKKNEV");
        else if (l.kind == Lookup::Carrier)
            take("FUVAROZO", "FUVAROZONEV");
        else if (l.kind == Lookup::Partner)
            take("VEVO", "VEVONEV");
    }
    articleChosen();
    // Only an extra field named "ekaer" that is a line edit receives the declaration number.
    for (ExtraControl& c : extras_)
        if (c.def.name == QLatin1String("ekaer"))
            if (auto* e = qobject_cast<QLineEdit*>(c.control))
                e->setText(v("EKAER").toString());
    emjmnem->setFocus();
}

// --- look-ups --------------------------------------------------------------------------------------------

BrowseDataset& Tfmjegy::datasetOf(Lookup& l) {
    BrowseSources& s = *ctx_.browse;
    BrowseDataset* d = nullptr;
    switch (l.kind) {
    case Lookup::Article:
        d = &s.articles();
        break;
    case Lookup::Vehicle:
        d = &s.vehicles();
        break;
    case Lookup::MoveType:
        d = &s.moveTypes();
        break;
    case Lookup::Partner:
    case Lookup::Carrier:
        d = &s.partners();
        break;
    case Lookup::Code: {
        // The codes query is shared by every code field: its parameter says whose codes it holds.
        const QString name = extras_[static_cast<size_t>(l.extraIndex)].def.name;
        // The codes dataset is fetched again only when a different code field is entered than the
        // last one.
        if (!codes_ || codesField_ != name) {
            codes_ = &s.codes(name);
            codesField_ = name;
        }
        d = codes_;
        break;
    }
    }
    if (!d->isOpen())
        d->Open();
    return *d;
}

// A linear search over the look-ups. It returns null for any widget that is not a look-up's edit.
Tfmjegy::Lookup* Tfmjegy::lookupOf(QObject* edit) {
    for (Lookup& l : lookups_)
        if (l.edit == edit)
            return &l;
    return nullptr;
}

void Tfmjegy::refreshGridTitle(Lookup& l) {
    if (l.kind == Lookup::Code)
        grlnev->setText(extras_[static_cast<size_t>(l.extraIndex)].def.label);
    else
        grlnev->setText(Message(l.titleKey));
}

// current_ records which look-up the grid serves. The filter starts from the trimmed text and
// shows inactive rows only when the all-rows button is checked.
void Tfmjegy::lookupEntered(Lookup& l) {
    if (!ctx_.browse)
        return;
    current_ = &l;
    BrowseDataset& d = datasetOf(l);
    d.filter().searchText = l.edit->text().trimmed();
    d.filter().activeOnly = !btngraktiv->isChecked();
    d.Refilter();
    // The model and its hidden columns are set only when the grid switches to another dataset, so
    // re-entering the same look-up keeps the grid as it is.
    if (grgr->model() != &d) {
        grgr->setModel(&d);
        for (int c = 0; c < d.columnCount(); ++c)
            grgr->setColumnHidden(c, !d.columns()[static_cast<size_t>(c)].visible);
    }
    // The title of the column the rows are ordered by shows the direction.
    grgr->horizontalHeader()->setSortIndicatorShown(d.sortColumn() >= 0);
    grgr->horizontalHeader()->setSortIndicator(d.sortColumn(), d.sortOrder());
    refreshGridTitle(l);
    // The side label shows the chosen name while editing. Vehicles and codes have no name to show
    // there.
    if (l.id > 0 && l.kind != Lookup::Vehicle && l.kind != Lookup::Code)
        l.side->setText(l.edit->text());
    if (d.rowCount() > 0)
        grgr->selectRow(0);
    mjnotebook->setCurrentWidget(pgtable);
}

// Typing into a look-up that is not the current one enters it first, so the grid follows the
// field. The "typed" mark tells lookupLeft that this text came from the keyboard.
void Tfmjegy::lookupEdited(Lookup& l, const QString& typed) {
    if (!ctx_.browse)
        return;
    if (current_ != &l)
        lookupEntered(l);
    l.edit->setProperty("typed", true);
    QString text = typed;
    // Plates are upper-cased as typed, and the cursor is put back where it was.
    if (l.kind == Lookup::Vehicle && text != text.toUpper()) {
        const int pos = l.edit->cursorPosition();
        l.edit->setText(text.toUpper());
        l.edit->setCursorPosition(pos);
        text = text.toUpper();
    }
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    BrowseDataset& d = datasetOf(l);
    d.filter().searchText = text;
    d.Refilter();
    // A single remaining row is a match. Otherwise one row whose name equals the text
    // case-insensitively is a match. If two rows both equal the text, there is no match.
    int match = d.rowCount() == 1 ? 0 : -1;
    if (match < 0 && !text.isEmpty()) {
        // A name that is the beginning of another's ("AB-1", "AB-12") is still chosen by typing it whole.
        for (int r = 0; r < d.rowCount(); ++r) {
            if (d.value(r, l.nameColumn).toString().compare(text.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            if (match >= 0) {
                match = -1;
                break;
            }
            match = r;
        }
    }
    // Empty text never matches, even with one row left. It clears the id and marks the field red
    // until the field is left.
    if (match >= 0 && !text.isEmpty()) {
        setId(l, d.value(match, l.keyColumn).toInt());
        l.side->setText(d.value(match, l.nameColumn).toString());
        setRed(l.edit, false);
        grgr->selectRow(match);
    } else {
        setId(l, 0);
        l.side->clear();
        setRed(l.edit, true);
        if (d.rowCount() > 0)
            grgr->selectRow(0);
    }
    // The plate follows the field on each keystroke, because free plates are allowed.
    if (l.kind == Lookup::Vehicle)
        t_.FRSZ = l.edit->text().trimmed().left(TicketCapacity::FRSZ);
}

// The name stored in the ticket comes from the edit's current text, so callers set the text before
// calling this. An id of 0 or less clears the name. Vehicles and codes only keep l.id.
void Tfmjegy::setId(Lookup& l, int id) {
    l.id = id;
    const QString name = l.edit->text().trimmed();
    switch (l.kind) {
    case Lookup::Article:
        t_.CIKK = id;
        t_.CIKKNEV = id > 0 ? name.left(TicketCapacity::Name) : QString();
        break;
    case Lookup::MoveType:
        t_.MNEM = id;
        t_.MNEMNEV = id > 0 ? name.left(TicketCapacity::Name) : QString();
        break;
    case Lookup::Partner:
        t_.PARTNER = id;
        t_.PARTNERNEV = id > 0 ? name.left(TicketCapacity::Name) : QString();
        break;
    case Lookup::Carrier:
        t_.FUVAR = id;
        t_.FUVARNEV = id > 0 ? name.left(TicketCapacity::Name) : QString();
        break;
    case Lookup::Vehicle:
    case Lookup::Code:
        break;
    }
}

void Tfmjegy::lookupLeft(Lookup& l) {
    if (!ctx_.browse)
        return;
    const bool typed = l.edit->property("typed").toBool();
    l.edit->setProperty("typed", false);
    // Vehicles keep whatever plate was typed. In other look-ups, only text that was typed and
    // matched nothing is cleared. Text set from a loaded ticket stays. The move-type or article
    // consequences are then redone for the cleared choice.
    if (l.id <= 0) {
        if (l.kind == Lookup::Vehicle) {
            // Free plates are allowed: the typed text stays.
            t_.FRSZ = l.edit->text().trimmed().toUpper().left(TicketCapacity::FRSZ);
            l.edit->setText(t_.FRSZ);
            setRed(l.edit, false);
        } else if (typed && !l.edit->text().isEmpty()) {
            // What was typed matches no row: the ticket keeps no id for it.
            l.edit->clear();
            setRed(l.edit, false);
            setId(l, 0);
            if (l.kind == Lookup::MoveType)
                applyMoveType();
            else if (l.kind == Lookup::Article)
                articleChosen();
        }
        l.side->clear();
        return;
    }
    BrowseDataset& d = datasetOf(l);
    // With an id, the field shows the dataset's own name for it. If the row is not in the current
    // filter, the text is kept. Cursor position 0 shows the beginning of a long name.
    const int row = d.rowOfKey(l.id);
    if (row >= 0) {
        l.edit->setText(d.value(row, l.nameColumn).toString());
        l.edit->setCursorPosition(0);
    }
    setRed(l.edit, false);
    setId(l, l.id);
    l.side->clear();
    switch (l.kind) {
    case Lookup::Vehicle:
        t_.FRSZ = l.edit->text().trimmed().left(TicketCapacity::FRSZ);
        vehicleChosen(l.id);
        break;
    case Lookup::Article:
        articleChosen();
        break;
    case Lookup::MoveType:
        applyMoveType();
        break;
    default:
        break;
    }
}

// Partner and carrier are overwritten only where the vehicle has positive defaults.
void Tfmjegy::vehicleChosen(int gkid) {
    if (!ctx_.weighing)
        return;
    const std::optional<VehicleDefaults> v = LoadVehicle(*ctx_.weighing, gkid);
    if (!v)
        return;
    for (Lookup& l : lookups_) {
        const bool partner = l.kind == Lookup::Partner && v->partner > 0;
        const bool carrier = l.kind == Lookup::Carrier && v->fuvar > 0;
        if (!partner && !carrier)
            continue;
        l.edit->setText(partner ? v->partnerName : v->fuvarName);
        l.edit->setCursorPosition(0);
        setRed(l.edit, false);
        setId(l, partner ? v->partner : v->fuvar);
    }
    // StoredTareChoice decides from the current tare text whether to take the vehicle's stored
    // tare, ask, or leave it. Without an asker, Ask leaves the current tare.
    const StoredTare choice = StoredTareChoice(emjtara->text(), v->dtara);
    bool take = choice == StoredTare::Take;
    if (choice == StoredTare::Ask && ctx_.asker)
        take = ctx_.asker->Ask(
                   Message(QStringLiteral("fmjegy.taramodositas.cim")),
                   FormatText(Message(QStringLiteral("fmjegy.taramodositas.txt")),
                              {static_cast<double>(StrToIntDigits(emjtara->text())), static_cast<double>(v->dtara)}),
                   2, 1, Message(QStringLiteral("igennem"))) == 1;
    // Taking the stored tare turns manual entry off and shows the time stored with it.
    if (take) {
        chkmantara->setChecked(false);
        taraTime_ = v->dtaraido;
        lmjtaraido->setText(FormatTicketTime(taraTime_));
        applyManualState();
        emjtara->setText(QString::number(v->dtara));
    }
}

void Tfmjegy::articleChosen() {
    // With no articles_, default drying data is used. The unit is read from TCIKK only for a
    // chosen article, and it stays empty if there is no row.
    article_ = articles_ ? articles_->CikkSzaritasAdatok(t_.CIKK) : ArticleDrying{};
    QString unit;
    if (t_.CIKK > 0 && ctx_.weighing) {
        const auto megys = LookupValue(*ctx_.weighing, QStringLiteral("SELECT MEGYS FROM TCIKK WHERE CIKKID=:id"),
                                       QStringLiteral("id"), t_.CIKK, QStringLiteral("MEGYS"));
        if (megys)
            unit = megys->toString();
    }
    lmegys->setText(unit);
    Mjegykalkulacio();
}

void Tfmjegy::takeRow(Lookup& l, int row, bool moveOn) {
    BrowseDataset& d = datasetOf(l);
    // Rows outside the dataset are ignored.
    if (row < 0 || row >= d.rowCount())
        return;
    l.edit->setText(d.value(row, l.nameColumn).toString());
    setId(l, d.value(row, l.keyColumn).toInt());
    // lookupLeft completes the choice: the canonical name, the vehicle defaults, the move type or
    // the article.
    lookupLeft(l);
    if (moveOn) {
        // Focus returns to the edit before moving on, so the next control is the one after the
        // look-up, not after the grid.
        l.edit->setFocus();
        focusNextChild();
    }
}

void Tfmjegy::takeGridRow(int row) {
    if (current_)
        takeRow(*current_, row, true);
}

void Tfmjegy::newOrEditRow(bool edit) {
    if (!current_)
        return;
    Lookup& l = *current_;
    BrowseDataset& d = datasetOf(l);
    const int row = grgr->currentIndex().row();
    // Editing needs a selected row. A new row is opened with id 0.
    if (edit && row < 0)
        return;
    const QVariant id = edit ? d.value(row, l.keyColumn) : QVariant(0);
    int saved = -1;
    const QString title = edit ? Message(l.editTitleKey) : WithoutAccelerators(btngruj->text());
    // EditRow reports the row index of the saved record. That row is selected and taken, with
    // focus going back to the look-up.
    if (EditRow(this, d, id, QStringLiteral("AKTIV=1"), l.keyColumn, title, &saved) && saved >= 0) {
        grgr->selectRow(saved);
        takeRow(l, saved, false);
    }
    l.edit->setFocus();
}

// The checked state chooses whether inactive rows are shown. The current text filter stays as it
// is.
void Tfmjegy::toggleAllRows(bool all) {
    if (!current_)
        return;
    BrowseDataset& d = datasetOf(*current_);
    d.filter().activeOnly = !all;
    d.Refilter();
    current_->edit->setFocus();
}

void Tfmjegy::showMeasuringPage() {
    mjnotebook->setCurrentWidget(pgmeres);
}

bool Tfmjegy::eventFilter(QObject* watched, QEvent* event) {
    // lookupOf gives null for widgets that are not look-ups, which picks the branches below.
    Lookup* l = lookupOf(watched);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (l)
            lookupEntered(*l);
        else if (watched != grgr)
            showMeasuringPage();
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup does not count as leaving, so the look-up
        // is not completed by that.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        QWidget* to = QApplication::focusWidget();
        const bool toGrid = to && (to == pgtable || pgtable->isAncestorOf(to));
        // Moving from a look-up into the table page keeps it open, so a click on a row can still
        // choose.
        if (l && !toGrid)
            lookupLeft(*l);
        else if (watched == emjviz)
            moistureLeft();
        else if (watched == emjszemet)
            impurityLeft();
        else if ((watched == emjbtto || watched == emjtara) && !static_cast<QLineEdit*>(watched)->isReadOnly()) {
            auto* field = static_cast<QLineEdit*>(watched);
            const ManualWeight w = CheckManualWeight(field->text());
            // Manual weights are checked on leaving only while editable and visible, so closing
            // the window raises no message.
            if (!w.ok && ctx_.asker && isVisible()) {
                ctx_.asker->Ask(Message(QStringLiteral("fmjegy.caption")), w.error, 1, 1, QStringLiteral("OK"));
                field->setFocus();
                field->selectAll();
            }
        }
        break;
    }
    case QEvent::MouseButtonPress:
        if (watched == pnldata || watched == this)
            showMeasuringPage();
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Up and Down move the grid selection and stay within its rows. Down from no
        // selection gives row 0, and Up at row 0 stays at 0. The key is consumed even when the
        // grid is empty.
        if (l && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) && key->modifiers() == Qt::NoModifier) {
            const int rows = grgr->model() ? grgr->model()->rowCount() : 0;
            if (rows > 0) {
                const int row = qBound(0, grgr->currentIndex().row() + (key->key() == Qt::Key_Down ? 1 : -1), rows - 1);
                grgr->selectRow(row);
                l->edit->setProperty("navigated", true);
            }
            return true;
        }
        if (l && enter) {
            // Enter takes the row picked with the arrows, or the one row left; otherwise it moves on.
            const int row = grgr->currentIndex().row();
            // A row is taken only after arrow navigation, or when nothing is chosen and exactly
            // one row remains.
            if (row >= 0 &&
                (l->edit->property("navigated").toBool() || (l->id <= 0 && grgr->model()->rowCount() == 1))) {
                l->edit->setProperty("navigated", false);
                takeRow(*l, row, true);
            } else {
                focusNextChild();
            }
            return true;
        }
        if (enter && watched == grgr) {
            takeGridRow(grgr->currentIndex().row());
            return true;
        }
        // In other line edits and combos, Enter works like Tab.
        if (enter && (qobject_cast<QLineEdit*>(watched) || qobject_cast<QComboBox*>(watched))) {
            focusNextChild();
            return true;
        }
        // Any other key clears the arrow mark, so typing after navigating makes Enter move on
        // again.
        if (l)
            l->edit->setProperty("navigated", false);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The mode is set before the ticket is loaded and before exec, so showTicket and showEvent see it.
// The result is the saved ticket's id, or 0 when the window was closed without saving.
int OpenTicketWindow(QWidget* owner, TicketWindowContext context, int merlegid, int mode) {
    Tfmjegy window(std::move(context), owner);
    window.setMode(mode);
    window.SetMjegy(merlegid);
    window.exec();
    return window.saveRequested() ? window.savedId() : 0;
}

} // namespace merleg
