#pragma once
// One debug line naming the active business and whether it is a test business,
// each time the business record loads, so test runs can be told apart in logs.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>

class TestModeBeacon {
public:
    static TestModeBeacon& instance();

    // A non-empty id is held and the line written; an empty id works as stop().
    void setActiveBusiness(const QString& idNegocio);
    void stop();
    std::optional<QString> activeBusiness() const { return id_; }

    static const QStringList& testBusinessIds();
    static bool isTestBusiness(const QString& id);

    // Where the line goes (debug output when unset).
    void setSink(std::function<void(const QString&)> sink) { sink_ = std::move(sink); }

private:
    TestModeBeacon() = default;
    void emitBeacon();
    std::optional<QString> id_;
    std::function<void(const QString&)> sink_;
};
