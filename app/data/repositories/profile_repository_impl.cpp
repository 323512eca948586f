/*
 * Loads a user's profile from `profiles`, with a device copy to fall back on when the remote path
 * raises. If the signed-in user has no row, getProfile first asks the back end to link an existing
 * profile and then, for Google accounts only, may create one. Each row read by leer passes through
 * sinPines before it is logged, stored or decoded. Steps that link, create or store are optional:
 * their failures are logged and the load goes on.
 */
#include "data/repositories/profile_repository_impl.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "backendkit/backend_client.h"
#include "core/platform/identity/identity_auth.h"
#include "core/storage/device_preferences.h"
#include "data/models/user_profile_model.h"
#include "data/services/supabase_auth_bridge.h"

using namespace Qt::StringLiterals;

namespace {
QString texto(const QJsonObject& row) { return QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)); }
// An absent row prints as "null", so the log line shows that the read succeeded but found nothing.
QString texto(const std::optional<QJsonObject>& row) { return row ? texto(*row) : u"null"_s; }
}  // namespace

ProfileRepositoryImpl::ProfileRepositoryImpl(backendkit::BackendClient& client, DevicePreferences& prefs,
                                             SupabaseAuthBridge& bridge, IdentityAuth* identity)
    : client_(client), prefs_(prefs), bridge_(bridge), identity_(identity) {}

// Removes both PIN fields from the embedded employees, which may arrive as an array or as a single
// object. Other fields and array elements that are not objects are kept. The row is taken by
// value, so the caller's own copy keeps its PINs and must be replaced with the result.
QJsonObject ProfileRepositoryImpl::sinPines(QJsonObject row) {
    auto limpiar = [](QJsonObject e) {
        e.remove("pin_acceso"_L1);
        e.remove("pin_erp"_L1);
        return e;
    };
    const QJsonValue empleados = row.value("empleados_negocio"_L1);
    if (empleados.isArray()) {
        QJsonArray out;
        for (const QJsonValue& e : empleados.toArray()) out.append(e.isObject() ? QJsonValue(limpiar(e.toObject())) : e);
        row.insert("empleados_negocio"_L1, out);
    } else if (empleados.isObject()) {
        row.insert("empleados_negocio"_L1, limpiar(empleados.toObject()));
    }
    return row;
}

// Returns the row as received, PINs included; pass it through sinPines before logging or storing
// it.
QCoro::Task<std::optional<QJsonObject>> ProfileRepositoryImpl::leer(QString uid) {
    co_return co_await client_.from(u"profiles"_s).select(QString::fromLatin1(kSelect)).eq(u"id"_s, uid).maybeSingle();
}

// Puts a backslash before each backslash, % and _, so that ilike reads them as plain characters:
// a_b% becomes a\_b\%. Without it, a_b would also match axb.
QString ProfileRepositoryImpl::patronLiteral(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return out;
}

QCoro::Task<std::optional<QJsonObject>> ProfileRepositoryImpl::mismoEmail(QString email) {
    // Case-insensitive equality: the pattern characters of the address match only
    // themselves. ("*" is a wildcard on the wire and cannot be escaped there, so such
    // an address is compared exactly.)
    if (email.contains(u'*'))
        co_return co_await client_.from(u"profiles"_s).select(u"id"_s).eq(u"email"_s, email).limit(1).maybeSingle();
    co_return co_await client_.from(u"profiles"_s).select(u"id"_s).ilike(u"email"_s, patronLiteral(email)).limit(1)
        .maybeSingle();
}

QCoro::Task<std::optional<UserProfile>> ProfileRepositoryImpl::getProfile(QString uid) {
    try {
        qDebug().noquote() << "DEBUG-SUPA: Buscando perfil para UID: " + uid;
        std::optional<QJsonObject> row = co_await leer(uid);
        if (row) row = sinPines(*row);
        qDebug().noquote() << "DEBUG-SUPA: Respuesta de Supabase: " + texto(row);

        // Without a started identity service there is no current user, so the linking and creation
        // steps below are skipped and a missing row simply gives an empty result.
        const std::optional<IdentityUser> user =
            identity_ && identity_->isStarted() ? identity_->currentUser() : std::optional<IdentityUser>();
        // Linking and creating act for the signed-in user, so they must not run while somebody
        // else's profile is being looked up.
        const bool esUsuarioActual = user && user->uid == uid;

        if (!row && esUsuarioActual) {
            // The back end moves an existing profile to this identity only for an
            // address its identity platform verified; nothing is moved from here.
            bool vinculado = false;
            try {
                const QJsonValue r = co_await client_.rpc(u"fn_vincular_perfil"_s);
                qDebug().noquote() << "DEBUG-SUPA: Resultado de fn_vincular_perfil: " +
                                          QString::fromUtf8(QJsonDocument(r.toObject()).toJson(QJsonDocument::Compact));
                vinculado = r.toObject().value("vinculado"_L1).toBool();
            } catch (const std::exception& e) {
                qDebug().noquote() << "DEBUG-SUPA: Error en fn_vincular_perfil: " + QString::fromUtf8(e.what());
            }
            if (vinculado) {
                // The first read found nothing under this uid; after the link the moved profile
                // has to be read again to be returned.
                row = co_await leer(uid);
                if (row) {
                    row = sinPines(*row);
                    qDebug().noquote() << u"DEBUG-SUPA: Perfil vinculado exitosamente."_s;
                    bridge_.clearJwt();
                }
            }
        }

        if (!row && esUsuarioActual) {
            qDebug().noquote() << u"DEBUG-SUPA: No se encontró registro previo en la tabla profiles."_s;
            // Users of other providers get no row here and end with an empty result.
            if (user->providerIds.contains(u"google.com"_s)) {
                qDebug().noquote() << u"DEBUG-SUPA: Creando perfil inicial en profiles para usuario nuevo de Google..."_s;
                try {
                    const QString email = user->email.trimmed();
                    bool existe = false;
                    if (!email.isEmpty()) {
                        try {
                            const std::optional<QJsonObject> igual = co_await mismoEmail(email);
                            existe = igual.has_value();
                        } catch (...) {
                            // A lookup that fails counts as no match, so the insert is still
                            // attempted.
                            existe = false;
                        }
                    }
                    // If another row already has this email, none is created and the result stays
                    // empty, even though an account exists.
                    if (!existe) {
                        // An empty email is stored as null, an empty name becomes "Usuario", and a
                        // new profile starts with the rol "cliente".
                        const QJsonObject nuevo{{u"id"_s, uid},
                                                {u"email"_s, email.isEmpty() ? QJsonValue() : QJsonValue(email)},
                                                {u"display_name"_s,
                                                 user->displayName.isEmpty() ? u"Usuario"_s : user->displayName},
                                                {u"rol"_s, u"cliente"_s}};
                        co_await client_.from(u"profiles"_s).insert(nuevo);
                        // Read back because the inserted object holds four columns only, while
                        // decoding should see the same selection as for an existing profile.
                        row = co_await leer(uid);
                        if (row) row = sinPines(*row);
                    }
                } catch (const std::exception& e) {
                    qDebug().noquote() << "DEBUG-SUPA: Error creando perfil inicial de Google: " + QString::fromUtf8(e.what());
                }
            }
        }

        // The back end answered that there is no profile, so the device copy is neither used nor
        // changed.
        if (!row) co_return std::nullopt;
        try {
            co_await prefs_.setString(cacheKey(uid), texto(*row));
            qDebug().noquote() << "DEBUG-SUPA: Perfil guardado en caché local para UID: " + uid;
        } catch (const std::exception& e) {
            qDebug().noquote() << "DEBUG-SUPA: No se pudo guardar el perfil en caché local: " + QString::fromUtf8(e.what());
        }
        co_return UserProfileModel::fromJson(*row);
    } catch (const std::exception& e) {
        qDebug().noquote() << "DEBUG-SUPA: ERROR en getProfile remoto, intentando leer de caché local: " +
                                  QString::fromUtf8(e.what());
        const std::optional<QString> cached = prefs_.getString(cacheKey(uid));
        if (cached) {
            QJsonParseError err;
            const QJsonDocument doc = QJsonDocument::fromJson(cached->toUtf8(), &err);
            if (doc.isObject()) {
                try {
                    UserProfile profile = UserProfileModel::fromJson(doc.object());
                    qDebug().noquote() << u"DEBUG-SUPA: Perfil cargado exitosamente desde caché local."_s;
                    co_return profile;
                } catch (const std::exception& decode) {
                    qDebug().noquote() << "DEBUG-SUPA: Error decodificando caché local de perfil: " +
                                              QString::fromUtf8(decode.what());
                }
            } else {
                qDebug().noquote() << "DEBUG-SUPA: Error decodificando caché local de perfil: " + err.errorString();
            }
        }
        // Without a usable copy, the original remote failure is raised; a decoding error of the
        // copy has only been logged.
        throw;
    }
}
