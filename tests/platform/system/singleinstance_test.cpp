#include "platform/system/program.h"
#include "platform/system/singleinstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace pel::sys;

namespace {
constexpr int kPrimaryActivated = 10;
constexpr int kPrimaryNotActivated = 11;
constexpr int kSecond = 20;
} // namespace

// Run as a child process by the test below: one start of the program.
TEST(SingleInstanceChild, OneStart) {
    const QString key = qEnvironmentVariable("PELMORA_SINGLE_INSTANCE_CHILD");
    if (key.isEmpty())
        GTEST_SKIP() << "only as a child process";
    SingleInstance instance(key);
    if (!instance.isPrimary())
        std::exit(kSecond);
    bool activated = false;
    QObject::connect(&instance, &SingleInstance::activationRequested, [&] { activated = true; });
    std::exit(waitUntil([&] { return activated; }, 15000) ? kPrimaryActivated : kPrimaryNotActivated);
}

TEST(SingleInstanceTest, SecondStartInTheSameSessionActivatesTheFirst) {
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    SingleInstance first(key);
    int activations = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++activations; });
    ASSERT_TRUE(first.isPrimary());
    EXPECT_TRUE(first.isPrimary()); // decided once
    {
        SingleInstance second(key);
        EXPECT_FALSE(second.isPrimary());
    }
    EXPECT_TRUE(waitUntil([&] { return activations == 1; }, 5000));

    SingleInstance other("test-" + QUuid::createUuid().toString(QUuid::WithoutBraces));
    EXPECT_TRUE(other.isPrimary());
}

TEST(SingleInstanceTest, TwoSimultaneousStartsGiveOnePrimary) {
    const QString key = "test-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELMORA_SINGLE_INSTANCE_CHILD", key);
    QProcess a, b;
    for (QProcess* p : {&a, &b}) {
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SingleInstanceChild.OneStart"});
    }
    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    std::array<int, 2> codes = {a.exitCode(), b.exitCode()};
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes[0], kPrimaryActivated);
    EXPECT_EQ(codes[1], kSecond);
}
