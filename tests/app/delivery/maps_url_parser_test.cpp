// Coordinates from pasted maps links and typed pairs.

#include <gtest/gtest.h>

#include "core/utils/maps_url_parser.h"
#include "case_names.h"

namespace {

// Feeds a table of texts to one parser and compares the optional latitude and longitude it returns
// with the row's expectation. Accepted rows cover query parameters, an @ path and bare typed
// pairs. Rejected ones include a latitude of 95, a longitude of 200, a percent-encoded comma and
// blank text. The row's text also supplies the name of its generated case.
struct Enlace {
    const char* texto;
    bool encontrado;
    double lat = 0, lng = 0;
};
class ParserMapas : public ::testing::TestWithParam<Enlace> {};

TEST_P(ParserMapas, ReadsOnlyWhatTheTextHolds) {
    const Enlace c = GetParam();
    const auto r = MapsUrlParser::tryExtractCoordinates(QString::fromUtf8(c.texto));
    ASSERT_EQ(r.has_value(), c.encontrado) << c.texto;
    // The assertion above proved that both sides agree, so an empty r means the row expects
    // nothing; its default zeros are not compared.
    if (!r) return;
    EXPECT_DOUBLE_EQ(r->first, c.lat);
    EXPECT_DOUBLE_EQ(r->second, c.lng);
}
INSTANTIATE_TEST_SUITE_P(
    Casos, ParserMapas,
    ::testing::Values(Enlace{"https://maps.example/?q=19.4326,-99.1332", true, 19.4326, -99.1332},
                      Enlace{"https://maps.example/maps?Q=19.5,-99.2&z=3", true, 19.5, -99.2},
                      Enlace{"https://maps.example/dir/?api=1&daddr=20.67 -103.35", true, 20.67, -103.35},
                      Enlace{"https://maps.example/place/Centro/@19.43,-99.13,17z", true, 19.43, -99.13},
                      Enlace{"  19.4326, -99.1332 ", true, 19.4326, -99.1332},
                      Enlace{"19.4326 -99.1332", true, 19.4326, -99.1332},
                      Enlace{"https://maps.example/?q=19.4326%2C-99.1332", false},
                      Enlace{"95, -99.1", false}, Enlace{"19.4, 200", false},
                      // The first acceptable pattern wins; an unacceptable query passes to the path.
                      Enlace{"https://maps.example/@19.1,-98.2?q=95,10", true, 19.1, -98.2},
                      Enlace{"https://short.example/xYz12", false}, Enlace{"   ", false}),
    testing_support::nombresDeCasos([](const auto& c) { return c.texto; }));

}  // namespace
