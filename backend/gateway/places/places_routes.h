#pragma once
// The maps web service and the street-map geocoder, stood in for on this machine
// over the demo gazetteer, in their public request and answer shapes:
//   GET /maps/api/geocode/json?latlng=lat,lng&key=…        reverse geocoding
//   GET /maps/api/place/autocomplete/json?input=…&key=…    place predictions
//   GET /maps/api/place/details/json?place_id=…&key=…      one place
//   GET /nominatim/reverse?format=jsonv2&lat=…&lon=…       street-map reverse
//   GET /nominatim/search?format=jsonv2&q=…&limit=…        street-map search
// The maps routes refuse a request without a key as the service does
// ("REQUEST_DENIED"); the street-map routes answer any origin, as the public
// geocoder does, so that a map page in the browser can ask them.

namespace gateway {

class Router;

void registerPlacesRoutes(Router& router);

}  // namespace gateway
