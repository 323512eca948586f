// Escalating PIN lockouts kept across restarts (clock pinned).
#include <gtest/gtest.h>

#include <QtCore/QDir>

#include "core/storage/device_preferences.h"
#include "core/utils/clock.h"
#include "presentation/providers/auth/pin_lockout_provider.h"
#include "test_support.h"

namespace {

using Tipo = PinLockoutProvider::Resultado::Tipo;

// Checks how wrong PIN entries turn into warnings, then ever longer lockouts, and finally the end
// of the session. Tests report failures to a provider and read its result and state; the provider
// keeps its data in a preferences file inside a temporary directory. Building new preferences and
// a new provider on the same path stands for a restart, after which cargarEstadoBloqueo() has to
// run to bring the stored lock back. Time is pinned, so lock lengths can be compared exactly.
struct Lockout : ::testing::Test {
    testing_support::TempAppDirs dirs;
    QString path = QDir(dirs.path()).filePath(QStringLiteral("prefs.ini"));
    ScopedClock clock{QDateTime(QDate(2026, 12, 15), QTime(11, 0))};
};

TEST_F(Lockout, FiveFailuresLockForFiveMinutesAndTheLockSurvivesARestart) {
    {
        // The inner scope destroys both objects at its end, so the next block can learn of the
        // lock only from the file.
        DevicePreferences prefs(path);
        PinLockoutProvider lock(prefs);
        lock.cargarEstadoBloqueo();
        auto r = lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
        EXPECT_EQ(r.tipo, Tipo::aviso);
        EXPECT_EQ(r.textoError, QStringLiteral("PIN incorrecto. Te quedan 4 intentos."));
        // These are failures two and three; the fourth, below, leaves one attempt and needs the
        // singular "intento".
        for (int i = 0; i < 2; ++i) lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
        r = lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
        EXPECT_EQ(r.textoError, QStringLiteral("PIN incorrecto. Te quedan 1 intento."));
        r = lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
        EXPECT_EQ(r.tipo, Tipo::bloqueo);
        EXPECT_EQ(r.textoError, QStringLiteral("Límite de 5 intentos alcanzado. Intenta de nuevo en 5 minutos."));
        EXPECT_EQ(r.textoMensaje, QStringLiteral("Límite de 5 intentos alcanzado. Espera 5 minutos para volver a intentar."));
        EXPECT_EQ(lock.state().segundosRestantes, 300);
        // The count restarts when a lock begins, so the next round again allows five attempts.
        EXPECT_EQ(lock.state().intentosFallidos, 0);
    }
    // Two minutes later the program starts again.
    clock.advanceMs(120000);
    {
        DevicePreferences prefs(path);
        PinLockoutProvider lock(prefs);
        lock.cargarEstadoBloqueo();
        EXPECT_TRUE(lock.state().bloqueado());
        // The lock keeps its original end: 300 seconds less the 120 that passed.
        EXPECT_EQ(lock.state().segundosRestantes, 180);
        EXPECT_EQ(PinLockoutProvider::formatearTiempo(lock.state().segundosRestantes), QStringLiteral("03:00"));
    }
    // After the lockout ran out while closed: free, and the next lockout is longer.
    clock.advanceMs(200000);
    DevicePreferences prefs(path);
    PinLockoutProvider lock(prefs);
    lock.cargarEstadoBloqueo();
    // 120 + 200 = 320 seconds have gone by, more than the 300 of the lock.
    EXPECT_FALSE(lock.state().bloqueado());
    // The penalty level outlives the lock, which is why the next five failures cost 600 seconds
    // instead of 300.
    EXPECT_EQ(lock.state().nivelPenalizacion, 1);
    PinLockoutProvider::Resultado r;
    for (int i = 0; i < 5; ++i) r = lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
    EXPECT_EQ(r.tipo, Tipo::bloqueo);
    EXPECT_EQ(lock.state().segundosRestantes, 600);
}

TEST_F(Lockout, TwentyCountedFailuresEndTheSessionAndClearTheKeys) {
    DevicePreferences prefs(path);
    PinLockoutProvider lock(prefs);
    QList<int> bloqueos;
    PinLockoutProvider::Resultado r;
    // Time stands still here, and failures reported during a lock still count. Failures 5, 10 and
    // 15 each start a lock, and failure 20 ends the session instead of starting a fourth.
    for (int i = 1; i <= 20; ++i) {
        r = lock.registrarIntentoFallido(QStringLiteral("PIN incorrecto."));
        if (r.tipo == Tipo::bloqueo) bloqueos.append(lock.state().segundosRestantes / 60);
    }
    EXPECT_EQ(bloqueos, (QList<int>{5, 10, 30}));
    EXPECT_EQ(r.tipo, Tipo::cierreSesion);
    EXPECT_EQ(r.textoMensaje, QStringLiteral("Se excedió el límite de intentos permitidos. Se cerró la sesión por seguridad."));
    // No count, level or end time may be left behind for the next start.
    for (const char* k : {PinLockoutProvider::kPrefIntentos, PinLockoutProvider::kPrefNivel, PinLockoutProvider::kPrefHasta})
        EXPECT_FALSE(prefs.containsKey(QString::fromLatin1(k)));
}

TEST_F(Lockout, TheCountdownEndsTheLock) {
    DevicePreferences prefs(path);
    // Writes a stored lock directly, with 1.5 seconds to go.
    prefs.setDouble(QString::fromLatin1(PinLockoutProvider::kPrefHasta), double(Clock::nowMs() + 1500));
    prefs.setInt(QString::fromLatin1(PinLockoutProvider::kPrefNivel), 1);
    PinLockoutProvider lock(prefs);
    lock.cargarEstadoBloqueo();
    // 1500 ms is rounded up to 2, so the display does not run ahead of the lock's end.
    EXPECT_EQ(lock.state().segundosRestantes, 2);
    // The test does not advance the clock itself; the lock has to end on its own while the wait
    // runs. Four seconds leave room beyond the two shown.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !lock.state().bloqueado(); }, std::chrono::seconds(4)));
}

TEST(LockoutTime, Format) {
    EXPECT_EQ(PinLockoutProvider::formatearTiempo(300), QStringLiteral("05:00"));
    EXPECT_EQ(PinLockoutProvider::formatearTiempo(1799), QStringLiteral("29:59"));
    EXPECT_EQ(PinLockoutProvider::formatearTiempo(299), QStringLiteral("04:59"));
}

}  // namespace
