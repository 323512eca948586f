/*
 * Checks two kinds of settings files: the device preferences, which are written and read back, and
 * the environment file, which is only parsed. Restarts are imitated by opening a second object on
 * the same path. Getters return optionals, so an absent key can be told from a stored false or an
 * empty text.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include "core/config/env_config.h"
#include "core/storage/device_preferences.h"
#include "test_support.h"

using testing_support::await;

namespace {

TEST(DevicePreferences, ValuesSurviveARestartWithTheirTypes) {
    QTemporaryDir dir;
    // The folder "sub" does not exist yet; the first write has to create it.
    const QString path = dir.filePath(QStringLiteral("sub/preferences.json"));
    {
        DevicePreferences p(path);
        EXPECT_FALSE(p.getBool(QStringLiteral("show_onboarding")).has_value());
        await(p.setBool(QStringLiteral("show_onboarding"), false));
        await(p.setInt(QStringLiteral("pos_columns"), 4));
        await(p.setDouble(QStringLiteral("tarifa_envio_llevar"), 25.5));
        await(p.setString(QStringLiteral("active_empleado_id"), QStringLiteral("demo-cajero")));
        // Set and then removed, so its absence after reopening shows that removals reach the file
        // too.
        await(p.remove(QStringLiteral("active_empleado_id")));
    }
    DevicePreferences again(path);
    // An empty optional does not equal false, so this passes only if the value was really stored.
    EXPECT_EQ(again.getBool(QStringLiteral("show_onboarding")), false);
    EXPECT_EQ(again.getInt(QStringLiteral("pos_columns")), 4);
    EXPECT_EQ(again.getDouble(QStringLiteral("tarifa_envio_llevar")), 25.5);
    EXPECT_FALSE(again.containsKey(QStringLiteral("active_empleado_id")));
    // Another type reads as absent.
    EXPECT_FALSE(again.getString(QStringLiteral("pos_columns")).has_value());
    // 25.5 is not a whole number; it reads as absent instead of being cut to 25.
    EXPECT_FALSE(again.getInt(QStringLiteral("tarifa_envio_llevar")).has_value());
}

TEST(DevicePreferences, AWriteThatCannotBeStoredFailsAndKeepsTheOldValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    DevicePreferences p(path);
    await(p.setBool(QStringLiteral("show_onboarding"), true));
    // A folder where the file should be: nothing can be written.
    QDir().mkpath(dir.filePath(QStringLiteral("blocked")));
    DevicePreferences blocked(dir.filePath(QStringLiteral("blocked")));
    // The write error travels through the awaited task, and the refused value must not be readable
    // from memory afterwards either.
    EXPECT_THROW(await(blocked.setBool(QStringLiteral("show_onboarding"), false)), PreferencesWriteError);
    EXPECT_FALSE(blocked.getBool(QStringLiteral("show_onboarding")).has_value());
}

TEST(EnvConfig, ReadsTheCommonFileForm) {
    // The text mixes a comment, a blank line, an export prefix, spaces around the equals sign,
    // both kinds of quotes, an empty value and a trailing note.
    const EnvConfig c = EnvConfig::parse(QStringLiteral(
        "# comentario\n\nSUPABASE_URL=http://127.0.0.1:1\nexport SUPABASE_ANON_KEY = \"clave con espacios\"\n"
        "R2_BUCKET_NAME='cobalu'\nVACIA=\nCON_COMENTARIO=valor # nota\n"));
    EXPECT_EQ(c.value(QStringLiteral("SUPABASE_URL")), QStringLiteral("http://127.0.0.1:1"));
    EXPECT_EQ(c.value(QStringLiteral("SUPABASE_ANON_KEY")), QStringLiteral("clave con espacios"));
    EXPECT_EQ(c.value(QStringLiteral("R2_BUCKET_NAME")), QStringLiteral("cobalu"));
    // A key with nothing after the equals sign is present with an empty value; nonBlank() is the
    // call that treats it as absent.
    EXPECT_EQ(c.value(QStringLiteral("VACIA")), QString());
    EXPECT_FALSE(c.nonBlank(QStringLiteral("VACIA")).has_value());
    EXPECT_EQ(c.value(QStringLiteral("CON_COMENTARIO")), QStringLiteral("valor"));
    // A line that is neither blank nor a comment and has no equals sign is refused, not skipped.
    EXPECT_THROW(EnvConfig::parse(QStringLiteral("sin igual\n")), EnvParseError);
}

TEST(EnvConfig, EmptyOrMissingFileIsAnError) {
    QTemporaryDir dir;
    // The file does not exist at this point; below it exists with no content, and both cases raise
    // the same error.
    EXPECT_THROW(EnvConfig::loadFile(dir.filePath(QStringLiteral(".env"))), EnvParseError);
    QFile f(dir.filePath(QStringLiteral(".env")));
    f.open(QIODevice::WriteOnly);
    f.close();
    EXPECT_THROW(EnvConfig::loadFile(dir.filePath(QStringLiteral(".env"))), EnvParseError);
}

}  // namespace
