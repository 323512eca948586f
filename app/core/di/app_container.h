#pragma once
// The registrations of the program: one instance of each registered type for
// the process, built on its first request (eager ones when the container is
// built), in a fixed order where a registration uses only those above it.
// A scoped holder also has an update rule that runs right after it is built
// and again each time one of its inputs emits changed().
//
//   c.single<VentasRemoteDataSource>("VentasRemoteDataSource",
//       [](AppContainer& c) { return std::make_unique<VentasRemoteDataSource>(c.client()); });
//   c.scoped<NegocioProvider, ProfileProvider>("NegocioProvider", factory,
//       [](NegocioProvider& h, AppContainer& c) { ... c.defer([&h] { h.cargarNegocio(id); }); });
//   auto& ventas = c.get<VentasRemoteDataSource>();

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

class AppContainer : public QObject {
    Q_OBJECT
public:
    enum class Kind { single, holder, scoped, eager, stream, external };

    AppContainer();
    ~AppContainer() override;

    template <class T>
    using Factory = std::function<std::unique_ptr<T>(AppContainer&)>;
    template <class T>
    using Rule = std::function<void(T&, AppContainer&)>;

    template <class T>
    void single(const QString& name, Factory<T> make) { add<T>(name, Kind::single, std::move(make)); }
    template <class T>
    void holder(const QString& name, Factory<T> make) { add<T>(name, Kind::holder, std::move(make)); }
    template <class T>
    void eager(const QString& name, Factory<T> make) { add<T>(name, Kind::eager, std::move(make)); }
    template <class T>
    void stream(const QString& name, Factory<T> make) { add<T>(name, Kind::stream, std::move(make)); }
    // An object made elsewhere (start-up), not owned; `object` is asked on first request.
    template <class T>
    void external(const QString& name, std::function<T*()> object) {
        add<T>(name, Kind::external, [object, name](AppContainer&) {
            T* found = object();
            if (!found) throw std::logic_error(name.toStdString() + " no está disponible");
            return std::unique_ptr<T>(found);
        });
        entries_.back().owned = false;
    }
    // A holder with an update rule over earlier holders `Inputs` (each with a changed() signal).
    template <class T, class... Inputs>
    void scoped(const QString& name, Factory<T> make, Rule<T> rule) {
        add<T>(name, Kind::scoped, std::move(make));
        Entry& e = entries_.back();
        e.afterBuild = [rule = std::move(rule)](AppContainer& c, void* object) {
            T& holder = *static_cast<T*>(object);
            (c.connectInput<Inputs>(holder, rule), ...);
            rule(holder, c);
        };
    }

    // Builds the eager registrations, in order.
    void build();
    bool isBuilt() const { return built_; }

    // The one instance of T, built (with what it needs) on first request.
    template <class T>
    T& get() { return *static_cast<T*>(resolve(std::type_index(typeid(T)))); }
    // The instance when it exists already; never builds.
    template <class T>
    T* find() const { return static_cast<T*>(peek(std::type_index(typeid(T)))); }
    template <class T>
    bool has() const { return index_.count(std::type_index(typeid(T))) > 0; }

    // Runs `call` right after the current update, in the order scheduled.
    void defer(std::function<void()> call);
    // Runs every deferred call now (tests, and the end of a rebuild).
    void flushDeferred();
    int pendingDeferred() const { return int(deferred_.size()); }

    // Names in registration order, and in the order they were built.
    QStringList registrationNames() const;
    QStringList buildOrder() const { return buildOrder_; }
    Kind kindOf(const QString& name) const;

private:
    struct Entry {
        QString name;
        std::type_index type = std::type_index(typeid(void));
        Kind kind = Kind::single;
        int position = 0;
        std::function<std::shared_ptr<void>(AppContainer&)> make;
        std::function<void(AppContainer&, void*)> afterBuild;
        std::shared_ptr<void> instance;
        bool owned = true;
        bool building = false;
    };

    template <class T>
    void add(const QString& name, Kind kind, Factory<T> make) {
        const std::type_index type(typeid(T));
        if (index_.count(type)) throw std::logic_error("registro repetido: " + name.toStdString());
        Entry e;
        e.name = name;
        e.type = type;
        e.kind = kind;
        e.position = int(entries_.size());
        e.make = [make = std::move(make), this, position = e.position](AppContainer& c) -> std::shared_ptr<void> {
            std::unique_ptr<T> made = make(c);
            if (!entries_[position].owned) return std::shared_ptr<void>(made.release(), [](void*) {});
            return std::shared_ptr<T>(std::move(made));
        };
        index_.emplace(type, e.position);
        entries_.push_back(std::move(e));
    }

    template <class Input, class T>
    void connectInput(T& holder, const Rule<T>& rule) {
        Input& input = get<Input>();
        QObject::connect(&input, &Input::changed, this, [this, &holder, rule] { rule(holder, *this); });
    }

    void* resolve(std::type_index type);
    void* peek(std::type_index type) const;

    std::vector<Entry> entries_;
    std::unordered_map<std::type_index, int> index_;
    std::vector<int> building_;  // positions being built, innermost last
    std::vector<int> builtPositions_;
    QStringList buildOrder_;
    std::vector<std::function<void()>> deferred_;
    bool flushScheduled_ = false;
    bool flushing_ = false;
    bool built_ = false;
};
