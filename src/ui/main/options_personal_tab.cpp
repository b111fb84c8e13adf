// The options page's "személyes" tab: ticket logo and signatory.
#include "ui/main/options_personal_tab.h"

#include "app/data_module.h"
#include "base/question_asker.h"
#include "base/text_utils.h"
#include "config/delphi_format.h"
#include "config/message_table.h"
#include "config/param_store.h"
#include "config/parameter_types.h"
#include "config/ticket_options.h"
#include "data/firebird.h"
#include "masterdata/browse_rules.h"
#include "ui/dialogs/write_failure.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace merleg {
namespace {

// Creates a label from UTF-8 text, so the accented captions keep their letters, and gives it an
// object name so it can be looked up with objectName.
QLabel* label(QWidget* parent, const char* name, const char* text) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Builds a short right-aligned edit that starts with the given text and accepts from zero to four
// decimal digits. For example, "40" is kept, "12345" cannot be typed, and an empty box is allowed,
// so readers of the text may get an empty string.
QLineEdit* digits(QWidget* parent, const char* name, const char* start) {
    auto* e = new QLineEdit(QString::fromLatin1(start), parent);
    e->setObjectName(QString::fromLatin1(name));
    // The validator is parented to the edit, so it is deleted along with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
    e->setMaximumWidth(64);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// The data module and the asker are callables that run at each use rather than stored objects.
// Loading and saving therefore work with whatever they return at that moment, and the data
// callable may return null.
OptionsPersonalTab::OptionsPersonalTab(QWidget* parent, std::function<TData*()> data,
                                       std::function<QuestionAsker&()> asker)
    : QWidget(parent), data_(std::move(data)), asker_(std::move(asker)) {
    setObjectName(QStringLiteral("pnlszemelyes"));
    // This is the default picture chooser. btnsellogoClick calls it through the public member, so
    // it can be replaced at any time before a click.
    chooseFile = [](QWidget* owner, const QString& caption, const QString& filter) {
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(14);

    gblogo = new QGroupBox(QStringLiteral("logo a mérlegjegyen"), this);
    gblogo->setObjectName(QStringLiteral("gblogo"));
    auto* logo = new QHBoxLayout(gblogo);
    logo->setSpacing(16);
    imlogo = new QLabel(gblogo);
    imlogo->setObjectName(QStringLiteral("imlogo"));
    // The preview has a fixed size; showLogo scales pictures into this area less an 8-pixel
    // margin.
    imlogo->setFixedSize(240, 150);
    imlogo->setAlignment(Qt::AlignCenter);
    imlogo->setFrameShape(QFrame::StyledPanel);
    imlogo->setStyleSheet(QStringLiteral("QLabel#imlogo { background: white; }"));
    logo->addWidget(imlogo);

    auto* settings = new QGridLayout;
    settings->setHorizontalSpacing(8);
    settings->setVerticalSpacing(10);
    btnsellogo = new QPushButton(QStringLiteral("Kép kiválasztása"), gblogo);
    btnsellogo->setObjectName(QStringLiteral("btnsellogo"));
    llogoszel = label(gblogo, "llogoszel", "Szélesség (mm):");
    elogoszel = digits(gblogo, "elogoszel", "40");
    llogoszel->setBuddy(elogoszel);
    llogopoz = label(gblogo, "llogopoz", "Pozíció:");
    rblogocenter = new QRadioButton(QStringLiteral("középen, fent"), gblogo);
    rblogocenter->setObjectName(QStringLiteral("rblogocenter"));
    rblogopos = new QRadioButton(gblogo);
    rblogopos->setObjectName(QStringLiteral("rblogopos"));
    // The button group makes the two position buttons exclusive, and "centred at the top" is the
    // starting choice.
    auto* group = new QButtonGroup(this);
    group->addButton(rblogocenter);
    group->addButton(rblogopos);
    rblogocenter->setChecked(true);
    elogoposx = digits(gblogo, "elogoposx", "5");
    elogoposy = digits(gblogo, "elogoposy", "5");
    auto* position = new QHBoxLayout;
    position->setSpacing(6);
    position->addWidget(rblogopos);
    position->addWidget(elogoposx);
    position->addWidget(label(gblogo, "llogox", "x"));
    position->addWidget(elogoposy);
    position->addWidget(label(gblogo, "llogomm", "mm"));
    position->addStretch(1);
    settings->addWidget(btnsellogo, 0, 0, 1, 2, Qt::AlignLeft);
    settings->addWidget(llogoszel, 1, 0);
    settings->addWidget(elogoszel, 1, 1, Qt::AlignLeft);
    settings->addWidget(llogopoz, 2, 0, Qt::AlignTop);
    settings->addWidget(rblogocenter, 2, 1);
    settings->addLayout(position, 3, 1);
    settings->setRowStretch(4, 1);
    settings->setColumnStretch(1, 1);
    logo->addLayout(settings, 1);
    outer->addWidget(gblogo);

    auto* signatory = new QHBoxLayout;
    lalairo = label(this, "lalairo", "Aláíró a mérlegjegyen:");
    cbalairok = new QComboBox(this);
    cbalairok->setObjectName(QStringLiteral("cbalairok"));
    cbalairok->setEditable(true);
    // Typing a new name does not add it to the list; saveopciok adds it through AddSignatory when
    // it writes the signatory.
    cbalairok->setInsertPolicy(QComboBox::NoInsert);
    cbalairok->setMinimumWidth(320);
    // This is the same length limit the parameter editor puts on parameter values.
    cbalairok->lineEdit()->setMaxLength(kParameterValueLength);
    lalairo->setBuddy(cbalairok);
    signatory->addWidget(lalairo);
    signatory->addWidget(cbalairok, 1);
    signatory->addStretch(1);
    outer->addLayout(signatory);
    outer->addStretch(1);

    // Typing into a position box chooses the position by millimetres.
    for (QLineEdit* e : {elogoposx, elogoposy})
        connect(e, &QLineEdit::textEdited, rblogopos, [this] { rblogopos->setChecked(true); });
    connect(btnsellogo, &QPushButton::clicked, this, &OptionsPersonalTab::btnsellogoClick);
    // The tab order follows the visual order, from the button down to the signatory box.
    setTabOrder(btnsellogo, elogoszel);
    setTabOrder(elogoszel, rblogocenter);
    setTabOrder(rblogocenter, rblogopos);
    setTabOrder(rblogopos, elogoposx);
    setTabOrder(elogoposx, elogoposy);
    setTabOrder(elogoposy, cbalairok);
}

// Clearing first keeps repeated loads from stacking duplicate list items. The edit text is set
// after addItems because adding items to an empty combo box makes the first item current and
// overwrites the text.
void OptionsPersonalTab::LoadValues() {
    cbalairok->clear();
    cbalairok->addItems(SignatoryItems(GetParam(QStringLiteral("mjegy.alairok"))));
    cbalairok->setEditText(GetParam(QStringLiteral("mjegy.alairo")));
    const QString file = GetParam(QStringLiteral("mjegy.logonev"));
    // A missing or empty file name, or a picture that fails to decode (reader.read() returns a
    // null image), leaves the preview and logo_ empty.
    logo_ = QImage();
    // A missing logo file is skipped: the picture stays empty.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        QImageReader reader(file);
        showLogo(reader.read());
    } else {
        showLogo(QImage());
    }
    // Both radio buttons are set explicitly from the parsed position, and the x and y texts are
    // filled even when the logo is centred.
    const LogoPosition position = ParseLogoPosition(GetParam(QStringLiteral("mjegy.logopoz")));
    rblogocenter->setChecked(position.centred);
    rblogopos->setChecked(!position.centred);
    elogoposx->setText(position.x);
    elogoposy->setText(position.y);
    // An empty stored width keeps what the box already shows (40 on first load); otherwise the
    // stored text goes through StrToIntDigits and is shown as that integer in decimal.
    const QString width = GetParam(QStringLiteral("mjegy.logoszel"));
    if (!width.isEmpty())
        elogoszel->setText(QString::number(StrToIntDigits(width)));
}

// Shows a single-button OK message titled with the fmain.pcoptreg text. Its body is the message
// for the key, formatted with the arguments.
void OptionsPersonalTab::tell(const QString& key, const QStringList& arguments) {
    QVariantList args;
    for (const QString& a : arguments)
        args << a;
    asker_().Ask(Message(QStringLiteral("fmain.pcoptreg")), FormatText(Message(key), args), 1, 1, QStringLiteral("OK"));
}

// Returns false silently when there is no data module or its vk database is closed. A refused
// signatory is reported before any write. The writes then go in order: signatory, list (only when
// it changed), width, position.
bool OptionsPersonalTab::saveopciok() {
    TData* data = data_();
    if (!data || !data->dbvk().isOpen())
        return false;
    const QString signatory = cbalairok->currentText();
    const ParameterCheck check = CheckParameterValue(QStringLiteral("mjegy.alairo"), ParameterType::Text, signatory);
    if (!check.ok) {
        tell(check.messageKey, check.arguments);
        return false;
    }
    // The current combo items are compared with the list AddSignatory returns, and mjegy.alairok
    // is written and the combo refilled only when the two differ.
    QStringList items;
    for (int i = 0; i < cbalairok->count(); ++i)
        items << cbalairok->itemText(i);
    const SignatoryList list = AddSignatory(items, signatory);
    LogoPosition position;
    position.centred = rblogocenter->isChecked();
    position.x = elogoposx->text();
    position.y = elogoposy->text();
    try {
        ParamStore& params = data->params();
        params.SetParameter(data->vksql(), QStringLiteral("mjegy.alairo"), signatory, QString());
        if (list.items != items) {
            params.SetParameter(data->vksql(), QStringLiteral("mjegy.alairok"), list.stored, QString());
            // Signals are blocked while the combo is refilled, and the edit text is put back
            // because clearing empties it.
            const QSignalBlocker block(cbalairok);
            cbalairok->clear();
            cbalairok->addItems(list.items);
            cbalairok->setEditText(signatory);
        }
        // The width is stored as typed, which the validator allows to be empty.
        params.SetParameter(data->vksql(), QStringLiteral("mjegy.logoszel"), elogoszel->text(), QString());
        params.SetParameter(data->vksql(), QStringLiteral("mjegy.logopoz"), LogoPositionText(position), QString());
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {e.message()}, e.message(), QStringLiteral("fb::Error"),
                            this);
        return false;
    }
    return true;
}

// The filter lists both lower- and upper-case extensions. The dialog caption is the button text
// with its accelerator markers removed.
void OptionsPersonalTab::btnsellogoClick() {
    const QString filter = Message(QStringLiteral("fmain.logoszuro")) +
                           QStringLiteral(" (*.bmp *.png *.jpg *.jpeg *.BMP *.PNG *.JPG *.JPEG)");
    const QString path = chooseFile(this, WithoutAccelerators(btnsellogo->text()), filter);
    // An empty path means the dialog was cancelled, so nothing is done.
    if (!path.isEmpty())
        SelectLogo(path);
}

// Works in a fixed order: database open, value check, decode, write, then show. This way the
// preview changes only after mjegy.logonev has been stored.
bool OptionsPersonalTab::SelectLogo(const QString& path) {
    TData* data = data_();
    if (!data || !data->dbvk().isOpen())
        return false;
    const ParameterCheck check = CheckParameterValue(QStringLiteral("mjegy.logonev"), ParameterType::File, path);
    if (!check.ok) {
        tell(check.messageKey, check.arguments);
        return false;
    }
    // The ticket printout reads the file by its content: whatever Qt decodes here prints there.
    QImageReader reader(path);
    // Only a regular file is read. For the error message, a file that exists but does not decode
    // reports the reader's error string, while a missing file reports the fmain.logonincs text.
    const QImage image = QFileInfo(path).isFile() ? reader.read() : QImage();
    if (image.isNull()) {
        tell(QStringLiteral("fmain.logohiba"),
             {path, QFileInfo(path).isFile() ? reader.errorString() : Message(QStringLiteral("fmain.logonincs"))});
        return false;
    }
    try {
        data->params().SetParameter(data->vksql(), QStringLiteral("mjegy.logonev"), path, QString());
    } catch (const fb::Error& e) {
        ReportActionFailure(this, QStringLiteral("irashiba"), {e.message()}, e.message(), QStringLiteral("fb::Error"),
                            this);
        return false;
    }
    showLogo(image);
    return true;
}

// Keeps the unscaled picture in logo_ and shows a copy scaled to fit inside the label less 8
// pixels each way, keeping its aspect ratio. For example, in 232×142 an 800×400 picture becomes
// 232×116.
void OptionsPersonalTab::showLogo(const QImage& image) {
    logo_ = image;
    if (image.isNull()) {
        imlogo->setPixmap(QPixmap());
        return;
    }
    imlogo->setPixmap(
        QPixmap::fromImage(image.scaled(imlogo->size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace merleg
