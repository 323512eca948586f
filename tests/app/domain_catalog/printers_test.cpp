/*
 * Pins how printer configuration and ticket settings are read leniently, written and copied.
 * Missing, null or unknown values lead to defaults rather than errors, and what is written must
 * read back as an equal value. The copy tests fix the rule that a field not given keeps its value,
 * which is why removing a logo needs a flag of its own.
 */
#include <gtest/gtest.h>

#include <QtCore/QJsonObject>
#include <QtCore/QVariantMap>

#include "data/models/printer_config_model.h"
#include "data/models/printer_settings_model.h"
#include "case_names.h"

namespace {

TEST(PrinterConfigTest, MapaVacio) {
    // An empty object gives a network printer on port 9100 with 80mm paper. The links to a device
    // or to employees stay unset.
    const PrinterConfig p = PrinterConfigModel::fromJson(QJsonObject());
    EXPECT_EQ(p.type, PrinterType::network);
    EXPECT_EQ(p.name, QStringLiteral("Impresora"));
    EXPECT_EQ(p.id, QString());
    EXPECT_EQ(p.address, QString());
    EXPECT_EQ(p.port, 9100);
    EXPECT_EQ(p.role, PrinterRole::cajero);
    EXPECT_EQ(p.paperWidth, QStringLiteral("80mm"));
    EXPECT_FALSE(p.deviceId);
    EXPECT_FALSE(p.idEmpleadoCocina);
    EXPECT_FALSE(p.idEmpleadoCajero);
}

struct Case {
    QJsonObject json;
    PrinterType::Value type;
    PrinterRole::Value role;
    int port;
    const char* paper;
};
class PrinterConfigLectura : public ::testing::TestWithParam<Case> {};

// All four fields are checked in every case, so an input that changes only the port also proves
// that type, role and paper keep their defaults.
TEST_P(PrinterConfigLectura, Tolerante) {
    const Case& c = GetParam();
    const PrinterConfig p = PrinterConfigModel::fromJson(c.json);
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.role, c.role);
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.paperWidth, QString::fromLatin1(c.paper));
}

// The type is trimmed and ignores case, so "  USB " is usb, and the unknown "wifi" becomes
// network. Paper defaults to 58mm for bluetooth, but a width given in the row wins. A port may be
// text ("515" gives 515); 9100.7 ends as 9100, not rounded up to 9101, and "abc" falls back to
// 9100.
INSTANTIATE_TEST_SUITE_P(
    Valores, PrinterConfigLectura,
    ::testing::Values(
        Case{QJsonObject{{"type", "  USB "}}, PrinterType::usb, PrinterRole::cajero, 9100, "80mm"},
        Case{QJsonObject{{"type", "wifi"}}, PrinterType::network, PrinterRole::cajero, 9100, "80mm"},
        Case{QJsonObject{{"type", "bluetooth"}}, PrinterType::bluetooth, PrinterRole::cajero, 9100, "58mm"},
        Case{QJsonObject{{"type", "bluetooth"}, {"paperWidth", "80mm"}}, PrinterType::bluetooth, PrinterRole::cajero,
             9100, "80mm"},
        Case{QJsonObject{{"port", 9101.0}}, PrinterType::network, PrinterRole::cajero, 9101, "80mm"},
        Case{QJsonObject{{"port", 9100.7}}, PrinterType::network, PrinterRole::cajero, 9100, "80mm"},
        Case{QJsonObject{{"port", "515"}}, PrinterType::network, PrinterRole::cajero, 515, "80mm"},
        Case{QJsonObject{{"port", "abc"}}, PrinterType::network, PrinterRole::cajero, 9100, "80mm"},
        Case{QJsonObject{{"role", "Cocina"}}, PrinterType::network, PrinterRole::cocina, 9100, "80mm"},
        Case{QJsonObject{{"role", "barra"}}, PrinterType::network, PrinterRole::cajero, 9100, "80mm"},
        Case{QJsonObject{{"role", QJsonValue()}}, PrinterType::network, PrinterRole::cajero, 9100, "80mm"}),
    testing_support::nombresDeCasos([](const auto& c) {
        // The compact JSON of the input serves as the case name; it is distinct because no two
        // inputs are equal.
        return QString::fromUtf8(QJsonDocument(c.json).toJson(QJsonDocument::Compact));
    }));

TEST(PrinterConfigTest, TextoDeCualquierValorYVuelta) {
    // A variant map can hold an integer id, which must come out as the text "42". The strict
    // employee reader refuses a numeric id instead.
    QVariantMap m;
    m.insert(QStringLiteral("id"), 42);
    m.insert(QStringLiteral("address"), QStringLiteral("192.168.1.50"));
    m.insert(QStringLiteral("role"), QStringLiteral("mixta"));
    m.insert(QStringLiteral("idEmpleadoCocina"), QStringLiteral("e2"));
    const PrinterConfig p = PrinterConfigModel::fromMap(m);
    EXPECT_EQ(p.id, QStringLiteral("42"));
    EXPECT_EQ(PrinterConfigModel::fromJson(PrinterConfigModel::toJson(p)), p);
    // An unset device id is written as an explicit null, not left out: value() on a missing key
    // would give Undefined and fail this check.
    EXPECT_TRUE(PrinterConfigModel::toJson(p).value(QStringLiteral("deviceId")).isNull());
    EXPECT_EQ(p.type.toString(), QStringLiteral("PrinterType.network"));
}

TEST(PrinterConfigTest, CopyWithNoBorra) {
    PrinterConfig p;
    p.idEmpleadoCajero = QStringLiteral("e1");
    // The register employee is not mentioned in the call and must survive it. Only the kitchen
    // employee and the role change.
    const PrinterConfig c = p.copyWith({.idEmpleadoCocina = QStringLiteral("e2"), .role = PrinterRole::mixta});
    EXPECT_EQ(c.idEmpleadoCajero, QStringLiteral("e1"));
    EXPECT_EQ(c.idEmpleadoCocina, QStringLiteral("e2"));
    EXPECT_EQ(c.role, PrinterRole::mixta);
}

TEST(PrinterSettingsTest, MapaVacioYLogo) {
    // A null setting must behave like a missing one. Reading it as false would switch off the
    // total on the ticket.
    const PrinterSettings s = PrinterSettingsModel::fromJson(QJsonObject{{"showTotal", QJsonValue()}});
    EXPECT_EQ(s, PrinterSettings());
    // Comparing with a default object does not show what the defaults are, so this pins three of
    // them as switched on.
    EXPECT_TRUE(s.showTotal && s.showMapsQr && s.showLogo);
    EXPECT_FALSE(s.logoLocalPath);

    const PrinterSettings conLogo = s.copyWith({.logoLocalPath = QStringLiteral("/tmp/logo.png")});
    EXPECT_EQ(conLogo.logoLocalPath, QStringLiteral("/tmp/logo.png"));
    // Changing another setting keeps the logo, so leaving the path out cannot be used to remove
    // it.
    EXPECT_EQ(conLogo.copyWith({.showQuantity = false}).logoLocalPath, QStringLiteral("/tmp/logo.png"));
    // clearLogo wins even when the same call also gives a new path.
    EXPECT_FALSE(conLogo.copyWith({.logoLocalPath = QStringLiteral("/otro.png"), .clearLogo = true}).logoLocalPath);
    EXPECT_EQ(PrinterSettingsModel::fromJson(PrinterSettingsModel::toJson(conLogo)), conLogo);
}

}  // namespace
