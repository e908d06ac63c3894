#include "AppFixture.h"

TEST_F(AppTest, SmokeShowsFrameAndStaves)
{
    EXPECT_EQ(Form1->ClientWidth(), 800);
    Form1->Repaint();
    EXPECT_EQ(Shown(10, 60), clSilver);
    EXPECT_EQ(Shown(100, 101), clBlack);
}
