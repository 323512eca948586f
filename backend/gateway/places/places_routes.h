#pragma once
// The maps web service and the street-map geocoder, stood in for on this machine
// over the demo gazetteer, in their public request and answer shapes:
//   GET /maps/api/geocode/json?latlng=lat,lng&key=…              reverse geocoding
//   GET /maps/api/place/autocomplete/json?input=…&key=…          place predictions
//   GET /maps/api/place/details/json?place_id=…&fields=…&key=…   one place
//   GET /nominatim/reverse?format=jsonv2&lat=…&lon=…             street-map reverse
//   GET /nominatim/search?format=jsonv2&q=…&limit=…              street-map search
// The maps routes take only the key of the settings (COBALU_MAPS_KEY) and answer
// a missing or different one with "REQUEST_DENIED", as the service does; the
// street-map routes need no key and answer any origin, as the public geocoder
// does, so that a map page in the browser can ask them.

namespace gateway {

class Router;
struct Settings;

void registerPlacesRoutes(Router& router, const Settings& settings);

}  // namespace gateway
