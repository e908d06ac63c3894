// The real boxes and file dialogs, answered by keys and clicks sent to them while they run.
#include "vcl/Dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

namespace {

// Runs action on the box or dialog that opens next, once it is shown and has settled in its
// place. A box that the action leaves open is closed soon after, so that a fault fails the
// test instead of stopping it.
void WhenOpen(std::function<void(QWidget*)> action)
{
    // The timer fires once an event loop runs, and the modal box runs its own. WhenOpen must
    // therefore come before the blocking call that opens the box, and the action runs inside that
    // call.
    QTimer::singleShot(0, [action] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // With the box as context, both timers are dropped if it is destroyed first, so neither
        // can reach a dead widget.
        QTimer::singleShot(1000, box, [box] { box->close(); });
        QTimer::singleShot(0, box, [box, action] { action(box); });
    });
}

// Compares the whole text, with the ampersand that marks the access key, as in "&No". Gives null
// if no button matches.
QPushButton* ButtonNamed(QWidget* box, const QString& text)
{
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The keys are pressed in order; outcome is what Confirm must then return.
struct KeyCase {
    const char* name;
    std::vector<Qt::Key> keys;
    int outcome;
};

// Google Test finds this by its name and argument type and prints the case's name instead of its
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class ConfirmKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConfirmKeys, GiveTheirOutcome)
{
    const KeyCase& c = GetParam();
    WhenOpen([&c](QWidget* box) {
        // The focus is looked up anew for each key because a key can move it: after Tab, Return
        // has to go to No. With no focus, the box itself gets the key.
        for (Qt::Key key : c.keys)
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, key);
    });
    EXPECT_EQ(UserInterface().Confirm("Really?"), c.outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ConfirmKeys,
    ::testing::Values(KeyCase{"EnterPressesYesWhichHasTheFocus", {Qt::Key_Return}, mrYes},
                      KeyCase{"SpacePressesYes", {Qt::Key_Space}, mrYes},
                      KeyCase{"EscapeIsNo", {Qt::Key_Escape}, mrNo},
                      KeyCase{"TabMovesTheFocusToNo", {Qt::Key_Tab, Qt::Key_Return}, mrNo},
                      KeyCase{"ArrowMovesTheFocusToNo", {Qt::Key_Right, Qt::Key_Space}, mrNo},
                      KeyCase{"ArrowBackToYes", {Qt::Key_Right, Qt::Key_Left, Qt::Key_Return}, mrYes},
                      KeyCase{"AccessKeyOfNo", {Qt::Key_N}, mrNo},
                      KeyCase{"AccessKeyOfYes", {Qt::Key_Tab, Qt::Key_Y}, mrYes}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST(ConfirmBox, ClosingItGivesNoAnswerAndAClickOnNoGivesNo)
{
    // Closing the box is not the same as Escape: it gives mrCancel, where Escape gives mrNo.
    WhenOpen([](QWidget* box) { box->close(); });
    EXPECT_EQ(UserInterface().Confirm("Really?"), mrCancel);
    WhenOpen([](QWidget* box) { QTest::mouseClick(ButtonNamed(box, "&No"), Qt::LeftButton); });
    EXPECT_EQ(UserInterface().Confirm("Really?"), mrNo);
}

TEST(ConfirmBox, SitsInTheMiddleOfTheScreenWithItsButtonsCentredBelowTheText)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Opened twice, as a second box must be placed like the first.
    for (int opening = 0; opening < 2; ++opening) {
        QRect place, yes, no;
        QString title;
        int width = 0;
        // The places are read while the box is open. Capturing locals by reference works because
        // Confirm does not return before the box is done.
        WhenOpen([&](QWidget* box) {
            title = box->windowTitle();
            width = box->width();
            place = box->frameGeometry();
            yes = ButtonNamed(box, "&Yes")->geometry();
            no = ButtonNamed(box, "&No")->geometry();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        UserInterface().Confirm("Opravdu chcete ukončit aplikaci?");
        EXPECT_EQ(title, "Confirm");
        // A pixel of difference is allowed, since halving odd and even sizes rounds differently.
        EXPECT_LE(std::abs(place.center().x() - screen.center().x()), 1) << opening;
        EXPECT_LE(std::abs(place.center().y() - screen.center().y()), 1) << opening;
        // A default QRect is not valid, so this also fails if the action never measured the
        // buttons.
        ASSERT_TRUE(yes.isValid() && no.isValid());
        EXPECT_LT(yes.right(), no.left()) << "Yes comes first";
        EXPECT_EQ(yes.top(), no.top());
        // QRect's right() is the last column inside it. In a box 100 wide with buttons from 10 to
        // 89, both margins are 10: 100 - 1 - 89.
        EXPECT_LE(std::abs(yes.left() - (width - 1 - no.right())), 1)
            << "buttons from " << yes.left() << " to " << no.right() << " in a box " << width << " wide";
    }
}

TEST(ConfirmBox, WrapsALongQuestionAtHalfTheScreensWidth)
{
    const int half = QGuiApplication::primaryScreen()->availableGeometry().width() / 2;
    std::string question;
    // Forty repeats give 1320 characters, far more than fits on one line of that width.
    for (int i = 0; i < 40; ++i)
        question += "Opravdu chcete ukončit aplikaci? ";
    int textWidth = 0, lines = 0;
    WhenOpen([&](QWidget* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text().startsWith("Opravdu")) {
                textWidth = label->width();
                lines = label->height() / label->fontMetrics().lineSpacing();
            }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    UserInterface().Confirm(question);
    EXPECT_EQ(textWidth, half);
    EXPECT_GT(lines, 1);
}

TEST(FileDialogs, TellFilesApartByNameNotByContent)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither name has an extension, so a difference in type between these two could come just
    // from their content.
    const std::string png = dir.filePath("picture").toStdString(),
                      empty = dir.filePath("nothing").toStdString();
    std::ofstream(png, std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    std::ofstream(empty, std::ios::binary).flush();
    for (bool save : {false, true}) {
        QString pngType, emptyType, bmpType;
        WhenOpen([&](QWidget* box) {
            auto* dialog = qobject_cast<QFileDialog*>(box);
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->iconProvider(), nullptr);
            pngType = dialog->iconProvider()->type(QFileInfo(QString::fromStdString(png)));
            emptyType = dialog->iconProvider()->type(QFileInfo(QString::fromStdString(empty)));
            // This file is never created: its type has to follow from the name alone.
            bmpType = dialog->iconProvider()->type(QFileInfo(dir.filePath("page.bmp")));
            dialog->reject();
        });
        TFileDialogRequest request;
        request.Save = save;
        request.Filter = "Bitmaps (*.bmp)|*.bmp";
        EXPECT_FALSE(UserInterface().ChooseFile(request));
        EXPECT_EQ(pngType, emptyType) << "the type was read from the file";
        // Without this, a provider that gave one and the same type for everything would pass the
        // check above.
        EXPECT_NE(bmpType, emptyType) << "the name's extension gives the type";
    }
}

}  // namespace
