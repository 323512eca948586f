/*
 * Builds registered objects on first request and keeps them until destruction. resolve finds the
 * entry by type, checks the order, runs the factory, which may resolve its own inputs, and then
 * the update rule. Work queued with defer runs later in flushDeferred, normally on the next turn
 * of the event loop.
 */
#include "core/di/app_container.h"

#include <QtCore/QTimer>

AppContainer::AppContainer() = default;

AppContainer::~AppContainer() {
    // Holders go first, newest first, so nobody outlives what it was built from.
    for (auto it = builtPositions_.rbegin(); it != builtPositions_.rend(); ++it) entries_[*it].instance.reset();
}

void AppContainer::build() {
    if (built_) return;
    // Set first, so a second call does nothing even if an eager factory threw.
    built_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == Kind::eager) resolve(entries_[i].type);
}

void* AppContainer::peek(std::type_index type) const {
    const auto it = index_.find(type);
    if (it == index_.end()) return nullptr;
    return entries_[it->second].instance.get();
}

void* AppContainer::resolve(std::type_index type) {
    const auto it = index_.find(type);
    if (it == index_.end()) throw std::logic_error(std::string("tipo sin registrar: ") + type.name());
    Entry& e = entries_[it->second];
    if (e.instance) return e.instance.get();
    // While position 5 is being built, a request for 5 or higher throws; objects already built
    // were returned above.
    if (!building_.empty() && e.position >= building_.back()) {
        const Entry& outer = entries_[building_.back()];
        throw std::logic_error("el registro " + outer.name.toStdString() + " usa " + e.name.toStdString() +
                               ", que está después de él");
    }
    if (e.building) throw std::logic_error("registro circular: " + e.name.toStdString());
    e.building = true;
    building_.push_back(e.position);
    try {
        e.instance = e.make(*this);
    } catch (...) {
        building_.pop_back();
        e.building = false;
        throw;
    }
    building_.pop_back();
    e.building = false;
    // Recorded when construction ends, so inputs precede their users and reverse teardown releases
    // users first.
    builtPositions_.push_back(e.position);
    buildOrder_.append(e.name);
    void* object = e.instance.get();
    // The instance is already stored, so the rule can get() this same holder.
    if (e.afterBuild) e.afterBuild(*this, object);
    return object;
}

void AppContainer::defer(std::function<void()> call) {
    deferred_.push_back(std::move(call));
    if (flushScheduled_) return;
    flushScheduled_ = true;
    QTimer::singleShot(0, this, [this] { flushDeferred(); });
}

void AppContainer::flushDeferred() {
    flushScheduled_ = false;
    if (flushing_) return;
    flushing_ = true;
    // Calls scheduled while flushing run in this same pass, after the earlier ones.
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Moved out first, because the call may append to deferred_ and reallocate it.
        auto call = std::move(deferred_[i]);
        try {
            call();
        } catch (const std::exception& e) {
            qWarning("[AppContainer] llamada diferida: %s", e.what());
        }
    }
    deferred_.clear();
    flushing_ = false;
}

QStringList AppContainer::registrationNames() const {
    QStringList out;
    for (const Entry& e : entries_) out.append(e.name);
    return out;
}

AppContainer::Kind AppContainer::kindOf(const QString& name) const {
    for (const Entry& e : entries_)
        if (e.name == name) return e.kind;
    throw std::logic_error("registro desconocido: " + name.toStdString());
}
