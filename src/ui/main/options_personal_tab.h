// The options page's "személyes" tab: the logo and the signatory printed on the weighing ticket.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace merleg {

class QuestionAsker;
class TData;

class OptionsPersonalTab : public QWidget {
    Q_OBJECT
public:
    OptionsPersonalTab(QWidget* parent, std::function<TData*()> data, std::function<QuestionAsker&()> asker);

    // The controls from mjegy.alairok, mjegy.alairo, mjegy.logonev, mjegy.logopoz and mjegy.logoszel.
    void LoadValues();
    // Writes the signatory (and the list it joins), the logo width and the position; false, with the
    // operator told why, when a value cannot be stored (then nothing is written).
    bool saveopciok();
    // A picture file for the ticket logo: refused with a message when it does not decode or cannot be
    // stored; otherwise mjegy.logonev is written at once and the picture shown.
    bool SelectLogo(const QString& path);
    // The picture-open dialog; tests put their own chooser here.
    std::function<QString(QWidget* owner, const QString& caption, const QString& filter)> chooseFile;

    QGroupBox* gblogo = nullptr;
    QLabel* imlogo = nullptr;
    QPushButton* btnsellogo = nullptr;
    QLabel* llogoszel = nullptr;
    QLineEdit* elogoszel = nullptr;
    QLabel* llogopoz = nullptr;
    QRadioButton* rblogocenter = nullptr;
    QRadioButton* rblogopos = nullptr;
    QLineEdit* elogoposx = nullptr;
    QLineEdit* elogoposy = nullptr;
    QLabel* lalairo = nullptr;
    QComboBox* cbalairok = nullptr;

private:
    void btnsellogoClick();
    void showLogo(const QImage& image);
    void tell(const QString& key, const QStringList& arguments);

    std::function<TData*()> data_;
    std::function<QuestionAsker&()> asker_;
    QImage logo_;
};

} // namespace merleg
