/*
 * Reads the tables, keys, foreign keys and functions of schema public as JSON and turns them into
 * immutable snapshots. get() and reload() try current_, then the shelf, and only then loadAfter(),
 * which joins the running load or starts a new one; load() awaits read() and publishes the result
 * through keep(). A snapshot's loadedAt is the moment its load began, not ended, and the freshness
 * comparisons rely on that. The shelf is shared between threads and used under its mutex, while
 * current_ and loading_ have no lock and belong to one thread.
 */
#include "backend/gateway/rest/catalog.h"

#include "backend/gateway/http/database.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

namespace gateway {

bool TableInfo::hasColumn(const QString& c) const {
    for (const auto& col : columns)
        if (col.name == c) return true;
    return false;
}

QString TableInfo::columnType(const QString& c) const {
    for (const auto& col : columns)
        if (col.name == c) return col.type;
    return QString();
}

Catalog::Catalog(Database& database, std::shared_ptr<Shelf> shelf) : database_(database), shelf_(std::move(shelf)) {}

// A load in flight and the requests waiting for its snapshot.
struct Catalog::Load {
    QDateTime started;
    bool done = false;
    std::shared_ptr<const Snapshot> result;
    // Set instead of result when the load threw; each waiter rethrows it.
    std::exception_ptr failure;
    std::vector<std::coroutine_handle<>> waiters;
};

namespace {
// A task's co_return moves from an lvalue: return copies of the cached pointer.
using Ptr = std::shared_ptr<const Catalog::Snapshot>;

// Covers tables, views, materialized views, partitioned and foreign tables. Key columns are
// ordered by their position in the constraint, not in the table. keys is null when there is no
// primary or unique constraint, which later reads as an empty array.
const QByteArray kTables = R"SQL(
select coalesce(json_agg(x), '[]')::text from (
  select c.relname as t,
         json_agg(json_build_object('n', a.attname, 'y', format_type(a.atttypid, a.atttypmod)) order by a.attnum) as cols,
         (select json_agg(json_build_object('p', con.contype = 'p', 'k',
                   (select json_agg(att.attname order by k.o) from unnest(con.conkey) with ordinality k(n, o)
                      join pg_attribute att on att.attrelid = con.conrelid and att.attnum = k.n)))
            from pg_constraint con where con.conrelid = c.oid and con.contype in ('p', 'u')) as keys
  from pg_class c
  join pg_namespace n on n.oid = c.relnamespace
  join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
  where n.nspname = 'public' and c.relkind in ('r', 'v', 'm', 'p', 'f')
  group by c.oid, c.relname) x
)SQL";

// Both column lists follow the constraint's own order, so entries at the same index belong
// together: (a, b) references t (x, y) gives fc [a, b] and tc [x, y].
const QByteArray kForeignKeys = R"SQL(
select coalesce(json_agg(x), '[]')::text from (
  select con.conname as n, fc.relname as f, tc.relname as t,
         (select json_agg(a.attname order by k.o) from unnest(con.conkey) with ordinality k(n, o)
            join pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.n) as fc,
         (select json_agg(a.attname order by k.o) from unnest(con.confkey) with ordinality k(n, o)
            join pg_attribute a on a.attrelid = con.confrelid and a.attnum = k.n) as tc
  from pg_constraint con
  join pg_class fc on fc.oid = con.conrelid join pg_namespace fn on fn.oid = fc.relnamespace
  join pg_class tc on tc.oid = con.confrelid join pg_namespace tn on tn.oid = tc.relnamespace
  where con.contype = 'f' and fn.nspname = 'public' and tn.nspname = 'public') x
)SQL";

// proargnames counts from 1 but proargtypes from 0, hence i and i - 1. prokind 'f' leaves out
// procedures, aggregates and window functions.
const QByteArray kFunctions = R"SQL(
select coalesce(json_agg(x), '[]')::text from (
  select p.proname as n, p.proretset as s, p.prorettype = 'void'::regtype as v,
         format_type(p.prorettype, null) as r,
         (rt.typtype = 'c' or (p.prorettype = 'record'::regtype and coalesce(array_length(p.proallargtypes, 1), 0) > 0)) as c,
         p.pronargs as na, p.pronargdefaults as nd,
         (select json_agg(json_build_object('n', coalesce(p.proargnames[i], ''), 'y', format_type(p.proargtypes[i - 1], null)) order by i)
            from generate_series(1, p.pronargs) i) as inargs,
         p.proargnames as names, p.proargmodes::text[] as modes,
         (select json_agg(format_type(x, null)) from unnest(coalesce(p.proallargtypes, p.proargtypes::oid[])) x) as alltypes
  from pg_proc p
  join pg_namespace n on n.oid = p.pronamespace
  join pg_type rt on rt.oid = p.prorettype
  where n.nspname = 'public' and p.prokind = 'f') x
)SQL";

QJsonArray parse(const DbResult& r) {
    return r.rowCount() ? QJsonDocument::fromJson(r.text(0, 0)).array() : QJsonArray();
}

QStringList strings(const QJsonValue& v) {
    QStringList out;
    for (const auto& x : v.toArray()) out << x.toString();
    return out;
}
}  // namespace

namespace {
// Waits for a load's end. Holds the load by pointer: awaiters may be copied.
struct EsperaCarga {
    std::shared_ptr<Catalog::Load> load;
    // A finished load must not suspend its caller: finish() has already emptied the waiters, so a
    // handle added later would never be resumed.
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> h) { load->waiters.push_back(h); }
    void await_resume() const noexcept {}
};
}  // namespace

// Takes the shelf's snapshot only when it is strictly newer. Sharing the pointer between threads
// works because a published snapshot is const.
void Catalog::adoptShelved() {
    if (!shelf_) return;
    std::lock_guard lock(shelf_->mutex);
    if (shelf_->newest && (!current_ || shelf_->newest->loadedAt > current_->loadedAt)) current_ = shelf_->newest;
}

// current_ never goes back in time: a newer snapshot may have been adopted from the shelf while
// this load ran. That is why the shelf is offered current_ rather than snap.
void Catalog::keep(std::shared_ptr<const Snapshot> snap) {
    if (!current_ || current_->loadedAt <= snap->loadedAt) current_ = snap;
    if (!shelf_) return;
    std::lock_guard lock(shelf_->mutex);
    if (!shelf_->newest || shelf_->newest->loadedAt < current_->loadedAt) shelf_->newest = current_;
}

QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> Catalog::get() {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto fresh = [&] { return current_ && current_->loadedAt.msecsTo(now) < 5000; };
    if (fresh()) co_return Ptr(current_);
    adoptShelved();
    if (fresh()) co_return Ptr(current_);
    // A running load is good enough if it began within the last five seconds: at 12:00:10 one
    // begun at 12:00:07 is shared, one begun at 12:00:04 is not.
    co_return co_await loadAfter(now.addMSecs(-5000));
}

QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> Catalog::reload(QDateTime since) {
    // The comparison is strict, so a snapshot begun in the same millisecond as `since` is not
    // trusted to hold what was committed by then.
    if (current_ && current_->loadedAt > since) co_return Ptr(current_);
    adoptShelved();
    if (current_ && current_->loadedAt > since) co_return Ptr(current_);
    co_return co_await loadAfter(since);
}

QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> Catalog::loadAfter(const QDateTime& since) {
    std::shared_ptr<Load> l = loading_;
    // A load begun at or before `since` may miss what the caller is looking for. Replacing it in
    // loading_ does not cancel it; its own waiters hold their Load and are still resumed.
    if (!l || l->started <= since) {
        l = std::make_shared<Load>();
        // The load's start: everything committed before it is in the snapshot.
        l->started = QDateTime::currentDateTimeUtc();
        loading_ = l;
        co_return co_await load(l);
    }
    // A named awaiter: a temporary one in a co_await is destroyed twice by this compiler.
    EsperaCarga espera{l};
    co_await espera;
    if (l->failure) std::rethrow_exception(l->failure);
    co_return Ptr(l->result);
}

QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> Catalog::load(std::shared_ptr<Load> l) {
    // Waiters resume from the event loop, not inside this request's stack.
    auto finish = [this, l] {
        l->done = true;
        // A later load may have taken the slot meanwhile, and clearing it then would keep new
        // requests from joining that one.
        if (loading_ == l) loading_.reset();
        // Swapping the list out before the loop means each handle is queued once.
        for (std::coroutine_handle<> h : std::exchange(l->waiters, {}))
            QMetaObject::invokeMethod(&database_, [h] { h.resume(); }, Qt::QueuedConnection);
    };
    try {
        l->result = co_await read(l->started);
    } catch (...) {
        l->failure = std::current_exception();
        // Waiters have to be released on failure too, or their requests would stay suspended for
        // good.
        finish();
        throw;
    }
    keep(l->result);
    // keep() may have preferred a newer snapshot, so this request and its waiters get that one.
    l->result = current_;
    finish();
    co_return Ptr(l->result);
}

QCoro::Task<std::shared_ptr<const Catalog::Snapshot>> Catalog::read(QDateTime started) {
    std::vector<Statement> st;
    st.push_back({kTables, {}});
    st.push_back({kForeignKeys, {}});
    st.push_back({kFunctions, {}});
    // Results come in the order of the statements: tables, foreign keys, functions.
    const std::vector<DbResult> res = co_await database_.internal(std::move(st));
    auto snap = std::make_shared<Snapshot>();
    for (const auto& v : parse(res.at(0))) {
        const QJsonObject o = v.toObject();
        TableInfo t;
        t.name = o.value(QStringLiteral("t")).toString();
        for (const auto& c : o.value(QStringLiteral("cols")).toArray())
            t.columns.append({c.toObject().value(QStringLiteral("n")).toString(),
                              c.toObject().value(QStringLiteral("y")).toString()});
        for (const auto& k : o.value(QStringLiteral("keys")).toArray()) {
            const QStringList cols = strings(k.toObject().value(QStringLiteral("k")));
            // A primary key is stored here and again among the unique keys below.
            if (k.toObject().value(QStringLiteral("p")).toBool()) t.primaryKey = cols;
            t.uniqueKeys.append(cols);
        }
        snap->tables.insert(t.name, t);
    }
    for (const auto& v : parse(res.at(1))) {
        const QJsonObject o = v.toObject();
        snap->foreignKeys.push_back(ForeignKey{o.value(QStringLiteral("n")).toString(),
                                               o.value(QStringLiteral("f")).toString(),
                                               strings(o.value(QStringLiteral("fc"))),
                                               o.value(QStringLiteral("t")).toString(),
                                               strings(o.value(QStringLiteral("tc")))});
    }
    for (const auto& v : parse(res.at(2))) {
        const QJsonObject o = v.toObject();
        FunctionInfo f;
        f.name = o.value(QStringLiteral("n")).toString();
        f.returnsSet = o.value(QStringLiteral("s")).toBool();
        f.returnsVoid = o.value(QStringLiteral("v")).toBool();
        f.returnType = o.value(QStringLiteral("r")).toString();
        f.returnsComposite = o.value(QStringLiteral("c")).toBool();
        const int nargs = o.value(QStringLiteral("na")).toInt();
        const int ndefaults = o.value(QStringLiteral("nd")).toInt();
        // proargnames covers every argument (in and out); pick the input ones.
        const QStringList names = strings(o.value(QStringLiteral("names")));
        const QStringList modes = strings(o.value(QStringLiteral("modes")));
        const QJsonArray inargs = o.value(QStringLiteral("inargs")).toArray();
        QStringList inNames;
        // PostgreSQL leaves proargmodes null when all arguments are plain inputs, so the names can
        // be used as they are. Otherwise i, b and v mark in, inout and variadic: names a, x, b
        // with modes i, o, b give a, b.
        if (modes.isEmpty()) {
            inNames = names;
        } else {
            for (int i = 0; i < modes.size(); ++i)
                if (modes[i] == u"i" || modes[i] == u"b" || modes[i] == u"v") inNames << names.value(i);
        }
        for (int i = 0; i < nargs; ++i) {
            FunctionArg a;
            // value() yields an empty name for an unnamed argument instead of running past the
            // end.
            a.name = inNames.value(i);
            a.type = inargs.at(i).toObject().value(QStringLiteral("y")).toString();
            // Defaults belong to the last input arguments: with three arguments and one default
            // only i = 2 is marked.
            a.hasDefault = i >= nargs - ndefaults;
            f.args.append(a);
        }
        // Overloads share a name, so each name holds a list.
        snap->functions[f.name].append(f);
    }
    snap->loadedAt = started;
    co_return Ptr(snap);
}

}  // namespace gateway
