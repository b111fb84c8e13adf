// The options page's "személyes" tab on a real site: the logo picture and its position, the signatory list,
// and what leaving the page writes.
#include "config/param_store.h"
#include "gui/options/options_fixture.h"
#include "reports/rendered_document.h"
#include "reports/report_model.h"
#include "reports/report_project.h"
#include "ui/main/options_personal_tab.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace merleg::test {
namespace {

// Adds direct access to the personal tab and a helper that writes a small test picture into the
// site folder.
class PersonalTab : public OptionsPageTest {
protected:
    OptionsPersonalTab& tab() { return *page().personal; }
    // A picture file of the site in the given format.
    QString picture(const QString& name, const char* format) {
        // The picture is 60 by 30 pixels. The printout test checks that the rendered image keeps
        // this size.
        QImage image(60, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = site.file(name);
        EXPECT_TRUE(image.save(path, format)) << name.toStdString();
        return path;
    }
};

// One stored mjegy.logopoz value, whether the centre button should be checked, and the texts
// expected in the x and y boxes.
struct PositionCase {
    const char* stored;
    bool centred;
    const char* x;
    const char* y;
};

class LogoPositionOnThePage : public PersonalTab, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(LogoPositionOnThePage, SelectsTheButtonAndFillsTheBoxes) {
    const PositionCase& c = GetParam();
    openOptions({{"mjegy.logopoz", QString::fromLatin1(c.stored)}});
    EXPECT_EQ(tab().rblogocenter->isChecked(), c.centred);
    EXPECT_EQ(tab().rblogopos->isChecked(), !c.centred);
    EXPECT_EQ(tab().elogoposx->text(), QString::fromLatin1(c.x));
    EXPECT_EQ(tab().elogoposy->text(), QString::fromLatin1(c.y));
}

// "cxt" selects centred. "12x30" is split at the x into 12 and 30. An empty value also gives
// centred, with both boxes at 5.
INSTANTIATE_TEST_SUITE_P(Positions, LogoPositionOnThePage,
                         ::testing::Values(PositionCase{"cxt", true, "5", "5"},
                                           PositionCase{"12x30", false, "12", "30"}, PositionCase{"", true, "5", "5"}));

// The trailing '|' of the stored list yields two names, not a third empty one. The combo's current
// text comes from mjegy.alairo.
TEST_F(PersonalTab, OpensOnTheFirstTabWithTheStoredSignatories) {
    openOptions({{"mjegy.alairok", "Kiss Anna|Nagy Béla|"}, {"mjegy.alairo", "Nagy Béla"}});
    EXPECT_EQ(page().pcopt->currentWidget(), page().pcoptreg);
    ASSERT_EQ(tab().cbalairok->count(), 2);
    EXPECT_EQ(tab().cbalairok->itemText(0), "Kiss Anna");
    EXPECT_EQ(tab().cbalairok->currentText(), "Nagy Béla");
}

TEST_F(PersonalTab, LeavingThePageWritesTheNewSignatoryFirstAndTheLogoSettings) {
    openOptions();
    // The list is put both into the table and into the cached parameters before LoadValues refills
    // the tab, so the tab starts from the same list the test reads back.
    setTpar("mjegy.alairok", "Kiss Anna|Nagy Béla|", "");
    data->params().setCached("mjegy.alairok", "Kiss Anna|Nagy Béla|");
    tab().LoadValues();
    tab().cbalairok->setEditText("Szabó Ödön");
    tab().elogoszel->setText("55");
    tab().rblogopos->setChecked(true);
    tab().elogoposx->setText("12");
    tab().elogoposy->setText("30");
    // Pressing home leaves the options page for mlogin, and leaving is what writes the tab's
    // values.
    window->btnhome->click();
    EXPECT_EQ(window->currentPage(), "mlogin");
    EXPECT_EQ(tpar("mjegy.alairo"), "Szabó Ödön");
    // A new signatory goes to the front of the list, and the list keeps its trailing '|'.
    EXPECT_EQ(tpar("mjegy.alairok"), "Szabó Ödön|Kiss Anna|Nagy Béla|");
    EXPECT_EQ(tpar("mjegy.logoszel"), "55");
    EXPECT_EQ(tpar("mjegy.logopoz"), "12x30");
    // The options' own writes leave the default empty, and the running program sees the new values.
    EXPECT_EQ(tpar("mjegy.logoszel", "DEF"), "");
    EXPECT_EQ(GetParam("mjegy.logopoz"), "12x30");
    EXPECT_EQ(tab().cbalairok->itemText(0), "Szabó Ödön");

    // Centred again: the position is "cxt"; a known signatory does not change the list.
    window->btnoptions->click();
    tab().rblogocenter->setChecked(true);
    tab().cbalairok->setEditText("Nagy Béla");
    window->btnmainview->click();
    EXPECT_EQ(tpar("mjegy.logopoz"), "cxt");
    EXPECT_EQ(tpar("mjegy.alairo"), "Nagy Béla");
    // A name already in the list is not moved to the front, so the list is unchanged.
    EXPECT_EQ(tpar("mjegy.alairok"), "Szabó Ödön|Kiss Anna|Nagy Béla|");
}

// Nine names of 11 characters each ("Aláíró 000|") make 99 characters. Putting "Új aláíró|" (10)
// in front gives 109, so the last name is dropped, leaving 98, which is within 100.
TEST_F(PersonalTab, TheStoredSignatoryListStaysUnderOneHundredCharacters) {
    QString stored;
    for (int i = 0; i < 9; ++i)
        stored += QStringLiteral("Aláíró %1|").arg(i, 3, 10, QLatin1Char('0'));
    openOptions({{"mjegy.alairok", stored}});
    tab().cbalairok->setEditText("Új aláíró");
    window->btnhome->click();
    const QString written = tpar("mjegy.alairok");
    EXPECT_TRUE(written.startsWith("Új aláíró|Aláíró 000|")) << written.toStdString();
    EXPECT_FALSE(written.contains("Aláíró 008")); // the last item is dropped
    EXPECT_LE(written.size(), 100);
}

// A signatory name in Cyrillic letters is refused on leaving, with one message that quotes it.
// Nothing is written: neither the signatory nor the logo width 70 typed beside it, which stays 30.
TEST_F(PersonalTab, ASignatoryTheDatabaseCannotHoldIsRefusedAndNothingIsWritten) {
    openOptions();
    setTpar("mjegy.logoszel", "30", "30");
    tab().elogoszel->setText("70");
    tab().cbalairok->setEditText(QString::fromUtf8("Иван Петров"));
    window->btnhome->click();
    ASSERT_EQ(asker.texts.size(), 1);
    EXPECT_TRUE(asker.texts.first().contains(QString::fromUtf8("Иван Петров"))) << asker.texts.first().toStdString();
    EXPECT_EQ(tpar("mjegy.alairo"), "");
    EXPECT_EQ(tpar("mjegy.logoszel"), "30");
    // What the operator typed stays in the box.
    EXPECT_EQ(tab().cbalairok->currentText(), QString::fromUtf8("Иван Петров"));
}

// For each format, the file chooser is replaced so that it records the filter and returns the
// picture. The path is written to mjegy.logonev as soon as it is chosen, without leaving the page.
// The "logó.jpg" name also covers a non-ASCII file name.
TEST_F(PersonalTab, TheLogoPickerTakesBitmapPngAndJpegAndWritesThePathAtOnce) {
    openOptions();
    for (const auto& [name, format] :
         {std::pair{"logo.bmp", "BMP"}, std::pair{"logo.png", "PNG"}, std::pair{"logó.jpg", "JPEG"}}) {
        const QString path = picture(QString::fromUtf8(name), format);
        QString filter;
        // The lambda captures path and filter by reference, so each pass sees that pass's picture
        // and fills its own filter.
        tab().chooseFile = [&](QWidget*, const QString&, const QString& f) {
            filter = f;
            return path;
        };
        tab().btnsellogo->click();
        EXPECT_EQ(tpar("mjegy.logonev"), path) << name;
        EXPECT_FALSE(tab().imlogo->pixmap().isNull()) << name;
        EXPECT_TRUE(filter.contains("*.png") && filter.contains("*.jpg") && filter.contains("*.bmp"));
    }
    EXPECT_TRUE(asker.texts.isEmpty());
}

// A good logo is selected first. A file that is not a picture and a file that does not exist are
// then each refused with one message that names the path, while the stored path and the shown
// picture stay those of the good logo.
TEST_F(PersonalTab, APictureThatDoesNotDecodeIsRefusedAndTheLogoStays) {
    openOptions();
    const QString good = picture("logo.png", "PNG");
    ASSERT_TRUE(tab().SelectLogo(good));
    QFile broken(site.file("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("this is no picture at all");
    broken.close();
    for (const QString& path : {site.file("broken.png"), site.file("missing.png")}) {
        // Messages are cleared for each path, so the count checks each refusal on its own.
        asker.texts.clear();
        EXPECT_FALSE(tab().SelectLogo(path));
        ASSERT_EQ(asker.texts.size(), 1) << path.toStdString();
        EXPECT_TRUE(asker.texts.first().contains(path));
        EXPECT_EQ(tpar("mjegy.logonev"), good);
        EXPECT_FALSE(tab().imlogo->pixmap().isNull());
    }
}

// A stored JPEG is shown as soon as the page opens. After the page is rebuilt with a path to a
// file that does not exist, no picture is shown and no message is raised.
TEST_F(PersonalTab, TheStoredLogoIsShownWhenThePageOpensAndAMissingOneIsSkipped) {
    const QString path = [this] {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString p = site.file("stored.jpg");
        image.save(p, "JPEG");
        return p;
    }();
    openOptions({{"mjegy.logonev", path}});
    EXPECT_FALSE(tab().imlogo->pixmap().isNull());
    // Both the window and the data are dropped, so the second openOptions builds a fresh page from
    // the new stored path.
    window.reset();
    data.reset();
    openOptions({{"mjegy.logonev", site.file("gone.png")}});
    EXPECT_TRUE(tab().imlogo->pixmap().isNull());
    EXPECT_TRUE(asker.texts.isEmpty());
}

// The ticket printout draws the chosen file by its content, whichever of the three formats it is.
TEST_F(PersonalTab, ThePrintoutDrawsALogoOfEachFormat) {
    // For each format, a report page with one bitmap linked to the file renders to one Picture
    // item whose image keeps the 60 by 30 pixel size of the source.
    for (const auto& [name, format] :
         {std::pair{"p.bmp", "BMP"}, std::pair{"p.png", "PNG"}, std::pair{"p.jpg", "JPEG"}}) {
        const QString path = picture(QString::fromLatin1(name), format);
        TRvProject project;
        project.New();
        auto* page = project.ActiveReport->pages().front().get();
        auto* logo = project.Create<TRaveBitmap>(QStringLiteral("logo1"), page);
        logo->FileLink = path;
        // The drawn width is set on the item, but the check compares the decoded image's pixel
        // size, not the drawn width.
        logo->Width = 1;
        auto doc = project.Render(*project.ActiveReport);
        ASSERT_EQ(doc->pageCount(), 1);
        ASSERT_EQ(doc->pages[0].items.size(), 1u) << name;
        const PageItem& item = doc->pages[0].items[0];
        EXPECT_EQ(item.type, PageItem::Type::Picture) << name;
        EXPECT_EQ(doc->image(item.image).size(), QSize(60, 30)) << name;
    }
}

} // namespace
} // namespace merleg::test
