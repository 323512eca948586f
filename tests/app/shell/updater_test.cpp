/*
 * Exercises the update path from comparing versions to the screen that blocks the program.
 * FakeRepository supplies the release, Updater gives the service a temporary folder and records
 * its log lines and exit codes, and Holder joins both with preferences and a provider. The service
 * itself is real: it downloads from a local server, hashes and unpacks files, and starts a shell
 * script in the role of the updater, so that test needs /bin/sh. Coroutines are driven to their
 * end with await, which also rethrows their errors into the test.
 */
#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <zip.h>

#include "backendkit/backend_client.h"
#include "core/storage/device_preferences.h"
#include "data/datasources/remote/auto_updater_remote_data_source.h"
#include "data/models/app_version_model.h"
#include "data/repositories/auto_updater_repository_impl.h"
#include "data/services/windows_updater_service.h"
#include "domain/usecases/check_app_update_use_case.h"
#include "local_http_server.h"
#include "presentation/app/app_update_gate.h"
#include "presentation/app/onboarding_or_auth_guard.h"
#include "presentation/providers/updater/auto_updater_provider.h"
#include "presentation/screens/shell/shell_sources.h"
#include "presentation/screens/updater/windows_update_blocking_screen.h"
#include "core/theme/app_theme.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include "test_support.h"
#include "case_names.h"

using testing_support::await;
using testing_support::waitUntil;

namespace {

// ---- version comparison -------------------------------------------------

struct NewerCase {
    int currentBuild;
    const char* currentVersion;
    int latestBuild;
    const char* latestVersion;
    bool newer;
};
class NewerVersion : public ::testing::TestWithParam<NewerCase> {};
// The version texts are read only when the builds do not settle it. With 128 against 130 the
// release is newer even though 0.0.1 is below 1.1.27.
TEST_P(NewerVersion, BuildsFirstThenTexts) {
    const NewerCase& c = GetParam();
    EXPECT_EQ(CheckAppUpdateUseCase::isNewerVersion(c.currentBuild, QString::fromLatin1(c.currentVersion), c.latestBuild,
                                                    QString::fromLatin1(c.latestVersion)),
              c.newer);
}
INSTANTIATE_TEST_SUITE_P(Cases, NewerVersion, ::testing::Values(
    NewerCase{128, "1.1.27", 130, "0.0.1", true},      // the greater build wins whatever the texts say
    NewerCase{128, "1.1.27", 128, "1.1.28", true},     // equal builds fall to the texts
    NewerCase{128, "1.1.27", 0, "1.1.28", true},       // no release build: the texts decide
    NewerCase{128, "1.1.27", 0, "1.1.27", false},
    NewerCase{128, "1.1.27", 120, "9.0.0", false}),  // a smaller build decides first
    testing_support::nombresDeCasos([](const auto& c) {
        // All four inputs go into the name because gtest refuses duplicate names: the cases share
        // the installed version, and both build 0 and text 1.1.28 occur twice among the releases.
        return testing_support::juntar(c.currentBuild, c.currentVersion, "contra", c.latestBuild, c.latestVersion);
    }));

struct SemverCase {
    const char* a;
    const char* b;
    // The exact value 1, 0 or -1 is compared, not just its sign.
    int expected;
};
class Semver : public ::testing::TestWithParam<SemverCase> {};
TEST_P(Semver, ThreeNumericComponents) {
    EXPECT_EQ(CheckAppUpdateUseCase::compareSemver(QString::fromLatin1(GetParam().a), QString::fromLatin1(GetParam().b)),
              GetParam().expected);
}
// A missing component counts as 0, components compare as numbers (10 is above 9), and a "+" suffix
// or a fourth component is ignored. Outer blanks are dropped, but a leading "v" is not: "v2.0.0"
// ranks below "0.0.1".
INSTANTIATE_TEST_SUITE_P(Cases, Semver, ::testing::Values(
    SemverCase{"1.2", "1.2.0", 0}, SemverCase{"1.10.0", "1.9.9", 1}, SemverCase{"1.2.3+45", "1.2.3", 0},
    SemverCase{"1.2.3.9", "1.2.3", 0}, SemverCase{"v2.0.0", "0.0.1", -1}, SemverCase{" 1.0.1 ", "1.0.0", 1}),
    testing_support::nombresDeCasos([](const auto& c) { return testing_support::juntar(c.a, "contra", c.b); }));

// Stands for an installed 1.1.27 with build 128. An empty latest means that no release is
// published; tests set it before the check, and the platform argument has no effect here.
class FakeRepository : public AutoUpdaterRepository {
public:
    std::optional<AppVersionInfo> latest;
    QCoro::Task<QString> getCurrentAppVersion() override { co_return QStringLiteral("1.1.27"); }
    QCoro::Task<int> getCurrentBuildNumber() override { co_return 128; }
    QCoro::Task<std::optional<AppVersionInfo>> getLatestVersion(QString) override { co_return latest; }
};

// Leaves the download address, size and digest unset. A test that downloads must fill in the
// address, and without a digest the installation is bound to be refused.
AppVersionInfo release(int build, const char* version, bool mandatory = true) {
    AppVersionInfo v;
    v.buildNumber = build;
    v.version = QString::fromLatin1(version);
    v.esObligatoria = mandatory;
    return v;
}

TEST(CheckAppUpdate, MandatoryOnlyWhenNewer) {
    FakeRepository repo;
    CheckAppUpdateUseCase check(repo);
    // With no release the result still carries the installed build, so callers can show it.
    UpdateCheckResult none = await(check.call(QStringLiteral("windows_pos")));
    EXPECT_FALSE(none.isUpdateAvailable);
    EXPECT_FALSE(none.latestVersion.has_value());
    EXPECT_EQ(none.currentBuildNumber, 128);
    repo.latest = release(130, "1.1.29");
    UpdateCheckResult newer = await(check.call(QStringLiteral("windows_pos")));
    EXPECT_TRUE(newer.isUpdateAvailable);
    EXPECT_TRUE(newer.isMandatory);
    // This release is flagged mandatory too, but build 120 is below the installed 128. The flag
    // counts only together with a newer version.
    repo.latest = release(120, "1.1.20");
    EXPECT_FALSE(await(check.call(QStringLiteral("windows_pos"))).isMandatory);
}

// Leniency covers missing keys and fractional numbers; a key that is present with the wrong JSON
// kind throws instead of falling back to a default.
TEST(AppVersionModel, ReadsLenientlyAndFailsOnWrongKinds) {
    const AppVersionInfo v = AppVersionModel::fromMap(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("r1")}, {QStringLiteral("version"), QStringLiteral("1.1.28")},
        {QStringLiteral("build_number"), 129.7}, {QStringLiteral("download_url"), QStringLiteral("https://x/r.zip")}});
    // The fraction is cut off: rounding would give 130 and could announce a build that does not
    // exist.
    EXPECT_EQ(v.buildNumber, 129);
    EXPECT_TRUE(v.esObligatoria);  // absent means mandatory
    EXPECT_FALSE(v.hashSha256.has_value());
    EXPECT_THROW(AppVersionModel::fromMap(QJsonObject{{QStringLiteral("build_number"), QStringLiteral("129")}}),
                 std::exception);
    EXPECT_THROW(AppVersionModel::fromMap(QJsonObject{{QStringLiteral("es_obligatoria"), QStringLiteral("si")}}),
                 std::exception);
}

TEST(AutoUpdaterRepository, InstalledVersionFromTheResourceWithFallbacks) {
    // The part after "+" becomes the build number and is still text at this stage;
    // getCurrentBuildNumber turns it into an integer.
    EXPECT_EQ(AutoUpdaterRepositoryImpl::fromVersionResource(QStringLiteral("1.1.27+128")).buildNumber, QStringLiteral("128"));
    // The remote is never asked here.
    backendkit::BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon"));
    AutoUpdaterRemoteDataSource remote(client);
    int asked = 0;
    // An empty version and a build that is not a number make the getters use their fallbacks,
    // 1.1.18 and 119. The counter shows that both getters share one read of the package
    // information.
    AutoUpdaterRepositoryImpl bad(remote, [&]() -> QCoro::Task<AutoUpdaterRepositoryImpl::PackageInfo> {
        ++asked;
        co_return AutoUpdaterRepositoryImpl::PackageInfo{QString(), QStringLiteral("x")};
    });
    EXPECT_EQ(await(bad.getCurrentAppVersion()), QStringLiteral("1.1.18"));
    EXPECT_EQ(await(bad.getCurrentBuildNumber()), 119);
    EXPECT_EQ(asked, 1);  // asked once for the life of the repository
}

// ---- updater service ------------------------------------------------------

QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // zip_source_buffer does not copy, and libzip reads the bytes only in zip_close. This list
    // keeps them alive until then; the final 0 passed to it means libzip will not free them.
    std::vector<QByteArray> keep;
    for (const auto& [name, data] : entries) {
        keep.push_back(data);
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        // A name ending in a slash is added as a folder, which carries no data.
        if (name.endsWith(u'/')) zip_dir_add(z, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        else zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    }
    // The archive reaches the disk only here, so it must come before the read. With no entries
    // libzip writes no file at all, and the function then returns zero bytes.
    zip_close(z);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Gives 64 lower-case hexadecimal digits, the form the service uses in its messages.
QString sha(const QByteArray& data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Must outlive the service built from options(), and must not be moved, because the log and exit
// callbacks keep a pointer to it. The temporary folder goes away with it.
struct Updater {
    QTemporaryDir dir;
    QStringList log;
    QList<int> exits;
    WindowsUpdaterService::Options options() {
        WindowsUpdaterService::Options o;
        o.workFolder = dir.filePath(QStringLiteral("work"));
        // Nothing is created at this path. Its folder is where the service looks for an installed
        // updater, and its file name becomes the --exe argument.
        o.executablePath = dir.filePath(QStringLiteral("install/cobalu_merkando"));
        o.processId = 4242;
        o.log = [this](const QString& l) { log.append(l); };
        // Records the code instead of ending the process; otherwise a successful handoff would
        // stop the test program.
        o.exitProcess = [this](int code) { exits.append(code); };
        return o;
    }
};

TEST(WindowsUpdater, DownloadsWithProgressAndWithoutContentLength) {
    LocalHttpServer server;
    const QByteArray body(300000, 'x');
    // The third field decides whether the server announces the body length; the two routes differ
    // in nothing else.
    server.route(QStringLiteral("/con.zip"), {200, body, true});
    server.route(QStringLiteral("/sin.zip"), {200, body, false});
    Updater u;
    WindowsUpdaterService service(u.options());
    QList<qint64> totals;
    qint64 last = 0;
    auto progress = [&](qint64 got, qint64 total) { last = got; totals.append(total); };
    const auto file = await(service.downloadReleaseZip(server.url(QStringLiteral("/con.zip")), progress, QStringLiteral("1.1.28")));
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(QFileInfo(*file).fileName(), QStringLiteral("release_1.1.28.zip"));
    EXPECT_EQ(QFileInfo(*file).size(), body.size());
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(totals.last(), body.size());
    // Drops the reports of the first download, whose total was 300000, so that the loop below sees
    // only those of the second.
    totals.clear();
    ASSERT_TRUE(await(service.downloadReleaseZip(server.url(QStringLiteral("/sin.zip")), progress, QStringLiteral("1.1.28"))));
    // Without this check the loop would pass even if progress had never been reported. An unknown
    // length arrives as total 0.
    ASSERT_FALSE(totals.isEmpty());
    for (qint64 t : totals) EXPECT_EQ(t, 0);
}

TEST(WindowsUpdater, RefusesHttpErrorsPlainHttpElsewhereAndBadVersionTexts) {
    LocalHttpServer server;
    Updater u;
    WindowsUpdaterService service(u.options());
    // Caught by hand rather than with EXPECT_THROW because the message is checked as well; FAIL()
    // is reached only if nothing was thrown.
    try {
        await(service.downloadReleaseZip(server.url(QStringLiteral("/falta.zip")), {}, QStringLiteral("1")));
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Error al descargar archivo: código HTTP 404"));
    }
    // Holds when there is no file and also when an empty one was left; only a file with content,
    // such as a saved error page, fails it.
    EXPECT_FALSE(QFile::exists(u.dir.filePath(QStringLiteral("work/release_1.zip"))) &&
                 QFileInfo(u.dir.filePath(QStringLiteral("work/release_1.zip"))).size() > 0);
    // Plain http to an outside host is refused, whereas https to the same host passes the address
    // check below.
    EXPECT_THROW(await(service.downloadReleaseZip(QStringLiteral("http://descargas.example.com/r.zip"), {}, QStringLiteral("1"))),
                 UpdateError);
    EXPECT_TRUE(WindowsUpdaterService::isAllowedDownloadUrl(QStringLiteral("https://descargas.example.com/r.zip")));
    EXPECT_FALSE(WindowsUpdaterService::isAllowedDownloadUrl(QStringLiteral("file:///etc/passwd")));
    // Slashes and blanks become "_" while dots and "+" stay, so the text can no longer add folders
    // to the path. A bare ".." would still name the parent folder, which is why it is replaced
    // entirely.
    EXPECT_EQ(WindowsUpdaterService::safeVersionForFileName(QStringLiteral("../../x y")), QStringLiteral(".._.._x_y"));
    EXPECT_EQ(WindowsUpdaterService::safeVersionForFileName(QStringLiteral("..")), QStringLiteral("desconocida"));
    EXPECT_EQ(WindowsUpdaterService::safeVersionForFileName(QStringLiteral("1.1.28+129")), QStringLiteral("1.1.28+129"));
}

TEST(WindowsUpdater, CancelDeletesThePartialFile) {
    LocalHttpServer server;
    server.route(QStringLiteral("/lento.zip"), {200, QByteArray(100, 'x'), true, 800});
    Updater u;
    WindowsUpdaterService service(u.options());
    // The outer optional stays empty while the download runs; the inner one is empty when it ended
    // without a file. Only this pair tells "not finished" from "cancelled".
    std::optional<std::optional<QString>> result;
    // The lambda captures nothing and takes what it needs as parameters, which live in the
    // coroutine frame; captures would be gone once this statement ends. The service and the result
    // are only referred to, so the test must wait for the end before returning.
    [](WindowsUpdaterService& s, QString url, std::optional<std::optional<QString>>* out) -> QCoro::Task<> {
        *out = co_await s.downloadReleaseZip(url, WindowsUpdaterService::Progress(), QStringLiteral("2.0.0"));
    }(service, server.url(QStringLiteral("/lento.zip")), &result);
    // Runs the event loop so that the request is under way; cancelling before that would not
    // exercise a download in progress.
    testing_support::pump(std::chrono::milliseconds(100));
    service.cancelDownload();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // Asks the inner optional: a cancelled download returns no path and does not throw.
    EXPECT_FALSE(result->has_value());
    EXPECT_FALSE(QFile::exists(u.dir.filePath(QStringLiteral("work/release_2.0.0.zip"))));
}

TEST(WindowsUpdater, DigestIsRequiredAndMustMatch) {
    Updater u;
    WindowsUpdaterService service(u.options());
    const QString file = u.dir.filePath(QStringLiteral("r.zip"));
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("paquete");
    // Closing flushes the bytes, so the service hashes the complete content.
    f.close();
    // No digest: nothing is installed unchecked.
    EXPECT_THROW(await(service.verifySha256(std::nullopt, file)), UpdateError);
    // A digest made only of blanks counts as missing.
    EXPECT_THROW(await(service.verifySha256(QStringLiteral("   "), file)), UpdateError);
    try {
        // Has the 64 digits of a real SHA-256 text, so the refusal comes from the comparison. The
        // message must name both the expected and the computed digest.
        await(service.verifySha256(QString(64, u'0'), file));
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("La verificación de integridad SHA-256 falló. Esperado: 000")));
        EXPECT_TRUE(e.text().contains(sha("paquete")));
    }
    // Upper case with blanks matches.
    await(service.verifySha256(QStringLiteral("  ") + sha("paquete").toUpper() + QStringLiteral(" "), file));
    EXPECT_TRUE(u.log.last().startsWith(QStringLiteral("Verificación SHA-256 exitosa: ")));
    // The digest is well formed, so the missing file is what raises the error.
    EXPECT_THROW(await(service.verifySha256(sha("x"), u.dir.filePath(QStringLiteral("falta.zip")))), UpdateError);
}

struct EntryCase {
    const char* name;
    bool safe;
};
class EntryNames : public ::testing::TestWithParam<EntryCase> {};
TEST_P(EntryNames, StayInsideStaging) {
    EXPECT_EQ(WindowsUpdaterService::isSafeEntryName(QString::fromLatin1(GetParam().name)), GetParam().safe);
}
// What counts is where the path ends up, not whether it contains "..": data/./x/../y stays inside,
// while data/../../fuera goes down one level and up two. Backslashes count as separators on every
// platform, and drive prefixes are refused even without a slash after them, as in c:x.dll.
INSTANTIATE_TEST_SUITE_P(Names, EntryNames, ::testing::Values(
    EntryCase{"cobalu.exe", true}, EntryCase{"data/app.so", true}, EntryCase{"data/./x/../y", true},
    EntryCase{"../fuera.txt", false}, EntryCase{"data/../../fuera", false}, EntryCase{"/etc/passwd", false},
    EntryCase{"\\Windows\\x.dll", false}, EntryCase{"C:/Windows/x.dll", false}, EntryCase{"c:x.dll", false},
    EntryCase{"data\\..\\..\\x", false}, EntryCase{"", false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.name; }));

TEST(WindowsUpdater, ExtractsKeepingPathsAndRefusesEscapingOrEmptyArchives) {
    Updater u;
    WindowsUpdaterService service(u.options());
    // Writes to the same pkg.zip each time, replacing the archive before it. The file is closed
    // when the lambda returns, so the service reads complete content.
    auto write = [&](const QByteArray& zip) {
        const QString p = u.dir.filePath(QStringLiteral("pkg.zip"));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(zip);
        return p;
    };
    const QString ok = write(makeZip({{QStringLiteral("cobalu_merkando"), "bin"}, {QStringLiteral("data/app.so"), "so"}}));
    const QString staging = await(service.extractToStaging(ok));
    EXPECT_TRUE(QFile::exists(staging + QStringLiteral("/data/app.so")));
    // Two root items are the program file and the data folder; app.so lies inside data and is not
    // counted.
    EXPECT_TRUE(u.log.last().startsWith(QStringLiteral("Extracción en staging completada con 2 elementos raíz.")));

    // The harmless entry comes first on purpose: if names were checked one by one while unpacking,
    // bueno.txt would already be on disk when the second entry is refused.
    const QString evil = write(makeZip({{QStringLiteral("bueno.txt"), "a"}, {QStringLiteral("../../fuera.txt"), "b"}}));
    try {
        await(service.extractToStaging(evil));
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("ruta no permitida")));
    }
    EXPECT_FALSE(QFile::exists(u.dir.filePath(QStringLiteral("fuera.txt"))));
    EXPECT_FALSE(QFile::exists(staging + QStringLiteral("/bueno.txt")));  // nothing written from a refused package

    // makeZip returns zero bytes for an empty list, so the package is an empty file, and that too
    // must end in an UpdateError.
    const QString empty = write(makeZip({}));
    EXPECT_THROW(await(service.extractToStaging(empty)), UpdateError);
}

// Creates the parent folders first, since QFile does not. Without the execute permission the
// script could not be started as a process.
void writeScript(const QString& path, const QByteArray& body) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("#!/bin/sh\n" + body);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST(WindowsUpdater, HandoffWaitsForTheHandshakeThenEnds) {
    Updater u;
    WindowsUpdaterService::Options o = u.options();
    WindowsUpdaterService service(o);
    // Takes the place of a download and extraction: the handoff only requires that the staging
    // folder exists.
    QDir().mkpath(service.stagingFolder());
    // A leftover flag never counts: it is deleted before the start.
    QDir().mkpath(o.workFolder);
    // The temporary QFile creates an empty file and closes it at once. If it were accepted as the
    // handshake, the program could end before the updater had started.
    QFile(o.workFolder + QStringLiteral("/updater_ready.flag")).open(QIODevice::WriteOnly);
    // Only the package carries an updater: its copy is used.
    writeScript(service.stagingFolder() + QLatin1Char('/') + WindowsUpdaterService::updaterFileName(),
                "while [ \"$1\" != \"\" ]; do if [ \"$1\" = \"--workdir\" ]; then touch \"$2/updater_ready.flag\"; "
                "echo \"$@\" > \"$2/args.txt\"; fi; shift; done\n");
    // Starts a real process. The script walks through its arguments until "--workdir", then
    // creates the flag in the folder that follows, which is the signal the service waits for;
    // hence the longer limit of 8 seconds.
    await(service.executeHandoffAndRestart(QStringLiteral("1.1.28")), std::chrono::seconds(8));
    // One exit, with code 0, and only once the flag was seen.
    EXPECT_EQ(u.exits, QList<int>{0});
    EXPECT_TRUE(QFile::exists(o.workFolder + QLatin1Char('/') + WindowsUpdaterService::updaterRunFileName()));
    EXPECT_TRUE(u.log.last().startsWith(QStringLiteral("Handshake exitoso con updater.exe.")));
    // The handshake line is the last one logged, so the start line is the one before it.
    const QString launch = u.log[u.log.size() - 2];
    // The command line is checked in two pieces that leave out the target path. 4242 and the
    // program name come from Updater::options().
    EXPECT_TRUE(launch.contains(QStringLiteral("--pid 4242 --source ") + service.stagingFolder() + QStringLiteral(" --target ")));
    EXPECT_TRUE(launch.contains(QStringLiteral("--exe cobalu_merkando --version 1.1.28 --workdir ") + o.workFolder));
}

TEST(WindowsUpdater, HandoffWithoutHandshakeKeepsTheProgramRunning) {
    Updater u;
    WindowsUpdaterService::Options o = u.options();
    // Shortens the wait for a handshake that never comes. It must be set before the service is
    // built, because the options are handed over in its constructor.
    o.handshakeTimeoutMs = 600;
    WindowsUpdaterService service(o);
    // Three obstacles follow in order: no staging folder, then no updater in either place, then an
    // updater that never signals. Each attempt gets one step further than the last.
    EXPECT_THROW(await(service.executeHandoffAndRestart(QStringLiteral("1"))), UpdateError);  // no staging
    QDir().mkpath(service.stagingFolder());
    try {
        await(service.executeHandoffAndRestart(QStringLiteral("1")));
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("No se encontró el ejecutable updater.exe")));
    }
    // Placed in the installation folder, the other place that is searched. It exits with 0 but
    // sets no flag, which shows that a clean exit of the updater does not replace the handshake.
    writeScript(u.dir.filePath(QStringLiteral("install/")) + WindowsUpdaterService::updaterFileName(), "exit 0\n");
    try {
        await(service.executeHandoffAndRestart(QStringLiteral("1")));
        FAIL();
    } catch (const UpdateError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("NO se cerrará")));
    }
    // Covers all three attempts: a failed handoff must leave the running program open.
    EXPECT_TRUE(u.exits.isEmpty());
}

TEST(WindowsUpdater, PreviousResultIsReadOnceAndABadFileStays) {
    Updater u;
    WindowsUpdaterService service(u.options());
    // Neither the work folder nor the file exists yet; that means no earlier update and is not an
    // error.
    EXPECT_FALSE(service.checkPreviousUpdateResult().has_value());
    QDir().mkpath(service.workFolder());
    const QString path = service.workFolder() + QStringLiteral("/update_result.json");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("{no es json");
    f.close();
    // Broken JSON gives no result and a log line, but the file is kept, unlike one that could be
    // read.
    EXPECT_FALSE(service.checkPreviousUpdateResult().has_value());
    EXPECT_TRUE(u.log.last().startsWith(QStringLiteral("Aviso al leer update_result.json: ")));
    EXPECT_TRUE(QFile::exists(path));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(R"({"status":"success","version":"1.1.28"})");
    f.close();
    // A successful read deletes the file, so the result is reported once; a second call would find
    // nothing.
    EXPECT_EQ(service.checkPreviousUpdateResult()->value(QStringLiteral("status")).toString(), QStringLiteral("success"));
    EXPECT_FALSE(QFile::exists(path));
}

// ---- update holder --------------------------------------------------------

struct Holder {
    // Member order matters: the use case refers to the repository, the service to the callbacks of
    // u, and the provider to the use case, service and preferences. Members are built from top to
    // bottom and destroyed in reverse, so nothing outlives what it uses.
    QTemporaryDir dir;
    FakeRepository repo;
    CheckAppUpdateUseCase check{repo};
    Updater u;
    WindowsUpdaterService service{u.options()};
    DevicePreferences prefs{dir.filePath(QStringLiteral("p.json"))};
    AutoUpdaterProvider provider{check, service, prefs};
    // Leaves the file that an updater run would have written. The next checkForUpdates consumes
    // it, so a test needs a new call for each simulated run.
    void result(const QByteArray& json) {
        QDir().mkpath(service.workFolder());
        QFile f(service.workFolder() + QStringLiteral("/update_result.json"));
        f.open(QIODevice::WriteOnly);
        f.write(json);
    }
};

TEST(AutoUpdaterProvider, UpToDateDoesNotBlockAndResetsTheFailures) {
    Holder h;
    // Starts above the limit of two failures, so the 0 expected at the end can only come from the
    // reset.
    await(h.prefs.setInt(QStringLiteral("cobalu_pos_update_consecutive_failures"), 3));
    await(h.provider.checkForUpdates());
    EXPECT_EQ(h.provider.state().status, UpdaterStatus::upToDate);
    EXPECT_EQ(h.provider.state().statusMessage, QStringLiteral("El sistema está actualizado."));
    EXPECT_FALSE(h.provider.shouldBlockUi());
    EXPECT_EQ(h.prefs.getInt(QStringLiteral("cobalu_pos_update_consecutive_failures")), 0);
}

TEST(AutoUpdaterProvider, MandatoryMayBePutOffOnlyAfterTwoFailedInstalls) {
    Holder h;
    h.repo.latest = release(130, "1.1.29");
    // First failure: the stored count goes from 0 to 1, which is not enough to put off a mandatory
    // release.
    h.result(R"({"status":"failed","version":"1.1.29","error":"disco lleno"})");
    await(h.provider.checkForUpdates());
    EXPECT_TRUE(h.provider.shouldBlockUi());
    EXPECT_FALSE(h.provider.state().canPostpone);
    EXPECT_EQ(*h.provider.state().previousUpdateMessage,
              QStringLiteral("La actualización a la versión 1.1.29 no pudo completarse: disco lleno. Se restauró la versión "
                             "anterior sin pérdida de datos."));
    // Has no effect while canPostpone is false, so the state stays at updateAvailable.
    h.provider.dismissOptional();
    EXPECT_EQ(h.provider.state().status, UpdaterStatus::updateAvailable);  // mandatory: stays
    // "rolled_back" counts as a failure like "failed" and brings the count to 2. Without a version
    // the message keeps an empty place between two blanks, and without an error the part after the
    // colon is left out.
    h.result(R"({"status":"rolled_back"})");
    await(h.provider.checkForUpdates());
    EXPECT_TRUE(h.provider.state().canPostpone);
    EXPECT_EQ(*h.provider.state().previousUpdateMessage,
              QStringLiteral("La actualización a la versión  no pudo completarse. Se restauró la versión anterior sin "
                             "pérdida de datos."));
    h.provider.dismissOptional();
    // Putting off reports upToDate although build 130 is still newer than 128; this is what
    // releases the interface.
    EXPECT_EQ(h.provider.state().status, UpdaterStatus::upToDate);
    EXPECT_FALSE(h.provider.shouldBlockUi());
}

TEST(AutoUpdaterProvider, AReleaseWithoutDigestEndsInABlockingErrorWithRetry) {
    LocalHttpServer server;
    // No length is announced, so the total has to come from the size stated in the release.
    server.route(QStringLiteral("/r.zip"), {200, makeZip({{QStringLiteral("a.txt"), "a"}}), false});
    Holder h;
    // An optional release without a digest: the download works, and the verification after it
    // stops the installation. The resulting error blocks the interface even though the release is
    // not mandatory.
    AppVersionInfo r = release(130, "1.1.29", false);
    r.downloadUrl = server.url(QStringLiteral("/r.zip"));
    r.tamanoBytes = 2 * 1048576;
    h.repo.latest = r;
    await(h.provider.checkForUpdates());
    // Before the download there is no total, so only the downloaded part is written, without " /
    // ".
    EXPECT_EQ(h.provider.state().downloadedMbText(), QStringLiteral("0.0 MB"));
    await(h.provider.startDownloadAndInstall());
    EXPECT_EQ(h.provider.state().status, UpdaterStatus::error);
    EXPECT_TRUE(h.provider.state().errorMessage->startsWith(QStringLiteral("Error durante la actualización: ")));
    EXPECT_TRUE(h.provider.shouldBlockUi());
    EXPECT_EQ(h.provider.state().totalBytes, 2 * 1048576);  // the release size, the server gave none
    // The archive is far smaller than the 2097152 bytes stated, so a plain ratio would stay near
    // 0; a finished download is set to 1 regardless.
    EXPECT_EQ(h.provider.state().progress, 1);
    // The failure comes before the handoff, so the program was never asked to end.
    EXPECT_TRUE(h.u.exits.isEmpty());
}

TEST(AutoUpdaterProvider, SuccessMessageAndAFailedCheckWithoutReleaseDoesNotBlock) {
    Holder h;
    // The version in the message is taken from this file, not from the repository, which still
    // reports 1.1.27 as installed. A success also clears the stored failure.
    h.result(R"({"status":"success","version":"1.1.28"})");
    await(h.prefs.setInt(QStringLiteral("cobalu_pos_update_consecutive_failures"), 1));
    h.repo.latest = release(130, "1.1.29");
    await(h.provider.checkForUpdates());
    EXPECT_EQ(*h.provider.state().previousUpdateMessage,
              QStringLiteral("Cobalu POS se actualizó exitosamente a la versión 1.1.28."));
    EXPECT_EQ(h.prefs.getInt(QStringLiteral("cobalu_pos_update_consecutive_failures")), 0);
    // An error blocks only when a release is known. A check that failed before finding one, for
    // example without a connection, must not lock the user out.
    AutoUpdaterState failed;
    failed.status = UpdaterStatus::error;
    EXPECT_FALSE(failed.shouldBlockUi());
    failed.latestVersion = release(1, "1");
    EXPECT_TRUE(failed.shouldBlockUi());
    AutoUpdaterState sized;
    // 1572864 / 1048576 is 1.5, so the unit is 1024 * 1024 bytes and one decimal is written.
    sized.downloadedBytes = 1572864;
    sized.totalBytes = 12 * 1048576;
    EXPECT_EQ(sized.downloadedMbText(), QStringLiteral("1.5 / 12.0 MB"));
}

// ---- update gate ------------------------------------------------------------

TEST(AppUpdateGate, WhileBlockingOnlyTheUpdateScreenShowsAndPuttingOffReturnsToTheProgram) {
    AppTheme::install(*qApp, AppTheme::light());
    struct Case {
        bool mandatory;
        bool mayLeave;
    };
    // A mandatory release offers no way out, an optional one does. The Holder is built anew for
    // each case, so no postponement or failure count carries over.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        Holder h;
        // Declared before the gate, like the Holder, so that both are still alive when the gate is
        // destroyed.
        ShellSources sources;
        AppUpdateGate gate(&h.provider, h.prefs, sources);
        gate.resize(390, 844);
        gate.show();
        // Before any check has run the gate lets the program through.
        EXPECT_NE(qobject_cast<OnboardingOrAuthGuard*>(gate.child()), nullptr);
        h.repo.latest = release(130, "1.1.29", c.mandatory);
        await(h.provider.checkForUpdates());
        // Gives the gate time to exchange its child after the provider changed state.
        testing_support::pump(std::chrono::milliseconds(50));
        ASSERT_TRUE(gate.blocking()) << c.mandatory;
        ASSERT_NE(qobject_cast<WindowsUpdateBlockingScreen*>(gate.child()), nullptr);
        // Nothing of the program stays shown behind the update screen.
        for (OnboardingOrAuthGuard* g : gate.findChildren<OnboardingOrAuthGuard*>()) EXPECT_FALSE(g->isVisible());
        auto* postpone = gate.findChild<QPushButton*>(QStringLiteral("updatePostponeButton"));
        ASSERT_NE(postpone, nullptr);
        // The button exists in both cases and is merely hidden for a mandatory release, so its
        // visibility relative to the gate is compared, not its presence.
        EXPECT_EQ(postpone->isVisibleTo(&gate), c.mayLeave) << c.mandatory;
        const QString name = c.mandatory ? QStringLiteral("update_mandatory") : QStringLiteral("update_optional");
        testing_support::grabToPng(&gate, name + QStringLiteral("_390x844"));
        // The same screen is drawn again at desktop size; the size and the kind of release are in
        // the file name, so the four pictures do not overwrite one another.
        gate.resize(1280, 800);
        testing_support::pump(std::chrono::milliseconds(50));
        testing_support::grabToPng(&gate, name + QStringLiteral("_1280x800"));
        // The mandatory case ends here, since its button is hidden and must not be used.
        if (!c.mayLeave) continue;
        // The click has to travel through the provider back to the gate, which then shows the
        // guard again.
        postpone->click();
        testing_support::pump(std::chrono::milliseconds(50));
        EXPECT_FALSE(gate.blocking());
        EXPECT_NE(qobject_cast<OnboardingOrAuthGuard*>(gate.child()), nullptr);
    }
}

}  // namespace
