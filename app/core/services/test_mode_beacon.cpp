/*
 * Holds the id of the active business and writes one line about it to the sink, or to the debug
 * output when none is set. Setting an id stores it before writing, because the line is built from
 * the stored value.
 */
#include "core/services/test_mode_beacon.h"

#include <QtCore/QDebug>

TestModeBeacon& TestModeBeacon::instance() {
    static TestModeBeacon beacon;
    return beacon;
}

const QStringList& TestModeBeacon::testBusinessIds() {
    static const QStringList ids{QStringLiteral("7e57b0a1-0000-4000-8000-00000000c0de"),
                                 QStringLiteral("test-negocio-demo"), QStringLiteral("test-negocio-qa")};
    return ids;
}

bool TestModeBeacon::isTestBusiness(const QString& id) { return testBusinessIds().contains(id); }

void TestModeBeacon::setActiveBusiness(const QString& idNegocio) {
    if (idNegocio.isEmpty()) {
        stop();
        return;
    }
    id_ = idNegocio;
    emitBeacon();
}

// Only forgets the id: nothing is written, and the sink stays set.
void TestModeBeacon::stop() { id_.reset(); }

void TestModeBeacon::emitBeacon() {
    if (!id_) return;
    const QString line = QStringLiteral("[COBALU_ACTIVE_BUSINESS] pid=0 id=%1 is_test=%2")
                             .arg(*id_, isTestBusiness(*id_) ? QStringLiteral("true") : QStringLiteral("false"));
    if (sink_) sink_(line);
    else qDebug().noquote() << line;
}
