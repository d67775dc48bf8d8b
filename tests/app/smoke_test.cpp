#include <QApplication>
#include <gtest/gtest.h>

TEST(Smoke, ApplicationRunsOffscreen) {
    ASSERT_NE(qApp, nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
}
