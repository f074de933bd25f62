// The environment of a run of the test program in a fresh home: its XDG folders inside it, offscreen, the test
// channel in the mode given, and the start picture shown for no time (the runs' tests wait on the window, not on
// the picture; a test that needs the picture up sets VARNETTA_TEST_SPLASH_MS itself).
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace programhome {

// hookMode: the channel's mode (VARNETTA_TEST_QUIT_AFTER_SHOW), null for none. Nothing of the channel is taken
// from the environment the tests run in.
inline QProcessEnvironment environment(const QString& home, const char* hookMode = "1")
{
    for (const char* sub : {"/config", "/data", "/cache", "/run"})
        QDir().mkpath(home + sub);
    QFile::setPermissions(home + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    env.insert("XDG_CACHE_HOME", home + "/cache");
    env.insert("XDG_RUNTIME_DIR", home + "/run");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (const QString& name : env.keys())
        if (name.startsWith("VARNETTA_TEST_"))
            env.remove(name);
    if (hookMode != nullptr) {
        env.insert("VARNETTA_TEST_QUIT_AFTER_SHOW", hookMode);
        env.insert("VARNETTA_TEST_SPLASH_MS", "0");
    }
    env.remove("VARNETTA_SHARE_DIR");
    return env;
}

} // namespace programhome
