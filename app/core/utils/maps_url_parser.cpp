/*
 * Tries three text patterns in turn and returns the first latitude and longitude pair that is
 * within range, or nothing.
 */
#include "core/utils/maps_url_parser.h"

#include <QtCore/QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<std::pair<double, double>> MapsUrlParser::tryExtractCoordinates(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Order sets priority: a query parameter wins over an "/@" position in the same link. The bare
    // pair is anchored at both ends, so numbers inside longer text do not count.
    static const QRegularExpression patrones[] = {
        QRegularExpression(u"[?&](?:q|query|daddr|ll)=([+-]?\\d{1,2}(?:\\.\\d+)?)[,\\s]+([+-]?\\d{1,3}(?:\\.\\d+)?)"_s,
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(u"/@([+-]?\\d{1,2}(?:\\.\\d+)?),([+-]?\\d{1,3}(?:\\.\\d+)?)"_s),
        QRegularExpression(u"^([+-]?\\d{1,2}(?:\\.\\d+)?)[,\\s]+([+-]?\\d{1,3}(?:\\.\\d+)?)$"_s),
    };
    for (const QRegularExpression& p : patrones) {
        const QRegularExpressionMatch m = p.match(t);
        if (!m.hasMatch()) continue;
        bool okLat = false, okLng = false;
        const double lat = m.captured(1).toDouble(&okLat);
        const double lng = m.captured(2).toDouble(&okLng);
        // An out-of-range pair does not end the search; the next pattern is still tried.
        if (okLat && okLng && lat >= -90 && lat <= 90 && lng >= -180 && lng <= 180) return std::pair{lat, lng};
    }
    return std::nullopt;
}
