// The secret store against a real secret service: gnome-keyring-daemon on a session bus of the
// test's own, and against a bus with no secret service at all.
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString helper = QStringLiteral(MIROBEL_TEST_BIN_DIR "/secretstore_helper");

class SecretStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QProcessEnvironment environment() const
    {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/data");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path());
        env.remove("DISPLAY");
        return env;
    }

    // Runs a shell script on a private session bus with an unlocked keyring; returns stdout.
    QString withKeyring(const QString &script)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("dbus-run-session",
                {"--", "bash", "-c",
                 "printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null "
                 "&& " +
                     script});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString withoutBus(const QStringList &args)
    {
        QProcess p;
        auto env = environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.path() + "/no-bus");
        p.setProcessEnvironment(env);
        p.start(helper, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir home;
};

TEST_F(SecretStoreTest, SecretPersistsInTheSecretServiceAcrossProcesses)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty());
    const QString out =
        withKeyring(helper + " read mail; " + helper + " write mail 'p@ss w\xc3\xb6rd'; " + helper +
                    " read mail; " + helper + " write mail second; " + helper + " read mail");
    EXPECT_EQ(out, QString::fromUtf8("[]\npersisted\n[p@ss w\xc3\xb6rd]\npersisted\n[second]\n"));
}

TEST_F(SecretStoreTest, WithoutSecretServiceTheSecretLivesForTheSessionOnly)
{
    EXPECT_EQ(withoutBus({"writeread", "mail", "secret"}), "session\n[secret]\n");
    // Nothing was written anywhere: a new process finds no secret.
    EXPECT_EQ(withoutBus({"read", "mail"}), "[]\n");
}

} // namespace
