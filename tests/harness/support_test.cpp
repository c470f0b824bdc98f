/*
 * Checks the test harness itself. TempRegistry points MIROBEL_REGISTRY at a file in its own folder
 * and restores the variable when it goes, TempBaseFolder makes the Data and attach folders, and
 * ProcessSandbox gives a child process its own registry, runtime and config folders. findComponent
 * finds widgets by name and type and reports a failure otherwise, and Qt values print readably in
 * failed comparisons.
 */
#include "tests/support/components.h"
#include "tests/support/process.h"
#include "tests/support/tempfolders.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace testsupport;

TEST(Harness, TempRegistryPointsTheVariableAtItsFileAndRestoresIt)
{
    // An outer value is set first so the test can tell restoring the old value apart from simply
    // unsetting the variable.
    qputenv("MIROBEL_REGISTRY", "/outer.reg");
    QString path;
    {
        TempRegistry registry;
        path = registry.path();
        EXPECT_EQ(qEnvironmentVariable("MIROBEL_REGISTRY"), path);
        EXPECT_TRUE(QFileInfo(path).dir().exists());
        EXPECT_EQ(ProcessSandbox(registry.path()).environment().value("MIROBEL_REGISTRY"), path);
    }
    EXPECT_EQ(qEnvironmentVariable("MIROBEL_REGISTRY"), "/outer.reg");
    // The registry's whole folder goes when the object is destroyed, not just the file.
    EXPECT_FALSE(QFileInfo(path).dir().exists());
    // With the variable unset beforehand, the destructor must leave it unset rather than set it to
    // an empty value.
    qunsetenv("MIROBEL_REGISTRY");
    {
        TempRegistry registry;
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("MIROBEL_REGISTRY"));
}

TEST(Harness, BaseFolderHasDataAndAttach)
{
    TempBaseFolder base;
    EXPECT_TRUE(QFileInfo(base.dataPath()).isDir());
    EXPECT_TRUE(QFileInfo(base.attachPath()).isDir());
    EXPECT_EQ(base.dataPath("contacts.dat"), base.path() + "/Data/contacts.dat");
    // Passing false skips creating the Data and attach subfolders.
    TempBaseFolder bare(false);
    EXPECT_FALSE(QFileInfo(bare.dataPath()).exists());
}

TEST(Harness, ChildProcessesGetTheirOwnSandbox)
{
    ProcessSandbox sandbox;
    const RunResult run = runProgram(
        "/bin/sh",
        {"-c", "echo $QT_QPA_PLATFORM $MIROBEL_REGISTRY $XDG_RUNTIME_DIR $XDG_CONFIG_HOME"},
        sandbox.environment());
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out).trimmed(),
              QStringList(
                  {"offscreen", sandbox.registryFile(), sandbox.runtimeDir(), sandbox.configDir()})
                  .join(' '));
    EXPECT_TRUE(sandbox.registryFile().startsWith(sandbox.path()));
    // The mask 0x0077 selects the group and other permission bits, so the runtime folder must be
    // accessible to its owner only.
    EXPECT_EQ(QFileInfo(sandbox.runtimeDir()).permissions() & 0x0077, 0);
}

TEST(Harness, ComponentsAreFoundByNameAndType)
{
    QWidget form;
    form.setObjectName("ContactsForm");
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("ContactsNameDBEdit");
    EXPECT_EQ(findComponent<QLineEdit>(&form, "ContactsNameDBEdit"), edit);
    EXPECT_EQ(findComponent<QWidget>(&form, "ContactsForm"), &form);
    // findComponent must both record a gtest failure holding the message and throw. The outer
    // check takes in that one failure, so this test still passes.
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW(findComponent<QPushButton>(&form, "ContactsNameDBEdit"), std::exception),
        "is not a QPushButton");
    EXPECT_NONFATAL_FAILURE(
        EXPECT_THROW(findComponent<QLineEdit>(&form, "Missing"), std::exception),
        "no component \"Missing\"");
}

TEST(Harness, FailingComparisonsPrintQtValues)
{
    using ::testing::PrintToString;
    // The printed forms are collected first and compared as std::string, so a mismatch shows both
    // texts side by side.
    const struct
    {
        std::string printed;
        std::string expected;
    } cases[] = {
        {PrintToString(QString("Smith")), "\"Smith\""},
        {PrintToString(QString::fromUtf8("Иванов")), "\"Иванов\""},
        {PrintToString(QString("tab\there")), "\"tab\\there\""},
        {PrintToString(QStringList({"a", "b"})), "{ \"a\", \"b\" }"},
        {PrintToString(QStringList()), "{}"},
        {PrintToString(QByteArray("ab\x01\xff\"\n", 6)), "\"ab\\x01\\xff\\\"\\n\""},
        {PrintToString(QVariant(42)), "QVariant(int, 42)"},
        {PrintToString(QVariant(QString("x"))), "QVariant(QString, \"x\")"},
        {PrintToString(QDate(2024, 2, 29)), "2024-02-29"},
        {PrintToString(QDate()), "invalid date"},
        {PrintToString(QTime(13, 5, 7, 9)), "13:05:07.009"},
        {PrintToString(QDateTime(QDate(2024, 2, 29), QTime(13, 5))), "2024-02-29T13:05:00.000"},
    };
    // Each case is checked independently, so one wrong printer does not hide the others.
    for (const auto &c : cases)
        EXPECT_EQ(c.printed, c.expected);
}
