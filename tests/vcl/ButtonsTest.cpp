// Speed buttons on a toolbar: groups, clicks by each mouse button, and errors in handlers;
// the widgets that every control owns.
#include "vcl/Buttons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptedUserInterface.h"
#include "vcl/Application.h"
#include "vcl/ColorsPanel.h"
#include "vcl/ComCtrls.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {

// Each test gets a fresh form with two toolbars. The first holds three buttons of group 1, one
// button of no group (0) and one of group 2; the second holds another button of group 1. Every
// test therefore starts with group_ at {true, false, false} and with secondGroup_ and elsewhere_
// down, which is the state the expectations below count from.
class ButtonsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form_ = std::make_unique<TForm>();
        form_->SetClientSize(400, 300);
        bar_ = std::make_unique<TToolBar>(form_.get(), "ToolBar1", 30);
        otherBar_ = std::make_unique<TToolBar>(form_.get(), "ToolBar2", 30);
        for (int i = 0; i < 3; ++i)
            group_.push_back(Add(bar_.get(), "Group" + std::to_string(i), 1));
        plain_ = Add(bar_.get(), "Plain", 0);
        secondGroup_ = Add(bar_.get(), "SecondGroup", 2);
        elsewhere_ = Add(otherBar_.get(), "Elsewhere", 1);
        group_[0]->SetDown(true);
        secondGroup_->SetDown(true);
        elsewhere_->SetDown(true);
        form_->Show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Children go before their parents: the buttons, then the toolbars, then the form. From
        // here on group_, plain_, secondGroup_ and elsewhere_ point at destroyed buttons, so
        // nothing may use them after this line.
        buttons_.clear();
        otherBar_.reset();
        bar_.reset();
        form_.reset();
    }

    // buttons_ keeps ownership and the caller gets a plain pointer, which stays valid when the
    // vector grows because only the unique_ptr moves.
    TSpeedButton* Add(TToolBar* bar, const std::string& name, int group)
    {
        buttons_.push_back(std::make_unique<TSpeedButton>(bar, name));
        TSpeedButton* button = buttons_.back().get();
        button->SetGroupIndex(group);
        bar->Add(button, 25, 25);
        // The handler copies the state of the group while the click is still being handled. A test
        // can thus tell whether the buttons changed before OnClick or only after it, which
        // GroupDown() called afterwards could not show. A test that assigns its own OnClick to a
        // button also stops that button from being recorded in Clicks.
        button->OnClick = [this](TObject* sender) {
            Clicks.push_back(static_cast<TSpeedButton*>(sender));
            std::vector<bool> down;
            for (TSpeedButton* b : group_)
                down.push_back(b->Down());
            DownAtClick.push_back(down);
        };
        return button;
    }

    // The state now, in the order of group_; compare DownAtClick, which holds the state during
    // each click.
    std::vector<bool> GroupDown() const
    {
        std::vector<bool> down;
        for (TSpeedButton* b : group_)
            down.push_back(b->Down());
        return down;
    }

    std::unique_ptr<TForm> form_;
    std::unique_ptr<TToolBar> bar_, otherBar_;
    // Owns every button on both toolbars; the pointers below only refer to them.
    std::vector<std::unique_ptr<TSpeedButton>> buttons_;
    std::vector<TSpeedButton*> group_;
    TSpeedButton* plain_ = nullptr;
    TSpeedButton* secondGroup_ = nullptr;
    TSpeedButton* elsewhere_ = nullptr;
    std::vector<TSpeedButton*> Clicks;
    // One entry for each entry of Clicks, at the same index.
    std::vector<std::vector<bool>> DownAtClick;
};

TEST_F(ButtonsTest, ALeftClickPutsTheButtonDownAndTheRestOfItsGroupUpBeforeOnClick)
{
    QTest::mouseClick(group_[2]->Widget(), Qt::LeftButton);
    ASSERT_EQ(Clicks, (std::vector<TSpeedButton*>{group_[2]}));
    // The group started at {true, false, false}, so the handler already saw button 0 released and
    // button 2 pressed.
    EXPECT_EQ(DownAtClick[0], (std::vector<bool>{false, false, true}));
    EXPECT_EQ(GroupDown(), (std::vector<bool>{false, false, true}));
    // Other groups, and the same group number on another parent, are not touched.
    EXPECT_TRUE(secondGroup_->Down());
    EXPECT_TRUE(elsewhere_->Down());

    // The button that is down stays down and reports the click again.
    QTest::mouseClick(group_[2]->Widget(), Qt::LeftButton);
    EXPECT_EQ(Clicks.size(), 2u);
    EXPECT_EQ(GroupDown(), (std::vector<bool>{false, false, true}));

    QTest::mouseClick(group_[1]->Widget(), Qt::LeftButton);
    EXPECT_EQ(Clicks.back(), group_[1]);
    EXPECT_EQ(GroupDown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(elsewhere_->Down());
}

TEST_F(ButtonsTest, OnlyACompletedLeftClickCounts)
{
    // Both kinds of button are tried, since a grouped one could change state without reporting a
    // click, and the plain one could report a click without any state to show for it.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(group_[1]->Widget(), button);
        QTest::mouseClick(plain_->Widget(), button);
    }
    // Pressed on the button, released away from it.
    QWidget* target = group_[2]->Widget();
    QTest::mousePress(target, Qt::LeftButton, {}, QPoint(10, 10));
    // The buttons were added with 25 by 25, so (60, 60) lies outside the target, while the press
    // at (10, 10) was inside. The release is still sent to the target, which has to judge by the
    // position.
    QTest::mouseMove(target, QPoint(60, 60));
    QTest::mouseRelease(target, Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(GroupDown(), (std::vector<bool>{true, false, false}));
}

TEST_F(ButtonsTest, AButtonWithoutAGroupNeverStaysDown)
{
    // Group 0 means no group: even a direct SetDown(true) leaves the button up.
    plain_->SetDown(true);
    EXPECT_FALSE(plain_->Down());
    QTest::mouseClick(plain_->Widget(), Qt::LeftButton);
    QTest::mouseClick(plain_->Widget(), Qt::LeftButton);
    EXPECT_EQ(Clicks, (std::vector<TSpeedButton*>{plain_, plain_}));
    EXPECT_FALSE(plain_->Down());
    EXPECT_EQ(GroupDown(), (std::vector<bool>{true, false, false}));
}

TEST_F(ButtonsTest, ADisabledButtonIgnoresClicks)
{
    group_[1]->SetEnabled(false);
    plain_->SetEnabled(false);
    EXPECT_FALSE(group_[1]->Enabled());
    QTest::mouseClick(group_[1]->Widget(), Qt::LeftButton);
    QTest::mouseClick(plain_->Widget(), Qt::LeftButton);
    EXPECT_TRUE(Clicks.empty());
    EXPECT_EQ(GroupDown(), (std::vector<bool>{true, false, false}));

    // Enabled again, the same button reports exactly one click, which shows that the empty list
    // above came from the disabling and not from a missing handler.
    group_[1]->SetEnabled(true);
    QTest::mouseClick(group_[1]->Widget(), Qt::LeftButton);
    EXPECT_EQ(Clicks, (std::vector<TSpeedButton*>{group_[1]}));
}

TEST_F(ButtonsTest, ButtonsTakeNoFocusAndShowTheirHint)
{
    for (const auto& button : buttons_)
        EXPECT_EQ(button->Widget()->focusPolicy(), Qt::NoFocus) << button->Name();
    // Compared with whatever had the focus before, possibly nothing, so the check does not depend
    // on the window having been activated.
    QWidget* before = QApplication::focusWidget();
    QTest::mouseClick(group_[1]->Widget(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), before);
    group_[0]->SetHint("Pero");
    EXPECT_EQ(group_[0]->Hint(), "Pero");
    EXPECT_EQ(group_[0]->Widget()->toolTip(), QString("Pero"));
}

// An error in a handler is shown in the error box, captioned with the application's title,
// and the program goes on.
TEST_F(ButtonsTest, AnErrorInOnClickIsShownAndTheProgramGoesOn)
{
    // Takes the place of the user interface for the length of this test, so an error box is
    // recorded instead of waiting for somebody to close it.
    ScriptedUserInterface ui;
    // The application object is shared with the other tests, so its title is kept here and put
    // back at the end.
    const std::string title = Application->Title();
    Application->SetTitle("Linarka");
    const struct {
        std::function<void()> fail;
        std::string shown;
    } cases[] = {
        {[] { throw EReadError(); }, "Stream read error."},
        {[] { throw EFOpenError("/tmp/a.bmp"); }, "Cannot open file /tmp/a.bmp."},
        {[] { throw std::runtime_error("Done."); }, "Done."},
        {[] { throw Exception("Hello!"); }, "Hello!"},
    };
    for (const auto& c : cases) {
        plain_->OnClick = [&](TObject*) { c.fail(); };
        QTest::mouseClick(plain_->Widget(), Qt::LeftButton);
        ASSERT_FALSE(ui.Errors.empty());
        EXPECT_EQ(ui.Errors.back(), c.shown);
        EXPECT_EQ(ui.ErrorCaptions.back(), "Linarka");
    }
    // Exactly one box for each error, four in all.
    EXPECT_EQ(ui.Errors.size(), std::size(cases));
    // A grouped button's rule has taken effect before its handler failed.
    group_[2]->OnClick = [](TObject*) { throw EOutOfMemory(); };
    // The handler throws, yet the group below reads {false, false, true}: the press was not
    // undone.
    QTest::mouseClick(group_[2]->Widget(), Qt::LeftButton);
    EXPECT_EQ(ui.Errors.back(), "Out of memory.");
    EXPECT_EQ(GroupDown(), (std::vector<bool>{false, false, true}));

    QTest::mouseClick(group_[1]->Widget(), Qt::LeftButton);
    // Only this button still has the recording handler among those clicked, so a single entry is
    // right. It also shows that clicks keep working after five errors.
    EXPECT_EQ(Clicks, (std::vector<TSpeedButton*>{group_[1]}));
    Application->SetTitle(title);
}

// A control's widget goes with it, whether it was made on a parent or on none.
TEST(ControlsTest, EveryControlDeletesItsWidget)
{
    TForm form;
    TToolBar bar(&form, "ToolBar1", 30);
    const struct {
        const char* name;
        std::function<std::unique_ptr<TControl>()> make;
    } cases[] = {
        {"button without a parent", [] { return std::make_unique<TSpeedButton>(nullptr, "SpeedButton1"); }},
        {"button on a toolbar", [&] { return std::make_unique<TSpeedButton>(&bar, "SpeedButton1"); }},
        {"colour panel without a parent",
         [] { return std::make_unique<TsColorsPanel>(nullptr, "sColorsPanel1"); }},
        {"colour panel on a toolbar", [&] { return std::make_unique<TsColorsPanel>(&bar, "sColorsPanel1"); }},
        {"separator", [&] { return std::make_unique<TToolButton>(&bar, "ToolButton1"); }},
        {"form", [] { return std::make_unique<TForm>(); }},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TControl> control = c.make();
        // A QPointer turns null when its widget is destroyed, so it can be asked after the control
        // is gone. It must be non-null first, or the check after the reset would prove nothing.
        const QPointer<QWidget> widget = control->Widget();
        ASSERT_FALSE(widget.isNull()) << c.name;
        control.reset();
        EXPECT_TRUE(widget.isNull()) << c.name;
    }
    // The controls made on the toolbar have left no widget behind in it.
    EXPECT_TRUE(bar.Widget()->children().isEmpty());
}

// The parent's widget takes its children's widgets with it: the controls that outlive it
// have nothing left to delete.
TEST(ControlsTest, ControlsOutliveTheirParentsWidget)
{
    auto form = std::make_unique<TForm>();
    auto bar = std::make_unique<TToolBar>(form.get(), "ToolBar1", 30);
    TSpeedButton first(bar.get(), "SpeedButton1"), second(bar.get(), "SpeedButton2");
    TsColorsPanel panel(bar.get(), "sColorsPanel1");
    TToolButton gap(bar.get(), "ToolButton1");
    // Destroying the form's widget makes Qt delete the toolbar's widget inside it, and with that
    // the widgets of the four controls. The control objects themselves live on.
    form.reset();
    EXPECT_EQ(bar->Widget(), nullptr);
    for (TControl* control : std::initializer_list<TControl*>{&first, &second, &panel, &gap})
        EXPECT_EQ(control->Widget(), nullptr) << control->Name();
    // The toolbar object goes before its four controls, which are destroyed at the end of the
    // scope with neither a widget nor a parent left; deleting a widget a second time would show up
    // there.
    bar.reset();
}

}  // namespace
