/*
 * Answers /rest/v1 requests by building SQL for them and passing on the JSON text the database
 * returns. handle() sends rpc/name paths to rpc() and single-segment paths to table(). Both take a
 * catalog snapshot, parse the query string, let SqlBuilder collect SQL text and parameters, and
 * run the statements through Database::transaction with the caller's claims, text and role. Row
 * queries return the array text in column 0 and the row count in column 1, from which the body,
 * status and Content-Range are made. registerRestRoutes() serves this from one handler, or from
 * worker threads that share a schema shelf.
 */
#include "backend/gateway/rest/rest_service.h"

#include "backend/gateway/http/database.h"
#include "backend/gateway/http/http_limits.h"
#include "backend/gateway/http/json_body.h"
#include "backend/gateway/http/request_auth.h"
#include "backend/gateway/http/router.h"
#include "backend/gateway/http/settings.h"
#include "backend/gateway/http/token_cache.h"
#include "backend/gateway/rest/catalog.h"
#include "backend/gateway/rest/rest_errors.h"
#include "backend/gateway/rest/rest_workers.h"
#include "backend/gateway/rest/sql_builder.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>

#include <algorithm>

#include <limits>

namespace gateway {

namespace {

// Write and count preferences of one request, filled by parsePrefer(). The defaults are what a
// request without the header gets: no rows sent back, no conflict clause, "*" as the total, and
// null for keys a row leaves out.
struct Prefer {
    QString returning = QStringLiteral("minimal");  // PostgREST default for writes
    bool returnGiven = false;
    QString resolution;
    bool count = false;
    bool missingDefault = false;
};

// Scans the whole header list because Prefer may be repeated, and splits each one at commas; a
// later value replaces an earlier one. "return=representation, count=exact" gives returning
// "representation" and count true. The value of count is not looked at, so its presence turns
// counting on. Unknown keys are passed over.
Prefer parsePrefer(const HttpRequest& req) {
    Prefer p;
    for (const auto& h : req.headers) {
        if (h.first.compare("Prefer", Qt::CaseInsensitive) != 0) continue;
        for (QByteArray part : h.second.split(',')) {
            part = part.trimmed();
            const qsizetype eq = part.indexOf('=');
            const QByteArray k = part.left(eq).trimmed(), v = eq < 0 ? QByteArray() : part.mid(eq + 1).trimmed();
            if (k == "return") {
                p.returning = QString::fromLatin1(v);
                p.returnGiven = true;
            } else if (k == "resolution") p.resolution = QString::fromLatin1(v);
            else if (k == "count") p.count = true;
            else if (k == "missing") p.missingDefault = v == "default";
        }
    }
    return p;
}

// A substring test, so the media type is found among several in Accept or with parameters after
// it.
bool wantsObject(const HttpRequest& req) {
    return req.header("Accept").contains("application/vnd.pgrst.object");
}

// Digits as a count, saturating at the largest one instead of overflowing.
qint64 clampedNumber(const QString& digits) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    qint64 n = 0;
    for (const QChar c : digits) {
        const int d = c.digitValue();
        // The test comes before the multiplication, because signed overflow is undefined. With n =
        // 922337203685477580 a digit 7 still fits and gives exactly the maximum, while a digit 8
        // makes the right side one smaller and returns the maximum without computing the sum.
        if (n > (kMax - d) / 10) return kMax;
        n = n * 10 + d;
    }
    return n;
}

// Needs b >= 0, otherwise the subtraction itself would overflow. The callers pass a clamped digit
// string or 1, so this holds.
qint64 saturatingAdd(qint64 a, qint64 b) {
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

// Range: 0-9 → offset 0, limit 10. Bounds beyond any table are clamped.
void applyRange(const HttpRequest& req, RestQuery& q) {
    const QByteArray range = req.header("Range").trimmed();
    if (range.isEmpty()) return;
    static const QRegularExpression re(QStringLiteral("^(?:items=)?(\\d+)-(\\d*)$"));
    const auto m = re.match(QString::fromLatin1(range));
    // A header in another form is ignored and the request goes on without a range.
    if (!m.hasMatch()) return;
    // operator[] creates the top-level entry when the query string gave no filter, order or limit
    // for it.
    NodeOptions& top = q.nodes[QString()];
    const qint64 from = clampedNumber(m.captured(1));
    // The range counts from the offset parameter and does not replace it: offset=20 with Range
    // 10-19 starts at row 30.
    top.offset = saturatingAdd(top.offset.value_or(0), from);
    if (!m.captured(2).isEmpty()) {
        const qint64 to = clampedNumber(m.captured(2));
        // Both bounds are inclusive, hence the added 1. "10-19" gives 10, a reversed "9-3" gives 0
        // rows, and "5-" skips this block and leaves the limit as it was. A limit parameter can
        // only shrink the result: limit=4 with "0-9" stays 4.
        qint64 limit = to >= from ? saturatingAdd(to - from, 1) : 0;
        if (top.limit) limit = std::min(limit, *top.limit);
        top.limit = limit;
    }
}

QByteArray contentRange(qint64 offset, qint64 rows, std::optional<qint64> total) {
    const QByteArray t = total ? QByteArray::number(*total) : QByteArray("*");
    if (rows <= 0) return "*/" + t;
    return QByteArray::number(offset) + '-' + QByteArray::number(offset + rows - 1) + '/' + t;
}

HttpResponse singleObjectError(qint64 rows) {
    return HttpResponse::error(406, QStringLiteral("PGRST116"),
                               QStringLiteral("JSON object requested, multiple (or no) rows returned"),
                               QStringLiteral("The result contains %1 rows").arg(rows));
}

// The elements of a JSON array text from the database, as text: rows are
// passed through as they are stored, never re-parsed (whatever their depth).
QByteArray arrayElements(const QByteArray& arrayJson) {
    // Only the outermost brackets are cut, so arrays inside the rows survive. [{"id":1},{"id":2}]
    // becomes {"id":1},{"id":2}, and "[]" becomes empty text, which callers that join pieces must
    // skip.
    const qsizetype open = arrayJson.indexOf('[');
    const qsizetype close = arrayJson.lastIndexOf(']');
    if (open < 0 || close <= open) return QByteArray();
    return arrayJson.mid(open + 1, close - open - 1).trimmed();
}

// For a single-object request the count must be exactly 1. The text between the brackets is then
// that one object and can be sent as the body without parsing; any other count becomes a 406.
HttpResponse jsonBody(int status, const QByteArray& arrayJson, qint64 rows, bool object) {
    if (!object) return HttpResponse::jsonText(status, arrayJson);
    if (rows != 1) return singleObjectError(rows);
    HttpResponse r = HttpResponse::jsonText(status, arrayElements(arrayJson));
    r.setHeader("Content-Type", "application/vnd.pgrst.object+json; charset=utf-8");
    return r;
}

// An empty body counts as "{}". An RPC without arguments can therefore omit the body, and a POST
// to a table without one becomes a single row with no keys, which buildInsert writes as "default
// values".
QJsonDocument bodyDocument(const HttpRequest& req, const HttpLimits& limits) {
    return parseJsonBody(req.body.isEmpty() ? QByteArray("{}") : req.body, limits.maxJsonBytes,
                         QStringLiteral("PGRST102"));
}

// Puts a lone object into a one-element array, so the insert code deals with a list of rows in
// both cases.
QJsonArray bodyRows(const HttpRequest& req, const HttpLimits& limits) {
    const QJsonDocument doc = bodyDocument(req, limits);
    if (doc.isArray()) return doc.array();
    if (doc.isObject()) return QJsonArray{doc.object()};
    throw HttpError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
}

// Each embed is a subquery per row: a select with very many ties up a connection.
void checkEmbeds(const RestQuery& q, const HttpLimits& limits) {
    if (q.embedCount() > limits.maxEmbeds)
        throw HttpError(400, QStringLiteral("PGRST100"),
                        QStringLiteral("Demasiados recursos embebidos en una consulta (máximo %1).").arg(limits.maxEmbeds));
}

// Serves requests with one catalog and one token cache of its own. Several requests can be in
// progress at once, as each co_await lets others run, so per-request state stays in the
// coroutines' locals and not in members.
class RestHandler {
public:
    RestHandler(const Settings& settings, Database& db, std::shared_ptr<Catalog::Shelf> shelf = nullptr)
        : settings_(settings), limits_(HttpLimits::fromSettings(settings)), db_(db), catalog_(db, std::move(shelf)), tokens_(settings_) {}

    QCoro::Task<HttpResponse> handle(const HttpRequest& req) {
        // Held by value in this coroutine's frame. table() and rpc() take references to it and use
        // them after their awaits, which works because this frame waits for them to finish.
        const TokenCache::Verified who = tokens_.verifiedOf(req);
        const QJsonObject& claims = who.claims;
        QString rest = req.path.mid(QStringLiteral("/rest/v1").size());
        if (rest.startsWith(u'/')) rest = rest.mid(1);
        try {
            // The co_await has to be inside the try: returning the task unawaited would let a
            // DbError surface after the catch is gone. Exceptions that are not a DbError pass
            // through to the caller.
            if (rest.startsWith(QStringLiteral("rpc/"))) co_return co_await rpc(req, who, rest.mid(4));
            if (rest.isEmpty() || rest.contains(u'/'))
                co_return HttpResponse::error(404, QString(), QStringLiteral("ruta desconocida"));
            co_return co_await table(req, who, rest);
        } catch (const DbError& e) {
            co_return restErrorResponse(e, claims);
        }
    }

private:
    QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> catalogWith(const QString& table, bool function) {
        // Taken before the first await, so it marks when the request came in and not when the
        // snapshot was ready.
        const QDateTime arrived = QDateTime::currentDateTimeUtc();
        auto snap = co_await catalog_.get();
        const bool known = function ? snap->functions.contains(table) : snap->tables.contains(table);
        // An unknown name may belong to something created since the last load, so the catalog is
        // asked once more. The snapshot can still lack the name afterwards, and callers have to
        // cope with that.
        if (!known) snap = co_await catalog_.reload(arrived);
        co_return snap;
    }

    QCoro::Task<HttpResponse> table(const HttpRequest& req, const TokenCache::Verified& who, const QString& name) {
        const QJsonObject& claims = who.claims;
        // The shared pointer is kept for the whole coroutine, so the snapshot the builders work
        // from stays alive across the awaits even if the catalog moves on to a newer one.
        auto snap = co_await catalogWith(name, false);
        RestQuery query = RestQuery::parse(req.query);
        checkEmbeds(query, limits_);
        const Prefer prefer = parsePrefer(req);
        const bool object = wantsObject(req);
        SqlBuilder b(*snap, query);
        const TableInfo& t = b.table(name);
        const QString rel = QStringLiteral("public.") + SqlBuilder::quote(t.name);

        if (req.method == "GET" || req.method == "HEAD") {
            applyRange(req, query);
            std::vector<Statement> st;
            // Braced initialisers are evaluated left to right, so params() is read after the SQL
            // text has been built. The same order matters wherever a builder call and params()
            // share a braced list.
            st.push_back({b.rowsQuery(t, rel).toUtf8(), b.params()});
            if (prefer.count) {
                // The count is a second statement with its own parameter list, so it needs its own
                // builder; reusing b would mix in the parameters of the row query. Both run in one
                // transaction.
                SqlBuilder c(*snap, query);
                st.push_back({c.countQuery(t, rel).toUtf8(), c.params()});
            }
            const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
            const qint64 rows = res.at(0).text(0, 1).toLongLong();
            std::optional<qint64> total;
            if (prefer.count) total = res.at(1).text(0, 0).toLongLong();
            // Read after applyRange(), so the offset includes the one from the Range header.
            const qint64 offset = query.nodes.value(QString()).offset.value_or(0);
            HttpResponse r = jsonBody(200, res.at(0).text(0, 0), rows, object);
            // 206 says that more rows exist than were sent, for example 10 of 57. Without a
            // requested count there is no total and the status stays 200; a 406 from jsonBody() is
            // left alone.
            if (r.status == 200 && total && rows < *total) r.status = 206;
            r.setHeader("Content-Range", contentRange(offset, rows, total));
            co_return r;
        }

        if (req.method == "POST" || req.method == "PATCH" || req.method == "DELETE") {
            // A write without a filter would reach every row the token may see.
            if (req.method != "POST" && query.nodes.value(QString()).filters.empty())
                throw HttpError(400, QStringLiteral("21000"),
                                QStringLiteral("Se requiere un filtro para modificar o borrar filas."));
            const bool representation = prefer.returning == u"representation";
            QString write;
            int okStatus = req.method == "POST" ? 201 : 200;
            if (req.method == "POST") {
                const QJsonArray rows = bodyRows(req, limits_);
                QStringList cols;
                // An explicit columns list decides what is written, and other keys in the body are
                // then ignored. Otherwise the list is the union of the keys of all rows in order
                // of first sight: {"a":1} and {"b":2} give a, b.
                if (!query.columns.isEmpty()) {
                    for (const QString& c : query.columns.split(u',')) cols << c.trimmed().remove(u'"');
                } else {
                    for (const auto& v : rows)
                        for (const QString& k : v.toObject().keys())
                            if (!cols.contains(k)) cols << k;
                }
                // Column names go into the SQL text, where a parameter cannot stand, so each one
                // has to exist in the cached table before it is quoted.
                for (const QString& c : cols)
                    if (!t.hasColumn(c))
                        throw HttpError(400, QStringLiteral("PGRST204"),
                                        QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(c, t.name));
                // An empty array is a successful write of nothing and no statement is run. The
                // column check above still applies to an explicit columns list.
                if (rows.isEmpty()) {
                    HttpResponse r = representation ? HttpResponse::jsonText(201, "[]") : HttpResponse::empty(201);
                    r.setHeader("Content-Range", "*/*");
                    co_return r;
                }
                // Insert of `rows` with columns `cs`, plus the conflict clause.
                auto buildInsert = [&](SqlBuilder& bb, const QStringList& cs, const QJsonArray& rs) {
                    // The builder is an argument and not captured from outside, because every
                    // statement must register its body in its own parameter list. The result has
                    // no "returning" part; callers add it when rows are wanted.
                    QStringList quoted;
                    for (const QString& c : cs) quoted << SqlBuilder::quote(c);
                    QString w;
                    // SQL does not allow an empty column list, so an insert without columns needs
                    // the "default values" form.
                    if (cs.isEmpty()) {
                        w = QStringLiteral("insert into ") + rel + QStringLiteral(" as t0 default values");
                    } else {
                        // All rows travel as one JSON parameter, whatever their number.
                        // json_populate_recordset uses the table's row type to convert each field
                        // and fills absent keys with null, which is why taking column defaults
                        // needs the separate runs below.
                        const QString body = bb.param(DbValue(QJsonDocument(rs).toJson(QJsonDocument::Compact)));
                        w = QStringLiteral("insert into ") + rel + QStringLiteral(" as t0 (") + quoted.join(u',') +
                            QStringLiteral(") select ") + quoted.join(u',') + QStringLiteral(" from json_populate_recordset(null::") +
                            rel + u',' + body + QStringLiteral("::json)");
                    }
                    // Only the two resolutions tested below add a clause. The conflict target is
                    // the on_conflict list when given, else the primary key.
                    if (!prefer.resolution.isEmpty() || !query.onConflict.isEmpty()) {
                        QStringList conflict;
                        if (!query.onConflict.isEmpty()) {
                            for (QString c : query.onConflict.split(u',')) {
                                c = c.trimmed().remove(u'"');
                                if (!t.hasColumn(c))
                                    throw HttpError(400, QStringLiteral("42703"), QStringLiteral("column %1.%2 does not exist").arg(t.name, c));
                                conflict << SqlBuilder::quote(c);
                            }
                        } else {
                            for (const QString& c : t.primaryKey) conflict << SqlBuilder::quote(c);
                        }
                        if (prefer.resolution == u"ignore-duplicates") {
                            w += QStringLiteral(" on conflict (") + conflict.join(u',') + QStringLiteral(") do nothing");
                        } else if (prefer.resolution == u"merge-duplicates") {
                            // The columns being inserted are the ones overwritten: merging id and
                            // name gives "set id = excluded.id, name = excluded.name", where
                            // excluded is the row that could not be inserted. Columns not sent
                            // keep their stored values.
                            QStringList sets;
                            for (const QString& c : quoted) sets << c + QStringLiteral(" = excluded.") + c;
                            w += QStringLiteral(" on conflict (") + conflict.join(u',') + u')' +
                                 (sets.isEmpty() ? QStringLiteral(" do nothing") : QStringLiteral(" do update set ") + sets.join(u','));
                        }
                    }
                    return w;
                };
                if (prefer.missingDefault) {
                    // Missing keys take the column default: consecutive rows with the same
                    // keys are one insert, all in one transaction, in the order given.
                    std::vector<std::pair<QStringList, QJsonArray>> runs;
                    for (const auto& v : rows) {
                        QStringList keys;
                        // Keys are collected in the order of cols, so two rows with the same keys
                        // compare equal below however the client ordered them.
                        for (const QString& c : cols)
                            if (v.toObject().contains(c)) keys << c;
                        // Only the last run is compared, which keeps the input order. Rows with
                        // keys (a,b), (a,b), (a), (a,b) form three runs of 2, 1 and 1 rows;
                        // merging the last into the first would write it too early.
                        if (runs.empty() || runs.back().first != keys) runs.push_back({keys, QJsonArray()});
                        runs.back().second.append(v);
                    }
                    if (runs.size() > 1) {
                        // Two or more runs mean at least two rows, so the single-object request is
                        // refused before anything is written.
                        if (object) co_return singleObjectError(rows.size());
                        std::vector<Statement> st;
                        for (const auto& [keys, runRows] : runs) {
                            // One builder per run, shared by its insert and its read-back, so the
                            // parameter list matches exactly that statement.
                            SqlBuilder bb(*snap, query);
                            QString w = buildInsert(bb, keys, runRows);
                            if (representation)
                                w = QStringLiteral("with _w as (") + w + QStringLiteral(" returning t0.*) ") +
                                    bb.rowsQuery(t, QStringLiteral("_w"), false);
                            st.push_back({w.toUtf8(), bb.params()});
                        }
                        const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
                        if (!representation) {
                            qint64 n = 0;
                            for (const auto& r : res) n += r.affected;
                            HttpResponse r = HttpResponse::empty(201);
                            r.setHeader("Content-Range", "*/" + (prefer.count ? QByteArray::number(n) : QByteArray("*")));
                            co_return r;
                        }
                        QByteArrayList parts;
                        qint64 n = 0;
                        for (const auto& r : res) {
                            const QByteArray elements = arrayElements(r.text(0, 0));
                            // A run may return no rows, for instance when its duplicates were
                            // ignored. Joining its empty text would leave a stray comma in the
                            // array.
                            if (!elements.isEmpty()) parts << elements;
                            n += r.text(0, 1).toLongLong();
                        }
                        // The pieces are put back into one array: runs returning 2 rows and 1 row
                        // give three elements, n = 3 and the range "0-2".
                        HttpResponse r = HttpResponse::jsonText(201, '[' + parts.join(',') + ']');
                        r.setHeader("Content-Range", contentRange(0, n, prefer.count ? std::optional<qint64>(n) : std::nullopt));
                        co_return r;
                    }
                    // With a single run the ordinary path below is enough, once the columns are
                    // cut down to those the rows contain. With columns=a,b and rows holding only
                    // a, b drops out of the insert and takes its default instead of null.
                    if (!runs.empty()) cols = runs.front().first;
                }
                write = buildInsert(b, cols, rows);
            } else if (req.method == "PATCH") {
                const QJsonDocument doc = parseJsonBody(req.body, limits_.maxJsonBytes, QStringLiteral("PGRST102"));
                if (!doc.isObject())
                    throw HttpError(400, QStringLiteral("PGRST102"), QStringLiteral("Empty or invalid json"));
                QStringList sets;
                for (const QString& k : doc.object().keys()) {
                    if (!t.hasColumn(k))
                        throw HttpError(400, QStringLiteral("PGRST204"),
                                        QStringLiteral("Could not find the '%1' column of '%2' in the schema cache").arg(k, t.name));
                    // Only keys present in the body are assigned. The record built from the body
                    // has null in every other column, so assigning those too would wipe stored
                    // values.
                    sets << SqlBuilder::quote(k) + QStringLiteral(" = _b.") + SqlBuilder::quote(k);
                }
                // An update without assignments is not valid SQL, so "{}" is answered as a change
                // of nothing.
                if (sets.isEmpty()) {
                    HttpResponse r = representation ? HttpResponse::jsonText(200, "[]") : HttpResponse::empty(204);
                    co_return r;
                }
                const QString body = b.param(DbValue(doc.toJson(QJsonDocument::Compact)));
                {
                    // The body becomes a one-row relation _b with the table's own column types, so
                    // values are converted as on insert. Each row of t0 that passes the filters is
                    // joined to that single row.
                    write = QStringLiteral("update ") + rel + QStringLiteral(" as t0 set ") + sets.join(u',') +
                            QStringLiteral(" from (select * from json_populate_record(null::") + rel + u',' + body +
                            QStringLiteral("::json)) _b") + b.topWhere(t);
                }
            } else {
                write = QStringLiteral("delete from ") + rel + QStringLiteral(" as t0") + b.topWhere(t);
            }

            if (!representation) {
                std::vector<Statement> st;
                // Read only now, after the body and filter parameters have been added to b.
                st.push_back({write.toUtf8(), b.params()});
                const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
                HttpResponse r = HttpResponse::empty(req.method == "POST" ? 201 : 204);
                r.setHeader("Content-Range", "*/" + (prefer.count ? QByteArray::number(res.at(0).affected) : QByteArray("*")));
                co_return r;
            }
            write += QStringLiteral(" returning t0.*");
            // The written rows, read back through the select list; a single-object
            // request fails the whole statement unless exactly one row was written.
            QString rows = b.rowsQuery(t, QStringLiteral("_w"), false);
            QString sql = QStringLiteral("with _w as (") + write + QStringLiteral(") ") + rows;
            // The check comes after _o.*, so the JSON text and the count stay in columns 0 and 1
            // and the code below reads both forms alike. Running inside the statement, it fails
            // before the write is committed; a check here in C++ would come too late.
            if (object)
                sql = QStringLiteral("with _w as (") + write + QStringLiteral("), _o as (") + rows +
                      QStringLiteral(") select _o.*, cobalu_gateway.check_single(_o.count) from _o");
            std::vector<Statement> st;
            st.push_back({sql.toUtf8(), b.params()});
            const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
            const qint64 n = res.at(0).text(0, 1).toLongLong();
            HttpResponse r = jsonBody(okStatus, res.at(0).text(0, 0), n, object);
            r.setHeader("Content-Range", contentRange(0, n, prefer.count ? std::optional<qint64>(n) : std::nullopt));
            if (prefer.resolution == u"merge-duplicates" || prefer.resolution == u"ignore-duplicates")
                r.setHeader("Preference-Applied", "resolution=" + prefer.resolution.toLatin1());
            co_return r;
        }
        throw HttpError(405, QString(), QStringLiteral("método no permitido"));
    }

    // Text of a JSON value for a text-format parameter of the given SQL type.
    static DbValue argValue(const QJsonValue& v) {
        if (v.isNull() || v.isUndefined()) return std::nullopt;
        // Strings are sent without JSON quotes, since the SQL cast reads the raw text:
        // "2024-01-31" as a date must not carry quote marks.
        if (v.isString()) return v.toString().toUtf8();
        if (v.isBool()) return QByteArray(v.toBool() ? "true" : "false");
        if (v.isDouble()) {
            // QJsonDocument holds only an array or object at the top, so the number is wrapped and
            // the brackets are cut off again: 42 becomes "[42]" and then "42".
            QByteArray out = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
            return out.mid(1, out.size() - 2);
        }
        if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    }

    QCoro::Task<HttpResponse> rpc(const HttpRequest& req, const TokenCache::Verified& who, const QString& name) {
        const QJsonObject& claims = who.claims;
        auto snap = co_await catalogWith(name, true);
        // A name maps to a list of overloads. The iterator and the fn pointer chosen later point
        // into the snapshot, which snap keeps alive until the coroutine ends.
        const auto fit = snap->functions.constFind(name);
        if (fit == snap->functions.constEnd())
            throw HttpError(404, QStringLiteral("PGRST202"),
                            QStringLiteral("Could not find the function public.%1 without parameters in the schema cache").arg(name));

        // Arguments: the JSON body (POST) or the query items that name an argument (GET).
        QJsonObject args;
        bool wholeBody = false;
        QJsonValue body;
        if (req.method == "POST") {
            const QJsonDocument doc = bodyDocument(req, limits_);
            // The body is kept twice: as named arguments in args and whole for a function with one
            // json argument. An array has no keys, so args stays empty for it.
            body = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
            args = doc.object();
        } else if (req.method == "GET" || req.method == "HEAD") {
            // The overload is not chosen yet, so a query item counts as an argument if any
            // overload has one of that name. The values stay strings and are converted by the cast
            // in the call.
            QSet<QString> names;
            for (const FunctionInfo& f : *fit)
                for (const FunctionArg& a : f.args) names.insert(a.name);
            for (const auto& [k, v] : req.query)
                if (names.contains(k)) args.insert(k, v);
        } else {
            throw HttpError(405, QString(), QStringLiteral("método no permitido"));
        }

        // Overload whose arguments cover the given keys and whose required ones are given.
        const FunctionInfo* fn = nullptr;
        // The first fit in catalog order wins. Given f(a) and f(a, b), the keys a and b rule out
        // the first because b is unknown to it; the key a alone takes the first.
        for (const FunctionInfo& f : *fit) {
            bool ok = true;
            for (const QString& k : args.keys()) {
                bool found = false;
                for (const FunctionArg& a : f.args) found |= a.name == k;
                ok &= found;
            }
            for (const FunctionArg& a : f.args) ok &= a.hasDefault || args.contains(a.name);
            if (ok) {
                fn = &f;
                break;
            }
        }
        if (!fn) {
            // A single unnamed json argument takes the whole body.
            for (const FunctionInfo& f : *fit) {
                // Tried only after matching by name has failed, so a body whose keys fit an
                // overload is never passed whole.
                if (f.args.size() == 1 && (f.args[0].type == u"json" || f.args[0].type == u"jsonb") && req.method == "POST") {
                    fn = &f;
                    wholeBody = true;
                    break;
                }
            }
        }
        if (!fn) {
            QStringList keys = args.keys();
            throw HttpError(404, QStringLiteral("PGRST202"),
                            QStringLiteral("Could not find the function public.%1(%2) in the schema cache").arg(name, keys.join(QStringLiteral(", "))),
                            QStringLiteral("Searched for the function public.%1 with parameters %2 or with a single unnamed json/jsonb parameter, but no matches were found in the schema cache.")
                                .arg(name, keys.join(QStringLiteral(", "))));
        }

        QStringList skip;
        // Items that name an argument of the chosen function must not be read as filters too: in
        // ?id=5&status=eq.open with an argument id, only status becomes a filter.
        for (const FunctionArg& a : fn->args) skip << a.name;
        RestQuery query = RestQuery::parse(req.query, skip);
        checkEmbeds(query, limits_);
        applyRange(req, query);
        const Prefer prefer = parsePrefer(req);
        const bool object = wantsObject(req);
        SqlBuilder b(*snap, query);

        QStringList callArgs;
        if (wholeBody) {
            // Passed by position, because an unnamed argument cannot be addressed with "=>".
            callArgs << b.param(argValue(body)) + QStringLiteral("::") + fn->args[0].type;
        } else {
            for (const FunctionArg& a : fn->args) {
                // A left-out argument is not sent as null, so the function's own default applies.
                // Named notation makes the gaps and the order harmless.
                if (!args.contains(a.name)) continue;
                const QJsonValue v = args.value(a.name);
                QString expr;
                // PostgreSQL does not read "[1,2]" as an array literal, so the elements are
                // unpacked as text and cast together, for example to integer[]. An empty JSON
                // array gives an empty SQL array. In a GET the value is a string, so it takes the
                // other branch and must be written as {1,2}.
                if (a.type.endsWith(QStringLiteral("[]")) && v.isArray()) {
                    // JSON array → SQL array of the argument's element type.
                    expr = QStringLiteral("array(select json_array_elements_text(") + b.param(argValue(v)) +
                           QStringLiteral("::json))::") + a.type;
                } else {
                    expr = b.param(argValue(v)) + QStringLiteral("::") + a.type;
                }
                callArgs << SqlBuilder::quote(a.name) + QStringLiteral(" => ") + expr;
            }
        }
        const QString call = QStringLiteral("public.") + SqlBuilder::quote(fn->name) + u'(' + callArgs.join(QStringLiteral(", ")) + u')';

        std::vector<Statement> st;
        // There is no result to shape, so the function is run for its effect and select, filters
        // and range play no part.
        if (fn->returnsVoid) {
            st.push_back({(QStringLiteral("select ") + call).toUtf8(), b.params()});
            co_await db_.transaction(claims, std::move(st), who.text, who.role);
            co_return HttpResponse::empty(204);
        }
        if (!fn->returnsComposite) {
            if (!fn->returnsSet) {
                st.push_back({(QStringLiteral("select to_json(") + call + QStringLiteral(")::text")).toUtf8(), b.params()});
                const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
                // A function that returns SQL null makes to_json null as well, so the JSON literal
                // is put in its place.
                co_return HttpResponse::jsonText(200, res.at(0).at(0, 0).value_or("null"));
            }
            // json_agg over no rows is null, hence the coalesce to an empty array. The values 1,
            // 2, 3 come back as [1,2,3] with the count 3.
            st.push_back({(QStringLiteral("select coalesce(json_agg(_v), '[]'::json)::text, count(*) from ") + call +
                           QStringLiteral(" _v")).toUtf8(), b.params()});
            const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
            co_return jsonBody(200, res.at(0).text(0, 0), res.at(0).text(0, 1).toLongLong(), object);
        }
        // Rows: the function's result is a relation the select, filters and order apply to.
        TableInfo shape;
        shape.name = fn->name;
        const auto tableIt = snap->tables.constFind(fn->returnType);
        if (tableIt != snap->tables.constEnd()) shape = *tableIt;
        else {
            // Columns of a record result are not in the cache: read them from a describe.
            std::vector<Statement> d;
            // "limit 0" yields the column names without rows. The call text and its parameters are
            // used again below, so the placeholders in the text must keep their meaning and
            // nothing may be added to b before the call's own.
            d.push_back({(QStringLiteral("select * from ") + call + QStringLiteral(" limit 0")).toUtf8(), b.params()});
            const auto res = co_await db_.transaction(claims, std::move(d), who.text, who.role);
            for (const QByteArray& c : res.at(0).columns) shape.columns.append({QString::fromUtf8(c), QString()});
        }
        // The call stands where a table name would, and rowsQuery() appends its parameters after
        // those of the call.
        st.push_back({b.rowsQuery(shape, call).toUtf8(), b.params()});
        const auto res = co_await db_.transaction(claims, std::move(st), who.text, who.role);
        const qint64 rows = res.at(0).text(0, 1).toLongLong();
        // A filter can remove the only row, and the body is then null. A client that asked for a
        // single object goes on to jsonBody() instead and gets a 406 in that case.
        if (!fn->returnsSet && !object) {
            // A single row comes back as an object (null when none).
            co_return HttpResponse::jsonText(200, rows == 0 ? QByteArray("null") : arrayElements(res.at(0).text(0, 0)));
        }
        HttpResponse r = jsonBody(200, res.at(0).text(0, 0), rows, object);
        const qint64 offset = query.nodes.value(QString()).offset.value_or(0);
        r.setHeader("Content-Range", contentRange(offset, rows, prefer.count ? std::optional<qint64>(rows) : std::nullopt));
        co_return r;
    }

    // settings_ and db_ are references the handler does not own; both must outlive it and any
    // request still running. tokens_ is built from settings_, so settings_ has to be declared
    // before it.
    const Settings& settings_;
    const HttpLimits limits_;
    Database& db_;
    Catalog catalog_;
    TokenCache tokens_;
};

}  // namespace

namespace {
// What one worker thread answers requests with: its own settings, pool and handler.
struct RestWorkerState : QObject {
    RestWorkerState(const Settings& s, std::shared_ptr<Catalog::Shelf> shelf, QObject* parent)
        : QObject(parent), settings(s) {
        // As a child object the database is deleted by the QObject base, after the handler member
        // that refers to it has been destroyed.
        database = new Database(settings, this);
        handler = std::make_unique<RestHandler>(settings, *database, std::move(shelf));
    }
    // A copy, not a reference, so the database and the handler of this state work from settings
    // that belong to it.
    Settings settings;
    Database* database = nullptr;
    std::unique_ptr<RestHandler> handler;
};
}  // namespace

void registerRestRoutes(Router& router, const Settings& settings, Database& database, QObject* owner) {
    // The default is half the cores, held between 1 and 4: 2 cores give 1, 16 give 4, and an
    // unknown or single core gives 1. So 0 comes only from the setting, and selects serving
    // without workers.
    const int threads = int(settings.number(QStringLiteral("COBALU_GATEWAY_REST_THREADS"),
                                            std::clamp(QThread::idealThreadCount() / 2, 1, 4), 0));
    if (threads == 0) {
        auto handler = std::make_shared<RestHandler>(settings, database);
        // The route's lambda shares ownership of the handler and keeps it alive. Captures live in
        // the lambda and not in the coroutine frame, so the stored lambda must outlast its running
        // requests.
        router.addRoute("*", QStringLiteral("/rest/v1"), [handler](const HttpRequest& req) -> QCoro::Task<HttpResponse> {
            co_return co_await handler->handle(req);
        });
        return;
    }
    // One schema load serves every worker.
    auto shelf = std::make_shared<Catalog::Shelf>();
    // The caller's database is not used on this path: every state opens its own from the settings
    // it is given, and only the shelf is shared.
    auto* workers = new RestWorkers(settings, threads, [shelf](const Settings& own, QObject* context) -> RestWorkers::Handler {
        // Owned by context through the QObject parent. The returned function keeps a plain
        // pointer, so it must not be called once context is gone.
        auto* state = new RestWorkerState(own, shelf, context);
        return [state](const HttpRequest& req) -> QCoro::Task<HttpResponse> { co_return co_await state->handler->handle(req); };
    }, owner);
    router.addRoute(
        "*", QStringLiteral("/rest/v1"),
        [workers](const HttpRequest& req) -> QCoro::Task<HttpResponse> { co_return co_await workers->handle(req); },
        [workers] { return workers->home(); });
}

}  // namespace gateway
